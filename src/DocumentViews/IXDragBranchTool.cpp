/*
 * Runs a branch drag as one blocking call: startWithEvent reads mouse events from a nested
 * tracking loop until the button comes up or the gesture is lost. Each event either finds a
 * candidate parent, which is highlighted and given a ghost slot, or shifts the branch's own offset
 * live. Undo stays off meanwhile, and the start offset is put back before it returns, so that
 * recording starts from the original state. A drop on a parent then goes through moveBranches,
 * which changes the model first and the layout styles after it. The tool holds its branch from
 * setEditedObject until it is released or discarded.
 */
#include "DocumentViews/IXDragBranchTool.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXTrackingLoop.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLAssert.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {

// Null comes back without a context and also when the view is not a widget; startWithEvent refuses
// the drag in both cases.
QWidget* widgetOf(IXLayoutContext* context)
{
    return context ? dynamic_cast<QWidget*>(context->view()) : nullptr;
}

// Undo off on the document node for as long as it lives, or until switched back on early.
class UndoOff {
public:
    // The document is held by a shared pointer, so it is still there for the matching enableUndo()
    // even if its other owners let go during the drag.
    explicit UndoOff(IXDocumentNode* document)
        : m_document(document ? std::static_pointer_cast<IXDocumentNode>(document->shared_from_this()) : nullptr)
    {
        if (m_document) m_document->disableUndo();
    }
    ~UndoOff() { restore(); }
    UndoOff(const UndoOff&) = delete;
    UndoOff& operator=(const UndoOff&) = delete;
    void restore()
    {
        // The pointer is emptied before undo is enabled, so the destructor does nothing after an
        // early restore() and each disable is matched by one enable.
        if (auto document = std::exchange(m_document, nullptr)) document->enableUndo();
    }

private:
    std::shared_ptr<IXDocumentNode> m_document;
};

// The ghost slot shown on the group of the candidate parent.
class GhostSlot {
public:
    explicit GhostSlot(IXLayoutContext* context)
        : m_context(context)
    {
    }
    ~GhostSlot() { clear(); }
    GhostSlot(const GhostSlot&) = delete;
    GhostSlot& operator=(const GhostSlot&) = delete;

    // Any earlier slot goes first, and m_parent is set only once a group has taken the new one, so
    // clear() has nothing to take back when the parent has no group cell.
    void show(IXNode* parent, int type, int index)
    {
        clear();
        IXBranchGroupCell* group = m_context ? m_context->cells().branchGroupCellForNode(parent) : nullptr;
        if (!group) return;
        group->setPlaceholderType(type, index);
        // The node is kept rather than its group cell; clear() looks the cell up again, so a cell
        // replaced in between is not reached through an old pointer.
        m_parent = parent->shared_from_this();
        redisplay();
    }
    void clear()
    {
        const std::shared_ptr<IXNode> parent = std::exchange(m_parent, nullptr);
        if (!parent || !m_context) return;
        if (IXBranchGroupCell* group = m_context->cells().branchGroupCellForNode(parent.get()))
            group->setPlaceholderType(IXDragBranchTool::NoPlaceholder, -1);
        redisplay();
    }
    // After this, clear() and the destructor just let the node go and touch neither cells nor
    // view. It has to be called before the slot is destroyed if the context may be gone.
    void forgetContext() { m_context = nullptr; }

private:
    void redisplay()
    {
        if (IXLayoutView* view = m_context ? m_context->view() : nullptr) view->setNeedsDisplay();
    }

    IXLayoutContext* m_context;
    std::shared_ptr<IXNode> m_parent;
};

// Rounds towards negative infinity, so -2.5 becomes -3 and not -2.
PLPoint floored(PLPoint point)
{
    return PLPoint(std::floor(point.x), std::floor(point.y));
}

}  // namespace

IXDragBranchTool::IXDragBranchTool(IXToolManager* manager)
    : IXTool(manager)
{
}

IXDragBranchTool::~IXDragBranchTool()
{
    // The branch must have been let go, by releaseEditedObject() or discardTool(), before the tool
    // is destroyed.
    PL_ASSERT_PARAM(!m_branch, "!_cell");
}

std::shared_ptr<IXNode> IXDragBranchTool::editedObject() const
{
    return m_branch;
}

void IXDragBranchTool::setEditedObject(const std::shared_ptr<IXNode>& object)
{
    // The static cast below relies on this check.
    PL_ASSERT_PARAM(object && object->isBranch(), "obj");
    PL_ASSERT_PARAM(!m_branch, "!_cell");
    m_branch = std::static_pointer_cast<IXBranchNode>(object);
}

void IXDragBranchTool::releaseEditedObject()
{
    m_branch.reset();
}

bool IXDragBranchTool::activateTool()
{
    IXLayoutContext* layout = context();
    // The check comes before the cursor and the base class, so a refusal changes neither.
    if (!m_branch || !layout || !layout->view()) return false;
    if (QWidget* widget = widgetOf(layout)) widget->setCursor(Qt::OpenHandCursor);
    return IXTool::activateTool();
}

void IXDragBranchTool::discardTool()
{
    if (IXLayoutView* view = context() ? context()->view() : nullptr) view->setCursor(PLCursor::Arrow);
    m_branch.reset();
    IXTool::discardTool();
}

// The two numberings cross: LeftOfRoot is 2 but gives 3, RightOfRoot is 3 but gives 2. A
// placeholder can therefore not be stored as a layout type directly.
int IXDragBranchTool::layoutTypeForPlaceholder(int placeholder)
{
    if (placeholder == LeftOfRoot) return 3;
    if (placeholder == RightOfRoot) return 2;
    return 0;
}

void IXDragBranchTool::startWithEvent(const IXToolEvent& event)
{
    IXLayoutContext* layout = context();
    const PLMouseEvent* down = event.mouseEvent();
    // A reference of its own keeps the branch usable through the nested loop, even if m_branch is
    // reset meanwhile.
    const std::shared_ptr<IXBranchNode> branch = m_branch;
    IXBranchCell* startCell = layout && branch ? layout->cells().branchCellForNode(branch.get()) : nullptr;
    if (!down || down->type() != PLMouseEvent::LeftMouseDown || !startCell || !startCell->parent()
        || !widgetOf(layout)) {
        discardTool();
        return;
    }

    // Only branches move; the dragged one among them.
    QList<std::shared_ptr<IXBranchNode>> selected = layout->selection().allBranches();
    // With A and B selected, dragging A moves both, while dragging an unselected C makes C the
    // whole selection.
    if (!selected.contains(branch)) selected = {branch};
    IXSelection::NodeList nodes(selected.begin(), selected.end());
    layout->setSelection(IXSelection::selectionWithArray(nodes));

    const bool movesFreely
        = branch->level() == 1 && layout->styleForReading(branch.get())->value(IXStyle::DocumentLayoutCustom);
    // A branch that is not placeable keeps its offset while no parent is under the pointer, and
    // releasing it there changes nothing.
    const bool placeable = branch->level() == 0 || movesFreely;
    IXLayoutCoordinates& coordinates = layout->coordinates();
    // Measured on the canvas rather than in the view, so that autoscrolling during the drag does
    // not distort the distance moved.
    const PLPoint startPoint = coordinates.convertPointToCell(down->locationInView(), nullptr);
    const PLPoint startOffset = layout->styleForReading(branch.get())->value(IXStyle::BranchParentOffset);

    std::shared_ptr<IXBranchNode> target;
    int dropIndex = -1;
    int placeholderType = AmongSubbranches;
    bool dropped = false;
    // Set once the branch has followed the pointer, so that its place can be put back.
    std::shared_ptr<IXStyleNode> movedStyle;

    // The nested loop can run code that deletes this tool, so self is tested before a member is
    // used after each wait.
    const QPointer<IXDragBranchTool> self(this);
    // Declared outside the loop's block because undo must stay off until the start offset has been
    // put back below; the destructor covers an early exit.
    UndoOff undoOff(layout->documentNode());
    {
        GhostSlot placeholder(layout);
        IXTrackingLoop loop(widgetOf(layout));
        loop.suspendCanvasAutosize(layout);
        layout->setHighlights(IXSelection());
        bool first = true;
        for (;;) {
            const PLMouseEvent next = loop.nextEvent();
            // self is tested first because context() is itself a member call. dropped stays false,
            // so the code after the loop takes the abandoned path.
            if (!self || context() != layout) {
                // The context went away under the gesture: nothing of it is left to show.
                placeholder.forgetContext();
                target.reset();
                break;
            }
            if (next.type() == PLMouseEvent::TrackingCancelled) {
                target.reset();
                break;
            }
            const bool isUp = next.type() == PLMouseEvent::LeftMouseUp;
            // A release as the very first event is a plain click: the loop ends with dropped still
            // false and nothing moves.
            if (isUp && first) break;
            first = false;
            const PLPoint p = next.locationInView();

            IXBranchCell* cell = layout->cells().branchCellForNode(branch.get());
            int index = -1;
            IXBranchCell* candidate = nullptr;
            // Shift skips the search for a parent, so a freely placed branch can be put down where
            // a parent would otherwise catch it.
            if (cell && !(movesFreely && next.hasModifier(PLMouseEvent::Shift)))
                candidate = layout->mouse().parentForBranchCell(cell, p, &index);
            // Slot and target are worked out afresh for each event, so a parent the pointer has
            // left can't receive the drop.
            placeholder.clear();
            target.reset();
            if (candidate && candidate->node() && candidate->node()->isBranch()) {
                auto candidateNode = std::static_pointer_cast<IXBranchNode>(candidate->node()->shared_from_this());
                // A root branch never goes into its own tree.
                if (!(branch->level() == 0 && candidateNode->rootBranch() == branch->rootBranch())) {
                    target = candidateNode;
                    placeholderType = AmongSubbranches;
                    IXBranchGroupCell* group = layout->cells().branchGroupCellForNode(target.get());
                    if (group && group->layoutType() == 1) {
                        // The sign of x within the group picks the side: -12 gives LeftOfRoot,
                        // while 0 and above give RightOfRoot.
                        placeholderType = coordinates.convertPointToCell(p, group).x < 0 ? LeftOfRoot : RightOfRoot;
                        const auto& children = target->branches();
                        // When the first child is laid out on the left (3), a drop on the right
                        // goes to index 0, ahead of it, whatever index the search returned.
                        if (placeholderType == RightOfRoot && !children.isEmpty()
                            && layout->styleForReading(children.front().get())->value(IXStyle::BranchLayoutType) == 3)
                            index = 0;
                    }
                    dropIndex = index;
                    placeholder.show(target.get(), placeholderType, dropIndex);
                }
            }

            if (target) {
                layout->setHighlights(IXSelection::selectionWithNode(target));
                // While a ghost slot is shown the branch itself waits at its starting place.
                if (movedStyle) movedStyle->setValue(IXStyle::BranchParentOffset, startOffset);
            } else {
                layout->setHighlights(IXSelection());
                if (placeable) {
                    // The writable style is fetched on the first free move, so a null movedStyle
                    // means there is no offset to put back.
                    if (!movedStyle) movedStyle = layout->styleForNode(branch.get());
                    const PLPoint current = coordinates.convertPointToCell(p, nullptr);
                    // Computed from the start each time, so flooring does not add up. With offset
                    // (10, 20) and the pointer going from (100, 100) to (130.5, 90), the sum
                    // (40.5, 10) is stored as (40, 10).
                    movedStyle->setValue(IXStyle::BranchParentOffset,
                                         floored(PLPoint(startOffset.x + current.x - startPoint.x,
                                                         startOffset.y + current.y - startPoint.y)));
                }
            }
            // Tested after the target and offset are updated, so the drop uses the point of
            // release and not that of the previous move.
            if (isUp) {
                dropped = true;
                break;
            }
            if (IXLayoutView* view = layout->view()) view->autoscroll(next);
        }
        // The placeholder goes, and autosizing comes back, before anything is recorded.
    }

    if (!dropped) {
        // Abandoned: the branch goes back to where it was, and nothing is recorded.
        if (movedStyle) movedStyle->setValue(IXStyle::BranchParentOffset, startOffset);
        undoOff.restore();
    } else if (movedStyle && !target) {
        // The start offset is written back while undo is still off, then the final one with undo
        // on, so the recorded change runs from start to end without the steps between.
        const PLPoint finalOffset = movedStyle->value(IXStyle::BranchParentOffset);
        movedStyle->setValue(IXStyle::BranchParentOffset, startOffset);
        undoOff.restore();
        movedStyle->setValue(IXStyle::BranchParentOffset, finalOffset);
    } else {
        if (movedStyle) movedStyle->setValue(IXStyle::BranchParentOffset, startOffset);
        undoOff.restore();
    }
    // The steps above use locals only and so work even if the tool is gone; what follows needs its
    // members and the same context.
    if (!self || context() != layout) return;
    layout->setHighlights(IXSelection());
    if (dropped && target && target != branch)
        moveBranches(layout, layout->selection().allBranches(), target, dropIndex, placeholderType);
    discardTool();
}

void IXDragBranchTool::moveBranches(IXLayoutContext* context, const QList<std::shared_ptr<IXBranchNode>>& branches,
                                    const std::shared_ptr<IXBranchNode>& parent, int index, int placeholder)
{
    if (!parent) return;
    QList<std::shared_ptr<IXBranchNode>> kept;
    // Moving the parent or one of its ancestors would put a branch inside its own subtree. The
    // list is complete before the first move, so later changes of parent do not affect the choice.
    for (const auto& branch : branches)
        if (branch && branch != parent && !parent->isSubbranchOf(branch.get())) kept.append(branch);
    for (const auto& branch : kept) {
        if (branch->parentBranch() == parent.get()) {
            parent->moveBranchAtIndex(int(parent->branches().indexOf(branch)), index);
        } else {
            // The list's shared pointer keeps the branch alive between leaving its old parent or
            // the document's roots and joining the new one.
            if (IXBranchNode* oldParent = branch->parentBranch())
                oldParent->removeBranch(branch);
            else if (IXDocumentNode* document = branch->documentNode())
                document->removeRootBranch(branch);
            parent->insertBranch(branch, index);
        }
        // Keeps the given order: for three branches and index 2 the calls get 2, 3 and 4. A
        // negative index stays as it is, so each branch is appended after the one before.
        if (index >= 0) ++index;
    }
    // Without a context the model change stands, and styles and selection are left alone.
    if (!context) return;
    const int layoutType = layoutTypeForPlaceholder(placeholder);
    for (const auto& branch : kept) {
        const std::shared_ptr<IXStyleNode> style = context->styleForNode(branch.get());
        style->setValue(IXStyle::BranchParentOffset, PLPoint(0, 0));
        // A drop among subbranches writes 0 here, which replaces a side the branch had before.
        style->setValue(IXStyle::BranchLayoutType, layoutType);
    }
    // Leaving their old parents dropped them from the selection: what was dragged stays selected.
    if (!kept.isEmpty())
        context->setSelection(IXSelection::selectionWithArray(IXSelection::NodeList(kept.begin(), kept.end())));
}
