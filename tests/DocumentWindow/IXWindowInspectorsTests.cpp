// The inspectors of document windows: the side pane beside the map in the all-in-one layout,
// and the floating panels' manager following the window that is active.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Dialogs/IXFontPanel.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "IXShellTestSupport.h"
#include "Inspectors/Inspectors/IXBranchInspector.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/Panels/IXInspectorPanel.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXMapCellFactory.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/RunLoopPast.h"
#include "TestSupport/TestPatience.h"
#include "TestSupport/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Shows the title of the first selected branch.
class TitleInspector : public IXInspectorController {
    Q_OBJECT
public:
    // The label is a child of m_view, so Qt deletes it together with the view and m_label needs no
    // cleanup of its own.
    TitleInspector()
    {
        m_label = new QLabel(&m_view);
        m_label->resize(200, 24);
        m_view.tile();
    }
    // The body runs before the members are destroyed, so the view leaves the pane that holds it
    // while it is still whole. It is a member and not a heap object, so a parent widget must never
    // be the one to delete it.
    ~TitleInspector() override { m_view.setParent(nullptr); }
    // Makes the section come and go with the selection: with branches selected it belongs in the
    // pane, with an empty selection it does not. The side pane test checks both cases.
    bool isApplicable() const override { return selection().isBranches(); }
    QString inspectorTitle() const override { return QStringLiteral("Branch"); }
    QWidget* inspectorView() override { return &m_view; }
    QString shownTitle() const { return m_label->text(); }

protected:
    // Requests an update instead of writing the label here, so shownTitle() can lag behind
    // setSelection(). Tests therefore poll it and don't read it straight after selecting.
    void selectionDidChange() override { postUpdateControls(); }
    void updateControls() override
    {
        // front() on an empty list is undefined, so an empty selection clears the label instead.
        // With several branches selected only the first one's title is shown.
        const auto branches = selection().allBranches();
        m_label->setText(branches.isEmpty() ? QString() : branches.front()->title());
    }

private:
    IXInspectorView m_view;
    QLabel* m_label;
};

// Installs the process-wide hooks that document windows depend on and takes them out again after
// each test, so no test inherits another's factories or documents.
class WindowInspectorsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Installed by address: the factory belongs to the fixture, so TearDown() has to install
        // null before the fixture, and m_cells with it, is destroyed.
        IXLayoutCellFactory::install(&m_cells);
        IXWindowController::installAsShellControllers();
        // The stub goes in under the real inspector's name, so a lookup of "IXBranchInspector"
        // finds a TitleInspector. Tests that need the real inspector register it again under the
        // same name before they open a document, replacing this one.
        IXInspectorManager::registerInspectorClass(QStringLiteral("IXBranchInspector"),
                                                   [] { return std::make_unique<TitleInspector>(); });
    }
    void TearDown() override
    {
        // Documents go before the hooks below are cleared, so their windows are still served by
        // the cell factory and the lookups while they are being taken down.
        for (IXDocument* document : IXDocumentController::shared().documents())
            IXDocumentController::shared().removeDocument(document);
        IXInspectorManager::registerInspectorClass(QStringLiteral("IXBranchInspector"), {});
        IXDocument::setWindowControllerFactory({});
        IXWindowControllerLookup::install(nullptr);
        IXToolEnvironment::install(nullptr);
        IXLayoutCellFactory::install(nullptr);
        spin(10);
    }

    // Opens a copy of the tree fixture under the given name, so tests can change it freely and two
    // names give two separate documents. A failed opening is recorded with EXPECT, since ASSERT
    // cannot be used in a function that returns a value. The result is then null, as it is when
    // the first window controller has another type, so callers assert on it before going on.
    IXWindowController* open(const QString& name)
    {
        PLError error;
        IXDocument* document
            = IXDocumentController::shared().openDocument(copyFixture(QStringLiteral("tree.ixd"), name), true, &error);
        EXPECT_TRUE(document) << error.localizedDescription().toStdString();
        if (!document) return nullptr;
        // Outlasts the controller's own opening delay by 50 ms, so the work held back by that
        // delay has had its turn before the test uses the window.
        spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
        return dynamic_cast<IXWindowController*>(document->windowControllers().front());
    }
    // Waits for the opening's last step, which selects the last root after the window's first
    // frame (and would replace a selection made before it), and for the work that selection
    // left due: on a busy machine its notice could otherwise come after the test's own
    // selections and undo what they did (the font panel following another window).
    static bool openingSelected(IXWindowController* controller)
    {
        // Needs a document with at least one root, and a window already shown, because without a
        // first frame the selection never comes and the wait runs out. The result is then false
        // and runLoopPast() is skipped, so callers assert on it.
        const auto last = controller->documentNode()->rootBranches().last();
        return waitUntil([&] { return controller->selectedBranch().get() == last.get(); }) && runLoopPast();
    }
    // Null when the first root is not an IXBranchNode. The document must have at least one root.
    static std::shared_ptr<IXBranchNode> firstRoot(IXWindowController* controller)
    {
        return std::dynamic_pointer_cast<IXBranchNode>(controller->documentNode()->rootBranches().first());
    }

    FakeDialogs dialogs;

private:
    IXMapCellFactory m_cells;
};

TEST_F(WindowInspectorsTest, SidePaneBesideTheMapFollowsTheWindowsSelection)
{
    // Mode 0 gives the window a side pane; with mode 1 there is none, as the next test checks. The
    // mode is set before the document opens so that its window comes up in that layout.
    IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 0);
    IXWindowController* controller = open(QStringLiteral("side.ixd"));
    ASSERT_TRUE(controller);
    QDockWidget* pane = controller->inspectors()->sidePane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(controller->documentWindow()->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
    IXInspectorManager* manager = controller->inspectors()->manager();
    ASSERT_TRUE(manager);

    const auto root = firstRoot(controller);
    controller->setSelection(IXSelection(root));
    // Looks the inspector up afresh at each poll, since it may not exist until the selection has
    // been taken in. The cast also gives null if anything but the stub is registered under the
    // name.
    const auto titleInspector
        = [&] { return dynamic_cast<TitleInspector*>(manager->inspectorForName(QStringLiteral("IXBranchInspector"))); };
    ASSERT_TRUE(waitUntil([&] { return titleInspector() && titleInspector()->shownTitle() == root->title(); }));
    auto* inspector = titleInspector();
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->shownTitle(), root->title());
    // isVisibleTo() looks only at the widgets between the view and the window, so the answer does
    // not depend on the window being on screen yet.
    EXPECT_TRUE(inspector->inspectorView()->isVisibleTo(controller->documentWindow()));

    // With the document itself selected the section leaves the pane.
    controller->setSelection(IXSelection());
    // The result of the wait is dropped on purpose: if the time runs out, the expectation below
    // fails and reports it.
    waitUntil([&] { return !inspector->inspectorView()->isVisibleTo(controller->documentWindow()); });
    EXPECT_FALSE(inspector->inspectorView()->isVisibleTo(controller->documentWindow()));

    // The Inspectors menu shows and hides the pane.
    controller->documentWindow()->show();
    // Matched by part of the text, so a mnemonic mark before the word does no harm. The menu is
    // only checked to exist; the toggling below calls the inspectors directly.
    QMenu* menu = nullptr;
    for (QAction* item : controller->documentWindow()->menuBar()->actions())
        if (item->menu() && item->text().contains(QStringLiteral("Inspectors"))) menu = item->menu();
    ASSERT_TRUE(menu);
    controller->inspectors()->toggleInspectorPanels();
    // isVisible() is true only when the ancestors are shown too, which is why the window was shown
    // first. Otherwise this would pass for the wrong reason and the check after the second toggle
    // would fail.
    EXPECT_FALSE(pane->isVisible());
    controller->inspectors()->toggleInspectorPanels();
    EXPECT_TRUE(pane->isVisible());
}

TEST_F(WindowInspectorsTest, FloatingInspectorsFollowTheActiveWindow)
{
    IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 1);
    IXWindowController* first = open(QStringLiteral("first.ixd"));
    IXWindowController* second = open(QStringLiteral("second.ixd"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->inspectors()->sidePane());
    // The floating panels belong to one manager shared by the whole process, not to a window's
    // own, so the same object has to switch from one controller to the other.
    IXInspectorManager& manager = IXInspectorManager::shared();
    // Going through both windows in turn makes the second round a real switch: the inspector then
    // still holds the first controller and has to move to the second.
    for (IXWindowController* controller : {first, second}) {
        controller->showWindow();
        // The manager follows activation, which the window system grants some time after showing.
        // The window handle exists only once the window has been shown, so showWindow() must come
        // first.
        ASSERT_TRUE(
            QTest::qWaitForWindowActive(controller->documentWindow()->windowHandle(), TestPatience::Milliseconds));
        waitUntil([&] {
            IXInspectorController* shown = manager.inspectorForName(QStringLiteral("IXBranchInspector"));
            return shown && shown->controller() == controller;
        });
        IXInspectorController* inspector = manager.inspectorForName(QStringLiteral("IXBranchInspector"));
        ASSERT_TRUE(inspector);
        EXPECT_EQ(inspector->controller(), controller);
        // Compares how many nodes are selected, not which ones; the controller check above ties
        // the inspector to the right window.
        EXPECT_EQ(inspector->selection().count(), controller->selection().count());
    }
    EXPECT_TRUE(manager.areInspectorsVisible());
}

// Notes, at the first paint of any part of a document window, whether a floating inspector
// panel had been made by then.
class FirstWindowPaint : public QObject {
public:
    // Installed on the application, this sees each event before its receiver does, so the note is
    // taken before anything is drawn. Paints reach child widgets as well, hence the test on
    // widget->window(). Returning false lets every event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!painted && event->type() == QEvent::Paint && widget
            && qobject_cast<IXDocumentWindow*>(widget->window())) {
            // Set once and never cleared, so later paints cannot overwrite what was noted at the
            // first.
            painted = true;
            panelsBefore = !panels().isEmpty();
        }
        return false;
    }
    // Top-level widgets include hidden ones, so a panel that has been made but not shown counts
    // here. Whether one can be seen is asked separately with isVisible().
    static QList<IXInspectorPanel*> panels()
    {
        QList<IXInspectorPanel*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<IXInspectorPanel*>(widget)) found.append(panel);
        return found;
    }

    bool painted = false;
    bool panelsBefore = false;
};

// A user who left the floating panels open finds them again, but the first window's first frame
// does not wait for them to be made and filled.
TEST_F(WindowInspectorsTest, FloatingPanelsAreMadeAfterTheFirstWindowsFirstFrame)
{
    // In a process of its own: the panels come up once per process, with the first window.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program again for this one test, so the statement runs
    // in a fresh process after its own SetUp(). Expectations inside it would not reach the parent,
    // so every condition is folded into the exit code: 0 when all hold, 1 otherwise. _Exit() skips
    // destructors and TearDown(), which is why the folders are removed by hand just before it.
    EXPECT_EXIT(
        {
            IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 1);
            FirstWindowPaint paint;
            qApp->installEventFilter(&paint);
            IXWindowController* controller = open(QStringLiteral("panels.ixd"));
            if (controller) controller->showWindow();
            const auto panelShown = [] {
                // Kept in a named list so that begin() and end() come from the same one; two calls
                // to panels() would give iterators into two different lists.
                const QList<IXInspectorPanel*> after = FirstWindowPaint::panels();
                return std::any_of(after.begin(), after.end(), [](QWidget* panel) { return panel->isVisible(); });
            };
            waitUntil([&] { return paint.painted && panelShown(); });
            qApp->removeEventFilter(&paint);
            const bool shownAfter = panelShown();
            std::fprintf(stderr, "painted %d, panels before the first frame %d, shown after %d\n", paint.painted,
                         paint.panelsBefore, shownAfter);
            const bool passed = controller && paint.painted && !paint.panelsBefore && shownAfter;
            removeFolders();
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Saves what users see at 1x (grab) and at 2x device pixel ratio, to be looked at.
void saveLook(QWidget* widget, const QString& name)
{
    IXSavedRenders::saveWidget(widget, name);
}

TEST_F(WindowInspectorsTest, BranchInspectorBesideTheMapAndInItsPanelChangesTheWindowsDocument)
{
    // Replaces the stub from SetUp() with the real inspector, before the window is opened and its
    // manager asks for one.
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXBranchInspector"),
                                               [] { return std::make_unique<IXBranchInspector>(); });
    IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 0);
    IXWindowController* controller = open(QStringLiteral("look.ixd"));
    ASSERT_TRUE(controller);
    QWidget* window = controller->documentWindow();
    window->resize(1100, 720);
    controller->showWindow();
    // Without this wait the opening's own selection could arrive later and replace the two
    // branches selected below.
    ASSERT_TRUE(openingSelected(controller));
    const auto root = firstRoot(controller);
    // Two main branches, the second one added here.
    ASSERT_EQ(root->branches().size(), 1);
    // Inserted at index 1 behind the only existing branch, so branches()[0] is still the one from
    // the fixture.
    auto added = std::make_shared<IXBranchNode>();
    added->setTitle(QStringLiteral("Second"));
    root->insertBranch(added, 1);
    // The map takes the new branch in, and the insertion's undo step closes.
    settle();
    // Forgets the insertion, so the undo() further down can only take back the colour and not the
    // added branch.
    controller->documentNode()->undoManager()->removeAllActions();
    // The two titles differ, which is what makes the title field show its placeholder for multiple
    // values.
    const IXSelection::NodeList children = {root->branches()[0], added};
    controller->setSelection(IXSelection(children));
    const auto branchInspector = [&] {
        return dynamic_cast<IXBranchInspector*>(
            controller->inspectors()->manager()->inspectorForName(QStringLiteral("IXBranchInspector")));
    };
    // Shown once the inspectors have taken the new selection in.
    waitUntil([&] {
        // The inspector comes before its fields: they are made when its view is first shown.
        return branchInspector() && branchInspector()->titleField()
            && branchInspector()->titleField()->placeholderText() == "Multiple Values";
    });
    auto* inspector = branchInspector();
    ASSERT_TRUE(inspector);
    ASSERT_TRUE(inspector->isApplicable());
    EXPECT_TRUE(inspector->inspectorView()->isVisibleTo(window));
    EXPECT_EQ(inspector->titleField()->placeholderText(), "Multiple Values");
    saveLook(window, QStringLiteral("branch-inspector-side-pane"));
    EXPECT_EQ(root->title(), "Main") << "showing the selection writes nothing";

    // A colour chosen in the pane: every selected branch of the window's layout, one undo step.
    const PLColor red = PLColor::rgb(1, 0, 0);
    inspector->lineColorWell()->takeColor(red);
    // Branch colours are held by the layout's style sheet, not by the nodes, so the checks ask the
    // sheet for each node's style.
    const auto sheet = controller->layoutNode()->styleSheet();
    // Goes from 0 to 2 when the colour has reached both children, and back to 0 after the undo. A
    // lasting count of 1 would mean the change stopped halfway or was split into two steps.
    const auto redLines = [&] {
        return int(std::count_if(children.begin(), children.end(), [&](const auto& child) {
            return sheet->styleForNode(child.get())->value(IXStyle::BranchLineColor) == red;
        }));
    };
    // The undo must not run before both branches are red, or it would find the change incomplete.
    waitUntil([&] { return redLines() == int(children.size()); });
    for (const auto& child : children)
        EXPECT_EQ(sheet->styleForNode(child.get())->value(IXStyle::BranchLineColor), red);
    PLUndoManager* undo = controller->documentNode()->undoManager();
    ASSERT_TRUE(undo);
    undo->undo();
    waitUntil([&] { return redLines() == 0; });
    for (const auto& child : children)
        EXPECT_NE(sheet->styleForNode(child.get())->value(IXStyle::BranchLineColor), red);

    // The same inspector in a floating panel.
    IXInspectorManager panels;
    panels.setTracksControllerSelection(true);
    panels.setController(controller);
    panels.setDefaultsInspectorPanels();
    panels.bringToFrontPaneForName(QStringLiteral("IXBranchInspector"));
    // front() is reached only when the list is not empty; the assertion below guards the later use
    // in the same way.
    waitUntil([&] { return !panels.panels().isEmpty() && panels.panels().front()->isVisible(); });
    ASSERT_FALSE(panels.panels().isEmpty());
    IXInspectorPanel* panel = panels.panels().front();
    EXPECT_TRUE(panel->isVisible());
    saveLook(panel, QStringLiteral("branch-inspector-panel"));
    // Closed while the controller is still alive: TearDown() removes the document only after this
    // test has returned.
    panels.close();
}

// The branch inspector's Font button shows the shared font panel with the selection's font;
// a font picked there is every selected branch's text font, in one undo step.
TEST_F(WindowInspectorsTest, AFontPickedInThePanelFromTheBranchInspectorChangesTheSelectedBranches)
{
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXBranchInspector"),
                                               [] { return std::make_unique<IXBranchInspector>(); });
    IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 0);
    IXWindowController* controller = open(QStringLiteral("fonts.ixd"));
    ASSERT_TRUE(controller);
    controller->showWindow();
    ASSERT_TRUE(openingSelected(controller));
    const auto root = firstRoot(controller);
    ASSERT_FALSE(root->branches().isEmpty());
    // The order matters: the panel shows the font of the last selected branch, so the child and
    // not the root gets the known font below.
    const IXSelection::NodeList branches = {root, root->branches().front()};
    const auto sheet = controller->layoutNode()->styleSheet();
    QFont shown(QStringLiteral("DejaVu Sans"));
    shown.setPointSizeF(17);
    // Written straight to the style before the selection is made, so the panel has a font of 17
    // points to show that the test can recognise.
    sheet->styleForNode(branches.back().get())->setFont(IXStyle::BranchText, shown);
    controller->setSelection(IXSelection(branches));
    const auto branchInspector = [&] {
        return dynamic_cast<IXBranchInspector*>(
            controller->inspectors()->manager()->inspectorForName(QStringLiteral("IXBranchInspector")));
    };
    // The inspector comes before its button: it is made when the inspector's view is first shown.
    waitUntil([&] {
        return branchInspector() && branchInspector()->fontButton() && branchInspector()->fontButton()->isEnabled();
    });
    auto* inspector = branchInspector();
    ASSERT_TRUE(inspector);
    // click() does nothing on a disabled button, so without this check a failure would only show
    // later as a missing panel.
    ASSERT_TRUE(inspector->fontButton()->isEnabled());

    inspector->fontButton()->click();
    waitUntil([] { return IXFontPanel::sharedPanel() && IXFontPanel::sharedPanel()->isVisible(); });
    QFontDialog* panel = IXFontPanel::sharedPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // The map view must keep its window's focus while the panel is open, since a picked font takes
    // effect only with that focus, as the end of this test shows.
    EXPECT_EQ(controller->documentView()->window()->focusWidget(), controller->documentView());
    EXPECT_EQ(panel->currentFont().family(), shown.family()) << "the panel shows the last selected branch's font";
    EXPECT_EQ(panel->currentFont().pointSizeF(), 17);

    PLUndoManager* undo = controller->documentNode()->undoManager();
    // Starts from an empty undo stack: one undo() after the pick must then leave nothing to undo,
    // which proves that both branches changed in a single step.
    undo->removeAllActions();
    QFont picked(QStringLiteral("DejaVu Serif"));
    picked.setPointSizeF(31);
    panel->setCurrentFont(picked);
    // Goes by size alone, since 31 differs from the 17 set above; the family is compared
    // separately. A style without a font counts as not picked.
    const auto pickedFonts = [&] {
        return int(std::count_if(branches.begin(), branches.end(), [&](const auto& branch) {
            const std::optional<QFont> font = sheet->styleForNode(branch.get())->font(IXStyle::BranchText);
            return font && font->pointSizeF() == 31;
        }));
    };
    waitUntil([&] { return pickedFonts() == int(branches.size()); });
    for (const auto& branch : branches) {
        const std::optional<QFont> font = sheet->styleForNode(branch.get())->font(IXStyle::BranchText);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), picked.family());
        EXPECT_EQ(font->pointSizeF(), 31);
    }
    EXPECT_TRUE(undo->canUndo());
    undo->undo();
    waitUntil([&] { return pickedFonts() == 0; });
    EXPECT_FALSE(undo->canUndo()) << "one undo step";
    for (const auto& branch : branches) {
        const std::optional<QFont> font = sheet->styleForNode(branch.get())->font(IXStyle::BranchText);
        // Either outcome counts as undone: the child goes back to its 17 points, while the root
        // may have had no font at all.
        EXPECT_TRUE(!font || font->pointSizeF() != 31);
    }

    // Without the map view's focus a font picked changes nothing.
    panel->setFocus();
    controller->documentView()->clearFocus();
    panel->setCurrentFont(picked);
    // What the pick would change is done by the work due now.
    ASSERT_TRUE(runLoopPast());
    // There is no change to wait for here, so whatever is still queued is delivered before the
    // undo stack is checked. Otherwise a late change could slip past the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(undo->canUndo());
    // The panel is shared by the process, so one left open would still be visible in the next
    // test.
    panel->hide();
}

// The open panel follows the selection into another map's window and floats over it from then
// on: a face picked there changes that map's selected branch, not the first map's.
TEST_F(WindowInspectorsTest, TheFontPanelFollowsTheSelectionIntoAnotherWindowAndChangesThatMap)
{
    IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 0);
    IXWindowController* first = open(QStringLiteral("fonts-first.ixd"));
    IXWindowController* second = open(QStringLiteral("fonts-second.ixd"));
    ASSERT_TRUE(first && second);
    // Both openings have to finish before any selection is made below, or the late selection of
    // one window would pull the panel over to it.
    for (IXWindowController* controller : {first, second}) {
        controller->showWindow();
        ASSERT_TRUE(openingSelected(controller));
        controller->documentView()->setFocus(Qt::OtherFocusReason);
    }
    // Reads the font afresh from the given window's own style sheet; empty when the first root's
    // style has none.
    const auto fontOf = [](IXWindowController* controller) {
        const auto sheet = controller->layoutNode()->styleSheet();
        return sheet->styleForNode(firstRoot(controller).get())->font(IXStyle::BranchText);
    };
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(17);
    // Only the first map gets the serif font, so the family shown in the panel tells which map it
    // is following.
    first->layoutNode()->styleSheet()->styleForNode(firstRoot(first).get())->setFont(IXStyle::BranchText, serif);
    first->setSelection(IXSelection::selectionWithNode(firstRoot(first)));
    second->setSelection(IXSelection::selectionWithNode(firstRoot(second)));
    // Taken after the serif font is set, so the comparison at the end covers the whole font and
    // not just its slant.
    const std::optional<QFont> before = fontOf(first);

    static_cast<IXInspectedController*>(first)->showFontPanel();
    UTFontPanel* panel = IXFontPanel::sharedPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), first->documentView()->window());
    EXPECT_EQ(panel->currentFont().family(), serif.family());

    // A branch selected in the second map's window shows there.
    second->setSelection(IXSelection::selectionWithNode(second->documentNode()->rootBranches().last()));
    second->setSelection(IXSelection::selectionWithNode(firstRoot(second)));
    // The panel is reparented to the window it floats over, so its parent shows when it has moved.
    waitUntil([&] { return panel->parentWidget() == second->documentView()->window(); });
    EXPECT_EQ(panel->parentWidget(), second->documentView()->window());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(panel->currentFont().family(), serif.family());

    // Qt's font dialog has a list each for family, style and size, in that order, so lists[1]
    // holds the styles. The count is asserted because the index depends on that arrangement.
    const QList<QListView*> lists = panel->findChildren<QListView*>();
    ASSERT_EQ(lists.size(), 3);
    // Searches from the first row for at most one hit. The exact match keeps "Bold Italic" from
    // being taken for "Italic", and the result is empty if the family offers no style of that
    // name.
    const QModelIndexList italic = lists[1]->model()->match(lists[1]->model()->index(0, 0), Qt::DisplayRole,
                                                            QStringLiteral("Italic"), 1, Qt::MatchExactly);
    ASSERT_FALSE(italic.isEmpty());
    lists[1]->setCurrentIndex(italic.first());
    // Read without waiting, so the pick has to reach the map while the list's current row is being
    // set. The optional is checked before it is dereferenced.
    ASSERT_TRUE(fontOf(second));
    EXPECT_TRUE(fontOf(second)->italic());
    EXPECT_EQ(fontOf(first), before) << "the pick changed the first map";
    panel->hide();
}

}  // namespace

#include "IXWindowInspectorsTests.moc"
#include "TestSupport/IXSavedRenders.h"
