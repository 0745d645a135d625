// The application object: the order in which actions without a target find their receiver,
// validation of menu and toolbar items through that order, the key child window, the current
// tool's first look at window events, and exceptions from handlers.
#include "DocumentWindow/Application/IXApplication.h"

#include "DocumentViews/IXTestContexts.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Window/IXWindowExtensions.h"
#include "IXRoutingTestObjects.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoop.h"
#include "TestSupport/PLExpectBoundaryCatch.h"
#include "TestSupport/QStringPrinter.h"

#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Relies on the test main having created an IXApplication and not a plain QApplication.
IXApplication* app()
{
    return IXApplication::instance();
}

// Activation takes effect with later events, so this waits until the window is really active. A
// failed assertion returns from this helper only: the failure is recorded, but the calling test
// goes on.
void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        << window->objectName().toStdString() << " active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}

// A document window with a controller (its delegate) and a focus chain
// outer (responds) > inner (responds to nothing) with the focus on inner.
class IXApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IXToolManager::registerToolClass<RespondingTool>();
        // The log and the taken keys are static and would otherwise still hold what the previous
        // test left.
        routingLog().clear();
        RespondingTool::takenKeys().clear();
        document = std::make_unique<IXDocumentWindow>();
        document->setObjectName(QStringLiteral("document"));
        controller = std::make_unique<RespondingDelegate>(QStringLiteral("controller"));
        document->setWindowController(controller.get());
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        outer = new RespondingWidget(QStringLiteral("outer"));
        // A child of outer, so deleting outer removes inner as well and leaves the window without
        // this whole chain.
        inner = new PlainWidget(QStringLiteral("inner"), outer);
        layout->addWidget(outer);
        document->setCentralWidget(central);
        document->resize(300, 200);
        activate(document.get());
        // Comes after the window is active, so that inner really receives the focus; the search
        // for a receiver starts from there.
        inner->setFocus();
    }
    // The tool manager and the application outlive the fixture, so the current tool and the key
    // child window are cleared first. Then the window goes, and last the objects waiting for
    // deferred deletion.
    void TearDown() override
    {
        IXToolManager::sharedManager()->discardCurrentTool();
        app()->setKeyChildWindow(nullptr);
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Looks up the receiver without sending the action, and gives its object name, or "none" when
    // nothing responds, so that a failed comparison is readable.
    QString receiverOf(const QByteArray& action = "doThing:", QObject* target = nullptr)
    {
        QObject* receiver = app()->targetForAction(action, target, nullptr);
        return receiver ? receiver->objectName() : QStringLiteral("none");
    }

    // Destroyed in reverse order: the window before the controller it points to, and the contexts
    // last.
    TestContexts contexts{1};
    std::unique_ptr<RespondingDelegate> controller;
    std::unique_ptr<IXDocumentWindow> document;
    RespondingWidget* outer = nullptr;
    PlainWidget* inner = nullptr;
};

TEST_F(IXApplicationTest, ResponderChainThenDelegateOfTheKeyWindow)
{
    EXPECT_EQ(app()->keyWindow(), document.get());
    EXPECT_EQ(app()->mainWindow(), document.get());
    EXPECT_EQ(receiverOf(), QStringLiteral("outer")) << "the parent of the focus widget";
    EXPECT_EQ(receiverOf("noSuchAction:"), QStringLiteral("none"));

    // Takes inner along as its child. With no responding widget left, the search moves on to the
    // window's delegate.
    delete outer;
    outer = nullptr;
    EXPECT_EQ(receiverOf(), QStringLiteral("controller"));

    EXPECT_TRUE(app()->sendAction("doThing:", nullptr, nullptr));
    EXPECT_FALSE(app()->sendAction("noSuchAction:", nullptr, nullptr));
    // A single line, although receiverOf() was called several times: looking up a receiver does
    // not perform the action, sendAction() does.
    EXPECT_EQ(routingLog(), QStringList{QStringLiteral("controller doThing:")});
}

TEST_F(IXApplicationTest, CurrentToolComesFirstUnlessTheTargetIsExplicit)
{
    RespondingWidget elsewhere(QStringLiteral("explicit"));
    // The focus is moved from inner to outer, a widget that responds itself, so that the tool has
    // to win against the nearest possible responder.
    outer->setFocus();
    ASSERT_EQ(document->firstResponder(), outer);
    ASSERT_NE(IXToolManager::sharedManager()->activateToolNamed(IXToolName("RespondingTool"), contexts[0], {}),
              nullptr);
    EXPECT_EQ(receiverOf(), QStringLiteral("tool"));
    EXPECT_EQ(receiverOf("doThing:", &elsewhere), QStringLiteral("explicit"));
    // With an explicit target the search ends there. Neither the target's parent outer nor the
    // current tool is tried, although both respond.
    EXPECT_EQ(receiverOf("doThing:", inner), QStringLiteral("none")) << "an explicit target that does not respond";

    QAction* item = IXActionBridge::makeAction(QStringLiteral("Do"), IXCommand("doThing:"), document.get());
    // Triggering the item takes the same route as a lookup without a target, so the tool performs
    // it even though the item belongs to the document window.
    item->trigger();
    EXPECT_EQ(routingLog(), QStringList{QStringLiteral("tool doThing:")});
}

TEST_F(IXApplicationTest, SheetIsSkippedAsKeyWindowAndReachedThroughItsParent)
{
    // A child panel of the document responds; the sheet is the key window.
    ChildPanel panel(QStringLiteral("panel"), document.get());
    auto* panelControl = new RespondingWidget(QStringLiteral("panelControl"), &panel);
    // The panel is not shown yet; this marks the control as the panel's focus widget, which the
    // last check of this test depends on.
    panelControl->setFocus();
    QDialog sheet(document.get());
    sheet.setObjectName(QStringLiteral("sheet"));
    // Being window modal with the document as its parent is what makes this dialog a sheet of that
    // window.
    sheet.setWindowModality(Qt::WindowModal);
    auto* sheetControl = new RespondingWidget(QStringLiteral("sheetControl"), &sheet);
    sheetControl->setFocus();
    activate(&sheet);
    ASSERT_EQ(app()->keyWindow(), &sheet);
    ASSERT_EQ(app()->mainWindow(), document.get()) << "a sheet does not become main";

    // The main window's responder chain, then its delegate, then its attached sheet.
    EXPECT_EQ(receiverOf(), QStringLiteral("outer"));
    delete outer;
    outer = nullptr;
    EXPECT_EQ(receiverOf(), QStringLiteral("controller"));
    // Destroys the delegate while its window lives on. The search has to pass over the missing
    // controller and go on to the sheet.
    controller.reset();
    EXPECT_EQ(receiverOf(), QStringLiteral("sheetControl")) << "reached as the main window's attached sheet";

    panel.show();
    app()->setKeyChildWindow(&panel);
    EXPECT_EQ(receiverOf(), QStringLiteral("panelControl")) << "the key child window comes before the main window";
}

TEST_F(IXApplicationTest, KeyChildWindowAnswersForTheMainDocumentWindow)
{
    // Declared before the panel, so that it is still there when the panel is destroyed.
    auto delegate = std::make_unique<RespondingDelegate>(QStringLiteral("panelDelegate"));
    ChildPanel panel(QStringLiteral("panel"), document.get());
    IXWindowExtensions::setDelegate(&panel, delegate.get());
    auto* panelControl = new RespondingWidget(QStringLiteral("panelControl"), &panel);
    panelControl->setFocus();
    panel.show();

    IXWindowExtensions::makeKeyChildWindow(&panel);
    // Repeated on purpose: a panel that is key child already must not have its delegate told
    // again.
    IXWindowExtensions::makeKeyChildWindow(&panel);
    EXPECT_TRUE(IXWindowExtensions::isKeyChildWindow(&panel));
    EXPECT_EQ(routingLog(), QStringList{QStringLiteral("panelDelegate windowDidBecomeKeyChild:")}) << "told once";
    // The document window answers with the focus widget of its key child, not with its own, which
    // is still inner.
    EXPECT_EQ(document->firstResponder(), panelControl);
    EXPECT_EQ(receiverOf(), QStringLiteral("panelControl"));

    // An ordinary window cannot become key child: asking clears it.
    PlainWidget ordinary(QStringLiteral("ordinary"));
    IXWindowExtensions::makeKeyChildWindow(&ordinary);
    EXPECT_EQ(app()->keyChildWindow(), nullptr);
    EXPECT_EQ(routingLog().last(), QStringLiteral("panelDelegate windowDidResignKeyChild:"));
    // With the key child gone, the window's own focus widget counts again; it was not changed in
    // between.
    EXPECT_EQ(document->firstResponder(), inner);

    // Removing the key child from its window, or the window becoming key, clears it.
    app()->setKeyChildWindow(&panel);
    // The panel is set again before each of the two remaining ways of clearing it, so that each is
    // checked from the same state.
    document->becomeKeyWindow();
    EXPECT_EQ(app()->keyChildWindow(), nullptr);
    app()->setKeyChildWindow(&panel);
    document->removeChildWindow(&panel);
    EXPECT_EQ(app()->keyChildWindow(), nullptr);
    // Removing the child also cuts its tie to the parent window, not just its role as key child.
    EXPECT_EQ(IXWindowExtensions::parentWindow(&panel), nullptr);
}

TEST_F(IXApplicationTest, MainWindowSearchFollowsItsParentWindow)
{
    // A key window that is not main and does not respond: the main window is searched.
    PlainWidget other(QStringLiteral("other"));
    // As a tool window it can become key, but it does not become main, so the document keeps that
    // role.
    other.setWindowFlag(Qt::Tool);
    activate(&other);
    ASSERT_EQ(app()->keyWindow(), &other);
    ASSERT_EQ(app()->mainWindow(), document.get());
    EXPECT_EQ(receiverOf(), QStringLiteral("outer"));

    // A responding window that is the parent of the key window is searched before it.
    RespondingWidget parentWindow(QStringLiteral("parentWindow"));
    PlainWidget child(QStringLiteral("child"), &parentWindow);
    // Makes the child a window of its own that keeps parentWindow as its parent. It does not
    // respond itself, and the search finds the parent before it comes to the main window's outer.
    child.setWindowFlag(Qt::Tool);
    activate(&child);
    EXPECT_EQ(receiverOf(), QStringLiteral("parentWindow"));
}

TEST_F(IXApplicationTest, WindowGivesTheFocusToItsDocumentView)
{
    // The focus is on inner at this point, so its arrival on outer shows that the window passed it
    // to the view named by its delegate.
    controller->view = outer;
    EXPECT_TRUE(document->makeFirstResponder(document.get()));
    EXPECT_EQ(document->focusWidget(), outer);
    EXPECT_TRUE(document->makeFirstResponder(inner));
    EXPECT_EQ(document->focusWidget(), inner);
}

TEST_F(IXApplicationTest, ItemsAreValidatedThroughTheSameSearch)
{
    QAction* item = IXActionBridge::makeAction(QStringLiteral("Do"), IXCommand("doThing:"), document.get());
    QAction* orphan = IXActionBridge::makeAction(QStringLiteral("Nothing"), IXCommand("noSuchAction:"), document.get());
    // The enabled and checked states are taken over separately: the last case expects an item that
    // is disabled and checked at once.
    const struct {
        bool enables;
        bool checks;
    } cases[] = {{true, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        outer->enables = c.enables;
        outer->checks = c.checks;
        EXPECT_EQ(IXActionBridge::validate(item), c.enables);
        EXPECT_EQ(item->isEnabled(), c.enables);
        EXPECT_EQ(item->isChecked(), c.checks);
    }
    // An item whose command finds no receiver counts as disabled.
    EXPECT_FALSE(IXActionBridge::validate(orphan));

    // A menu validates before it shows; a shown toolbar when the focus moves.
    QMenu menu;
    menu.addAction(item);
    IXActionBridge::attachMenu(&menu);
    outer->enables = true;
    // Disabled by hand while outer would enable it, so that only a validation started by the menu
    // can turn it on again.
    item->setEnabled(false);
    // Sends the signal directly, so the menu need not be opened, which could block or depend on
    // the platform.
    emit menu.aboutToShow();
    EXPECT_TRUE(item->isEnabled());

    QToolBar* toolBar = document->addToolBar(QStringLiteral("tools"));
    QAction* toolItem = IXActionBridge::makeAction(QStringLiteral("Do"), IXCommand("doThing:"), toolBar);
    toolBar->addAction(toolItem);
    IXActionBridge::attachToolBar(toolBar);
    EXPECT_TRUE(toolItem->isEnabled());
    // The new answer has to reach the item by way of the focus moving from inner to outer. Pending
    // events are handled before the item is read.
    outer->enables = false;
    outer->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(toolItem->isEnabled());
}

TEST_F(IXApplicationTest, ToolTakesKeysBeforeWindowAndShortcuts)
{
    auto* typing = new RespondingWidget(QStringLiteral("typing"), outer);
    typing->show();
    typing->setFocus();
    QAction* shortcut = IXActionBridge::makeAction(QStringLiteral("Do"), IXCommand("doThing:"), document.get());
    shortcut->setShortcut(QKeySequence(Qt::Key_X));
    document->addAction(shortcut);
    // The tool takes a and x but leaves b. So a must not reach the typing widget, b must, and x
    // must not fire the shortcut set on the same key.
    RespondingTool::takenKeys() = QStringLiteral("ax");
    ASSERT_NE(IXToolManager::sharedManager()->activateToolNamed(IXToolName("RespondingTool"), contexts[0], {}),
              nullptr);

    // Keys are sent to the QWindow and not to a widget, so that they pass through the
    // application's dispatch and its shortcut handling as real input does.
    QWindow* window = document->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(window, Qt::Key_B, Qt::NoModifier);
    QTest::keyClick(window, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(typing->keys, QStringList{QStringLiteral("b")});
    EXPECT_EQ(routingLog(), (QStringList{QStringLiteral("tool key a"), QStringLiteral("tool key x")}))
        << "each key offered once; the shortcut did not fire";

    IXToolManager::sharedManager()->discardCurrentTool();
    // The same key as before, now without a tool: it fires the shortcut, whose command goes to the
    // typing widget as the first responder in the focus chain.
    QTest::keyClick(window, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(routingLog().last(), QStringLiteral("typing doThing:")) << "without the tool the shortcut works";
}

// A command that finds no receiver is logged once per command, however often it is sent.
TEST_F(IXApplicationTest, CommandsWithoutReceiverAreLoggedOncePerCommand)
{
    QStringList logged;
    const PLLog::Sink previous = PLLog::setSink([&](const QString& line) { logged.append(line); });
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(app()->sendAction("neverAnswered:", nullptr, nullptr));
        EXPECT_FALSE(app()->sendAction("neverAnsweredEither:", nullptr, nullptr));
        // A command with a receiver is mixed in to show that successful ones are not logged.
        EXPECT_TRUE(app()->sendAction("doThing:", nullptr, nullptr));
    }
    PLLog::setSink(previous);
    // The filter matches parts of lines. The colon keeps this name from also matching the line of
    // "neverAnsweredEither:", which would make the count 2.
    EXPECT_EQ(logged.filter(QStringLiteral("neverAnswered:")).size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_EQ(logged.filter(QStringLiteral("neverAnsweredEither:")).size(), 1);
    EXPECT_TRUE(logged.filter(QStringLiteral("doThing:")).isEmpty());
}

// The last resort, for a handler without a boundary of its own.
TEST_F(IXApplicationTest, ExceptionsFromHandlersAreLoggedAndAbandoned)
{
    // Covers the whole test, because the exceptions below are meant to be caught at the
    // application's boundary.
    const PLExpectBoundaryCatch expect;
    auto* throwing = new ThrowingWidget(outer);
    throwing->show();
    throwing->setFocus();
    QStringList logged;
    const PLLog::Sink previous = PLLog::setSink([&](const QString& line) { logged.append(line); });
    QWindow* window = document->windowHandle();
    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_B);
    QTest::keyClick(window, Qt::Key_C);
    PLLog::setSink(previous);
    // Three presses arrive but two lines are expected in the log, one with the exception's text
    // and one for an exception of unknown type.
    EXPECT_EQ(throwing->presses, 3) << "dispatch goes on after an exception";
    ASSERT_EQ(logged.size(), 2) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("broken handler"))) << logged[0].toStdString();
    EXPECT_TRUE(logged[1].contains(QStringLiteral("unknown exception"))) << logged[1].toStdString();
}

TEST_F(IXApplicationTest, TrackingLoopsTakeTheEventsTheyWaitFor)
{
    using namespace std::chrono_literals;
    outer->show();
    auto* typing = new RespondingWidget(QStringLiteral("typing"), outer);
    typing->show();
    typing->setFocus();
    QWindow* window = document->windowHandle();
    // In the window's coordinates, because the mouse events are sent to the window; the point lies
    // 5 pixels inside the typing widget.
    const QPoint inTyping = typing->mapTo(document.get(), QPoint(5, 5));
    const QList<QEvent::Type> mouseUp = {QEvent::MouseButtonRelease};

    // A key press and a mouse press meanwhile are dispatched; the release is taken from the
    // dispatch.
    PLRunLoopMode modeWhileWaiting = PLRunLoopMode::Default;
    // The timer fires while nextEventMatchingMask() waits. The run loop mode is noted in there
    // because it is back to the default once the call returns.
    QTimer::singleShot(0, [&] {
        modeWhileWaiting = PLRunLoop::currentMode();
        QTest::keyClick(window, Qt::Key_K);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inTyping);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inTyping);
    });
    // The caller owns the returned event, so it can be examined after the dispatch is over.
    const std::unique_ptr<QEvent> event = app()->nextEventMatchingMask(mouseUp, 2s);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->type(), QEvent::MouseButtonRelease);
    EXPECT_EQ(static_cast<QMouseEvent*>(event.get())->position().toPoint(), inTyping);
    EXPECT_EQ(modeWhileWaiting, PLRunLoopMode::EventTracking);
    EXPECT_EQ(typing->keys, QStringList{QStringLiteral("k")});
    EXPECT_EQ(typing->mousePresses, 1) << "the press did not match and was dispatched";
    EXPECT_EQ(PLRunLoop::currentMode(), PLRunLoopMode::Default);

    // The release was taken out above, so nothing matches and the call returns null after 10
    // milliseconds.
    EXPECT_EQ(app()->nextEventMatchingMask(mouseUp, 10ms), nullptr) << "time ran out";

    // A current tool may take the dequeued event.
    RespondingTool::takesNextEvents() = true;
    ASSERT_NE(IXToolManager::sharedManager()->activateToolNamed(IXToolName("RespondingTool"), contexts[0], {}),
              nullptr);
    QTimer::singleShot(0, [&] { QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inTyping); });
    // Null again, but for another reason: a release does arrive, and the tool takes it before the
    // caller gets it.
    EXPECT_EQ(app()->nextEventMatchingMask(mouseUp, 2s), nullptr);
    // A static that SetUp() does not reset, so it is cleared here; left on, tools of later tests
    // would go on taking such events.
    RespondingTool::takesNextEvents() = false;
}

TEST_F(IXApplicationTest, FullScreenWindowsTakeTheWholeMainScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    RespondingDelegate appDelegate(QStringLiteral("appDelegate"));
    app()->setDelegate(&appDelegate);
    // Starts 50 pixels above the available area, so an ordinary window must be moved down while a
    // full screen one ignores the frame altogether.
    const QRect above(available.left() + 10, available.top() - 50, 300, 200);
    // With an available area of 800 by 600 at the origin, the third case turns (10, -50, 300, 200)
    // into (10, 0, 300, 200). The fourth turns (0, 5, 100, 1200) into (0, 5, 100, 600): the height
    // is limited and the position kept. In full screen the result is the whole screen, also when
    // no screen is given.
    const struct {
        bool fullScreen;
        QScreen* screen;
        QRect frame;
        QRect expected;
    } cases[] = {
        {true, nullptr, above, screen->geometry()},
        {true, screen, above, screen->geometry()},
        {false, screen, above, QRect(available.left() + 10, available.top(), 300, 200)},
        {false, screen, QRect(0, available.top() + 5, 100, available.height() * 2),
         QRect(0, available.top() + 5, 100, available.height())},
    };
    for (const auto& c : cases) {
        appDelegate.fullScreen = c.fullScreen;
        EXPECT_EQ(document->constrainFrameRect(c.frame, c.screen), c.expected) << c.fullScreen;
    }
    // The delegate is a local of this test, so the application must let go of it before it is
    // destroyed.
    app()->setDelegate(nullptr);
}

}
