#include "DocumentViews/IXMapView.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXContinuousSpellChecking.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "IXMapViewTestSupport.h"
#include "IXTestTools.h"
#include "MapLayout/IXMapCellFactory.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/System/PLMouseTracking.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/RunLoopPast.h"
#include "TestSupport/TestPatience.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

namespace {

// A window controller that records the commands sent to it by name and makes selections the
// selection of its one context.
class MapTestController : public QObject, public IXWindowControlling, public IXWindowControllerLookup {
    Q_OBJECT
public:
    std::shared_ptr<IXDocumentNode> node;
    // Not owned. show() sets it; a test that makes the view attach anew has to set it again, since
    // the old context is gone by then.
    IXLayoutContext* context = nullptr;
    QWidget* window = nullptr;
    // What the view asked for, in order, by selector name. The commands are only noted, so the
    // document stays as it was.
    QStringList commands;

    MapTestController()
    {
        IXWindowControllerLookup::install(this);
        registerCommands();
    }
    ~MapTestController() override { IXWindowControllerLookup::install(nullptr); }

    IXWindowControlling* windowControllerForWindow(const QWidget* candidate) override
    {
        // The check for null comes first: before SetUp names a window, a null candidate would
        // otherwise match the null member.
        return candidate && candidate == window ? this : nullptr;
    }
    void setSelection(const IXSelection& selection) override
    {
        // Noted before the context is looked at, so the request counts even when there is no
        // context to pass it to.
        commands << QStringLiteral("setSelection");
        if (context) context->setSelection(selection);
    }
    void openTextNoteEditorWithReference(const std::shared_ptr<IXReferenceNode>&) override {}
    IXOpenDocument* document() const override { return nullptr; }
    std::shared_ptr<IXDocumentNode> documentNode() const override { return node; }
    // Called directly rather than through the registry; the colon gives it the same form as the
    // selectors recorded there.
    void addSubbranch() override { commands << QStringLiteral("addSubbranch:"); }
    int documentLayout() const override { return 0; }

    // Registered as the shell's controller registers them.
    void registerCommands()
    {
        // The list of commands lives only as long as the loop, so each handler keeps its own copy
        // of the name.
        for (const IXCommand& command :
             {IXCommands::AddBranch, IXCommands::AddPrebranch, IXCommands::RemoveSelectedNodes})
            IXCommandRegistry::add(
                this, command, [this, name = QString::fromLatin1(command.selector())](QObject*) { commands << name; });
    }
};

// Stands in for the selection tool: selects what lies under the starting click and ends.
class SelectingTool : public RecordingTool {
public:
    using RecordingTool::RecordingTool;
    // Does the whole work of a click at the start and ends itself, so no tool is left current
    // afterwards. A start without a mouse event logs no click count and clears the selection, as a
    // click on empty canvas does.
    void startWithEvent(const IXToolEvent& event) override
    {
        RecordingTool::startWithEvent(event);
        if (event.mouseEvent()) TestToolLog::lines() << QStringLiteral("clicks %1").arg(event.mouseEvent()->clickCount());
        IXNode* node = event.mouseEvent() ? context()->mouse().nodeAtPoint(event.mouseEvent()->locationInView()) : nullptr;
        context()->setSelection(node ? IXSelection::selectionWithNode(node->shared_from_this()) : IXSelection());
        discardTool();
    }
};

// The tools the view starts by name, stood in for by recording tools.
void registerStandInTools()
{
    // SelectingTool has no Q_OBJECT of its own, so its meta-object is that of RecordingTool, which
    // is the one registered here.
    IXToolManager::registerToolClass(IXToolNames::Selection, &RecordingTool::staticMetaObject,
                                     [](IXToolManager* m) -> IXTool* { return new SelectingTool(m); });
    // A second class, so that the log tells these tools from the selection tool: the context menu
    // test counts the starts of OtherRecordingTool.
    for (const IXToolName name : {IXToolNames::ContextMenu, IXToolNames::BranchTitle, IXToolNames::CommentTitle})
        IXToolManager::registerToolClass(name, &OtherRecordingTool::staticMetaObject,
                                         [](IXToolManager* m) -> IXTool* { return new OtherRecordingTool(m); });
}

// Walks roots, pictures and comments and everything below the roots, with a vector as the stack.
// The walk starts from the end of the list, so titles should be unique in a test's map: among
// equal ones the first reached is returned. Null when no node has the title.
std::shared_ptr<IXNode> findTitled(IXDocumentNode& document, const QString& title)
{
    std::vector<std::shared_ptr<IXNode>> pending(document.rootBranches().begin(), document.rootBranches().end());
    for (const auto& node : document.pictures()) pending.push_back(node);
    for (const auto& node : document.comments()) pending.push_back(node);
    while (!pending.empty()) {
        std::shared_ptr<IXNode> node = pending.back();
        pending.pop_back();
        if (node->title() == title) return node;
        if (auto* branch = dynamic_cast<IXBranchNode*>(node.get()))
            for (const auto& child : branch->branches()) pending.push_back(child);
    }
    return nullptr;
}

// Titles in the order the selection holds them, the document itself as "doc". An empty selection
// gives an empty string.
QString titles(const IXSelection& selection)
{
    QStringList list;
    for (const auto& node : selection.nodes()) list << (node->isDocument() ? QStringLiteral("doc") : node->title());
    return list.join(QLatin1Char(','));
}

// The node has to be a branch; the cast is not checked.
QString childTitles(const std::shared_ptr<IXNode>& node)
{
    QStringList list;
    for (const auto& child : std::dynamic_pointer_cast<IXBranchNode>(node)->branches()) list << child->title();
    return list.join(QLatin1Char(','));
}

// A window with a zooming scroll view around a map view of the fixture map:
//   Root: A (A1, A2), B, C (C1, C2), D      Other
// In the mind map A and B lie on the right of Root, C and D on its left.
struct MapViewTest : ::testing::Test {
    // Members go in the reverse of this order: the window first, while controller, document and
    // factory still exist, and the undo manager last.
    PLUndoManager undo;
    MapTestCellFactory factory;
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    MapTestController controller;
    QWidget window;
    // Both stay null until show(), which is why TearDown asks before it detaches the view.
    IXScalingScrollView* scroller = nullptr;
    IXMapView* view = nullptr;

    // Runs once for each suite, and so again for the parameterised suites derived from this one.
    static void SetUpTestSuite() { registerStandInTools(); }

    // The branches are found by title in the document, so Root and its sub-branches have to be in
    // place before A1 to C2 can be added. These insertions run with the undo manager set; show()
    // drops what they recorded.
    void SetUp() override
    {
        document->setUndoManager(&undo);
        auto root = addRootBranch(*document, QStringLiteral("Root"));
        addBranches(root, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        addBranches(branch("A"), {QStringLiteral("A1"), QStringLiteral("A2")});
        addBranches(branch("C"), {QStringLiteral("C1"), QStringLiteral("C2")});
        addRootBranch(*document, QStringLiteral("Other"));
        controller.node = document;
        controller.window = &window;
        // The log outlives a test, so it would still hold the lines of the previous one.
        TestToolLog::lines().clear();
    }
    void TearDown() override
    {
        // The tool goes first, while the view and its context are still there. Detaching follows,
        // then a turn of the event loop for work still queued, and only then are the undo actions
        // dropped and the manager taken from the document.
        IXToolManager::sharedManager()->discardCurrentTool();
        if (view) view->detachFromController();
        QCoreApplication::processEvents();
        undo.removeAllActions();
        document->setUndoManager(nullptr);
    }

    // Takes the layout by name: "mindmap", "leftright" or "topdown" in these tests. The name is
    // set before the view enters the scroll view, and the context is read only after the window is
    // shown, since the view has none before it attaches.
    void show(const QString& layout, QSize size = QSize(800, 600))
    {
        window.resize(size);
        scroller = new IXScalingScrollView(&window);
        scroller->setGeometry(window.rect());
        view = new IXMapView;
        view->setLayoutName(layout);
        scroller->setDocumentView(view);
        window.show();
        controller.context = view->layoutContext();
        QCoreApplication::processEvents();
        // Drops the steps left by building the map, so that canUndo() speaks of the test's own
        // edits alone.
        undo.removeAllActions();
    }

    // Null when the title is missing or belongs to a picture or comment.
    std::shared_ptr<IXBranchNode> branch(const char* title)
    {
        return std::dynamic_pointer_cast<IXBranchNode>(findTitled(*document, QString::fromLatin1(title)));
    }
    IXLayoutContext* context() const { return view->layoutContext(); }
    // Goes straight to the context, past the controller, so it adds no "setSelection" to the
    // recorded commands. The reorder test counts on that.
    void select(const char* title)
    {
        context()->setSelection(IXSelection::selectionWithNode(findTitled(*document, QString::fromLatin1(title))));
    }
    QString selected() const { return titles(context()->selection()); }
    // The centre of a branch's box, in the view's Qt coordinates.
    QPoint boxCenter(const char* title)
    {
        // An edit may have left the layout out of date; without this the box could still have its
        // old place.
        context()->performLayoutIfNeeded();
        // The branch has to have a cell in the shown map, which a branch inside a collapsed one
        // does not have here.
        IXLayoutCell* box = context()->cells().branchCellForNode(findTitled(*document, QString::fromLatin1(title)).get());
        // Two steps: from the box's own coordinates to the view's, then to Qt's, which the
        // synthetic mouse events use.
        const PLRect rect = context()->coordinates().convertRectFromCell(box->bounds(), box);
        return view->rectToQt(rect).center().toPoint();
    }
};

// One key press: with `from` selected in the given layout, `key` leaves `to` selected. Where the
// two are equal the key has nowhere to go.
struct Navigation {
    const char* layout;
    const char* from;
    Qt::Key key;
    const char* to;
};

class MapViewNavigationTest : public MapViewTest, public ::testing::WithParamInterface<Navigation> {};

TEST_P(MapViewNavigationTest, ArrowsMoveTheSelectionByLayoutType)
{
    const Navigation& step = GetParam();
    show(QString::fromLatin1(step.layout));
    select(step.from);
    QTest::keyClick(view, step.key);
    EXPECT_EQ(selected(), QString::fromLatin1(step.to));
}

// Moving the selection may cross the sides of a mind map: Down on C, third of four and the first
// on the left, goes to B, the last on the right. The reorder table below refuses the same step for
// a move.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, MapViewNavigationTest,
    ::testing::Values(
        // Root branches: previous and next root, last and first sub-branch, in every layout.
        Navigation{"mindmap", "Root", Qt::Key_Down, "Other"}, Navigation{"mindmap", "Other", Qt::Key_Up, "Root"},
        Navigation{"mindmap", "Root", Qt::Key_Up, "Root"}, Navigation{"mindmap", "Root", Qt::Key_Left, "D"},
        Navigation{"mindmap", "Root", Qt::Key_Right, "A"}, Navigation{"mindmap", "Other", Qt::Key_Right, "Other"},
        Navigation{"topdown", "Root", Qt::Key_Left, "D"},
        // Right of a mind-map root (type 2).
        Navigation{"mindmap", "A", Qt::Key_Up, "A"}, Navigation{"mindmap", "A", Qt::Key_Down, "B"},
        Navigation{"mindmap", "A", Qt::Key_Left, "Root"}, Navigation{"mindmap", "A", Qt::Key_Right, "A1"},
        Navigation{"mindmap", "B", Qt::Key_Right, "B"},
        // Left of a mind-map root (type 3 under type 1): up and down swap.
        Navigation{"mindmap", "C", Qt::Key_Up, "D"}, Navigation{"mindmap", "C", Qt::Key_Down, "B"},
        Navigation{"mindmap", "C", Qt::Key_Left, "C1"}, Navigation{"mindmap", "C", Qt::Key_Right, "Root"},
        // Left, below a left branch (type 3 under type 3).
        Navigation{"mindmap", "C1", Qt::Key_Down, "C2"}, Navigation{"mindmap", "C2", Qt::Key_Up, "C1"},
        Navigation{"mindmap", "C2", Qt::Key_Down, "C2"}, Navigation{"mindmap", "C1", Qt::Key_Right, "C"},
        Navigation{"mindmap", "C1", Qt::Key_Left, "C1"},
        // Left to right (type 2 throughout).
        Navigation{"leftright", "A1", Qt::Key_Down, "A2"}, Navigation{"leftright", "A1", Qt::Key_Left, "A"},
        Navigation{"leftright", "C", Qt::Key_Up, "B"},
        // Top down (type 4): up to the parent, down to the last sub-branch, sideways to siblings.
        Navigation{"topdown", "A", Qt::Key_Up, "Root"}, Navigation{"topdown", "A", Qt::Key_Down, "A2"},
        Navigation{"topdown", "B", Qt::Key_Left, "A"}, Navigation{"topdown", "B", Qt::Key_Right, "C"},
        Navigation{"topdown", "D", Qt::Key_Right, "D"}, Navigation{"topdown", "B", Qt::Key_Down, "B"}));

// One Alt-arrow press on `moved`; `order` lists the parent's sub-branches afterwards. An order
// equal to the one before stands for a refused move.
struct Reorder {
    const char* layout;
    const char* moved;
    Qt::Key key;
    const char* parent;
    const char* order;
};

class MapViewReorderTest : public MapViewTest, public ::testing::WithParamInterface<Reorder> {};

TEST_P(MapViewReorderTest, AltArrowsMoveTheBranchAmongItsSiblingsInOneUndoStep)
{
    // The table does not say whether a move is due; comparing the titles before and after decides
    // which half of the checks applies.
    const Reorder& step = GetParam();
    show(QString::fromLatin1(step.layout));
    const auto parent = branch(step.parent);
    const QString before = childTitles(parent);
    select(step.moved);
    QTest::keyClick(view, step.key, Qt::AltModifier);
    EXPECT_EQ(childTitles(parent), QString::fromLatin1(step.order));
    const bool moved = childTitles(parent) != before;
    // A move is one step that undo takes back; a refusal records nothing.
    QCoreApplication::processEvents();
    // Has to hold both ways: a move can be undone, and a refused one leaves the stack empty.
    ASSERT_EQ(undo.canUndo(), moved);
    if (!moved) return;
    // select() bypasses the controller, so this one entry comes from the view, which selects the
    // moved branch again.
    EXPECT_EQ(controller.commands.count(QStringLiteral("setSelection")), 1);
    EXPECT_EQ(selected(), QString::fromLatin1(step.moved));
    undo.undo();
    EXPECT_EQ(childTitles(parent), before);
    // A second step left on the stack would mean the move was recorded in pieces.
    EXPECT_FALSE(undo.canUndo());
}

// With A and B on the right and C and D on the left, B cannot go down, as index 2 is C's on the
// other side. C going up changes index 2 to 3 and gives A,B,D,C.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, MapViewReorderTest,
    ::testing::Values(
        // Right of a mind-map root: down only onto another right branch.
        Reorder{"mindmap", "A", Qt::Key_Down, "Root", "B,A,C,D"}, Reorder{"mindmap", "B", Qt::Key_Up, "Root", "B,A,C,D"},
        Reorder{"mindmap", "B", Qt::Key_Down, "Root", "A,B,C,D"}, Reorder{"mindmap", "A", Qt::Key_Up, "Root", "A,B,C,D"},
        // Left of a mind-map root: up raises the index, down never past the first left branch.
        Reorder{"mindmap", "C", Qt::Key_Up, "Root", "A,B,D,C"}, Reorder{"mindmap", "C", Qt::Key_Down, "Root", "A,B,C,D"},
        Reorder{"mindmap", "D", Qt::Key_Down, "Root", "A,B,D,C"},
        // Below ordinary parents, and the arrows across the growth do nothing.
        Reorder{"mindmap", "A1", Qt::Key_Down, "A", "A2,A1"}, Reorder{"mindmap", "C2", Qt::Key_Up, "C", "C2,C1"},
        Reorder{"mindmap", "A1", Qt::Key_Right, "A", "A1,A2"}, Reorder{"leftright", "B", Qt::Key_Down, "Root", "A,C,B,D"},
        // Top down: sideways; the last branch stays last.
        Reorder{"topdown", "B", Qt::Key_Left, "Root", "B,A,C,D"}, Reorder{"topdown", "D", Qt::Key_Right, "Root", "A,B,C,D"},
        Reorder{"topdown", "B", Qt::Key_Down, "Root", "A,B,C,D"}));

// The same key table over the map's own branch groups, with the sides of the mind map given.
TEST_F(MapViewTest, KeysFollowTheMapsOwnLayouts)
{
    // Local to the test, so the fixture's factory has to be installed again before this one goes
    // out of scope.
    IXMapCellFactory groups;
    IXLayoutCellFactory::install(&groups);
    // Written to the layout's style sheet before the view exists, so the first layout already has
    // two branches on each side.
    const auto sheet = document->layoutForName(QStringLiteral("mindmap"))->styleSheet();
    for (const char* title : {"A", "B"})
        sheet->styleForNode(branch(title).get())->setValue(IXStyle::BranchLayoutType, 2);
    for (const char* title : {"C", "D"})
        sheet->styleForNode(branch(title).get())->setValue(IXStyle::BranchLayoutType, 3);
    show(QStringLiteral("mindmap"));
    // `order` is that of Root's sub-branches after the step, also for steps that only move the
    // selection.
    struct Step {
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* to;
        const char* order;
    };
    // The steps share one map and run in sequence. The swap of A and B comes last, because the
    // earlier steps expect the order A,B,C,D; Alt-Down on B is refused, since C lies on the other
    // side.
    for (const Step& step : {Step{"C", Qt::Key_Up, {}, "D", "A,B,C,D"}, Step{"C", Qt::Key_Left, {}, "C1", "A,B,C,D"},
                             Step{"C1", Qt::Key_Right, {}, "C", "A,B,C,D"}, Step{"A", Qt::Key_Right, {}, "A1", "A,B,C,D"},
                             Step{"A1", Qt::Key_Down, {}, "A2", "A,B,C,D"}, Step{"A", Qt::Key_Left, {}, "Root", "A,B,C,D"},
                             Step{"B", Qt::Key_Down, Qt::AltModifier, "B", "A,B,C,D"},
                             Step{"A", Qt::Key_Down, Qt::AltModifier, "A", "B,A,C,D"}}) {
        select(step.from);
        QTest::keyClick(view, step.key, step.modifiers);
        EXPECT_EQ(selected(), QString::fromLatin1(step.to)) << step.from << " " << step.key;
        EXPECT_EQ(childTitles(branch("Root")), QString::fromLatin1(step.order)) << step.from << " " << step.key;
        // Lets queued work of this step run before the next key is sent.
        QCoreApplication::processEvents();
    }
    // Detached here rather than in TearDown, which runs after `groups` is gone.
    view->detachFromController();
    IXLayoutCellFactory::install(&factory);
}

TEST_F(MapViewTest, KeysSendTheWindowCommandsAndTypingEditsTheTitle)
{
    show(QStringLiteral("mindmap"));
    select("B");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    // The Enter key of the keypad counts as Return; with Alt it asks for a sub-branch.
    QTest::keyClick(view, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Delete);
    // The controller only records, so neither removal took B away and it is still there to be
    // edited below.
    EXPECT_EQ(controller.commands, QStringList({"addBranch:", "addPrebranch:", "addSubbranch:", "removeSelectedNodes:",
                                                "removeSelectedNodes:"}));

    // The key that opens the editor must not be lost: the title tool gets the event itself, and
    // with it the first letter typed.
    QTest::keyClick(view, Qt::Key_X);
    auto* tool = dynamic_cast<RecordingTool*>(IXToolManager::sharedManager()->currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->object, branch("B"));
    ASSERT_EQ(tool->startEvents.size(), 1);
    ASSERT_NE(tool->startEvents[0].keyEvent(), nullptr);
    EXPECT_EQ(tool->startEvents[0].keyEvent()->text(), QStringLiteral("x"));

    // Several branches: the topmost one is edited, whichever was selected last.
    IXToolManager::sharedManager()->discardCurrentTool();
    // B is one level below Root, A1 and C2 two levels. It stands in the middle of the array, so
    // taking the first or the last would fail.
    context()->setSelection(IXSelection::selectionWithArray({branch("A1"), branch("B"), branch("C2")}));
    QTest::keyClick(view, Qt::Key_X);
    tool = dynamic_cast<RecordingTool*>(IXToolManager::sharedManager()->currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->object, branch("B"));

    // A floating comment gets its own title tool; with nothing to edit typing does nothing.
    IXToolManager::sharedManager()->discardCurrentTool();
    auto comment = std::make_shared<IXCommentNode>();
    comment->setTitle(QStringLiteral("Note"));
    document->addFloatingNode(comment);
    context()->setSelection(IXSelection::selectionWithNode(comment));
    QTest::keyClick(view, Qt::Key_Y);
    tool = dynamic_cast<RecordingTool*>(IXToolManager::sharedManager()->currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->object, comment);
    IXToolManager::sharedManager()->discardCurrentTool();
    // The document is selected but has no title to edit on the map, so no tool may start.
    context()->setSelection(IXSelection::selectionWithNode(document));
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
}

TEST_F(MapViewTest, TabKeepsTheFocusOnTheMapAndDoesNothing)
{
    show(QStringLiteral("mindmap"));
    window.activateWindow();
    // Keyboard focus needs an active window, and activation by the window system takes a while.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestPatience::Milliseconds));
    view->setFocus();
    select("A");
    // Shift-Tab can arrive as Backtab or as Tab with Shift, so both forms are sent.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier},
                                         std::pair{Qt::Key_Tab, Qt::ShiftModifier}}) {
        // Sent to the window, not to the view, so that Qt routes the key by focus. A Tab the map
        // did not take would then move the focus away.
        QTest::keyClick(window.windowHandle(), key, modifiers);
        EXPECT_TRUE(view->hasFocus()) << key << " " << modifiers;
        EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr) << key;
        EXPECT_EQ(selected(), QStringLiteral("A"));
    }
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(selected(), QStringLiteral("B")) << "the arrows still move the selection";
}

// The nudge is read from the style, where the offset is kept, and not from the cell.
TEST_F(MapViewTest, ArrowsMoveOneFloatingObjectByOneUnit)
{
    auto picture = std::make_shared<IXPictureNode>();
    auto comment = std::make_shared<IXCommentNode>();
    document->addFloatingNode(picture);
    document->addFloatingNode(comment);
    show(QStringLiteral("mindmap"));
    const PLPoint start = context()->styleForNode(picture.get())->value(IXStyle::FloatingTargetOffset);
    context()->setSelection(IXSelection::selectionWithNode(picture));
    // Two up give y + 2; one right and two left give x - 1. Up adds to y because map coordinates
    // grow upwards.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) QTest::keyClick(view, key);
    const PLPoint moved = context()->styleForNode(picture.get())->value(IXStyle::FloatingTargetOffset);
    EXPECT_EQ(moved.x, start.x - 1);
    EXPECT_EQ(moved.y, start.y + 2);
    // Two floating objects: nothing moves.
    context()->setSelection(IXSelection::selectionWithArray({picture, comment}));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(context()->styleForNode(picture.get())->value(IXStyle::FloatingTargetOffset).y, moved.y);
}

TEST_F(MapViewTest, AClickGoesToTheCellsThenSelects)
{
    show(QStringLiteral("mindmap"));
    QTest::mouseClick(view, Qt::LeftButton, {}, boxCenter("C1"));
    EXPECT_EQ(selected(), QStringLiteral("C1"));
    QTest::mouseClick(view, Qt::LeftButton, {}, boxCenter("A"));
    EXPECT_EQ(selected(), QStringLiteral("A"));
    // The single clicks above logged their counts as well; only those of the double click should
    // remain.
    TestToolLog::lines().clear();
    QTest::mouseDClick(view, Qt::LeftButton, {}, boxCenter("A"));
    ASSERT_FALSE(TestToolLog::lines().filter(QStringLiteral("clicks")).isEmpty());
    // The first press of a double click counts 1, so the last entry is the one to look at.
    EXPECT_EQ(TestToolLog::lines().filter(QStringLiteral("clicks")).last(), QStringLiteral("clicks 2"));
    // Control-click and the right button show the context menu instead.
    TestToolLog::lines().clear();
    // On macOS Qt reports the Control key as Meta.
    QTest::mouseClick(view, Qt::LeftButton, Qt::MetaModifier, boxCenter("B"));
    // Ends the first menu tool, so that the right button meets a view without a current tool, just
    // as the Control-click did.
    IXToolManager::sharedManager()->discardCurrentTool();
    QTest::mouseClick(view, Qt::RightButton, {}, boxCenter("B"));
    EXPECT_EQ(TestToolLog::lines().count(QStringLiteral("OtherRecordingTool start")), 2);
    // The menu was asked for over B, yet the selection made earlier stays.
    EXPECT_EQ(selected(), QStringLiteral("A"));
}

// The map's own cells in the top-down layout: a click on the box of any branch, at any depth,
// zoom and scroll position, selects that branch.
TEST_F(MapViewTest, AClickOnAnyBoxOfATopDownMapSelectsItsBranch)
{
    IXMapCellFactory groups;
    IXLayoutCellFactory::install(&groups);
    // Roots without a position of their own stand on one spot: one root here.
    document->removeRootBranch(branch("Other"));
    // Sub-branches of uneven number, depth, width and height, so that a box drawn in one place and
    // hit in another would show up.
    addBranches(branch("A1"), {QStringLiteral("A1a"), QStringLiteral("A1b, the longest"), QStringLiteral("A1c")});
    addBranches(branch("A1a"), {QStringLiteral("deep 1"), QStringLiteral("deep 2")});
    addBranches(branch("D"), {QStringLiteral("D1"), QStringLiteral("D2\non two lines"), QStringLiteral("D3")});
    // A small window, so that the scroll bars have a range to work with.
    show(QStringLiteral("topdown"), QSize(420, 300));
    const char* const titles[]
        = {"Root", "A",  "A1", "A1a", "A1b, the longest", "A1c", "deep 1", "deep 2", "A2", "B", "C",
           "C1",   "C2", "D",  "D1",  "D2\non two lines", "D3"};
    QScrollBar* h = scroller->horizontalScrollBar();
    QScrollBar* v = scroller->verticalScrollBar();
    int clicked = 0;
    for (const double zoom : {0.5, 1.0, 2.5}) {
        scroller->setScaleFactor(zoom);
        for (const double scrolled : {0.0, 0.5, 1.0}) {
            // Set anew for each zoom, since the range of the scroll bars changes with the factor.
            h->setValue(int(h->maximum() * scrolled));
            v->setValue(int(v->maximum() * scrolled));
            QCoreApplication::processEvents();
            // The visible part in the view's own coordinates, the same ones boxCenter returns.
            const QRect visible(view->mapFrom(scroller->viewport(), QPoint(0, 0)), scroller->viewport()->size());
            for (const char* title : titles) {
                const QPoint at = boxCenter(title);
                // A box scrolled out of sight cannot be clicked; the count after the loops makes
                // sure that enough were.
                if (!visible.contains(at)) continue;
                // Selects another branch first, so that a click without effect cannot pass: D3 in
                // general, Root when D3 is the one clicked.
                select(std::strcmp(title, "D3") == 0 ? "Root" : "D3");
                // The box waits for the release in a nested loop.
                QTimer::singleShot(0, view, [&] { QTest::mouseRelease(view, Qt::LeftButton, {}, at); });
                QTest::mousePress(view, Qt::LeftButton, {}, at);
                // Also runs the release if the press did not wait for it, while `at`, which the
                // timer refers to, still exists.
                QCoreApplication::processEvents();
                EXPECT_EQ(selected(), QString::fromLatin1(title)) << "zoom " << zoom << ", scrolled " << scrolled;
                ++clicked;
            }
        }
    }
    // There are 17 titles and 9 combinations of zoom and scrolling; more than 17 clicks means that
    // the visibility check has not emptied the test.
    EXPECT_GT(clicked, int(std::size(titles)));
    view->detachFromController();
    IXLayoutCellFactory::install(&factory);
}

TEST_F(MapViewTest, MouseEventsGoToTheTrackingLoopOfACell)
{
    show(QStringLiteral("mindmap"));
    // A cell's drag loop waits in a nested loop; the release that arrives meanwhile is its own.
    const QPoint at = boxCenter("A");
    // The release comes 20 ms into the wait, well before the limit of 2000 ms, after which
    // nextEvent would return nothing.
    QTimer::singleShot(20, view, [&] { QTest::mouseRelease(view, Qt::LeftButton, {}, at); });
    const auto up = PLMouseTracking::nextEvent(PLMouseEvent::maskForType(PLMouseEvent::LeftMouseUp),
                                               std::chrono::milliseconds(2000));
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->type(), PLMouseEvent::LeftMouseUp);
    // The expected point takes the trip to global coordinates and back too, so that any rounding
    // on the way is the same.
    const QPoint back = view->mapFromGlobal(view->mapToGlobal(at));
    EXPECT_EQ(up->locationInView().x, float(back.x()));
    // The loop used the release up; left in the queue it would reach the next tracking loop.
    EXPECT_TRUE(PLMouseTracking::takePendingEvents().empty());
}

TEST_F(MapViewTest, AltDragPansTheMap)
{
    show(QStringLiteral("mindmap"), QSize(300, 240));
    // Four times the size in a small window gives both bars a range over 200. From the middle
    // there are then at least 100 pixels each way, enough for a drag of 60 and 30.
    scroller->setScaleFactor(4.0);
    QScrollBar* h = scroller->horizontalScrollBar();
    QScrollBar* v = scroller->verticalScrollBar();
    ASSERT_GT(h->maximum(), 200);
    ASSERT_GT(v->maximum(), 200);
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    const int x0 = h->value(), y0 = v->value();
    const QString before = selected();

    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // The local position is worked out from the global one at the time of sending, because the
        // view itself moves under the pointer while it is panned.
        QMouseEvent event(type, view->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::AltModifier);
        QApplication::sendEvent(view, &event);
    };
    const QPointF start = view->mapToGlobal(QPointF(view->mapFrom(scroller->viewport(), QPoint(150, 120))));
    // The press follows the drag in a nested loop, which takes the moves and the release.
    QTimer::singleShot(0, view, [&] {
        // The offsets count from the press, not from the previous move, so the drag comes to 60
        // and 30 in all and not to 100 and 55.
        send(QEvent::MouseMove, start + QPointF(-40, -25), Qt::LeftButton);
        send(QEvent::MouseMove, start + QPointF(-60, -30), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPointF(-60, -30), Qt::NoButton);
    });
    // Returns only when the release queued above has ended the drag, so the scroll bars can be
    // read right after it.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The map follows the pointer: dragging left and up scrolls right and down.
    EXPECT_EQ(h->value(), x0 + 60);
    EXPECT_EQ(v->value(), y0 + 30);
    EXPECT_EQ(selected(), before);
    // Neither selection nor tool may change: an Alt-press must not reach the selection tool.
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
}

TEST_F(MapViewTest, AltWheelZoomsAroundTheSavedCentre)
{
    show(QStringLiteral("mindmap"));
    ASSERT_EQ(scroller->scaleFactor(), 1.0);
    const PLPoint center = view->lastMapCenter();
    // Four notches of 120 units in one event. The pointer is off the centre, which must not matter
    // for Alt.
    QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120 * 4),
                      Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller->viewport(), &wheel);
    const double factor = scroller->scaleFactor();
    EXPECT_GT(factor, 1.0);
    EXPECT_FLOAT_EQ(view->pageScale(), float(factor));
    // The page grew with the factor, and the same canvas point stays in the middle.
    EXPECT_NEAR(view->pageBounds().size.width, context()->canvasBounds().size.width * factor, 0.01);
    // Works the centre out again from the present scroll position; the remembered value alone
    // would prove nothing. Scroll bars hold whole pixels, hence the tolerance.
    view->saveCenter();
    EXPECT_NEAR(view->lastMapCenter().x, center.x, 1.0);
    EXPECT_NEAR(view->lastMapCenter().y, center.y, 1.0);
}

TEST_F(MapViewTest, CtrlWheelZoomsAroundThePointer)
{
    show(QStringLiteral("mindmap"), QSize(300, 200));
    scroller->setScaleFactor(1.0);
    // The canvas point under a point of the visible area, off its centre.
    const QPointF pointer(70, 45);
    // Undoes the display step by step: from the visible area to the view, on to the view's map
    // coordinates, and through the inverted transform to the canvas.
    const auto canvasUnder = [&] {
        const QPointF inView = view->mapFrom(scroller->viewport(), pointer);
        return view->documentViewTransform().inverted().transformPoint(view->pointFromQt(inView));
    };
    // The turns build on one another: 1.0 goes to 1.25, two notches reach 2.0, and one back gives
    // 1.5. A factor of 0 stands for no fixed value; the touchpad turn must only enlarge.
    const struct {
        const char* name;
        QPoint pixels;
        QPoint angle;
        double factor;
    } turns[] = {{"a notch in", {}, {0, 120}, 1.25},
                 {"two notches in", {}, {0, 240}, 2.0},
                 {"a notch out", {}, {0, -120}, 1.5},
                 {"a touchpad's pixels in", {0, 40}, {0, 40}, 0}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        const PLPoint before = canvasUnder();
        const double factor = scroller->scaleFactor();
        QWheelEvent wheel(pointer, view->mapToGlobal(pointer), turn.pixels, turn.angle, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroller->viewport(), &wheel);
        if (turn.factor > 0)
            EXPECT_DOUBLE_EQ(scroller->scaleFactor(), turn.factor);
        else
            EXPECT_GT(scroller->scaleFactor(), factor);
        // Within a pixel of the screen, whatever the zoom.
        const PLPoint after = canvasUnder();
        // One screen pixel is 1 / factor canvas units, so at 2.0 the point may be off by 0.5.
        EXPECT_NEAR(after.x, before.x, 1.0 / scroller->scaleFactor());
        EXPECT_NEAR(after.y, before.y, 1.0 / scroller->scaleFactor());
    }
    // The centre saved by the scroll is the one shown: a later zoom by keys keeps it.
    const PLPoint centre = view->lastMapCenter();
    view->saveCenter();
    EXPECT_NEAR(view->lastMapCenter().x, centre.x, 1.0);
    EXPECT_NEAR(view->lastMapCenter().y, centre.y, 1.0);
}

TEST_F(MapViewTest, ASmallPageIsCentredAndShowsTheCanvasCentre)
{
    show(QStringLiteral("mindmap"), QSize(900, 700));
    // At a quarter of its size the page is smaller than the window both ways, so there is nothing
    // to scroll.
    scroller->setScaleFactor(0.25);
    const PLRect page = view->pageBounds();
    const QSize visible = scroller->viewport()->size();
    ASSERT_EQ(view->size(), visible);
    // Half of the space left over, rounded up to a whole pixel: a page 125 wide in a view 900 wide
    // would start at 388, not 387.5.
    EXPECT_FLOAT_EQ(page.origin.x, std::ceil((visible.width() - page.size.width) * 0.5f));
    EXPECT_FLOAT_EQ(page.origin.y, std::ceil((visible.height() - page.size.height) * 0.5f));
    const PLRect canvas = context()->canvasBounds();
    // Compared exactly: a page shown whole takes its centre from the canvas and not from the
    // rounded position.
    EXPECT_EQ(view->lastMapCenter(), PLPoint(canvas.midX(), canvas.midY()));
    // The transform puts the canvas on the page.
    const PLPoint corner = view->documentViewTransform().transformPoint(canvas.origin);
    EXPECT_FLOAT_EQ(corner.x, page.origin.x);
    EXPECT_FLOAT_EQ(corner.y, page.origin.y);
}

TEST_F(MapViewTest, AFreshViewFitsTheMapButNeverEnlargesIt)
{
    show(QStringLiteral("mindmap"));
    // The small map would fit at a higher factor too, but a fresh view stays at 1.
    EXPECT_EQ(scroller->scaleFactor(), 1.0);
    view->detachFromController();
    // Many sub-branches make a map taller than the window.
    QStringList many;
    for (int i = 0; i < 60; ++i) many << QStringLiteral("n%1").arg(i);
    // In the top-down layout these lie side by side. Sixty boxes of 100 with 6 between them take
    // 6354 units, far more than the window's 800.
    addBranches(branch("B"), many);
    IXMapView* large = new IXMapView;
    large->setLayoutName(QStringLiteral("topdown"));
    scroller->setDocumentView(large);
    large->show();  // as the window shows the view it puts in a shown scroll view
    // From here on TearDown has to detach this view; the first one was detached above.
    view = large;
    // It attaches on the next turn, and zooms once shown at its size on the one after (turns
    // that take their time under the sanitizers).
    QElapsedTimer waited;
    waited.start();
    // Waits for both steps, the context and the factor below 1, and gives up when the time is
    // over; the checks below then report which one is missing.
    while ((!large->layoutContext() || scroller->scaleFactor() >= 1.0) && waited.elapsed() < TestPatience::Milliseconds)
        QTest::qWait(10);
    ASSERT_NE(large->layoutContext(), nullptr);
    EXPECT_LT(scroller->scaleFactor(), 1.0);
    EXPECT_GE(scroller->scaleFactor(), 0.1);
}

TEST_F(MapViewTest, LeavingTheWindowDetachesHalfASecondLater)
{
    show(QStringLiteral("mindmap"), QSize(400, 300));
    scroller->setScaleFactor(2.0);
    // Moves away from the default position, so that a centre merely computed afresh could not pass
    // for the remembered one.
    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->value() + 37);
    view->saveCenter();
    const PLPoint center = view->lastMapCenter();
    const std::chrono::milliseconds delay(IXMapView::DetachDelayMilliseconds);

    // Out for longer: the context goes by the delay; back in, a new one shows the remembered
    // zoom and centre. (The delay counts from the loop's next turn.)
    scroller->hide();
    // The detach is due as soon as the view is hidden, though the context stays for now.
    EXPECT_TRUE(view->isDetachPending());
    // One turn starts the delay, the next call lets it run out.
    ASSERT_TRUE(runLoopPast());
    ASSERT_TRUE(runLoopPast(delay));
    EXPECT_EQ(context(), nullptr);
    scroller->show();
    // Showing attaches at once, without a turn of the loop.
    ASSERT_NE(context(), nullptr);
    controller.context = context();
    EXPECT_EQ(scroller->scaleFactor(), 2.0);
    view->saveCenter();
    EXPECT_NEAR(view->lastMapCenter().x, center.x, 1.0);
    EXPECT_NEAR(view->lastMapCenter().y, center.y, 1.0);

    // Out and back within the delay, after a turn of the loop has started it: the same context
    // and zoom, also once past the time the detach was due.
    IXLayoutContext* shown = context();
    scroller->hide();
    ASSERT_TRUE(runLoopPast());
    // Only a machine that stood still for the whole delay within that one turn got past it.
    if (context() != shown) GTEST_SKIP() << "the loop's turn outlasted the delay";
    scroller->show();
    EXPECT_FALSE(view->isDetachPending());
    // A detach that was not cancelled would strike in this time.
    ASSERT_TRUE(runLoopPast(delay));
    EXPECT_EQ(context(), shown);
    EXPECT_EQ(scroller->scaleFactor(), 2.0);
}

// Counts a widget's paints, and those made while a reload of the map was still queued (a stale
// frame, painted again once the reload has run).
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(IXMapView& view)
        : m_view(view)
    {
        // The filter sees a paint before the view handles it, so the check for a queued reload
        // describes the state the frame is painted from.
        view.installEventFilter(this);
    }
    int paints = 0;
    int stalePaints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        ++paints;
        // Needs a view with a context, so the recorder is for attached views only.
        if (m_view.layoutContext()->reloads().isReloadPosted()) ++stalePaints;
        // False lets the event through; the view still has to paint.
        return false;
    }

private:
    IXMapView& m_view;
};

TEST_F(MapViewTest, AnEditAndTheSelectionItLeavesReachTheScreenInOneFrame)
{
    show(QStringLiteral("mindmap"));
    // Past the deferred work due now (reloads, held updates) and the paint requests it left.
    const auto settle = [&] {
        // A failed ASSERT in here leaves the lambda only, and the test goes on.
        ASSERT_TRUE(waitUntil([&] { return !context()->reloads().isReloadPosted(); }));
        ASSERT_TRUE(runLoopPast());
        QCoreApplication::sendPostedEvents();
    };
    // Starts from a settled map with a selection, so that the recorder counts no paints from the
    // setup.
    select("A");
    settle();
    PaintRecorder recorder(*view);
    auto added = std::make_shared<IXBranchNode>();
    added->setTitle(QStringLiteral("New"));
    // The edits run in this order on one map: the second takes out the branch the first put in,
    // and the last finds the map as it was.
    const struct {
        const char* edit;
        std::function<void()> apply;
    } edits[] = {
        {"add and select",
         [&] {
             branch("A")->insertBranch(added, 1);
             select("New");
         }},
        {"remove and select",
         [&] {
             branch("A")->removeBranch(added);
             select("A");
         }},
        {"select alone", [&] { select("B"); }},
    };
    for (const auto& edit : edits) {
        recorder.paints = recorder.stalePaints = 0;
        edit.apply();
        // Waits for the first paint and then settles, which gives an unwanted second one the time
        // to happen and be counted.
        EXPECT_TRUE(waitUntil([&] { return recorder.paints > 0; })) << edit.edit;
        settle();
        EXPECT_EQ(recorder.paints, 1) << edit.edit;
        EXPECT_EQ(recorder.stalePaints, 0) << edit.edit;
    }
    EXPECT_EQ(childTitles(branch("A")), QStringLiteral("A1,A2"));
}

TEST_F(MapViewTest, SelectAllTakesTheShownBranchesThenTheFloatingObjects)
{
    auto picture = std::make_shared<IXPictureNode>();
    picture->setTitle(QStringLiteral("P"));
    document->addFloatingNode(picture);
    show(QStringLiteral("mindmap"));
    // Set through the context's style, hence after show(). C stays in the expected list, but C1
    // and C2 drop out as they are not shown.
    context()->styleForNode(branch("C").get())->setValue(IXStyle::BranchCollapsed, true);
    view->selectAll(nullptr);
    EXPECT_EQ(selected(), QStringLiteral("Root,A,A1,A2,B,C,D,Other,P"));
}

TEST_F(MapViewTest, ContinuousSpellCheckingIsFollowedWhileAttached)
{
    struct State : IXContinuousSpellChecking {
        bool on = true;
        bool continuousSpellChecking() const override { return on; }
    } state;
    // Installed before the view is shown, because the setting is read when the view attaches.
    IXContinuousSpellChecking::install(&state);
    show(QStringLiteral("mindmap"));
    EXPECT_TRUE(context()->showSpelling());
    // Makes sure that the reload found below comes from the notice and not from the setup.
    ASSERT_FALSE(context()->reloads().isReloadPosted());
    state.on = false;
    PLNotificationCenter::defaultCenter().post(IXSpellCheckingNotices::ContinuousSpellCheckingChanged, &state);
    EXPECT_FALSE(context()->showSpelling());
    EXPECT_TRUE(context()->reloads().isReloadPosted());
    view->detachFromController();
    // A detached view must no longer answer the notice; its context is gone.
    PLNotificationCenter::defaultCenter().post(IXSpellCheckingNotices::ContinuousSpellCheckingChanged, &state);
    // The installed object is a local of this test and must not stay behind.
    IXContinuousSpellChecking::install(nullptr);
}

TEST_F(MapViewTest, MenuValidation)
{
    show(QStringLiteral("mindmap"));
    QAction item;
    // Nothing was selected, so there is nothing to expand or collapse; an unknown action is
    // refused as well.
    for (const char* action : {"expand:", "collapse:", "noSuchAction:"}) {
        IXActionItem::setAction(&item, action);
        EXPECT_FALSE(view->validateMenuItem(&item)) << action;
    }
    IXActionItem::setAction(&item, "selectAll:");
    EXPECT_TRUE(view->validateMenuItem(&item));
    IXActionItem::setAction(&item, "autolayoutBranches:");
    // Validation also sets the item's check mark, which is on for a fresh map.
    EXPECT_TRUE(view->validateMenuItem(&item));
    EXPECT_TRUE(item.isChecked());
    view->autolayoutBranches(&item);
    // The action changes the map's setting; the mark follows only with the next validation.
    EXPECT_TRUE(view->validateMenuItem(&item));
    EXPECT_FALSE(item.isChecked());
}

TEST_F(MapViewTest, ASelectedBranchIsScrolledIntoView)
{
    show(QStringLiteral("mindmap"), QSize(300, 240));
    scroller->setScaleFactor(4.0);
    // The titles jump from the left side to the right, down to the second root and back up. At
    // this zoom the window shows about 75 x 60 units and a box of 100 is wider than that, so only
    // its centre is checked.
    for (const char* title : {"C2", "A1", "Other", "B"}) {
        select(title);
        const QRect visible(view->mapFrom(scroller->viewport(), QPoint(0, 0)), scroller->viewport()->size());
        EXPECT_TRUE(visible.contains(boxCenter(title))) << title;
    }
}

TEST_F(MapViewTest, TheOverviewPreviewShowsTheCellsWithoutThePage)
{
    show(QStringLiteral("mindmap"));
    // The counter tells the overview that its picture is out of date, so it must move with the
    // cells and stay put for the selection.
    const int changes = view->overviewChangeCount();
    // The preview shows no selection: selecting lays out outlines alone and keeps the count.
    for (const char* title : {"A", "C1"}) {
        select(title);
        QCoreApplication::processEvents();
        context()->performLayoutIfNeeded();
        EXPECT_EQ(view->overviewChangeCount(), changes) << title;
    }
    context()->setSelection(IXSelection::selectionWithArray({branch("A"), branch("B"), branch("C")}));
    context()->performLayoutIfNeeded();
    EXPECT_EQ(view->overviewChangeCount(), changes);
    // The counter check from the other side: a new branch does change the picture.
    addBranches(branch("B"), {QStringLiteral("B1")});
    QCoreApplication::processEvents();
    context()->performLayoutIfNeeded();
    EXPECT_GT(view->overviewChangeCount(), changes);
    EXPECT_EQ(view->overviewDocumentViewFrame(), view->pageBounds());

    QImage preview(240, 180, QImage::Format_ARGB32_Premultiplied);
    view->overviewDrawPreviewToImage(preview);
    const QRgb box = PLColor::rgb(0.85f, 0.92f, 1.0f).toQColor().rgb();
    int boxPixels = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) boxPixels += preview.pixel(x, y) == box;
    EXPECT_GT(boxPixels, 20);
    // QImage leaves its pixels unset, so white corners have to come from the drawing itself, and
    // the page's area must not be filled in its colour.
    EXPECT_EQ(preview.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(239, 179), qRgb(255, 255, 255));
}

TEST_F(MapViewTest, TheViewShowsTheMapOnItsPage)
{
    show(QStringLiteral("mindmap"), QSize(640, 420));
    // Gives the picture one highlighted box beside the plain ones.
    select("A2");
    QCoreApplication::processEvents();
    const QImage picture = view->grab().toImage();
    IXSavedRenders::save(picture, QStringLiteral("map-view.png"));

    const qreal ratio = picture.devicePixelRatio();
    // On a screen with a ratio of 2 the picture has twice the pixels, so view positions are scaled
    // before the lookup.
    auto pixel = [&](QPoint at) { return picture.pixel((QPointF(at) * ratio).toPoint()); };
    // Boxes in their fill, the selected one highlighted, the page in its colour around them.
    EXPECT_EQ(pixel(boxCenter("C1") + QPoint(10, 0)), PLColor::rgb(0.85f, 0.92f, 1.0f).toQColor().rgb());
    // Sampled ten pixels beside the centre, to land on the fill and not on a letter of the short
    // title.
    EXPECT_EQ(pixel(boxCenter("A2") + QPoint(10, 0)), PLColor::rgb(1.0f, 0.85f, 0.3f).toQColor().rgb());
    const PLColor page = context()->styleForNode(document.get())->value(IXStyle::DocumentPageColor);
    const QRectF pageRect = view->rectToQt(view->pageBounds());
    // Three pixels in from the corner, clear of the page's edge.
    EXPECT_EQ(pixel(pageRect.topLeft().toPoint() + QPoint(3, 3)), page.toQColor().rgb());
    // Root and Other stand 400 units apart, which leaves bare page between them.
    EXPECT_EQ(pixel(pageRect.center().toPoint()), page.toQColor().rgb());
}

}

#include "IXMapViewTests.moc"
