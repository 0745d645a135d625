/*
 * Runs a layout context over small documents and checks when it posts work, what it builds and
 * which notices it sends. The usual path is to fill a map, put a context over one of its named
 * layouts, settle it, make a change, then settle again. Results are read from the counters of the
 * map's cell factory, the notices the controller records and the cells registered for a node. The
 * counters run on for the life of a map, so a check needs a fresh map, a total that includes the
 * first build, or a snapshot taken before the change. Work that should happen at once is checked
 * before the next settle, queued work after it.
 */
#include "IXLayoutTestSupport.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "MapLayout/IXLayoutGroupCell.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoopModeScope.h"
#include "TestSupport/ExpectAssertion.h"

#include <gtest/gtest.h>

namespace {

// The comment comes back attached to no document and placed by no node. It stays unplaced, and so
// without a connection, until a caller gives it a floating target.
std::shared_ptr<IXCommentNode> commentTitled(const QString& title)
{
    auto comment = std::make_shared<IXCommentNode>();
    comment->setTitle(title);
    return comment;
}

TEST(IXLayoutContextTests, CreationAndInvalidationNotifyViewAndControllerOnce)
{
    MapFixture map;
    map.addRoot(QStringLiteral("A"));
    TestView view;
    auto context = std::make_unique<IXLayoutContext>(&map.controller, map.layout(QStringLiteral("mindmap")), &view);
    // The whole list is compared, not a count, so any further notice sent during construction
    // would fail here.
    EXPECT_EQ(view.notices, QStringList{QStringLiteral("didInit")});
    EXPECT_EQ(map.controller.notices, QStringList{QStringLiteral("didInit")});
    EXPECT_EQ(context->documentView(), &view);
    EXPECT_TRUE(context->reloads().isReloadPosted());
    // Creation only posts the reload. The root A has no group until a turn runs.
    EXPECT_EQ(map.factory.branchGroupsMade, 0);

    context->invalidate();
    // The second call must do nothing: both counts below stay at 1.
    context->invalidate();
    EXPECT_EQ(view.count(QStringLiteral("willInvalidate")), 1);
    EXPECT_EQ(map.controller.count(QStringLiteral("willInvalidate")), 1);
    EXPECT_EQ(context->controller(), nullptr);
    EXPECT_EQ(context->documentNode(), nullptr);
    // Unlike the controller and the document node, the view can still be reached after
    // invalidation.
    EXPECT_EQ(context->view(), &view);
    // The queued reload went with it.
    endTurn();
    EXPECT_EQ(map.factory.branchGroupsMade, 0);
    EXPECT_EQ(view.count(QStringLiteral("didLayout")), 0);
}

TEST(IXLayoutContextTests, ProgrammingErrorsAreAssertedAndAForgottenInvalidateIsMended)
{
    MapFixture map;
    expectAssertion("controller", [&] { IXLayoutContext(nullptr, map.layout(QStringLiteral("mindmap"))); });
    // A null layout gets through the constructor, and the assertion comes only when a layout is
    // performed.
    IXLayoutContext noLayout(&map.controller, nullptr);
    expectAssertion("_layoutNode", [&] { noLayout.performLayout(); });
    // Invalidating clears the controller, which is the condition the destructor checks. The
    // context below skips this call on purpose.
    noLayout.invalidate();

    QStringList logged;
    // The sink holds a reference to the local list, so the previous one has to be back in place
    // before the list goes out of scope.
    auto previous = PLLog::setSink([&](const QString& line) { logged << line; });
    {
        // The inner block ends the context's life with no invalidate, so the destructor has to log
        // and clean up.
        IXLayoutContext forgotten(&map.controller, map.layout(QStringLiteral("mindmap")));
    }
    PLLog::setSink(previous);
    EXPECT_EQ(logged, QStringList{QStringLiteral("Invalid parameter not satisfying: !_controller")});
    // It left the document's observers and the run loop: changes and turns reach nothing gone.
    map.addRoot(QStringLiteral("After"));
    endTurn();
}

TEST(IXLayoutContextTests, ManyChangesInOneTurnGiveOneReloadInEveryMode)
{
    // Each mode gets its own map, so the factory counters start from zero every time.
    for (PLRunLoopMode mode : {PLRunLoopMode::Default, PLRunLoopMode::EventTracking, PLRunLoopMode::ModalPanel}) {
        MapFixture map;
        auto root = map.addRoot(QStringLiteral("A"));
        ContextHolder context(map, QStringLiteral("mindmap"));
        context->addObserver(&map.controller);
        settle(context.context.get());
        ASSERT_EQ(map.controller.count(QStringLiteral("didLayout")), 1);
        // Only the notices are emptied. The factory still counts the one group of the first build,
        // which is why one group is expected again at the end.
        map.controller.notices.clear();

        // The mode is entered after the first layout, so just the reload under test has to run in
        // it. The scope leaves the mode at the end of each pass.
        PLRunLoopModeScope scope(mode);
        // Twenty changes in one turn. A rebuild of the comments after each addition would make 1 +
        // 2 + ... + 10 = 55 floating cells in place of the 10 expected below.
        for (int i = 0; i < 10; ++i) {
            map.document->addComment(commentTitled(QStringLiteral("C%1").arg(i)));
            root->setTitle(QStringLiteral("A%1").arg(i));
        }
        // Still inside the turn: the changes are noted but no cell has been made.
        EXPECT_EQ(map.factory.floatingsMade, 0);
        settle(context.context.get());
        EXPECT_EQ(map.controller.count(QStringLiteral("didLayout")), 1) << int(mode);
        // One rebuild of the ten comments; the branches were not rebuilt.
        EXPECT_EQ(map.factory.floatingsMade, 10) << int(mode);
        EXPECT_EQ(map.factory.branchGroupsMade, 1) << int(mode);
    }
}

// A mind map with roots A (sub-branches A1, A2) and B, a picture placed by A1, an unplaced
// comment, a connection from A1 to B; A is selected.
struct MapWithEverything {
    // Must stay the first member, because the initializers of the branches below add to it and
    // members are initialized in the order of declaration.
    MapFixture map;
    std::shared_ptr<IXBranchNode> a = map.addRoot(QStringLiteral("A"));
    std::shared_ptr<IXBranchNode> a1 = MapFixture::addChild(a, QStringLiteral("A1"));
    std::shared_ptr<IXBranchNode> a2 = MapFixture::addChild(a, QStringLiteral("A2"));
    std::shared_ptr<IXBranchNode> b = map.addRoot(QStringLiteral("B"));
    std::shared_ptr<IXPictureNode> picture = std::make_shared<IXPictureNode>();
    std::shared_ptr<IXCommentNode> comment = commentTitled(QStringLiteral("C"));
    std::shared_ptr<IXConnectionNode> connection;

    MapWithEverything()
    {
        picture->setTitle(QStringLiteral("P"));
        map.document->addPicture(picture);
        // Placing the picture gives it a connection of its own. With the one from A1 to B, the map
        // therefore has two connections to show.
        picture->setFloatingTargetNode(a1);
        map.document->addComment(comment);
        connection = a1->addConnection();
        connection->setTargetNode(b);
        // These entries are keyed by title, so renaming a node means changing its key too. The two
        // floatings lie apart from each other: P spans y 200 to 250, C spans y -200 to -170.
        map.factory.rootOrigins.insert(QStringLiteral("B"), PLPoint(400, 0));
        map.factory.floatingFrames.insert(QStringLiteral("P"), PLRect(-300, 200, 50, 50));
        map.factory.floatingFrames.insert(QStringLiteral("C"), PLRect(-300, -200, 80, 30));
    }
};

TEST(IXLayoutContextTests, AReloadRebuildsOnlyTheFlaggedLayers)
{
    // Holds either running totals or the difference between two of them. The order of the fields
    // is the order of the numbers in the table.
    struct Counts {
        int groups, floatings, connections, selections;
        bool operator==(const Counts&) const = default;
    };
    struct Case {
        const char* change;
        // Takes both the map and the context, since some changes go through the document and
        // others through the context itself.
        std::function<void(MapWithEverything&, IXLayoutContext*)> apply;
        Counts made;
    };
    // The numbers are cells made by the change alone, after a first build of 2, 2, 2, 1. A rebuilt
    // layer takes the later ones with it: a new comment gives 0 groups, 3 floatings (the two old
    // ones again and the new one), 2 connections and 1 selection. A change of connections leaves
    // the floatings alone. Placing the comment adds a third connection to the two present, hence
    // 0, 0, 3, 1.
    const Case cases[] = {
        // Only the new root gets a group: the other roots keep theirs.
        {"new root", [](MapWithEverything& m, IXLayoutContext*) { m.map.addRoot(QStringLiteral("R")); }, {1, 2, 2, 1}},
        {"new comment",
         [](MapWithEverything& m, IXLayoutContext*) { m.map.document->addComment(commentTitled(QStringLiteral("D"))); },
         {0, 3, 2, 1}},
        {"new connection",
         [](MapWithEverything& m, IXLayoutContext*) { m.a2->addConnection()->setTargetNode(m.a1); },
         {0, 0, 3, 1}},
        {"retargeted connection",
         [](MapWithEverything& m, IXLayoutContext*) { m.connection->setTargetNode(m.a2); },
         {0, 0, 2, 1}},
        {"picture placed elsewhere",
         [](MapWithEverything& m, IXLayoutContext*) { m.picture->setFloatingTargetNode(m.b); },
         {0, 0, 2, 1}},
        {"comment placed",
         [](MapWithEverything& m, IXLayoutContext*) { m.comment->setFloatingTargetNode(m.a2); },
         {0, 0, 3, 1}},
        {"selection",
         [](MapWithEverything& m, IXLayoutContext* c) {
             // One selection cell is made for each of the two nodes, and no other layer is
             // touched.
             c->setSelection(IXSelection(IXSelection::NodeList {m.a, m.b}));
         },
         {0, 0, 0, 2}},
        {"same selection object",
         [](MapWithEverything&, IXLayoutContext* c) { c->setSelection(IXSelection(c->selection())); },
         {0, 0, 0, 0}},
        {"title", [](MapWithEverything& m, IXLayoutContext*) { m.a1->setTitle(QStringLiteral("A1'")); }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new map for each case keeps one change from showing up in the counts of the next.
        MapWithEverything m;
        ContextHolder context(m.map, QStringLiteral("mindmap"));
        // Set before the first settle, so the first build already includes the one selection cell
        // for A.
        context->setSelection(IXSelection::selectionWithNode(m.a));
        settle(context.context.get());
        // A reference, so the same names give the current totals after the change, while the
        // snapshot below keeps the old ones.
        const TestCellFactory& f = m.map.factory;
        ASSERT_EQ((Counts{f.branchGroupsMade, f.floatingsMade, f.connectionsMade, f.selectionsMade}), (Counts{2, 2, 2, 1}));
        const Counts before{f.branchGroupsMade, f.floatingsMade, f.connectionsMade, f.selectionsMade};
        c.apply(m, context.context.get());
        settle(context.context.get());
        // For the new comment the floatings go from 2 to 5, which gives the 3 in the table.
        const Counts made{f.branchGroupsMade - before.groups, f.floatingsMade - before.floatings,
                          f.connectionsMade - before.connections, f.selectionsMade - before.selections};
        EXPECT_EQ(made, c.made) << c.change << ": " << made.groups << " " << made.floatings << " " << made.connections
                                << " " << made.selections;
    }
}

// A map without connections skips looking for them on a change of branches; branches that
// bring connections in or take them out still rebuild the connections.
TEST(IXLayoutContextTests, BranchesBringingConnectionsIntoAMapWithoutThemShowThem)
{
    MapFixture map;
    const auto a = map.addRoot(QStringLiteral("A"));
    const auto a1 = MapFixture::addChild(a, QStringLiteral("A1"));
    ContextHolder context(map, QStringLiteral("mindmap"));
    settle(context.context.get());
    ASSERT_TRUE(context->connectionLayer());
    // The layer exists even with nothing to show. The context has to notice later that connections
    // have arrived.
    EXPECT_TRUE(context->connectionLayer()->cells().empty());

    // The subtree is put together while detached, and its connection starts at C1, one level below
    // the branch that gets inserted. Looking at the inserted branch alone would miss it.
    auto carrier = std::make_shared<IXBranchNode>();
    carrier->setTitle(QStringLiteral("C"));
    auto inner = std::make_shared<IXBranchNode>();
    inner->setTitle(QStringLiteral("C1"));
    carrier->insertBranch(inner, -1);
    const auto connection = inner->addConnection();
    connection->setTargetNode(a1);
    // Whole lists, as a paste of text sets them, and single inserts.
    a1->setBranches({carrier});
    settle(context.context.get());
    // The label carries the title of the branch where the connection starts.
    EXPECT_EQ(labelOf(context->cells().cellForNode(connection.get())), QStringLiteral("link C1"));
    a1->setBranches({});
    settle(context.context.get());
    // The test still holds the connection, so its pointer is a valid key although the branch has
    // left the map.
    EXPECT_EQ(context->cells().cellForNode(connection.get()), nullptr);
    EXPECT_TRUE(context->connectionLayer()->cells().empty());
    // The same subtree comes back as a root, which takes the document's insert rather than a
    // branch's. Its connection still points at A1.
    map.document->addRootBranch(carrier);
    settle(context.context.get());
    EXPECT_EQ(labelOf(context->cells().cellForNode(connection.get())), QStringLiteral("link C1"));
    map.document->removeRootBranch(carrier);
    settle(context.context.get());
    EXPECT_TRUE(context->connectionLayer()->cells().empty());
}

TEST(IXLayoutContextTests, ReloadsRegisterCellsByNode)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("mindmap"));
    settle(context.context.get());
    EXPECT_EQ(labelOf(context->cells().cellForNode(m.a.get())), QStringLiteral("group A"));
    EXPECT_EQ(labelOf(context->cells().cellForNode(m.a1.get())), QStringLiteral("group A1"));
    // A branch has two cells to look up: its group, which the general lookup returns, and the box
    // that this one returns.
    EXPECT_EQ(labelOf(context->cells().branchCellForNode(m.b.get())), QStringLiteral("box B"));
    EXPECT_EQ(labelOf(context->cells().cellForNode(m.picture.get())), QStringLiteral("picture P"));
    EXPECT_EQ(labelOf(context->cells().cellForNode(m.comment.get())), QStringLiteral("text C"));
    EXPECT_EQ(labelOf(context->cells().cellForNode(m.connection.get())), QStringLiteral("link A1"));
    // This is the connection the picture got by being placed at A1.
    EXPECT_EQ(labelOf(context->cells().cellForNode(m.picture->connection().get())), QStringLiteral("link P"));
    // The unplaced comment has no connection; the document node no cell.
    EXPECT_FALSE(m.comment->connection());
    EXPECT_EQ(context->cells().cellForNode(m.map.document.get()), nullptr);
    // Asking for a branch group with a node that is no branch gives null, though the picture does
    // have a cell.
    EXPECT_EQ(context->cells().branchGroupCellForNode(m.picture.get()), nullptr);
    EXPECT_EQ(m.map.factory.connectionsMade, 2);

    // A rebuilt layer forgets the cells it dropped.
    m.map.document->removeComment(m.comment);
    settle(context.context.get());
    // The map struct keeps the comment alive, so this looks up a valid node whose cell is gone.
    EXPECT_EQ(context->cells().cellForNode(m.comment.get()), nullptr);
}

TEST(IXLayoutContextTests, ChangingSubBranchesRebuildsTheGroupAtOnce)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("mindmap"));
    settle(context.context.get());
    auto* group = dynamic_cast<TestBranchGroupCell*>(context->cells().branchGroupCellForNode(m.a.get()));
    ASSERT_TRUE(group);
    // A snapshot, so the check below does not depend on how many reloads the first build caused.
    const int reloads = group->reloads;
    auto a3 = MapFixture::addChild(m.a, QStringLiteral("A3"));
    EXPECT_EQ(group->reloads, reloads + 1);
    // No settle has run since the insert: the group registered the cell for A3 on the spot.
    EXPECT_EQ(labelOf(context->cells().cellForNode(a3.get())), QStringLiteral("group A3"));
    // The immediate rebuild of the group does not replace the queued reload.
    EXPECT_TRUE(context->reloads().isReloadPosted());
}

TEST(IXLayoutContextTests, DetachingTheFilterSelectedAndHighlightedBranchClearsAllThreeInOrder)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("mindmap"));
    context->addObserver(&m.map.controller);
    context->setBranchFilter(m.a1);
    // B lies outside the filter set just before, yet a selection set afterwards is taken as given:
    // the notice below still names A1 and B.
    context->setSelection(IXSelection(IXSelection::NodeList{m.a1, m.b}));
    context->setHighlights(IXSelection::selectionWithNode(m.a1));
    m.map.controller.notices.clear();

    m.a->removeBranch(m.a1);
    // The order counts as much as the content: the filter goes first, then the selection, then the
    // highlights. The whole selection falls back to the document although B is still in the map.
    EXPECT_EQ(m.map.controller.notices,
              (QStringList{QStringLiteral("willFilter A1"), QStringLiteral("didFilter -"),
                           QStringLiteral("willSelect A1,B"), QStringLiteral("didSelect doc"),
                           QStringLiteral("willHighlight A1"), QStringLiteral("didHighlight ()")}));
}

TEST(IXLayoutContextTests, DetachingTheLayoutNodeInvalidatesTheContext)
{
    MapFixture map;
    ContextHolder context(map, QStringLiteral("mindmap"));
    context->addObserver(&map.controller);
    // Nobody calls invalidate here. The context has to end itself once its layout node leaves the
    // document, and tell its observers once.
    map.layout(QStringLiteral("mindmap"))->detachFromDocumentNode();
    EXPECT_EQ(map.controller.count(QStringLiteral("willInvalidate")), 1);
    EXPECT_EQ(context->layoutNode(), nullptr);
}

TEST(IXLayoutContextTests, TheSameSelectionObjectSendsNothing)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("mindmap"));
    context->addObserver(&m.map.controller);
    settle(context.context.get());
    // Built once and passed twice, because the context goes by the identity of the selection.
    // Copies keep that identity.
    const IXSelection selection = IXSelection::selectionWithNode(m.b);
    context->setSelection(selection);
    // Lets the work caused by the first call finish, so that a posted reload at the end could come
    // only from the calls below.
    settle(context.context.get());
    m.map.controller.notices.clear();
    context->setSelection(selection);
    context->setHighlights(context->highlights());
    // No filter was set, so null is the present value as well.
    context->setBranchFilter(nullptr);
    EXPECT_TRUE(m.map.controller.notices.isEmpty());
    EXPECT_FALSE(context->reloads().isReloadPosted());
}

TEST(IXLayoutContextTests, DetailLevelsExpandAndCollapseByDepth)
{
    // R > (C1 > G1 > H1), C2, all collapsed at first; results as collapsed flags of R, C1,
    // G1, H1, C2. Branches below the collapsed generation keep their state.
    struct Case {
        // Null means no filter. Any other value just turns on the filter for C1: the name itself
        // is not looked up, so another name here would still filter C1.
        const char* filter;
        int level;
        const char* collapsed;
    };
    // Level 1 opens R and collapses its children: 01111. Level 2 opens R, C1 and C2 and collapses
    // G1, while H1 below it is left as it was: 00110. Level 0 opens everything. With the filter
    // the count starts at C1, so level 1 opens C1 alone, and R and C2 outside it keep their 1 at
    // any level.
    const Case cases[] = {
        {nullptr, 0, "00000"},
        {nullptr, 1, "01111"},
        {nullptr, 2, "00110"},
        {"C1", 1, "10111"},
        {"C1", 0, "10001"},
    };
    for (const Case& c : cases) {
        MapFixture map;
        auto r = map.addRoot(QStringLiteral("R"));
        auto c1 = MapFixture::addChild(r, QStringLiteral("C1"));
        auto g1 = MapFixture::addChild(c1, QStringLiteral("G1"));
        auto h1 = MapFixture::addChild(g1, QStringLiteral("H1"));
        auto c2 = MapFixture::addChild(r, QStringLiteral("C2"));
        ContextHolder context(map, QStringLiteral("mindmap"));
        const QList<std::shared_ptr<IXBranchNode>> branches{r, c1, g1, h1, c2};
        // Starting with all of them collapsed makes each 0 in the result proof that the branch was
        // opened. A 1 may mean collapsed or left alone.
        for (const auto& branch : branches) branch->setCollapsed(true, false);
        if (c.filter) context->setBranchFilter(c1);
        context->setDetailLevel(c.level);
        QString collapsed;
        // Reads the flag stored in each branch's style, in the order of the list above, which has
        // to match the order of the digits in the table.
        for (const auto& branch : branches) collapsed += branch->style()->value(IXStyle::BranchCollapsed) ? u'1' : u'0';
        EXPECT_EQ(collapsed, QString::fromLatin1(c.collapsed)) << (c.filter ? c.filter : "all") << " level " << c.level;
    }
}

TEST(IXLayoutContextTests, LayoutNamesChooseTheRootGroupsLayoutType)
{
    struct Case {
        const char* layout;
        int orientation;
        int type;
    };
    // The type depends on the orientation as well as the name: leftright gives 2 at orientation 0
    // and 3 at orientation 1.
    for (const Case& c : {Case{"mindmap", 0, 1}, Case{"topdown", 0, 4}, Case{"leftright", 0, 2},
                          Case{"leftright", 1, 3}, Case{"custom", 0, 0}}) {
        MapFixture map;
        auto root = map.addRoot(QStringLiteral("A"));
        ContextHolder context(map, QString::fromLatin1(c.layout));
        settle(context.context.get());
        if (c.orientation) {
            // A key under "document.layout" rebuilds the roots.
            map.document->style()->setValue(IXStyle::DocumentLayoutOrientation, c.orientation);
            EXPECT_TRUE(context->reloads().isReloadPosted());
            settle(context.context.get());
        }
        // Looked up after the last settle, since the change of orientation rebuilds the roots and
        // an earlier pointer could be stale.
        auto* group = dynamic_cast<TestBranchGroupCell*>(context->cells().branchGroupCellForNode(root.get()));
        ASSERT_TRUE(group) << c.layout;
        EXPECT_EQ(group->layoutType, c.type) << c.layout << " " << c.orientation;
    }
}

TEST(IXLayoutContextTests, TheOutlineLayoutNeverBuildsCells)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("outline"));
    EXPECT_TRUE(context->needsLayout());
    settle(context.context.get());
    // The pass counts as done although it made no cell. Otherwise the context would go on asking
    // for layout.
    EXPECT_FALSE(context->needsLayout());
    EXPECT_EQ(context->branchLayer(), nullptr);
    // One sum is enough: counts cannot be negative, so zero means that none of the three kinds was
    // made.
    EXPECT_EQ(m.map.factory.branchGroupsMade + m.map.factory.floatingsMade + m.map.factory.connectionsMade, 0);
}

TEST(IXLayoutContextTests, TheTimelineKeepsOneCellAndReloadsIt)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("timeline"));
    settle(context.context.get());
    ASSERT_TRUE(context->isTimelineLayout());
    auto* timeline = dynamic_cast<TestTimelineCell*>(context->timelineCell());
    ASSERT_TRUE(timeline);
    // A change of the document and a change of a branch fall in the same turn and share one reload
    // of the cell.
    m.map.document->setTimeScaleType(2);
    m.b->setTitle(QStringLiteral("B'"));
    settle(context.context.get());
    // One timeline made in total means the pointer taken above is still the cell in use.
    EXPECT_EQ(m.map.factory.timelinesMade, 1);
    // The first build is not counted as a reload, so this 1 comes from the two changes alone.
    EXPECT_EQ(timeline->reloads, 1);
    EXPECT_EQ(m.map.factory.branchGroupsMade, 0);
}

TEST(IXLayoutContextTests, StyleChangesInvalidateTheCellOfTheirNode)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("mindmap"));
    settle(context.context.get());
    IXLayoutCell* group = context->cells().cellForNode(m.b.get());
    ASSERT_FALSE(group->needsLayout());
    // Set through the style, not through the branch's own setter, so the context has to follow the
    // style node itself.
    m.b->style()->setValue(IXStyle::BranchCollapsed, true);
    EXPECT_TRUE(group->needsLayout());
    EXPECT_TRUE(context->reloads().isLayoutPosted());
    // A layout without a reload keeps the cells, which is why the group pointer can still be used
    // after the next settle.
    EXPECT_FALSE(context->reloads().isReloadPosted());
    settle(context.context.get());
    EXPECT_FALSE(group->needsLayout());
}

// The printed page's settings live in the layout's document style but place the map on paper
// only: no cell is laid out again, while the style's other keys still lay the map out.
TEST(IXLayoutContextTests, PrintSettingsLeaveTheCellsLaidOut)
{
    MapWithEverything m;
    ContextHolder context(m.map, QStringLiteral("mindmap"));
    settle(context.context.get());
    IXLayoutCell* group = context->cells().cellForNode(m.b.get());
    // This is the style of the very layout the context shows, so a change to it does concern this
    // context.
    const std::shared_ptr<IXStyleNode> style = m.map.document->layoutForName(QStringLiteral("mindmap"))->style();
    ASSERT_TRUE(style);
    style->setValue(IXStyle::PrintPageScale, 0.5f);
    style->setValue(IXStyle::PrintPageOffsetX, 12);
    style->setValue(IXStyle::PrintPageHCount, 2);
    style->setValue(IXStyle::PrintPageOrientation, 1);
    EXPECT_FALSE(group->needsLayout());
    EXPECT_FALSE(context->reloads().isLayoutPosted());
    EXPECT_FALSE(context->reloads().isReloadPosted());
    // The counter-check: an ordinary key of the same style does reach the cells. Without it, the
    // checks above would also pass if nothing listened to this style.
    style->setValue(IXStyle::DocumentGapVertical, 40);
    EXPECT_TRUE(group->needsLayout());
    EXPECT_TRUE(context->reloads().isLayoutPosted());
}

// What a level, a filter or a collapse hides leaves the selection: a hidden branch gives way to
// its nearest shown ancestor (each once, in order), a hidden floating or connection goes, and
// nothing left selects the document. The level and the filter do it at once, another collapse
// on the next turn; the timeline shows collapsed sub-trees, the outline hides them.
TEST(IXLayoutContextTests, WhatTheContextHidesLeavesTheSelection)
{
    // The map with everything, A1 deeper: A (A1 (A11 (A111)), A2), B; P placed by A1, the
    // unplaced comment C, the connection L from A1 to B.
    struct Map : MapWithEverything {
        // The base is complete before these members are initialized, so A1 already hangs in the
        // map when the deeper branches are added.
        std::shared_ptr<IXBranchNode> a11 = MapFixture::addChild(a1, QStringLiteral("A11"));
        std::shared_ptr<IXBranchNode> a111 = MapFixture::addChild(a11, QStringLiteral("A111"));
        // The names are those used in the table. An unknown one gives a null node, as the hash
        // returns its default value.
        std::shared_ptr<IXNode> named(const QString& name) const
        {
            const QHash<QString, std::shared_ptr<IXNode>> nodes {
                {QStringLiteral("A"), a},          {QStringLiteral("A1"), a1},
                {QStringLiteral("A11"), a11},      {QStringLiteral("A111"), a111},
                {QStringLiteral("A2"), a2},        {QStringLiteral("B"), b},
                {QStringLiteral("P"), picture},    {QStringLiteral("C"), comment},
                {QStringLiteral("L"), connection}, {QStringLiteral("doc"), map.document}};
            return nodes.value(name);
        }
        // The way back from node to table name. The connection is recognised by its pointer, the
        // others by title, so the titles have to match the names in the table.
        QString nameOf(IXNode* node) const
        {
            if (node->isDocument()) return QStringLiteral("doc");
            return node == connection.get() ? QStringLiteral("L") : node->title();
        }
    };
    struct Case {
        const char* name;
        const char* layout;
        std::function<void(Map&, IXLayoutContext&)> change;
        const char* before;
        const char* after;  // null: the very same selection, no notice
    };
    // The returned function captures its argument by value, because it runs long after this helper
    // has returned.
    const auto level = [](int detail) { return [detail](Map&, IXLayoutContext& c) { c.setDetailLevel(detail); }; };
    const auto filter = [](const char* name) {
        return [name](Map& m, IXLayoutContext& c) {
            // The cast is unchecked, so the name has to be that of a branch. P, C, L or doc would
            // be treated as a branch they are not.
            c.setBranchFilter(std::static_pointer_cast<IXBranchNode>(m.named(QString::fromLatin1(name))));
        };
    };
    // With level 1, "B A11 A1 A111 A2" becomes "B A1 A2": the three in the middle all lead to A1,
    // which takes the place of the first of them. With the filter on A1, A111 and P stay, the
    // unplaced C goes, L goes because its end B is outside, and A2 goes with no substitute, as its
    // parent A is outside too. With the filter on A2 nothing of "A111 C" is left, so the document
    // is selected.
    const Case cases[] = {
        {"a hidden branch", "mindmap", level(1), "A111", "A1"},
        {"several under one ancestor", "mindmap", level(1), "B A11 A1 A111 A2", "B A1 A2"},
        {"a shown branch", "mindmap", level(2), "A1", nullptr},
        {"a mix with a floating comment", "mindmap", level(1), "C A111 P L A2", "C A1 P L A2"},
        {"all levels", "mindmap", level(0), "A111", nullptr},
        {"the filter's sub-tree", "mindmap", filter("A1"), "C A111 P L A2", "A111 P"},
        {"outside the filter only", "mindmap", filter("A2"), "A111 C", "doc"},
        {"a collapser, on the next turn", "mindmap",
         [](Map& m, IXLayoutContext& c) {
             // Only the settle that follows moves the selection: A1 gives way to A, B stays, and P
             // goes because it is placed by the hidden A1.
             m.a->setCollapsed(true, false);
             settle(&c);
         },
         "A1 B P", "A B"},
        {"the timeline", "timeline", level(1), "A111", nullptr},
        {"the timeline's filter", "timeline", filter("A11"), "A111 A2", "A111"},
        {"the outline", "outline", level(1), "A111 A2", "A1 A2"},
    };
    for (const Case& c : cases) {
        Map m;
        ContextHolder context(m.map, QString::fromLatin1(c.layout));
        context->addObserver(&m.map.controller);
        IXSelection::NodeList nodes;
        // The names are split at single spaces, and their order becomes the order of the
        // selection, which the expected result relies on.
        for (const QString& name : QString::fromLatin1(c.before).split(u' ')) nodes.append(m.named(name));
        const IXSelection before(nodes);
        // No settle comes between this and the change, so a level or a filter has to correct the
        // selection without waiting for a layout.
        context->setSelection(before);
        // Drops the notice of the selection just made, so the count below covers the change alone.
        m.map.controller.notices.clear();
        c.change(m, *context.context);
        QStringList after;
        for (const auto& node : context->selection().nodes()) after << m.nameOf(node.get());
        // A filter sends notices of its own, so only those of a finished selection are counted. A
        // correction has to arrive as one step, not one for each hidden node.
        const auto notices = m.map.controller.notices.filter(QStringLiteral("didSelect")).size();
        if (c.after) {
            EXPECT_EQ(after.join(u' '), QString::fromLatin1(c.after)) << c.name;
            EXPECT_EQ(notices, 1) << c.name;
        } else {
            EXPECT_TRUE(context->selection().isIdenticalTo(before)) << c.name << ": " << after.join(u' ').toStdString();
            EXPECT_EQ(notices, 0) << c.name;
        }
    }
}

}  // namespace
