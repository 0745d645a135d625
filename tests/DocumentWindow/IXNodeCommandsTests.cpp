// The window's node commands end to end through the application object, offscreen, on a
// small map: the map's keys, every command's beep and result by selection with its menu item's
// state, one undo step per command that also brings the selection back, and the placement of
// new roots, detached branches and floating nodes.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXBranchTestSupport.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFloatingReferenceNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/Commands/IXNodeCommands.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXShellTestSupport.h"
#include "IXWindowTestHelpers.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXMapCellFactory.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/TestPatience.h"
#include "UtilityWidgets/UTBeep.h"

#include <QAction>
#include <QImage>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <cmath>

namespace {

// Stands in for a context menu's tool: commands apply where its menu was opened.
class MenuPointTool : public IXTool {
public:
    using IXTool::IXTool;
    // The tool manager creates the tool itself through a registered factory, so a test never holds
    // the instance; a static lets it move the point at will. It is in view coordinates and
    // outlives the test, so whoever sets it also resets it.
    static inline PLPoint point;
    std::optional<PLPoint> commandPoint() const override { return point; }
};

constexpr IXToolName MenuPointToolName {"IXTestMenuPointTool"};

// Opens a copy of a small map in a real window, counts beeps instead of sounding them, and gives
// the tests a text notation for nodes: select() and named() read it, nameOf(), selected() and
// outline() write it. A test can thus state the map and the selection before and after a command
// as plain strings.
class NodeCommandsTest : public ShellTest {
protected:
    // The cell factory, window controllers, services and delegate go in before the document is
    // opened, since its window controller is used straight afterwards. An ASSERT that fails here
    // leaves SetUp at once; GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        ShellTest::SetUp();
        IXLayoutCellFactory::install(&m_cells);
        IXWindowController::installAsShellControllers();
        IXApplicationServices::install(&m_services);
        IXApplication::instance()->setDelegate(&IXAppController::sharedController());
        // The sound that was set before is kept so that TearDown can put it back. The lambda
        // captures this fixture, so it must not stay installed after the test.
        m_previousSound = UTBeep::setSound([this] { ++beeps; });

        PLError error;
        document = IXDocumentController::shared().openDocument(
            copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("map.ixd")), true, &error);
        ASSERT_TRUE(document);
        controller = dynamic_cast<IXWindowController*>(document->windowControllers().front());
        ASSERT_TRUE(controller);
        node = document->documentNode();
        // Main{flag,star}(Sub{smile}(One Two Three)) and Second with a picture and a comment, besides
        // the file's floating picture on Sub and floating comment "Note".
        node->disableUndo();
        // Position -1 appends, which is why the leaves end up in the order One, Two, Three that
        // Initial expects.
        for (const char* title : {"One", "Two", "Three"}) {
            auto leaf = std::make_shared<IXBranchNode>();
            leaf->setTitle(QString::fromLatin1(title));
            branch("Sub")->insertBranch(leaf, -1);
        }
        branch("Main")->setIcons({QStringLiteral("flag"), QStringLiteral("star")});
        branch("Sub")->setIcons({QStringLiteral("smile")});
        branch("Second")->addPicture();
        branch("Second")->addComment()->setTitle(QStringLiteral("Remark"));
        // Anchors the first floating picture to Sub, which outline() shows as "pic>Sub". Commands
        // that remove Sub are expected to take this picture along.
        static_cast<IXFloatingReferenceNode&>(*node->pictures().first()).setFloatingTargetNode(branch("Sub"));
        // Undo was off while the map was built, so the first step on the undo stack is the one a
        // test's own command makes.
        node->enableUndo();
        controller->setDocumentLayout(0);
        QWindow* window = controller->documentWindow()->windowHandle();
        // Key clicks are sent to this window, so it has to be active before a test presses the
        // first key.
        ASSERT_TRUE(window && QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
        // Waits 50 ms longer than the delay used on opening a document, so that what is put off
        // until then does not run in the middle of a test.
        spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
        // cellBounds() and the placement tests read cell geometry, which needs a finished layout.
        controller->layoutContext()->performLayoutIfNeeded();
    }
    // Undoes SetUp and uses neither document nor controller, because it also runs when SetUp
    // stopped before setting them. The tool and the documents go first, while the services and the
    // cell factory they may use are still installed.
    void TearDown() override
    {
        IXToolManager::sharedManager()->discardCurrentTool();
        for (IXDocument* each : IXDocumentController::shared().documents())
            IXDocumentController::shared().removeDocument(each);
        IXApplication::instance()->setDelegate(nullptr);
        IXDocument::setWindowControllerFactory({});
        IXWindowControllerLookup::install(nullptr);
        IXToolEnvironment::install(nullptr);
        IXApplicationServices::install(nullptr);
        IXLayoutCellFactory::install(nullptr);
        // Puts the earlier sound back before the fixture is destroyed; the counting lambda would
        // otherwise write to a dead object.
        UTBeep::setSound(m_previousSound);
        // Lets pending events run while m_cells and m_services still exist, as members are
        // destroyed only after TearDown returns.
        spin(10);
    }

    std::shared_ptr<IXBranchNode> branch(const QString& title) const { return branchTitled(*node, title); }

    // A node by name: a branch's title, "doc", "pic" (the first floating picture) or a
    // floating comment's title.
    std::shared_ptr<IXNode> named(const QString& name) const
    {
        if (name == QLatin1String("doc")) return node;
        // value(0) gives a null pointer when there are no floating pictures, where first() would
        // need a list that is not empty.
        if (name == QLatin1String("pic")) return node->pictures().value(0);
        for (const auto& comment : node->comments())
            if (comment->title() == name) return comment;
        // Branches are looked up last, so a floating comment hides a branch of the same title.
        return branch(name);
    }

    // Takes names separated by commas, such as "Note,pic", and resolves each with named(). Empty
    // parts are skipped, so an empty string selects an empty list. The spin lets the window react
    // to the new selection before the test goes on.
    void select(const QString& names)
    {
        IXSelection::NodeList nodes;
        for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) nodes << named(name);
        controller->setSelection(IXSelection::selectionWithArray(nodes));
        spin();
    }

    // The inverse of named(), though not a unique one: any picture is "pic", so two floating
    // pictures differ only by their anchors, as in "pic>Sub pic>Second".
    static QString nameOf(IXNode& each)
    {
        if (each.isDocument()) return QStringLiteral("doc");
        if (each.isPicture()) return QStringLiteral("pic");
        // A new branch has no stored title, so the tests call it "Idea". The stored title is
        // tested rather than the shown one, which keeps the name independent of what the window
        // displays for an untitled branch.
        if (each.isBranch() && static_cast<IXBranchNode&>(each).storedTitle().isEmpty()) return QStringLiteral("Idea");
        return each.isBranch() ? static_cast<IXBranchNode&>(each).storedTitle() : each.title();
    }

    // Lists the nodes in the order the selection holds them, which need not be the order given to
    // select().
    QString selected() const
    {
        QStringList names;
        for (const auto& each : controller->selection().nodes()) names << nameOf(*each);
        return names.join(QLatin1Char(','));
    }

    // The map in one line: each branch with its picture, comment, attachments, icons and
    // collapsed mark, its sub-branches in parentheses; then the floating nodes and their anchors.
    static QString outline(IXBranchNode& each)
    {
        // The marks come in a fixed order: picture, comment, attachments, notes, icons, collapsed
        // mark, children. "Sub{smile}-(One Two Three)" is therefore a collapsed Sub with one icon
        // and three sub-branches. Expected strings must keep to this order.
        QString text = nameOf(each);
        if (each.picture()) text += QStringLiteral("+pic");
        if (each.comment()) text += QStringLiteral("+") + each.comment()->title();
        for (const auto& attachment : each.attachments()) text += QStringLiteral("@") + attachment->title();
        // Adds one mark for each note, so the number of notes shows but their text does not.
        for (qsizetype note = 0; note < each.textnotes().size(); ++note) text += QStringLiteral("#note");
        if (!each.icons().isEmpty()) text += QStringLiteral("{%1}").arg(each.icons().join(QLatin1Char(',')));
        // A branch without a style object of its own counts as not collapsed.
        if (const auto style = each.existingStyle(); style && style->value(IXStyle::BranchCollapsed))
            text += QStringLiteral("-");
        QStringList children;
        for (const auto& child : each.branches()) children << outline(*child);
        if (!children.isEmpty()) text += QStringLiteral("(%1)").arg(children.join(QLatin1Char(' ')));
        return text;
    }
    QString outline() const
    {
        QStringList parts;
        for (const auto& root : node->rootBranches()) parts << outline(static_cast<IXBranchNode&>(*root));
        QStringList floating;
        // Pictures come before comments whatever order they were added in, so a picture added last
        // still stands before "Note" in the result.
        for (const auto& each : node->pictures() + node->comments()) {
            const std::shared_ptr<IXNode> target = each->floatingTargetNode();
            floating << nameOf(*each) + (target ? QStringLiteral(">") + nameOf(*target) : QString());
        }
        // The separator is written even when nothing floats, so such a map ends in "| " with a
        // trailing space, and expected strings need that space too.
        return parts.join(QLatin1Char(' ')) + QStringLiteral(" | ") + floating.join(QLatin1Char(' '));
    }

    // Builds a menu item for a command without the real menu. The tag picks the command's variant,
    // as with AddBranch, where 0 adds a sub-branch and 1 a new root. The controller is the
    // action's parent and deletes it, so callers can drop the pointer.
    QAction* item(IXCommand command, int tag)
    {
        auto* action = new QAction(controller);
        IXActionItem::setAction(action, command.toByteArray());
        action->setData(tag);
        return action;
    }

    // Clicks the key on the native window rather than calling a command, so the window's own key
    // handling is tested as well.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(controller->documentWindow()->windowHandle(), Qt::Key(key), modifiers);
        spin();
    }

    // Asks the controller for its context on every call, because tests switch layouts and the
    // offset belongs to the style of the layout shown.
    PLPoint parentOffset(const QString& name) const
    {
        return controller->layoutContext()->styleForReading(named(name).get())->value(IXStyle::BranchParentOffset);
    }
    // Takes the node itself, since several floating nodes can share one name.
    PLPoint floatingOffset(const std::shared_ptr<IXNode>& each) const
    {
        return controller->layoutContext()->styleForReading(each.get())->value(IXStyle::FloatingTargetOffset);
    }
    // The cell's bounds in the coordinates of the whole canvas, which the null target stands for.
    // Without a cell the result is an empty rectangle, not a failure, so a test that depends on a
    // cell has to notice that itself.
    PLRect cellBounds(const QString& name) const
    {
        IXLayoutCell* cell = controller->layoutContext()->cells().cellForNode(named(name).get());
        return cell ? cell->convertRectToCell(cell->bounds(), nullptr) : PLRect();
    }

    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;
    std::shared_ptr<IXDocumentNode> node;
    FakeDialogs dialogs;
    // A running total for the test. Tests compare it with an earlier value or expect it to stay 0.
    int beeps = 0;

private:
    // Installed by address in SetUp, so this object and m_services have to live until TearDown has
    // installed null in their place.
    IXMapCellFactory m_cells;
    IXShellServices m_services;
    UTBeep::Sound m_previousSound;
};

// The map as SetUp leaves it, in the notation of outline(). Commands start from this state and
// their undo has to come back to exactly it, so a change to the fixture map means changing the
// expected strings as well.
const QString Initial = QStringLiteral("Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note");

// On Two, Return adds a sibling after it, Alt+Return a child, and Shift+Return a new parent around
// it. On the root Second, Enter adds a child rather than another root. Removing Sub also removes
// the picture anchored to it and selects the parent, Main; removing the root Main leaves the
// document selected.
TEST_F(NodeCommandsTest, ReturnKeysAddBranchesDeleteRemovesAndEachIsOneUndoStepWithItsSelection)
{
    const struct {
        const char* selection;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString after;
        const char* selectedAfter;
    } cases[] = {
        {"Two", Qt::Key_Return, Qt::NoModifier,
         "Main{flag,star}(Sub{smile}(One Two Idea Three)) Second+pic+Remark | pic>Sub Note", "Idea"},
        {"Two", Qt::Key_Return, Qt::AltModifier,
         "Main{flag,star}(Sub{smile}(One Two(Idea) Three)) Second+pic+Remark | pic>Sub Note", "Idea"},
        {"Two", Qt::Key_Return, Qt::ShiftModifier,
         "Main{flag,star}(Sub{smile}(One Idea(Two) Three)) Second+pic+Remark | pic>Sub Note", "Idea"},
        {"Second", Qt::Key_Enter, Qt::NoModifier,
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark(Idea) | pic>Sub Note", "Idea"},
        // A branch with its descendants: only the topmost goes, and one undo brings all back.
        {"One,Sub,Three", Qt::Key_Delete, Qt::NoModifier, "Main{flag,star} Second+pic+Remark | Note", "Main"},
        {"Main,Sub,One,Note", Qt::Key_Backspace, Qt::NoModifier, "Second+pic+Remark | ", "doc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.toStdString());
        select(QString::fromLatin1(c.selection));
        // Read back from the controller rather than taken from the table, so the check after undo
        // does not depend on the order in which the selection keeps its nodes.
        const QString before = selected();
        key(c.key, c.modifiers);
        EXPECT_EQ(outline(), c.after);
        EXPECT_EQ(selected(), QString::fromLatin1(c.selectedAfter));
        // Undo and redo go through the keyboard here, which covers those two keys of the window as
        // well. A single press has to restore both the map and the selection.
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(outline(), Initial);
        EXPECT_EQ(selected(), before);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(outline(), c.after);
        EXPECT_EQ(selected(), QString::fromLatin1(c.selectedAfter));
        key(Qt::Key_Z, Qt::ControlModifier);
        // The next case starts from this state, so a mismatch ends the test instead of making all
        // later cases fail too.
        ASSERT_EQ(outline(), Initial);
    }
    EXPECT_EQ(beeps, 0);
}

// Deleting many siblings at once (a select-all paste deleted) changes their parent's list once,
// not once per branch: one at a time, each removal copied the list for undo and every view
// compared it again, minutes for thousands of branches. One undo brings them back in order.
TEST_F(NodeCommandsTest, DeletingManySiblingsChangesTheirParentOnceAndUndoBringsThemBack)
{
    // Records the changes the document announces to its observers. It lives on the stack while the
    // node lives on, so it has to be taken off the observers before the test returns; the loop
    // uses only EXPECT, which never leaves early.
    BranchRecorder recorder;
    node->addToObservers(&recorder);
    // With two sizes and the same expected count of 1, a number of changes that grows with the
    // number of branches cannot pass.
    for (int count : {10, 20}) {
        SCOPED_TRACE(count);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("P%1").arg(i);
            // With one argument, branchTitled() makes a new branch instead of finding one.
            // Inserting at position 1 each time puts them in reverse: after ten rounds Sub holds
            // One, P9 down to P0, Two, Three. The selection runs from P0 up, so undo must restore
            // the places in the list, not the order of selection.
            branch(QStringLiteral("Sub"))->insertBranch(branchTitled(names.last()), 1);
        }
        spin();
        const QString full = outline();
        select(names.join(QLatin1Char(',')));
        // Empties the recorder of what inserting and selecting left in it, so that the count below
        // covers the deletion alone.
        recorder.take();
        key(Qt::Key_Delete);
        EXPECT_EQ(recorder.take().count(QStringLiteral("Sub branches")), 1);
        EXPECT_EQ(outline(), Initial);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(outline(), full);
        // Removes the branches by hand, so the next round starts from Initial again.
        for (const QString& name : names) branch(QStringLiteral("Sub"))->removeBranch(branch(name));
        spin();
    }
    node->removeFromObservers(&recorder);
}

// Each command on a selection: whether it beeps (changing nothing) and what the map and the
// selection are afterwards; its menu item is enabled exactly when it does not beep; undo and
// redo take it back and forth in one step with the selection.
TEST_F(NodeCommandsTest, EachCommandBeepsOrChangesTheMapAsOneStepAndItsItemSaysWhich)
{
    const QString picturePath = filePath(QStringLiteral("photo.png"));
    // The file panel will answer with this path, so a real image has to be there for the branch or
    // the floating node to show.
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(picturePath));
    const QString notesPath = filePath(QStringLiteral("notes.txt"));
    // Some results are easy to miss. Removing the section Sub lifts its children to Main, and it
    // beeps for One, which has no children, and for the root Main. Detaching Sub turns it into a
    // root with its children and the picture anchored to it, but without its icon. Detaching the
    // root Second beeps.
    const struct {
        IXCommand command;
        // The variant a menu item asks for. For RemoveIcon, -1 clears all icons and 1 removes the
        // one at index 1, which turns {flag,star} into {flag}. For AddPicture, 1 puts the picture
        // on the branch and 0 adds a floating one.
        int tag;
        const char* selection;
        QString after;  // empty: the command beeps
        // For a case that beeps this equals the selection before, since nothing may change.
        const char* selectedAfter;
    } cases[] = {
        {IXCommands::AddBranch, 0, "Second",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark(Idea) | pic>Sub Note", "Idea"},
        {IXCommands::AddBranch, 1, "Sub",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark Subject | pic>Sub Note", "Subject"},
        {IXCommands::AddSubbranch, 0, "doc",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark(Idea) | pic>Sub Note", "Idea"},
        {IXCommands::AddPrebranch, 0, "Second", {}, "Second"},
        {IXCommands::AddPrebranch, 0, "Sub",
         "Main{flag,star}(Idea(Sub{smile}(One Two Three))) Second+pic+Remark | pic>Sub Note", "Idea"},
        {IXCommands::RemoveBranch, 0, "Sub,Second", "Main{flag,star} | Note", "doc"},
        {IXCommands::RemoveBranchSection, 0, "Sub", "Main{flag,star}(One Two Three) Second+pic+Remark | Note", "Main"},
        {IXCommands::RemoveBranchSection, 0, "One", {}, "One"},
        {IXCommands::RemoveBranchSection, 0, "Main", {}, "Main"},
        {IXCommands::RemoveFloating, 0, "pic,Note,Two",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | ", "Two"},
        {IXCommands::RemoveComment, 0, "Second", "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic | pic>Sub Note",
         "Second"},
        {IXCommands::RemoveComment, 0, "Main", {}, "Main"},
        {IXCommands::RemovePicture, 0, "Second",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+Remark | pic>Sub Note", "Second"},
        {IXCommands::RemovePicture, 0, "Sub", {}, "Sub"},
        {IXCommands::RemoveIcon, -1, "Main", "Main(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note",
         "Main"},
        {IXCommands::RemoveIcon, 1, "Main", "Main{flag}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note",
         "Main"},
        {IXCommands::DetachBranch, 0, "Sub", "Main{flag,star} Second+pic+Remark Sub(One Two Three) | pic>Sub Note",
         "Sub"},
        {IXCommands::DetachBranch, 0, "Second", {}, "Second"},
        {IXCommands::DetachPicture, 0, "Second",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+Remark | pic>Sub pic>Second Note", "pic"},
        {IXCommands::DetachPicture, 0, "Main", {}, "Main"},
        {IXCommands::DetachFloatingNode, 0, "pic",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic Note", "pic"},
        {IXCommands::AddFloatingComment, 0, "Two",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note (new comment)>Two",
         "(new comment)"},
        {IXCommands::ToggleCollapser, 0, "Sub",
         "Main{flag,star}(Sub{smile}-(One Two Three)) Second+pic+Remark | pic>Sub Note", "Sub"},
        {IXCommands::ToggleCollapser, 2, "Sub",
         "Main{flag,star}(Sub{smile}-(One Two Three)) Second+pic+Remark | pic>Sub Note", "Sub"},
        {IXCommands::ToggleCollapser, 0, "Main", {}, "Main"},
        {IXCommands::ToggleCollapser, 0, "One", {}, "One"},
        {IXCommands::AddPicture, 1, "Main",
         "Main+pic{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note", "Main"},
        {IXCommands::AddPicture, 0, "Two",
         "Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub pic>Two Note", "pic"},
        {IXCommands::AttachTextFile, 0, "Sub",
         "Main{flag,star}(Sub@notes{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note", "Sub"},
        // The comment opens in its yellow note.
        {IXCommands::AddComment, 0, "Sub",
         "Main{flag,star}(Sub+(untitled){smile}(One Two Three)) Second+pic+Remark | pic>Sub Note", "Sub"},
        // The new-note variant gives the branch a note and opens the editor on it.
        {IXCommands::EditTextNote, 1, "Sub",
         "Main{flag,star}(Sub#note{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note", "Sub"},
        // The new link is typed in the object list.
        {IXCommands::AttachHyperlink, 0, "Sub",
         "Main{flag,star}(Sub@(untitled){smile}(One Two Three)) Second+pic+Remark | pic>Sub Note", "Sub"},
    };
    PLUndoManager* undo = document->undoManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command.selector()) + " " + std::to_string(c.tag) + " on " + c.selection);
        select(QString::fromLatin1(c.selection));
        const QString before = selected();
        QAction* sender = item(c.command, c.tag);
        // Has to be asked before the command is sent, because the command changes the state that
        // decides it.
        EXPECT_EQ(IXActionBridge::validate(sender), !c.after.isEmpty());
        // The file panel answers with the picture or the text file.
        if (c.command.toByteArray() == IXCommands::AddPicture) dialogs.openPanelAnswers = {QStringList {picturePath}};
        if (c.command.toByteArray() == IXCommands::AttachTextFile) dialogs.openPanelAnswers = {QStringList {notesPath}};
        const int beepsBefore = beeps;
        const bool couldUndo = undo->canUndo();
        // No target is named, so the application object has to find the handler, just as for an
        // item picked from the menu.
        IXApplication::instance()->sendAction(c.command.toByteArray(), nullptr, sender);
        spin();
        EXPECT_EQ(beeps - beepsBefore, c.after.isEmpty() ? 1 : 0);
        EXPECT_EQ(outline(), c.after.isEmpty() ? Initial : c.after);
        EXPECT_EQ(selected(), QString::fromLatin1(c.selectedAfter));
        if (c.after.isEmpty()) {
            // A command that beeps must not leave an undo step behind.
            EXPECT_EQ(undo->canUndo(), couldUndo);
            continue;
        }
        // Exactly one undo() is called, so a command that had made two steps would not get back to
        // Initial.
        undo->undo();
        spin();
        EXPECT_EQ(outline(), Initial);
        EXPECT_EQ(selected(), before);
        undo->redo();
        spin();
        EXPECT_EQ(outline(), c.after);
        EXPECT_EQ(selected(), QString::fromLatin1(c.selectedAfter));
        undo->undo();
        spin();
        ASSERT_EQ(outline(), Initial);
    }
    EXPECT_TRUE(dialogs.openPanelAnswers.empty());
    // The picture panel offers picture files, the text file panel text files.
    ASSERT_EQ(dialogs.openPanels.size(), 3);
    EXPECT_TRUE(dialogs.openPanels[0].allowedExtensions.contains(QStringLiteral("png")));
    EXPECT_FALSE(dialogs.openPanels[2].allowedExtensions.contains(QStringLiteral("png")));
}

TEST_F(NodeCommandsTest, ItemsOfCommandsOnTheSelectedBranchFollowItsState)
{
    select(QStringLiteral("Sub"));
    QAction* flip = item(IXCommands::ToggleCollapser, 0);
    QAction* expand = item(IXCommands::ToggleCollapser, 1);
    QAction* collapse = item(IXCommands::ToggleCollapser, 2);
    EXPECT_TRUE(IXActionBridge::validate(flip));
    // The text is read right after validate(), the call that brings the item in line with the
    // selected branch. The flipping item names what it would do next, so an expanded Sub gives
    // "Collapse".
    EXPECT_EQ(flip->text(), QStringLiteral("Collapse"));
    EXPECT_FALSE(IXActionBridge::validate(expand));
    EXPECT_TRUE(IXActionBridge::validate(collapse));
    IXApplication::instance()->sendAction(IXCommands::ToggleCollapser.toByteArray(), nullptr, collapse);
    spin();
    EXPECT_TRUE(IXActionBridge::validate(flip));
    EXPECT_EQ(flip->text(), QStringLiteral("Expand"));
    EXPECT_TRUE(IXActionBridge::validate(expand));
    EXPECT_FALSE(IXActionBridge::validate(collapse));

    // Floating nodes: removing needs one selected, detaching one with an anchor.
    const struct {
        const char* selection;
        bool remove;
        // For "Note,pic" this is true although Note has no anchor: one anchored node in the
        // selection is enough.
        bool detach;
    } floating[] = {{"Sub", false, false}, {"Note", true, false}, {"pic", true, true}, {"Note,pic", true, true}};
    for (const auto& c : floating) {
        select(QString::fromLatin1(c.selection));
        EXPECT_EQ(IXActionBridge::validate(item(IXCommands::RemoveFloating, 0)), c.remove) << c.selection;
        EXPECT_EQ(IXActionBridge::validate(item(IXCommands::DetachFloatingNode, 0)), c.detach) << c.selection;
    }
    // The title tool decides about editing a title; with nothing selected there is no title, no
    // branch picture and nothing to attach a file to.
    select(QStringLiteral("Two"));
    // The expected value is looked up, so the check holds whether or not the title tool is
    // registered in this test program.
    EXPECT_EQ(IXActionBridge::validate(item(IXCommands::EditTitle, 0)),
              IXToolManager::isToolClassRegistered(IXToolNames::BranchTitle));
    select(QStringLiteral("doc"));
    EXPECT_FALSE(IXActionBridge::validate(item(IXCommands::EditTitle, 0)));
    EXPECT_FALSE(IXActionBridge::validate(item(IXCommands::AddPicture, 1)));
    EXPECT_FALSE(IXActionBridge::validate(item(IXCommands::AttachTextFile, 0)));
    // Variant 0 makes a floating picture, which needs no branch, so it stays enabled while variant
    // 1 is not.
    EXPECT_TRUE(IXActionBridge::validate(item(IXCommands::AddPicture, 0)));
}

// A plain TEST without window or document, as the placement is a pure function of a point and a
// rectangle.
TEST(NodeCommandsPlacement, ANewRootInsideTheGrownRootCellsGoesToTheirNearerEdges)
{
    // Grown by 20 on each side. Inside, both axes move on their own, so the point ends on a
    // corner: for (240, 251), x is 160 from 80 and 180 from 420 and goes to 80, while y is 71 from
    // 180 and 69 from 320 and goes to 320. A point on the upper edge, y = 320, already counts as
    // outside.
    const PLRect roots(100, 200, 300, 100);  // grown: x 80 to 420, y 180 to 320
    const struct {
        PLPoint candidate;
        PLPoint placed;
    } cases[] = {
        {PLPoint(90, 190), PLPoint(80, 180)},   {PLPoint(410, 310), PLPoint(420, 320)},
        {PLPoint(250, 250), PLPoint(420, 320)},  // a tie goes to the larger coordinate
        {PLPoint(240, 251), PLPoint(80, 320)},  {PLPoint(85, 319), PLPoint(80, 320)},
        {PLPoint(79, 250), PLPoint(79, 250)},   {PLPoint(250, 320), PLPoint(250, 320)},  // outside
    };
    for (const auto& c : cases) {
        const PLPoint placed = IXNodeCommands::placementOutsideRoots(c.candidate, roots);
        EXPECT_EQ(placed.x, c.placed.x) << c.candidate.x << "," << c.candidate.y;
        EXPECT_EQ(placed.y, c.placed.y) << c.candidate.x << "," << c.candidate.y;
    }
    // An empty rectangle must not be grown: 20 around the origin would cover (3, 4) and push it
    // away.
    EXPECT_EQ(IXNodeCommands::placementOutsideRoots(PLPoint(3, 4), PLRect()).x, 3) << "no root cells";
}

// With a context menu open, a new root and a floating comment go where it was opened; without
// one, a new root in the middle of the roots is pushed out of them.
TEST_F(NodeCommandsTest, NewRootsAndFloatingNodesWithoutAnchorTakeTheMenuPoint)
{
    IXLayoutContext* context = controller->layoutContext();
    IXToolManager::registerToolClass(MenuPointToolName, &IXTool::staticMetaObject,
                                     [](IXToolManager* manager) { return new MenuPointTool(manager); });
    // Converted from the canvas point (1000, -500) to the view, because the command converts the
    // tool's point back. The offsets checked below are therefore these same numbers.
    MenuPointTool::point = context->coordinates().convertPointFromCell(PLPoint(1000, -500), nullptr);
    // The tool has to be the current one for the commands to ask it for its point.
    ASSERT_TRUE(IXToolManager::sharedManager()->activateToolNamed(MenuPointToolName, context, IXToolEvent()));
    IXCommandRegistry::send(controller, IXCommands::AddBranch, item(IXCommands::AddBranch, 1));
    // Adding the root selected it, and a comment added now would be anchored to it. Selecting the
    // document keeps the comment free.
    select(QStringLiteral("doc"));
    // The new root moved the canvas in the view: the menu is opened again at the same place.
    MenuPointTool::point = context->coordinates().convertPointFromCell(PLPoint(1000, -500), nullptr);
    IXCommandRegistry::send(controller, IXCommands::AddFloatingComment, nullptr);
    spin();
    const PLPoint root = parentOffset(QStringLiteral("Subject"));
    // Compared with a tolerance, as the point went to the view's coordinates and back.
    EXPECT_NEAR(root.x, 1000, 0.01);
    EXPECT_NEAR(root.y, -500, 0.01);
    const PLPoint comment = floatingOffset(node->comments().last());
    EXPECT_NEAR(comment.x, 1000, 0.01);
    EXPECT_NEAR(comment.y, -500, 0.01);
    EXPECT_FALSE(node->comments().last()->floatingTargetNode());

    // Without this tool no menu point is left, so the next root falls back to the centre of the
    // view.
    IXToolManager::sharedManager()->discardCurrentTool();
    MenuPointTool::point = {};
    PLRect roots;
    // Measured before the next root is added, since that root must not count among those it has to
    // avoid.
    for (const char* name : {"Main", "Second", "Subject"}) roots = roots.united(cellBounds(QString::fromLatin1(name)));
    select(QStringLiteral("Main"));
    IXCommandRegistry::send(controller, IXCommands::AddBranch, item(IXCommands::AddBranch, 1));
    spin();
    // Read from the node and not through parentOffset(), because two roots are titled "Subject" by
    // now.
    const PLPoint pushed = controller->layoutContext()
                               ->styleForReading(node->rootBranches().last().get())
                               ->value(IXStyle::BranchParentOffset);
    const PLPoint centre = context->coordinates().convertPointToCell(
        PLPoint(context->view()->visibleRect().midX(), context->view()->visibleRect().midY()), nullptr);
    // Uses the real placement function, so this part checks which centre and which rectangle the
    // command passes in. The numbers themselves are checked in the placement test above.
    const PLPoint expected = IXNodeCommands::placementOutsideRoots(centre, roots);
    EXPECT_EQ(pushed.x, expected.x);
    EXPECT_EQ(pushed.y, expected.y);
}

// A new floating comment opens with its placeholder selected, so that typing replaces it; a
// second new floating node does not land on the first, anchored or not.
TEST_F(NodeCommandsTest, ANewFloatingCommentIsTypedOverAndTheNextStandsBesideIt)
{
    IXLayoutContext* context = controller->layoutContext();
    select(QStringLiteral("doc"));
    IXCommandRegistry::send(controller, IXCommands::AddFloatingComment, nullptr);
    spin();
    const std::shared_ptr<IXNode> first = node->comments().last();
    // The command leaves its editor open as the current tool. It is checked before use, because
    // the lines below read its text view.
    IXTool* tool = IXToolManager::sharedManager()->currentTool();
    ASSERT_TRUE(tool && tool->textView());
    EXPECT_EQ(tool->editedObject(), first);
    EXPECT_EQ(tool->textView()->textCursor().selectedText(), QStringLiteral("(new comment)"));
    QTest::keyClicks(tool->textView(), QStringLiteral("Plan"));
    // The title is written to the comment on committing, so this comes before the title is
    // checked.
    ASSERT_TRUE(IXToolManager::sharedManager()->commitCurrentTool());
    spin();
    EXPECT_EQ(first->title(), QStringLiteral("Plan"));

    const auto offsetOf = [&](const std::shared_ptr<IXNode>& each) {
        return context->styleForReading(each.get())->value(IXStyle::FloatingTargetOffset);
    };
    for (const char* anchor : {"doc", "Sub"}) {
        SCOPED_TRACE(anchor);
        select(QString::fromLatin1(anchor));
        IXCommandRegistry::send(controller, IXCommands::AddFloatingComment, nullptr);
        const std::shared_ptr<IXNode> before = node->comments().last();
        // The first command moved the selection to the new comment. Selecting the anchor again
        // gives the second comment the same starting conditions as the first.
        select(QString::fromLatin1(anchor));
        IXCommandRegistry::send(controller, IXCommands::AddFloatingComment, nullptr);
        spin();
        const std::shared_ptr<IXNode> after = node->comments().last();
        ASSERT_NE(before, after);
        if (QLatin1String(anchor) == QLatin1String("Sub")) {
            // Moved 20 to the right and 20 down, as y grows upwards here: a first comment at (70,
            // 30) puts the next at (90, 10).
            EXPECT_EQ(offsetOf(after).x, offsetOf(before).x + 20);
            EXPECT_EQ(offsetOf(after).y, offsetOf(before).y - 20);
        } else {
            // A free comment goes to the view's centre, which may have scrolled to show the
            // one before: wherever that is, it never lands on the one before.
            EXPECT_FALSE(std::abs(offsetOf(after).x - offsetOf(before).x) < 10
                         && std::abs(offsetOf(after).y - offsetOf(before).y) < 10);
        }
    }
    // The last comment's editor is still open, and nothing here needs its text.
    IXToolManager::sharedManager()->discardCurrentTool();
}

// A detached branch stands centred 100 below the last root; a floating node anchored to a
// branch stands off it by 0.7 of its cell, mirrored and 200 further out on a left side, and
// below it in a top-down map.
TEST_F(NodeCommandsTest, DetachedBranchesAndAnchoredFloatingNodesArePlacedFromTheCells)
{
    IXLayoutContext* context = controller->layoutContext();
    // Measured before detaching, while Second is still the last root; the detached branch is
    // placed against this cell.
    const PLRect last = cellBounds(QStringLiteral("Second"));
    select(QStringLiteral("Sub"));
    IXCommandRegistry::send(controller, IXCommands::DetachBranch, nullptr);
    const PLPoint detached = parentOffset(QStringLiteral("Sub"));
    EXPECT_EQ(detached.x, std::ceil(last.minX() + last.size.width / 2));
    // Lower on the map means a smaller y, and the offset gives the centre of the branch, so half
    // its height is subtracted too. With a lower edge at -50 and a height of 40 this is -50 - 100
    // - 20 = -170.
    EXPECT_EQ(detached.y, std::ceil(last.minY() - 100 - cellBounds(QStringLiteral("Sub")).size.height / 2));
    document->undoManager()->undo();
    spin();

    // Main's sub-branches spread to both sides of the mind map.
    node->disableUndo();
    // With Sub this makes four sub-branches of Main, enough for the mind map to put some on its
    // left side.
    for (const char* title : {"East", "West", "North"}) {
        auto child = std::make_shared<IXBranchNode>();
        child->setTitle(QString::fromLatin1(title));
        branch("Main")->insertBranch(child, -1);
    }
    node->enableUndo();
    for (int layout : {0, 1}) {
        controller->setDocumentLayout(layout);
        spin();
        // Fetched again after the switch of layout, so that cells and styles come from the layout
        // now shown.
        context = controller->layoutContext();
        context->performLayoutIfNeeded();
        int leftSides = 0;
        for (const auto& target : branch("Main")->branches()) {
            IXBranchCell* cell = context->cells().branchCellForNode(target.get());
            ASSERT_TRUE(cell);
            // Type 3 is a group on the left side and type 4 one in the top-down map; they decide
            // the signs expected below.
            const int type = context->cells().branchGroupCellForNode(target.get())->layoutType();
            leftSides += type == 3 ? 1 : 0;
            // Rounded up before any sign is applied. A cell 101 wide gives 70.7, so 71: the offset
            // is 71 on a right side and -(71 + 200) = -271 on a left one.
            const float w = std::ceil(0.7 * cell->frame().size.width), h = std::ceil(0.7 * cell->frame().size.height);
            select(target->storedTitle());
            IXCommandRegistry::send(controller, IXCommands::AddFloatingComment, nullptr);
            spin();
            const PLPoint offset = floatingOffset(node->comments().last());
            SCOPED_TRACE(target->storedTitle().toStdString() + " in layout " + std::to_string(layout));
            EXPECT_EQ(node->comments().last()->floatingTargetNode(), target);
            EXPECT_EQ(offset.x, type == 3 ? -(w + 200) : w);
            EXPECT_EQ(offset.y, type == 4 ? -h : h);
            EXPECT_EQ(type == 4, layout == 1);
        }
        // Makes sure the left-side rule was really tried; without a left branch the checks above
        // would pass and say nothing about it.
        if (layout == 0) EXPECT_GT(leftSides, 0);
    }
}

}  // namespace

// In the outline and the timeline no map is shown to keep clear of: a root added or detached
// there is placed apart from the other roots in every map layout, and one undo takes it away.
TEST_F(NodeCommandsTest, ARootAddedOrDetachedWhereNoMapIsShownStandsApartInEveryMap)
{
    // The other roots whose cells the new root's meet in a map layout, laid out afresh.
    const auto rootsMet = [this](const QString& name, const std::shared_ptr<IXNode>& added) {
        // A separate context for the named layout, built from the document alone, so maps can be
        // measured that the window does not show.
        IXLayoutContext cells(controller, node->layoutForName(name).get());
        cells.performLayoutIfNeeded();
        const auto bounds = [&cells](IXNode* root) {
            IXLayoutCell* cell = cells.cells().cellForNode(root);
            return cell ? cell->convertRectToCell(cell->bounds(), nullptr) : PLRect();
        };
        const PLRect own = bounds(added.get());
        // An empty rectangle meets nothing and would pass as standing apart, so a missing cell is
        // reported as text of its own.
        QString met = own.isEmpty() ? QStringLiteral("no cell; ") : QString();
        for (const auto& root : node->rootBranches())
            if (root != added && own.intersects(bounds(root.get()))) met += nameOf(*root) + QStringLiteral("; ");
        // The context is a local object, so it is shut down here before it goes out of scope.
        cells.invalidate();
        return met;
    };
    const struct {
        int layout;
        const char* command;
    } cases[] = {{3, "add"}, {3, "detach"}, {4, "add"}, {4, "detach"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.command) + " in layout " + std::to_string(each.layout));
        controller->setDocumentLayout(each.layout);
        spin();
        const QString before = outline();
        if (QLatin1String(each.command) == QLatin1String("add")) {
            IXCommandRegistry::send(controller, IXCommands::AddBranch, item(IXCommands::AddBranch, 1));
        } else {
            select(QStringLiteral("Sub"));
            IXCommandRegistry::send(controller, IXCommands::DetachBranch, nullptr);
        }
        spin();
        // Main, Second and the new root. The check stops the test on any other count, because the
        // loop below takes the last root to be the new one.
        ASSERT_EQ(node->rootBranches().size(), 3);
        // The command ran in one layout, yet the new root needs a usable place in all three maps,
        // since the user may switch to any of them later.
        for (const QString& name : {IXLayoutMindMapName, IXLayoutTopDownName, IXLayoutLeftRightName}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(rootsMet(name, node->rootBranches().last()), QString());
        }
        document->undoManager()->undo();
        spin();
        EXPECT_EQ(outline(), before);
    }
}
