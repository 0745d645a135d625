// The outline's Alt+arrow keys on a real X display: the keys go through the X server
// (xdotool) to the window's outline, as a user types them. Offscreen the test is skipped; CTest
// runs it under a virtual X server as "X11.OutlineKeys" (tests/X11/run-on-display.sh).
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "TestSupport/TestPatience.h"

#include <QApplication>
#include <QScrollBar>

namespace {

class X11OutlineKeysTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
    }
};

// Indenting twice and outdenting twice moves one branch each time and brings it back: the
// branch stays selected, its row current and in view, and the columns stay where they were.
TEST_F(X11OutlineKeysTest, AltArrowsMoveTheSameBranchEachTime)
{
    // Main (Sub, Topic 0 (Point 0.0), Topic 1 (Point 1.0), Topic 2 (Point 2.0)), Second
    open([](IXDocumentNode& document) { addTopics(document, 3, 1); });
    QWidget* window = controller->documentWindow();
    // Narrow: the outline's columns reach beyond it.
    window->resize(360, 420);
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
    const QString id = QString::number(window->winId());
    IXX11::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    IXX11::key(QStringLiteral("ctrl+4"));
    ASSERT_TRUE(IXX11::waitFor([&] { return controller->documentLayout() == 3; }));
    auto* outline = qobject_cast<IXOutlineMapView*>(controller->documentView());
    ASSERT_TRUE(outline);
    ASSERT_TRUE(IXX11::waitFor([&] { return QApplication::focusWidget() == outline; }));
    QScrollBar* sideways = outline->horizontalScrollBar();
    ASSERT_TRUE(IXX11::waitFor([&] { return sideways->maximum() > 0; }));

    const auto moved = std::static_pointer_cast<IXBranchNode>(branch(QStringLiteral("Topic 2")));
    controller->setSelection(IXSelection::selectionWithNode(moved));
    sideways->setValue(sideways->maximum() / 2);
    const int scrolled = sideways->value();
    const struct {
        const char* keys;
        const char* parent;  // the branch's parent after the key
    } steps[] = {{"alt+Right", "Topic 1"}, {"alt+Right", "Point 1.0"}, {"alt+Left", "Topic 1"}, {"alt+Left", "Main"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + " to " + step.parent);
        IXX11::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        IXX11::key(QString::fromLatin1(step.keys));
        const auto parentTitle = [&] {
            IXBranchNode* parent = moved->parentBranch();
            return parent ? parent->title() : QString();
        };
        ASSERT_TRUE(IXX11::waitFor([&] { return parentTitle() == QLatin1String(step.parent); }))
            << "under " << parentTitle().toStdString();
        // What the X server sent after the key has been handled too.
        IXX11::deliver();

        EXPECT_TRUE(controller->layoutContext()->selection() == IXSelection::selectionWithNode(moved));
        const QModelIndex row = outline->indexForBranch(moved.get(), 0);
        const QModelIndexList rows = outline->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first(), row);
        EXPECT_EQ(outline->currentIndex().siblingAtColumn(0), row);
        const QRect shown = outline->visualRect(row);
        EXPECT_TRUE(shown.isValid() && shown.top() >= 0 && shown.bottom() < outline->viewport()->height());
        EXPECT_EQ(sideways->value(), scrolled);
    }
    // Back where it was: last under Main.
    EXPECT_EQ(std::static_pointer_cast<IXBranchNode>(branch(QStringLiteral("Main")))->branches().last(), moved);
}

}  // namespace
