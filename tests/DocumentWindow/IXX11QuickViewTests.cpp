// The quick view on a real X display, opened as a user opens it (Shift and a double click on a
// branch's picture) and closed from the keyboard: Escape as it opens, Ctrl+W after a click into
// it. Each time the map's window has the keyboard again, and its keys work there. Offscreen the
// tests are skipped; CTest runs them under a virtual X server as "X11.QuickViewKeys"
// (tests/X11/run-on-display.sh).
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentWindow/Window/IXQuickViewController.h"
#include "IXNoteFocusTestSupport.h"
#include "IXX11TestSupport.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXPictureCell.h"
#include "Platform/System/PLKeyboardHolder.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

namespace {

class X11QuickViewTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        NoteFocusTest::SetUp();
        IXQuickViewControlling::install(&quickView);
    }

    IXMapView* map() const { return qobject_cast<IXMapView*>(controller->documentView()); }

    // Gives the selected branch a picture from a file, shown on the map.
    bool giveBranchAPicture()
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        if (!image.save(path)) return false;
        const std::shared_ptr<IXPictureNode> picture = branch->addPicture();
        picture->setFilePath(path);
        picture->style()->setValue(IXStyle::PictureSize, PLSize(60, 60));
        controller->layoutContext()->performLayoutIfNeeded();
        return pictureOnScreen().has_value();
    }
    // The middle of the branch's picture on the screen.
    std::optional<QPoint> pictureOnScreen() const
    {
        IXLayoutContext* context = controller->layoutContext();
        context->performLayoutIfNeeded();
        IXBranchCell* cell = context->cells().branchCellForNode(branch.get());
        IXPictureCell* picture = cell ? cell->pictureCell() : nullptr;
        if (!picture) return std::nullopt;
        const QRectF shown = map()->rectToQt(context->coordinates().convertRectFromCell(picture->bounds(), picture));
        return map()->mapToGlobal(shown.center().toPoint());
    }
    // Shift and a double click on the picture, as a user opens it; true once it has the keyboard.
    bool openQuickView()
    {
        const std::optional<QPoint> at = pictureOnScreen();
        if (!at) return false;
        IXX11::xdotool({QStringLiteral("mousemove"), QString::number(at->x()), QString::number(at->y())});
        IXX11::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
        IXX11::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        IXX11::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
        QWidget* view = quickView.window();
        return IXX11::waitFor([view] {
            return view->isVisible() && QApplication::activeWindow() == view && PLKeyboardHolder::holds(view->windowHandle());
        });
    }
    // The quick view closed and the map's window holding the keyboard, for Qt and for the server.
    bool closedWithTheKeyboardOnTheMap()
    {
        QWidget* view = quickView.window();
        QWidget* window = controller->window();
        return IXX11::waitFor([view, window] {
            return !view->isVisible() && QApplication::activeWindow() == window
                && PLKeyboardHolder::holds(window->windowHandle());
        });
    }
    // A key the map's window acts on: Alt+Return adds a sub-branch to the selected branch.
    bool mapTakesItsKeys()
    {
        controller->setSelection(IXSelection::selectionWithNode(branch));
        const qsizetype before = branch->branches().size();
        IXX11::key(QStringLiteral("alt+Return"));
        return IXX11::waitFor([&] { return branch->branches().size() == before + 1; });
    }

    IXQuickViewController quickView;
    QTemporaryDir folder;
};

TEST_F(X11QuickViewTest, EscapeAndCtrlWCloseItAndGiveTheKeysBackToTheMap)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-quick-view.ixd")));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(giveBranchAPicture());

    // Escape as it opens.
    ASSERT_TRUE(openQuickView());
    EXPECT_FALSE(quickView.path().isEmpty());
    IXX11::key(QStringLiteral("Escape"));
    ASSERT_TRUE(closedWithTheKeyboardOnTheMap()) << "Escape left the quick view open";
    EXPECT_TRUE(mapTakesItsKeys());

    // Ctrl+W after a click into the picture.
    ASSERT_TRUE(openQuickView());
    IXX11::click(quickView.window(), quickView.window()->rect().center());
    IXX11::key(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(closedWithTheKeyboardOnTheMap()) << "Ctrl+W left the quick view open";
    EXPECT_TRUE(quickView.path().isEmpty());
    EXPECT_TRUE(mapTakesItsKeys());
}

}  // namespace
