// The tools that move things on the map, end to end through the application object,
// offscreen, on the small fixture map in its three map layouts: branch drags onto other
// branches and over the canvas, their undo, and the ways a drag is abandoned.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXReferenceOpening.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXConnectionTool.h"
#include "DocumentViews/IXDragBranchTool.h"
#include "DocumentViews/IXDragFloatingTool.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "IXMapToolsTestSupport.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "UtilityWidgets/UTToolbarItem.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <cmath>

namespace {

// Base for the drag tests: openIn builds a known tree, dragBranch plays a whole press, move and
// release, and the small readers turn model and style back into titles and offsets that can be
// compared. Each test calls openIn before anything else, because the helpers read the view, the
// layout context and the undo manager that it prepares.
class MoveToolsTest : public MapToolsTest {
protected:
    // Opens the fixture, with Second holding A, B and C, in the map layout (0 mind map,
    // 1 top-down, 2 left-right).
    void openIn(int layout)
    {
        // Second is the root at index 1, after Main. A, B and C are added from the callback handed
        // to open, and the undo stack is emptied further down, so they are part of the starting
        // state and not a step a test could undo.
        open([](IXDocumentNode& document) {
            auto second = std::static_pointer_cast<IXBranchNode>(document.rootBranches().at(1));
            addBranches(second, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        });
        // Changing the layout can bring another map view, so the view member is fetched again;
        // helpers that kept the earlier pointer would press on the wrong widget. An ASSERT here
        // returns from openIn only, not from the test that called it.
        if (layout != 0) {
            controller->setDocumentLayout(layout);
            settle();
            view = qobject_cast<IXMapView*>(controller->documentView());
            ASSERT_TRUE(view);
            view->setFocus();
        }
        // The fixture's roots share the canvas origin: Second goes below Main.
        context()
            ->styleForNode(branch(QStringLiteral("Second")).get())
            ->setValue(IXStyle::BranchParentOffset, PLPoint(0, -250));
        // The new offset has to reach the laid out cells before a test asks for points on them:
        // pending events run first, then any layout still due is forced.
        spin();
        context()->performLayoutIfNeeded();
        // Empties the undo stack so that the tests can count steps: one undo must restore this
        // state, and canUndo() must then be false.
        document->undoManager()->removeAllActions();
    }
    static void addBranches(const std::shared_ptr<IXBranchNode>& parent, const QStringList& titles)
    {
        // Index -1 appends, so the branches end up in the order of the list.
        for (const QString& title : titles) {
            auto branch = std::make_shared<IXBranchNode>();
            branch->setTitle(title);
            parent->insertBranch(branch, -1);
        }
    }
    // The cast is unchecked: the title has to name a branch node.
    std::shared_ptr<IXBranchNode> branchNamed(const QString& title) const
    {
        return std::static_pointer_cast<IXBranchNode>(branch(title));
    }
    QStringList childrenOf(const QString& title) const
    {
        QStringList titles;
        for (const auto& child : branchNamed(title)->branches()) titles << child->title();
        return titles;
    }
    QStringList roots() const
    {
        QStringList titles;
        for (const auto& root : node()->rootBranches()) titles << root->title();
        return titles;
    }
    // The offset is read through the current layout context, so it belongs to the map layout that
    // openIn chose.
    PLPoint offsetOf(const QString& title) const
    {
        return context()->styleForReading(branch(title).get())->value(IXStyle::BranchParentOffset);
    }
    // Presses on the branch, nudges it so that the press becomes a drag, moves to the point
    // (twice, the second after the layout has followed) and releases there.
    void dragBranch(const QString& title, QPoint to, const std::function<void()>& during = {})
    {
        // pointOn answers (-1, -1) when it finds no point on the branch; a press there would start
        // no drag, and later checks would fail for a misleading reason.
        const QPoint from = pointOn(branch(title).get());
        ASSERT_NE(from, QPoint(-1, -1));
        // The during callback runs while the button is still down, the last one ends the drag.
        // Here it releases at the final point; the tests of abandoned drags pass another ending to
        // the same helper.
        drag(from, {from + QPoint(6, 6), to, to}, during, [&](QPoint at) { release(at); });
        // Lets the drop finish and lays the map out again, so that the caller can read children,
        // offsets and boxes at once.
        spin();
        context()->performLayoutIfNeeded();
    }
    void select(const std::shared_ptr<IXNode>& node) { context()->setSelection(IXSelection::selectionWithNode(node)); }
    QStringList selectedTitles() const
    {
        QStringList titles;
        for (const auto& branch : context()->selection().allBranches()) titles << branch->title();
        return titles;
    }
    bool canUndo() const { return document->undoManager()->canUndo(); }
};

// Runs each TEST_P once per map layout; the parameter is the number handed to openIn.
class MoveToolsLayoutTest : public MoveToolsTest, public ::testing::WithParamInterface<int> { };

TEST_P(MoveToolsLayoutTest, ABranchDroppedOnAnotherBecomesItsLastChildAndUndoPutsItBack)
{
    openIn(GetParam());
    // Both selected branches move, and stay selected where they landed.
    context()->setSelection(
        IXSelection::selectionWithArray({branch(QStringLiteral("C")), branch(QStringLiteral("Sub"))}));
    // Must be captured during the drag: after the drop the highlights are cleared, as checked
    // further down.
    QStringList highlightedWhileDragging;
    // The press is on Sub alone, but Sub belongs to the selection, so C has to travel with it.
    dragBranch(QStringLiteral("Sub"), pointOn(branch(QStringLiteral("B")).get()),
               [&] { highlightedWhileDragging = highlighted(); });
    // Only the branch that would take the drop is lit, not the dragged ones.
    EXPECT_EQ(highlightedWhileDragging, QStringList({QStringLiteral("B")}));
    // C comes before Sub although Sub stands earlier in the tree: the moved branches follow the
    // order of the selection.
    EXPECT_EQ(childrenOf(QStringLiteral("B")), QStringList({QStringLiteral("C"), QStringLiteral("Sub")}));
    EXPECT_EQ(selectedTitles(), QStringList({QStringLiteral("C"), QStringLiteral("Sub")}));
    EXPECT_TRUE(childrenOf(QStringLiteral("Main")).isEmpty());
    EXPECT_TRUE(context()->highlights().isEmpty());
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
    // Undo is switched off while a drag is running, so a drop has to leave it on again, or later
    // edits could not be undone.
    EXPECT_TRUE(node()->isUndoEnabled());

    // One step.
    document->undoManager()->undo();
    context()->performLayoutIfNeeded();
    EXPECT_EQ(childrenOf(QStringLiteral("Main")), QStringList({QStringLiteral("Sub")}));
    EXPECT_EQ(childrenOf(QStringLiteral("Second")),
              QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Two branches from two different parents were moved, yet a single undo must have used up the
    // whole stack.
    EXPECT_FALSE(canUndo());
}

TEST_P(MoveToolsLayoutTest, ADropBesideABranchLandsAtThePlaceholdersIndex)
{
    openIn(GetParam());
    // Just past A's box on the side away from its parent's line: the layout's slot there.
    const QRect a = boxOf(branch(QStringLiteral("A")).get());
    // The layout is asked about this particular cell, the one to be dragged, so the answer is the
    // slot that Sub itself would get.
    IXBranchCell* sub = context()->cells().branchCellForNode(branch(QStringLiteral("Sub")).get());
    QPoint slot(-1, -1);
    int expectedIndex = -1;
    // Where the next sibling goes depends on the layout, below A in one and beside it in another.
    // So four points are tried, each 4 pixels outside one edge of A: below, right, above, left.
    // The first that the layout assigns to Second with an index is used.
    for (const QPoint candidate : {QPoint(a.center().x(), a.bottom() + 4), QPoint(a.right() + 4, a.center().y()),
                                   QPoint(a.center().x(), a.top() - 4), QPoint(a.left() - 4, a.center().y())}) {
        int index = -1;
        IXBranchCell* parent = context()->mouse().parentForBranchCell(sub, view->pointFromQt(candidate), &index);
        // An index of -1 names no slot between siblings, so such a point is passed over even when
        // the parent is right.
        if (parent && parent->node() == branch(QStringLiteral("Second")).get() && index >= 0) {
            slot = candidate;
            expectedIndex = index;
            break;
        }
    }
    ASSERT_NE(slot, QPoint(-1, -1)) << "no slot beside A";
    // The picture is taken during the drag, the only time the placeholder is on the map; the
    // parameter in its name keeps the three layouts apart.
    dragBranch(QStringLiteral("Sub"), slot, [&] { saveRender(QStringLiteral("drag-placeholder-%1").arg(GetParam())); });
    QStringList expected({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The expected order is built from the index the layout gave: 1 makes it A, Sub, B, C. Sub
    // comes from Main, so taking it out shifts no index within Second.
    expected.insert(expectedIndex, QStringLiteral("Sub"));
    EXPECT_EQ(childrenOf(QStringLiteral("Second")), expected);
    document->undoManager()->undo();
    EXPECT_EQ(childrenOf(QStringLiteral("Second")),
              QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_FALSE(canUndo());
}

TEST_P(MoveToolsLayoutTest, ARootDraggedOverTheCanvasMovesInOneUndoStep)
{
    openIn(GetParam());
    // Kept for two uses: the distance moved is measured from it, and undo has to bring back
    // exactly this value.
    const PLPoint before = offsetOf(QStringLiteral("Second"));
    const QPoint from = pointOn(branch(QStringLiteral("Second")).get());
    // The drop has to miss every branch, otherwise Second would become a child instead of moving
    // over the canvas.
    const QPoint to = emptyPoint();
    dragBranch(QStringLiteral("Second"), to);
    const PLPoint after = offsetOf(QStringLiteral("Second"));
    // The canvas is y-up, the view's Qt space y-down; the zoom is 1.
    EXPECT_NEAR(after.x - before.x, to.x() - from.x(), 1.0);
    // Hence the minus sign: a pointer that goes 40 pixels down raises Qt's y by 40 and must lower
    // the offset's y by 40. The tolerance of 1 leaves room for rounding to whole pixels.
    EXPECT_NEAR(after.y - before.y, -(to.y() - from.y()), 1.0);
    // Moving a root changes its offset only; it stays a root and keeps its place in the list.
    EXPECT_EQ(roots(), QStringList({QStringLiteral("Main"), QStringLiteral("Second")}));
    document->undoManager()->undo();
    EXPECT_EQ(offsetOf(QStringLiteral("Second")), before);
    EXPECT_FALSE(canUndo());
}

// Gives the runs readable endings, such as TopDown for 1. The parameter indexes the array
// directly, so a value added to the suite below needs a name here too, made of letters and digits
// and used once.
std::string layoutName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"MindMap", "TopDown", "LeftRight"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(MapLayouts, MoveToolsLayoutTest, ::testing::Values(0, 1, 2), layoutName);

TEST_F(MoveToolsTest, ABranchNeverGoesIntoItsOwnSubtree)
{
    openIn(0);
    // A root dragged over its own tree is placed on the canvas instead.
    const PLPoint before = offsetOf(QStringLiteral("Main"));
    // Starts with a dummy entry so that an empty list later proves two things: the callback ran,
    // and nothing was lit at that moment.
    QStringList highlightedWhileDragging {QStringLiteral("-")};
    dragBranch(QStringLiteral("Main"), pointOn(branch(QStringLiteral("Sub")).get()),
               [&] { highlightedWhileDragging = highlighted(); });
    EXPECT_TRUE(highlightedWhileDragging.isEmpty());
    EXPECT_EQ(roots(), QStringList({QStringLiteral("Main"), QStringLiteral("Second")}));
    EXPECT_EQ(childrenOf(QStringLiteral("Sub")), QStringList());
    // The drag was not simply ignored: Main has moved although the branch under the pointer could
    // not take it.
    EXPECT_NE(offsetOf(QStringLiteral("Main")), before);

    // A selected ancestor of the target stays; the other selected branches move.
    IXDragBranchTool::moveBranches(context(), {branchNamed(QStringLiteral("Second")), branchNamed(QStringLiteral("A"))},
                                   branchNamed(QStringLiteral("B")), -1, IXDragBranchTool::AmongSubbranches);
    // Second holds B, so moving it there would close a loop. It is left out, while A from the same
    // list still goes to the end of B.
    EXPECT_EQ(childrenOf(QStringLiteral("B")), QStringList({QStringLiteral("A")}));
    EXPECT_EQ(roots(), QStringList({QStringLiteral("Main"), QStringLiteral("Second")}));
}

TEST_F(MoveToolsTest, SelectedBranchesLandOneAfterAnotherWithTheSideOfThePlaceholder)
{
    openIn(0);
    const auto main = branchNamed(QStringLiteral("Main"));
    // Main now holds Sub, M1 and M2, which gives an index in the middle, at the end and at the
    // front a different result each.
    addBranches(main, {QStringLiteral("M1"), QStringLiteral("M2")});
    spin();
    // Adding M1 and M2 may have left undo steps of its own; without clearing them the undo in the
    // loop would not be sure to find only the move.
    document->undoManager()->removeAllActions();
    // Each case gives the index and placeholder for the move, then the children Main must have and
    // the layout type both moved branches must carry. At index 1, C lands at 1 and A at 2, so M1
    // is pushed to 3. C stays ahead of A, as in the list passed in, although Second holds them the
    // other way round.
    const struct {
        const char* name;
        int index;
        int placeholder;
        QStringList expected;
        int layoutType;
    } cases[] = {
        {"at index 1",
         1,
         IXDragBranchTool::AmongSubbranches,
         {QStringLiteral("Sub"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("M1"), QStringLiteral("M2")},
         0},
        {"appended, left of the root",
         -1,
         IXDragBranchTool::LeftOfRoot,
         {QStringLiteral("Sub"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("C"), QStringLiteral("A")},
         3},
        {"at the front, right of the root",
         0,
         IXDragBranchTool::RightOfRoot,
         {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("Sub"), QStringLiteral("M1"), QStringLiteral("M2")},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the move directly, without a drag, so that index and placeholder can be set freely
        // instead of depending on pointer positions.
        IXDragBranchTool::moveBranches(context(), {branchNamed(QStringLiteral("C")), branchNamed(QStringLiteral("A"))},
                                       main, c.index, c.placeholder);
        spin();
        EXPECT_EQ(childrenOf(QStringLiteral("Main")), c.expected);
        EXPECT_EQ(context()->styleForReading(branch(QStringLiteral("C")).get())->value(IXStyle::BranchLayoutType),
                  c.layoutType);
        EXPECT_EQ(context()->styleForReading(branch(QStringLiteral("A")).get())->value(IXStyle::BranchLayoutType),
                  c.layoutType);
        // Each case starts from the same tree, so the move is undone before the next one. The
        // check after it also shows that A and C return to their old places around B, not to the
        // end.
        document->undoManager()->undo();
        spin();
        EXPECT_EQ(childrenOf(QStringLiteral("Second")),
                  QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }
}

TEST_F(MoveToolsTest, AnAbandonedDragPutsTheBranchBackAndSwitchesUndoOn)
{
    openIn(0);
    // Each way ends the drag without a release. The rest of the loop is the same for all of them,
    // so a further way needs only an entry here.
    const struct {
        const char* name;
        std::function<void()> abandon;
    } ways[] = {
        {"Escape", [&] { QTest::keyClick(view, Qt::Key_Escape); }},
        {"the window is hidden", [&] { controller->documentWindow()->hide(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // An earlier round may have hidden the window, and the next drag needs it visible and the
        // view focused, not least for Escape to arrive.
        if (!controller->documentWindow()->isVisible()) controller->documentWindow()->show();
        view->setFocus();
        spin();
        const PLPoint before = offsetOf(QStringLiteral("Second"));
        const QPoint from = pointOn(branch(QStringLiteral("Second")).get());
        bool movedWhileDragging = false;
        bool undoOffWhileDragging = false;
        // The branch follows the pointer during the drag, with undo switched off. The two flags
        // record this while it is happening, so that the checks afterwards prove a real move was
        // taken back and not that none took place.
        drag(
            from, {from + QPoint(6, 6), emptyPoint(), emptyPoint()},
            [&] {
                movedWhileDragging = offsetOf(QStringLiteral("Second")) != before;
                undoOffWhileDragging = !node()->isUndoEnabled();
            },
            [&](QPoint) { way.abandon(); });
        spin();
        EXPECT_TRUE(movedWhileDragging);
        EXPECT_TRUE(undoOffWhileDragging);
        EXPECT_EQ(offsetOf(QStringLiteral("Second")), before);
        EXPECT_TRUE(node()->isUndoEnabled());
        // The temporary moves must leave nothing on the undo stack, since for the user nothing has
        // changed.
        EXPECT_FALSE(canUndo());
        EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
        EXPECT_TRUE(context()->highlights().isEmpty());
        // The button comes up only now, after the drag has ended. This late release must not be
        // taken for a drop, so the offset is checked again.
        release(emptyPoint());
        EXPECT_EQ(offsetOf(QStringLiteral("Second")), before);
    }

    // The window closing (its changes dropped) under the drag leaves the model sound.
    if (!controller->documentWindow()->isVisible()) controller->documentWindow()->show();
    view->setFocus();
    spin();
    // Closing the window removes the document, so context() and offsetOf cannot be relied on
    // afterwards. The model, the branch and the style sheet are taken beforehand and examined
    // directly.
    const std::shared_ptr<IXDocumentNode> model = node();
    const auto second = branch(QStringLiteral("Second"));
    // openIn(0) chose the mind map, so this is the sheet in which the drag changes the offset.
    const auto sheet = model->layoutForName(IXLayoutMindMapName)->styleSheet();
    const PLPoint before = sheet->styleForReading(second.get())->value(IXStyle::BranchParentOffset);
    const QPoint from = pointOn(second.get());
    // Closing with changes asks a question, so the answer has to be in place before the drag
    // begins.
    dialogs.alertAnswers = {2};  // Don't Save
    drag(from, {from + QPoint(6, 6), emptyPoint(), emptyPoint()}, {},
         [&](QPoint) { controller->documentWindow()->close(); });
    spin();
    EXPECT_TRUE(IXDocumentController::shared().documents().isEmpty());
    // The rollback must have happened even though the window went away under the drag: undo is on
    // again and the offset is the old one.
    EXPECT_TRUE(model->isUndoEnabled());
    EXPECT_EQ(sheet->styleForReading(second.get())->value(IXStyle::BranchParentOffset), before);
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
}

TEST_F(MoveToolsTest, AFloatingTextDroppedOnABranchIsAttachedWhereItWasAndUndoDetachesIt)
{
    openIn(0);
    const auto note = comment();
    const auto second = branch(QStringLiteral("Second"));
    ASSERT_EQ(note->floatingTargetNode(), nullptr);
    const PLPoint before = context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset);
    // A cell's bounds are in its own coordinates. Converted to those of the map, they can be
    // compared with the place after the drop, when the text hangs on another node.
    const PLRect placeBefore = context()->coordinates().convertRectFromCell(
        context()->cells().cellForNode(note.get())->bounds(), context()->cells().cellForNode(note.get()));
    // Relative to Second's box now, the text keeps its place of before the drag.
    const PLPoint relative = IXDragFloatingTool::convertOffset(context(), before, nullptr,
                                                               context()->cells().branchCellForNode(second.get()));
    // The stored offset is rounded down to whole numbers, so 12.7 becomes 12 and -12.3 becomes
    // -13. The text can therefore shift by less than 1 on each axis, which is the tolerance used
    // for its place below.
    const PLPoint expected(std::floor(relative.x), std::floor(relative.y));

    const QPoint from = pointOn(note.get());
    const QPoint onSecond = pointOn(second.get());
    QStringList highlightedOver;
    drag(
        from, {from + QPoint(6, 6), onSecond, onSecond}, [&] { highlightedOver = highlighted(); },
        [&](QPoint at) { release(at); });
    spin();
    context()->performLayoutIfNeeded();
    EXPECT_EQ(highlightedOver, QStringList({QStringLiteral("Second")}));
    // Over a branch the drop only attaches the text; it does not stay under the pointer but
    // returns to its former place.
    EXPECT_EQ(note->floatingTargetNode(), second);
    EXPECT_EQ(context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset), expected);
    const PLRect placeAfter = context()->coordinates().convertRectFromCell(
        context()->cells().cellForNode(note.get())->bounds(), context()->cells().cellForNode(note.get()));
    EXPECT_NEAR(placeAfter.origin.x, placeBefore.origin.x, 1.0);
    EXPECT_NEAR(placeAfter.origin.y, placeBefore.origin.y, 1.0);
    EXPECT_TRUE(node()->isUndoEnabled());
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);

    // Attachment and offset were changed together, so one undo has to restore both.
    document->undoManager()->undo();
    EXPECT_EQ(note->floatingTargetNode(), nullptr);
    EXPECT_EQ(context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset), before);
    EXPECT_FALSE(canUndo());
}

TEST_F(MoveToolsTest, WithShiftAFloatingTextPassesOverBranchesWithoutAttaching)
{
    openIn(0);
    const auto note = comment();
    const PLPoint before = context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset);
    const QPoint from = pointOn(note.get());
    const QPoint onSecond = pointOn(branch(QStringLiteral("Second")).get());
    // As above, the dummy entry tells an empty highlight list from a callback that never ran.
    QStringList highlightedOver {QStringLiteral("-")};
    // Shift is held from the press to the end: it is passed to the drag for its moves and sent
    // again with the release, since release() takes only a point.
    drag(
        from, {from + QPoint(6, 6), onSecond, onSecond}, [&] { highlightedOver = highlighted(); },
        [&](QPoint at) { QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, at); }, Qt::ShiftModifier);
    spin();
    EXPECT_TRUE(highlightedOver.isEmpty());
    EXPECT_EQ(note->floatingTargetNode(), nullptr);
    const PLPoint after = context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset);
    // Without a target the text does stay under the pointer, so its offset changes by the full
    // distance from press to release, with y turned round.
    EXPECT_NEAR(after.x - before.x, onSecond.x() - from.x(), 1.0);
    EXPECT_NEAR(after.y - before.y, -(onSecond.y() - from.y()), 1.0);
}

TEST_F(MoveToolsTest, AFloatingTextDraggedOverTheCanvasFollowsThePointer)
{
    openIn(0);
    const auto note = comment();
    const PLPoint before = context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset);
    const QPoint from = pointOn(note.get());
    const QPoint to = emptyPoint();
    // One move to the point is enough here, as no highlight is examined on the way.
    drag(from, {from + QPoint(6, 6), to}, {}, [&](QPoint at) { release(at); });
    spin();
    const PLPoint after = context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset);
    EXPECT_NEAR(after.x - before.x, to.x() - from.x(), 1.0);
    EXPECT_NEAR(after.y - before.y, -(to.y() - from.y()), 1.0);
    EXPECT_EQ(note->floatingTargetNode(), nullptr);
    // The offset is the only thing that changed, and one undo must bring back the exact value.
    document->undoManager()->undo();
    EXPECT_EQ(context()->styleForReading(note.get())->value(IXStyle::FloatingTargetOffset), before);
    EXPECT_FALSE(canUndo());
}

// The connection tool watches what the window receives: clicks go to the window, at a point
// of the map view.
class ConnectionToolTest : public MoveToolsTest {
protected:
    // The point is given in the map view's coordinates and has to be translated to the window's,
    // because the event is sent to the window and not to the view.
    void clickInWindow(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(controller->documentWindow()->windowHandle(), Qt::LeftButton, modifiers,
                          view->mapTo(controller->documentWindow(), at));
    }
};

// Starts the tool through the shared manager with an empty event, so no start branch comes from a
// click. The result is null if the manager gives back no connection tool, which the callers check
// first.
IXConnectionTool* startConnecting(IXLayoutContext* context)
{
    return qobject_cast<IXConnectionTool*>(
        IXToolManager::sharedManager()->activateToolNamed(IXToolNames::Connection, context, IXToolEvent()));
}

TEST_F(ConnectionToolTest, AConnectionDrawnBetweenTwoBranchesIsSavedAndReopened)
{
    openIn(0);
    ASSERT_TRUE(startConnecting(context()));
    clickInWindow(pointOn(branch(QStringLiteral("Sub")).get()));
    // The first click only chooses the start; nothing is connected yet.
    EXPECT_EQ(highlighted(), QStringList({QStringLiteral("Sub")}));
    // Over a target, the start and the target are lit.
    QTest::mouseMove(controller->documentWindow()->windowHandle(),
                     view->mapTo(controller->documentWindow(), pointOn(branch(QStringLiteral("Second")).get())));
    EXPECT_EQ(highlighted(), QStringList({QStringLiteral("Second"), QStringLiteral("Sub")}));
    saveRender(QStringLiteral("connection-highlights"));
    // Empty canvas keeps the tool waiting with the start lit.
    clickInWindow(emptyPoint());
    // The click on empty canvas also takes the light off Second, which the pointer had just been
    // over.
    EXPECT_EQ(highlighted(), QStringList({QStringLiteral("Sub")}));
    ASSERT_TRUE(qobject_cast<IXConnectionTool*>(IXToolManager::sharedManager()->currentTool()));
    clickInWindow(pointOn(branch(QStringLiteral("Second")).get()));
    spin();
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
    EXPECT_TRUE(context()->highlights().isEmpty());
    // A connection is kept by the branch it starts from and points to its target; its title is
    // taken from the target's.
    const auto& made = branchNamed(QStringLiteral("Sub"))->connections();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.front()->targetNode(), branch(QStringLiteral("Second")));
    EXPECT_EQ(made.front()->title(), QStringLiteral("Second"));
    EXPECT_EQ(context()->selection().nodes().value(0), made.front());

    ASSERT_TRUE(document->saveDocument());
    // The path is copied before the document is removed, as it is needed to open the file again.
    const QString path = document->fileName();
    IXDocumentController::shared().removeDocument(document);
    PLError error;
    // The document member is replaced by the reopened one, and the checks that follow look up both
    // branches anew.
    document = IXDocumentController::shared().openDocument(path, false, &error);
    ASSERT_TRUE(document) << error.failureReason().toStdString();
    const auto& reopened = branchNamed(QStringLiteral("Sub"))->connections();
    ASSERT_EQ(reopened.size(), 1);
    // Node identity is compared, not just the title: the saved reference must have been resolved
    // to the Second of the reopened map.
    EXPECT_EQ(reopened.front()->targetNode(), branch(QStringLiteral("Second")));
}

TEST_F(ConnectionToolTest, TheConnectionCommandStartsAndStopsTheTool)
{
    openIn(0);
    select(branch(QStringLiteral("Sub")));
    // The command is sent without target or sender, so the application has to find who handles it,
    // both while no tool runs and while the tool itself is active.
    auto send = [] {
        IXApplication::instance()->sendAction(IXCommands::MakeBranchConnection.toByteArray(), nullptr, nullptr);
    };
    send();
    spin();
    EXPECT_TRUE(qobject_cast<IXConnectionTool*>(IXToolManager::sharedManager()->currentTool()));
    // The same command works as a switch: sent a second time, it ends the waiting tool without a
    // click or Escape.
    send();
    spin();
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
}

TEST_F(ConnectionToolTest, AStartRemovedWhileTheToolWaitsIsNeverConnected)
{
    openIn(0);
    ASSERT_TRUE(startConnecting(context()));
    // This shared pointer keeps the branch alive after its removal from Main, so its connections
    // can still be examined at the end.
    const auto sub = branchNamed(QStringLiteral("Sub"));
    clickInWindow(pointOn(sub.get()));
    auto* tool = qobject_cast<IXConnectionTool*>(IXToolManager::sharedManager()->currentTool());
    ASSERT_TRUE(tool);
    ASSERT_EQ(tool->startBranch(), sub);
    // Takes the start away behind the tool's back. The layout is then brought up to date, so that
    // the next click meets a map without Sub.
    branchNamed(QStringLiteral("Main"))->removeBranch(sub);
    spin();
    context()->performLayoutIfNeeded();
    // The click that would have been the target chooses a start again.
    clickInWindow(pointOn(branch(QStringLiteral("Second")).get()));
    EXPECT_TRUE(sub->connections().isEmpty());
    EXPECT_TRUE(branchNamed(QStringLiteral("Second"))->connections().isEmpty());
    // It is still the same tool, not a new one: it dropped the lost start and took Second in its
    // place.
    ASSERT_EQ(IXToolManager::sharedManager()->currentTool(), tool);
    EXPECT_EQ(tool->startBranch(), branch(QStringLiteral("Second")));
    // Escape ends the tool and clears what it lit.
    QTest::keyClick(view, Qt::Key_Escape);
    spin();
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
    EXPECT_TRUE(context()->highlights().isEmpty());
}

TEST_F(ConnectionToolTest, AltAtTheSecondClickStartsTheNextConnection)
{
    openIn(0);
    ASSERT_TRUE(startConnecting(context()));
    clickInWindow(pointOn(branch(QStringLiteral("A")).get()));
    // Alt belongs to the click on the target: A is connected to B, and instead of ending, the
    // manager has a connection tool ready again.
    clickInWindow(pointOn(branch(QStringLiteral("B")).get()), Qt::AltModifier);
    spin();
    EXPECT_EQ(branchNamed(QStringLiteral("A"))->connections().size(), 1);
    auto* next = qobject_cast<IXConnectionTool*>(IXToolManager::sharedManager()->currentTool());
    ASSERT_TRUE(next);
    // The next connection starts empty: B, the last target, does not become the start by itself
    // and has to be clicked.
    EXPECT_EQ(next->startBranch(), nullptr);
    clickInWindow(pointOn(branch(QStringLiteral("B")).get()));
    clickInWindow(pointOn(branch(QStringLiteral("C")).get()));
    spin();
    ASSERT_EQ(branchNamed(QStringLiteral("B"))->connections().size(), 1);
    EXPECT_EQ(branchNamed(QStringLiteral("B"))->connections().front()->targetNode(), branch(QStringLiteral("C")));
    // The second target was clicked without Alt, so this time the tool ends.
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
}

}  // namespace

namespace {

// A second document's window beside the fixture's, for connections between documents.
class CrossDocumentConnectionTest : public ConnectionToolTest {
protected:
    // With saved set, a copy of the fixture is opened under another name, so the document has a
    // file; otherwise a new one is made that has none. The tests rest on this difference.
    void openOther(bool saved)
    {
        PLError error;
        other = saved ? IXDocumentController::shared().openDocument(
                    copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("other.ixd")), true, &error)
                      : IXAppController::sharedController().newEmptyDocument();
        ASSERT_TRUE(other) << error.localizedDescription().toStdString();
        // The window opens with a delay, so the wait has to be longer than that before controller
        // and view are fetched.
        spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
        otherController = dynamic_cast<IXWindowController*>(other->windowControllers().front());
        otherView = qobject_cast<IXMapView*>(otherController->documentView());
        ASSERT_TRUE(otherView);
        // As in the fixture's window, Second goes below Main.
        const auto& roots = other->documentNode()->rootBranches();
        // A new document may hold just one root; then there is no second one to move out of the
        // way.
        if (roots.size() > 1)
            otherView->layoutContext()
                ->styleForNode(roots.at(1).get())
                ->setValue(IXStyle::BranchParentOffset, PLPoint(0, -250));
        spin();
        otherView->layoutContext()->performLayoutIfNeeded();
    }
    std::shared_ptr<IXBranchNode> otherRoot() const
    {
        return std::static_pointer_cast<IXBranchNode>(other->documentNode()->rootBranches().front());
    }
    // Moves over the other map (which takes the tool there) and clicks its first root.
    void clickOtherRoot()
    {
        // The point is found in steps: the cell's bounds are converted to map coordinates, then to
        // Qt's in the view, and the centre of that box is translated to the other window.
        IXLayoutContext* layout = otherView->layoutContext();
        IXLayoutCell* cell = layout->cells().branchCellForNode(otherRoot().get());
        ASSERT_TRUE(cell);
        const QPoint at
            = otherView->rectToQt(layout->coordinates().convertRectFromCell(cell->bounds(), cell)).center().toPoint();
        QWindow* window = otherController->documentWindow()->windowHandle();
        const QPoint inWindow = otherView->mapTo(otherController->documentWindow(), at);
        QTest::mouseMove(window, inWindow);
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
        spin();
    }

    // Stands in for the application's services and records the alerts, so that the tests can read
    // them and no dialog waits for an answer.
    FakeApplicationServices services;
    IXDocument* other = nullptr;
    IXWindowController* otherController = nullptr;
    IXMapView* otherView = nullptr;
};

TEST_F(CrossDocumentConnectionTest, ATargetInAnUnsavedDocumentIsRefusedWithAnAlert)
{
    openIn(0);
    openOther(false);
    ASSERT_TRUE(startConnecting(context()));
    clickInWindow(pointOn(branch(QStringLiteral("Sub")).get()));
    clickOtherRoot();
    // Exactly one alert: the refusal must not be repeated, neither by the move over the other map
    // nor by the click.
    ASSERT_EQ(services.alerts.size(), 1);
    // The recorded text holds the alert's title, a bar, and then the message.
    EXPECT_TRUE(services.alerts.front().startsWith(QStringLiteral("The Connection Cannot Be Made|")));
    EXPECT_TRUE(services.alerts.front().contains(QStringLiteral("never been saved")));
    EXPECT_TRUE(branchNamed(QStringLiteral("Sub"))->connections().isEmpty());
    // A refusal ends the tool as a finished connection does, and the light on Sub in the first
    // window goes out too.
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), nullptr);
    EXPECT_TRUE(context()->highlights().isEmpty());
}

TEST_F(CrossDocumentConnectionTest, ATargetInASavedDocumentIsConnectedWithItsFile)
{
    openIn(0);
    openOther(true);
    ASSERT_TRUE(startConnecting(context()));
    clickInWindow(pointOn(branch(QStringLiteral("Sub")).get()));
    clickOtherRoot();
    EXPECT_TRUE(services.alerts.isEmpty());
    const auto& made = branchNamed(QStringLiteral("Sub"))->connections();
    ASSERT_EQ(made.size(), 1);
    // Seen as a connection node, it also gives access to its link and to what it opens.
    const auto connection = std::static_pointer_cast<IXConnectionNode>(made.front());
    EXPECT_EQ(connection->title(), otherRoot()->title());
    ASSERT_TRUE(connection->relatedLink());
    EXPECT_EQ(connection->relatedLink()->subtype(), IXReferenceNode::SubtypeFile);
    // The link names the other document's file, which is why a target document needs one.
    EXPECT_EQ(connection->relatedLink()->targetValue().text(), other->fileName());
    const IXReferenceOpening opening = connection->referenceToOpen();
    // The link is of the file kind, yet opening the connection leads to the branch inside that
    // document, not merely to the file.
    EXPECT_EQ(opening.kind, IXReferenceOpening::Kind::BranchInDocument);
    EXPECT_EQ(context()->selection().nodes().value(0), connection);
}

TEST_F(ConnectionToolTest, ThePointerShowsTheConnectionPicturesAndTheToolbarItemFollowsTheTool)
{
    openIn(0);
    // A missing picture would otherwise show up only as a wrong cursor later on.
    for (const QString& name :
         {IXConnectionTool::CursorName, IXConnectionTool::StartCursorName, IXConnectionTool::TargetCursorName})
        EXPECT_FALSE(PLNamedImages::imageNamed(name).isNull()) << name.toStdString();
    // Two items with different commands: the tool must check the one for its own command and leave
    // the other unchecked.
    UTToolbarItem item(QStringLiteral("connect"));
    IXActionItem::setAction(&item, IXCommands::MakeBranchConnection.toByteArray());
    UTToolbarItem otherItem(QStringLiteral("other"));
    IXActionItem::setAction(&otherItem, IXCommands::AddBranch.toByteArray());

    IXConnectionTool* tool = startConnecting(context());
    ASSERT_TRUE(tool);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().hotSpot(), QPoint(16, 16));
    // The cache key tells pixmaps apart without comparing their pixels. The keys are only tested
    // for being different, first between the general picture and the one over a possible start,
    // then between that and the one over a target.
    const qint64 general = view->cursor().pixmap().cacheKey();
    QTest::mouseMove(controller->documentWindow()->windowHandle(),
                     view->mapTo(controller->documentWindow(), pointOn(branch(QStringLiteral("Sub")).get())));
    const qint64 start = view->cursor().pixmap().cacheKey();
    EXPECT_NE(start, general);
    clickInWindow(pointOn(branch(QStringLiteral("Sub")).get()));
    QTest::mouseMove(controller->documentWindow()->windowHandle(),
                     view->mapTo(controller->documentWindow(), pointOn(branch(QStringLiteral("Second")).get())));
    EXPECT_NE(view->cursor().pixmap().cacheKey(), start) << "the target's picture";

    EXPECT_TRUE(tool->validateToolbarItem(&item));
    EXPECT_TRUE(item.isChecked());
    // The other command stays enabled while the tool runs; only its check mark differs.
    EXPECT_TRUE(tool->validateToolbarItem(&otherItem));
    EXPECT_FALSE(otherItem.isChecked());
    QTest::keyClick(view, Qt::Key_Escape);
    tool->validateToolbarItem(&item);
    EXPECT_FALSE(item.isChecked());
    // Ending the tool must also give the view its ordinary pointer back.
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
