// Switching the map's layout with its keys on a real X display: the keys go through the X
// server (xdotool), and the window's pixels are read back from it. Offscreen the test is
// skipped; CTest runs it under a virtual X server as "X11.LayoutSwitch"
// (tests/X11/run-on-display.sh).
#include "DocumentViews/IXScalingScrollView.h"
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "TestSupport/TestPatience.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class X11LayoutSwitchTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
    }
};

// A map taller than the window: each layout shown for the first time opens on the map, its
// root drawn in the window's pixels as the X server shows them, before any Fit.
TEST_F(X11LayoutSwitchTest, TheLayoutKeysOpenEachLayoutOnTheMap)
{
    open([](IXDocumentNode& document) { addTopics(document, 40, 3); });
    QWidget* window = controller->documentWindow();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
    const QString id = QString::number(window->winId());

    const struct {
        const char* keys;
        int layout;
    } switches[] = {{"ctrl+3", 2}, {"ctrl+1", 0}};  // the window opened on the top-down layout
    for (const auto& step : switches) {
        SCOPED_TRACE(step.keys);
        IXX11::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        IXX11::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(step.keys)});
        ASSERT_TRUE(IXX11::waitFor([&] { return controller->documentLayout() == step.layout; }));

        // The root lies inside the visible area, and the X server shows it drawn: its title's
        // ink in the window's pixels (once the new layout's view has opened and painted).
        IXScalingScrollView* scroller = nullptr;
        QRect visible;
        QRect placed;
        int ink = 0;
        const auto shown = [&] {
            view = qobject_cast<IXMapView*>(controller->documentView());
            scroller = view ? IXScalingScrollView::scalingScrollView(view) : nullptr;
            if (!scroller) return false;
            context()->performLayoutIfNeeded();
            visible = visibleInWindow();
            placed = boxInWindow(branch(QStringLiteral("Main")).get());
            const QImage pixels = window->screen()->grabWindow(window->winId()).toImage();
            const qreal ratio = pixels.devicePixelRatio();
            const QRect area = QRect((QPointF(placed.topLeft()) * ratio).toPoint(), placed.size() * ratio)
                                   .intersected(pixels.rect());
            ink = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(pixels.pixel(x, y)) < 160) ++ink;
            return visible.contains(placed) && ink >= 5;
        };
        IXX11::waitFor(shown);
        ASSERT_TRUE(scroller);
        EXPECT_TRUE(visible.contains(placed)) << "visible " << QDebug::toString(visible).toStdString() << ", branch "
                                              << QDebug::toString(placed).toStdString();
        EXPECT_GE(ink, 5);

        // Zoomed to fit the view as the X server sized it: fitting again changes nothing.
        const double opened = scroller->scaleFactor();
        if (opened < 1.0) {
            scroller->scaleToFit(nullptr);
            EXPECT_DOUBLE_EQ(scroller->scaleFactor(), opened);
        }
    }
}

}  // namespace
