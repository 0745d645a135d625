// Drawing a connection on a real X display with two plain clicks, the way a person does: the
// toolbar's Connect button, a click on the start, a click on the target, all through the X
// server (xdotool). The start shows from the first click on, and the button is pressed exactly
// while the tool runs. Offscreen the test is skipped; CTest runs it under a virtual X server as
// "X11.Connection" (tests/X11/run-on-display.sh).
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentViews/IXConnectionTool.h"
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "TestSupport/TestPatience.h"

#include <QToolBar>
#include <QToolButton>

namespace {

class X11ConnectionTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
        open();
        controller->toolbar().setShown(true);
        QWidget* window = controller->documentWindow();
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
        button = qobject_cast<QToolButton*>(controller->toolbar().toolBar()->widgetForAction(
            controller->toolbar().item(QStringLiteral("IXBranchCnct"))));
        ASSERT_TRUE(button);
        ASSERT_TRUE(IXX11::waitFor([this] { return button->isVisible(); }));
        IXX11::deliver();
        context()->performLayoutIfNeeded();
    }

    static IXConnectionTool* tool()
    {
        return qobject_cast<IXConnectionTool*>(IXToolManager::sharedManager()->currentTool());
    }
    // Whether the tool has come (or gone) once the X server's events have arrived.
    static bool toolRuns(bool runs)
    {
        return IXX11::waitFor([runs] { return (tool() != nullptr) == runs; });
    }
    void clickOn(const QString& title)
    {
        const QPoint at = pointOn(branch(title).get());
        ASSERT_NE(at, QPoint(-1, -1)) << title.toStdString();
        IXX11::click(view, at);
    }
    // Whether the window's pointer is the picture of that name as the X server shows it, which
    // takes the pixels and the hot spot as they are: the picture drawn for the window's pixel
    // ratio, pixel for pixel, with the click at its centre. The pixels are compared as the
    // pointer's pixmap holds them (alpha premultiplied): turning them back to plain alpha rounds,
    // and differently from one processor to another.
    bool pointerShows(const QString& name) const
    {
        const QWindow* window = controller->documentWindow()->windowHandle();
        const QCursor pointer = window->cursor();
        const QImage shown = pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage picture = PLNamedImages::imageNamedAtScale(name, window->devicePixelRatio() >= 1.5 ? 2 : 1)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return !shown.isNull() && shown == picture
            && pointer.hotSpot() == QPoint(picture.width() / 2, picture.height() / 2);
    }

    QToolButton* button = nullptr;
};

TEST_F(X11ConnectionTest, TwoClicksConnectTheFirstBranchToTheSecond)
{
    // The selected branch has no say in where the connection starts.
    context()->setSelection(IXSelection::selectionWithNode(branch(QStringLiteral("Second"))));
    IXX11::deliver();
    EXPECT_FALSE(button->isChecked()) << "before";
    const QImage unpressed = button->grab().toImage();

    IXX11::click(button);
    ASSERT_TRUE(toolRuns(true));
    EXPECT_TRUE(button->isChecked()) << "while choosing the start";

    clickOn(QStringLiteral("Sub"));
    ASSERT_TRUE(IXX11::waitFor([this] { return tool() && tool()->startBranch() == branch(QStringLiteral("Sub")); }));
    EXPECT_EQ(highlighted(), QStringList({QStringLiteral("Sub")}));
    // The start is taken at the press, the target's pointer comes with the release.
    EXPECT_TRUE(IXX11::waitFor([this] { return pointerShows(IXConnectionTool::TargetCursorName); }))
        << "the pointer asks for the target";
    EXPECT_TRUE(button->isChecked()) << "while choosing the target";
    EXPECT_FALSE(button->underMouse()) << "the pointer left the button for the map";
    // Away from it the start stays lit.
    IXX11::moveTo(view, emptyPoint());
    EXPECT_EQ(highlighted(), QStringList({QStringLiteral("Sub")}));

    clickOn(QStringLiteral("Second"));
    EXPECT_TRUE(toolRuns(false));
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
    EXPECT_FALSE(button->isChecked()) << "after the connection";
    EXPECT_EQ(button->grab().toImage(), unpressed) << "the button looks as it did before";
    EXPECT_TRUE(context()->highlights().isEmpty());
    const auto sub = std::static_pointer_cast<IXBranchNode>(branch(QStringLiteral("Sub")));
    const auto second = std::static_pointer_cast<IXBranchNode>(branch(QStringLiteral("Second")));
    ASSERT_EQ(sub->connections().size(), 1);
    EXPECT_EQ(sub->connections().front()->targetNode(), second);
    EXPECT_EQ(sub->connections().front()->title(), QStringLiteral("Second"));
    EXPECT_TRUE(second->connections().isEmpty());
}

TEST_F(X11ConnectionTest, EscapeOrTheButtonEndsTheToolAndReleasesTheButton)
{
    const struct {
        const char* way;
        std::function<void()> end;
    } ways[] = {
        {"Escape", [] { IXX11::key(QStringLiteral("Escape")); }},
        {"the button", [this] { IXX11::click(button); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        IXX11::click(button);
        ASSERT_TRUE(toolRuns(true));
        ASSERT_TRUE(button->isChecked());
        clickOn(QStringLiteral("Sub"));
        ASSERT_TRUE(IXX11::waitFor([] { return tool() && tool()->startBranch(); }));
        way.end();
        EXPECT_TRUE(toolRuns(false));
        EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
        EXPECT_FALSE(button->isChecked());
        EXPECT_TRUE(context()->highlights().isEmpty());
        EXPECT_TRUE(std::static_pointer_cast<IXBranchNode>(branch(QStringLiteral("Sub")))->connections().isEmpty());
    }
}

}  // namespace
