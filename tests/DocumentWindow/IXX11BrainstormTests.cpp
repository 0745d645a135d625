// Brainstorming on a real X display at a fast typist's pace: the toolbar's Brainstorm button
// clicked with the pointer, then ideas typed through the X server (xdotool) with Return after
// each, 30 ms apart, as a person types them. Offscreen the test is skipped; CTest runs it under
// a virtual X server as "X11.Brainstorm" (tests/X11/run-on-display.sh).
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "TestSupport/TestPatience.h"

#include <QKeyEvent>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace {

class X11BrainstormTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
    }
};

// The Return keys the program got from the X server (by their time, once each): sent to a window,
// or to the application alone when the tool holding the keyboard took them.
class ReturnKeys : public QObject {
public:
    ReturnKeys() { QCoreApplication::instance()->installEventFilter(this); }
    ~ReturnKeys() override { QCoreApplication::instance()->removeEventFilter(this); }
    QSet<quint64> pressed;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && (receiver->isWindowType() || receiver == QCoreApplication::instance())
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            pressed.insert(static_cast<QKeyEvent*>(event)->timestamp());
        return false;
    }
};

QStringList titlesOf(const IXBranchNode& branch)
{
    QStringList titles;
    for (const auto& child : branch.branches()) titles << child->title();
    return titles;
}

// Every key typed after a Return goes into the next branch's title, however soon it follows:
// none is lost, none starts a branch of its own, and the last Escape drops the empty branch
// being typed and ends the run.
TEST_F(X11BrainstormTest, FastTypingFillsOneBranchPerIdea)
{
    // The root alone, without branches of its own.
    open([](IXDocumentNode& document) {
        auto root = std::static_pointer_cast<IXBranchNode>(document.rootBranches().first());
        while (!root->branches().isEmpty()) root->removeBranch(root->branches().first());
    });
    const auto root = std::static_pointer_cast<IXBranchNode>(node()->rootBranches().first());
    controller->toolbar().setShown(true);
    QWidget* window = controller->documentWindow();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
    auto* button = qobject_cast<QToolButton*>(
        controller->toolbar().toolBar()->widgetForAction(controller->toolbar().item(QStringLiteral("IXBrainStorm"))));
    ASSERT_TRUE(button);
    ASSERT_TRUE(IXX11::waitFor([button] { return button->isVisible(); }));
    controller->setSelection(IXSelection::selectionWithNode(root));
    IXX11::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});

    // The first idea follows the click as closely as the rest follow their Return.
    IXX11::click(button);
    const QStringList ideas {QStringLiteral("Alpha"),  QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                             QStringLiteral("Delta"),  QStringLiteral("Echo"),  QStringLiteral("Foxtrot"),
                             QStringLiteral("Golf"),   QStringLiteral("Hotel"), QStringLiteral("India"),
                             QStringLiteral("Juliett")};
    const ReturnKeys returns;
    // One xdotool run, so that nothing but the delays stands between the keys. It types a
    // carriage return as the Return key (a line feed would be the Linefeed key).
    IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                    ideas.join(QLatin1Char('\r')) + QLatin1Char('\r')});
    IXX11::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Escape")});

    EXPECT_TRUE(IXX11::waitFor([&] { return !controller->brainStorm().isRunning() && titlesOf(*root) == ideas; }))
        << "the root " << root->title().toStdString() << " has the branches "
        << titlesOf(*root).join(QStringLiteral(", ")).toStdString()
        << (controller->brainStorm().isRunning() ? " (still brainstorming)" : "");
    EXPECT_FALSE(IXToolManager::sharedManager()->currentTool());
    EXPECT_EQ(returns.pressed.size(), ideas.size()) << "each idea ends with the Return key";
}

}  // namespace
