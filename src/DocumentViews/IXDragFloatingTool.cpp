/*
 * Drags the selected floating objects by changing their target and offset live, then replaying the
 * result as a recorded change. startWithEvent saves the start target and offset of each object in
 * a DragContext and passes it to perform() for each mouse event. perform() either attaches the
 * objects to the branch under the pointer or lets them follow it on their own targets. At the end
 * complete() keeps the result and putBack() undoes it; complete() itself calls putBack() first, so
 * that recording starts from the original state.
 */
#include "DocumentViews/IXDragFloatingTool.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXTrackingLoop.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLAssert.h"

#include <QPointer>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

QWidget* widgetOf(IXLayoutContext* context)
{
    return context ? dynamic_cast<QWidget*>(context->view()) : nullptr;
}

PLPoint floored(PLPoint point)
{
    return PLPoint(std::floor(point.x), std::floor(point.y));
}

// A node that is not an IXReferenceNode is left unchanged.
void setTarget(IXNode& node, const std::shared_ptr<IXNode>& target)
{
    if (auto* reference = dynamic_cast<IXReferenceNode*>(&node)) reference->setFloatingTargetNode(target);
}

// Undo off on the document node while it lives.
class UndoOffScope {
public:
    // The document is not owned and has to outlive the scope; with null the scope does nothing.
    explicit UndoOffScope(IXDocumentNode* document)
        : m_document(document)
    {
        if (m_document) m_document->disableUndo();
    }
    ~UndoOffScope()
    {
        if (m_document) m_document->enableUndo();
    }
    UndoOffScope(const UndoOffScope&) = delete;
    UndoOffScope& operator=(const UndoOffScope&) = delete;

private:
    IXDocumentNode* m_document;
};

}  // namespace

// State of one gesture. The items keep their start values unchanged throughout, since both the
// live offsets and putBack() are worked out from them.
struct IXDragFloatingTool::DragContext {
    struct Item {
        std::shared_ptr<IXNode> node;
        // Null for an object that had no target when the drag began.
        std::shared_ptr<IXNode> startTarget;
        PLPoint startOffset;
    };
    std::vector<Item> items;
    // The branch under the pointer at the latest event, or null; highlightedTarget follows it
    // inside perform(), and the difference between the two shows that the pointer has entered or
    // left a branch.
    std::shared_ptr<IXNode> targetNode;
    std::shared_ptr<IXNode> highlightedTarget;
    PLPoint startPoint;
    PLPoint currentPoint;
};

IXDragFloatingTool::IXDragFloatingTool(IXToolManager* manager)
    : IXTool(manager)
{
}

IXDragFloatingTool::~IXDragFloatingTool()
{
    // The object must have been let go, by releaseEditedObject() or discardTool(), before the tool
    // is destroyed.
    PL_ASSERT_PARAM(!m_object, "!_cell");
}

std::shared_ptr<IXNode> IXDragFloatingTool::editedObject() const
{
    return m_object;
}

void IXDragFloatingTool::setEditedObject(const std::shared_ptr<IXNode>& object)
{
    PL_ASSERT_PARAM(object, "obj");
    PL_ASSERT_PARAM(!m_object, "!_cell");
    m_object = object;
}

void IXDragFloatingTool::releaseEditedObject()
{
    m_object.reset();
}

bool IXDragFloatingTool::activateTool()
{
    IXLayoutContext* layout = context();
    if (!m_object || !layout || !layout->view()) return false;
    if (QWidget* widget = widgetOf(layout)) widget->setCursor(Qt::OpenHandCursor);
    return IXTool::activateTool();
}

void IXDragFloatingTool::discardTool()
{
    if (IXLayoutView* view = context() ? context()->view() : nullptr) view->setCursor(PLCursor::Arrow);
    m_object.reset();
    IXTool::discardTool();
}

// Keeps the canvas position while changing the reference cell. With offset (10, 0), a from centre
// of (100, 50) and a to centre of (300, 50), the result is (-190, 0): both describe the point
// (110, 50).
PLPoint IXDragFloatingTool::convertOffset(IXLayoutContext* context, PLPoint offset, IXLayoutCell* from,
                                          IXLayoutCell* to)
{
    // The context is used only when there is a cell, so two missing cells return the offset
    // unchanged.
    auto centre = [context](IXLayoutCell* cell) {
        if (!cell) return PLPoint(0, 0);
        IXLayoutCoordinates& coordinates = context->coordinates();
        const PLRect bounds = cell->bounds();
        return coordinates.convertPointToCell(
            coordinates.convertPointFromCell(PLPoint(bounds.midX(), bounds.midY()), cell), nullptr);
    };
    const PLPoint a = centre(from);
    const PLPoint b = centre(to);
    return PLPoint(offset.x + a.x - b.x, offset.y + a.y - b.y);
}

void IXDragFloatingTool::startWithEvent(const IXToolEvent& event)
{
    IXLayoutContext* layout = context();
    const PLMouseEvent* down = event.mouseEvent();
    IXLayoutCell* startCell = layout && m_object ? layout->cells().cellForNode(m_object.get()) : nullptr;
    if (!down || down->type() != PLMouseEvent::LeftMouseDown || !startCell || !startCell->parent()
        || !widgetOf(layout)) {
        discardTool();
        return;
    }

    DragContext drag;
    IXSelection::NodeList taken;
    IXSelection::NodeList floating = layout->selection().allFloatingPictures();
    floating.append(layout->selection().allFloatingComments());
    for (const auto& node : floating) {
        IXLayoutCell* cell = layout->cells().cellForNode(node.get());
        // An object without a cell in this layout is left out of both the drag and the new
        // selection.
        if (!cell) continue;
        drag.items.push_back({node, node->floatingTargetNode(),
                              layout->styleForReading(node.get())->value(IXStyle::FloatingTargetOffset)});
        taken.append(node);
    }
    layout->setSelection(IXSelection::selectionWithArray(taken));
    // Canvas coordinates keep the distance right when the view autoscrolls under the pointer.
    drag.startPoint = drag.currentPoint = layout->coordinates().convertPointToCell(down->locationInView(), nullptr);

    // The nested loop can run code that deletes this tool, so self is tested before members are
    // used again.
    const QPointer<IXDragFloatingTool> self(this);
    bool dropped = false;
    {
        IXTrackingLoop loop(widgetOf(layout));
        loop.suspendCanvasAutosize(layout);
        layout->setHighlights(IXSelection());
        for (;;) {
            const PLMouseEvent next = loop.nextEvent();
            if (!self || context() != layout || next.type() == PLMouseEvent::TrackingCancelled) break;
            const PLPoint p = next.locationInView();
            // Shift counts as pointing at no branch, which sends perform() down the path where
            // objects stay on their own targets.
            IXBranchCell* target
                = next.hasModifier(PLMouseEvent::Shift) ? nullptr : layout->mouse().branchCellAtPoint(p);
            drag.targetNode = target && target->node() ? target->node()->shared_from_this() : nullptr;
            drag.currentPoint = layout->coordinates().convertPointToCell(p, nullptr);
            // Runs for the release as well, before it is tested, so complete() finds the state
            // that belongs to the point of release.
            perform(drag);
            if (next.type() == PLMouseEvent::LeftMouseUp) {
                dropped = true;
                break;
            }
            if (IXLayoutView* view = layout->view()) view->autoscroll(next);
        }
    }
    if (!self) return;
    if (context() != layout) {
        // The map went away: the objects keep where they were before the drag.
        putBack(drag);
        return;
    }
    if (dropped)
        complete(drag);
    else
        putBack(drag);
    layout->setHighlights(IXSelection());
    discardTool();
}

void IXDragFloatingTool::perform(DragContext& drag)
{
    IXLayoutContext* layout = context();
    // Cursor and highlight change only when the pointer enters or leaves a branch. While it stays
    // on the same one, or on none, neither case applies.
    if (!drag.targetNode && drag.highlightedTarget) {
        if (QWidget* widget = widgetOf(layout)) widget->setCursor(Qt::OpenHandCursor);
        layout->setHighlights(IXSelection());
        drag.highlightedTarget.reset();
    } else if (drag.targetNode && drag.targetNode != drag.highlightedTarget) {
        if (IXLayoutView* view = layout->view()) view->setCursor(PLCursor::PointingHand);
        layout->setHighlights(IXSelection::selectionWithNode(drag.targetNode));
        drag.highlightedTarget = drag.targetNode;
    }
    // Undo is off for this one call and not for the whole gesture, so it is on again while the
    // loop waits for the next event.
    UndoOffScope undoOff(layout->documentNode());
    IXBranchCell* targetCell
        = drag.highlightedTarget ? layout->cells().branchCellForNode(drag.highlightedTarget.get()) : nullptr;
    for (DragContext::Item& item : drag.items) {
        // An object taken out of the document during the drag is skipped here, as in putBack() and
        // complete().
        if (!item.node->documentNode()) continue;
        std::optional<PLPoint> offset;
        if (drag.highlightedTarget) {
            if (item.node->floatingTargetNode() == drag.highlightedTarget) continue;
            setTarget(*item.node, drag.highlightedTarget);
            IXBranchCell* startCell
                = item.startTarget ? layout->cells().branchCellForNode(item.startTarget.get()) : nullptr;
            // Converted from the start offset and start target, not the current ones, so passing
            // over several branches does not add up rounding.
            offset = floored(convertOffset(layout, item.startOffset, startCell, targetCell));
        } else {
            // The object's own target comes back before the offset is set, because startOffset is
            // relative to that target.
            if (item.node->floatingTargetNode() != item.startTarget) setTarget(*item.node, item.startTarget);
            // With a start offset of (5, 5) and the pointer moved by (20, -8), the object gets
            // (25, -3).
            offset = floored(PLPoint(item.startOffset.x + drag.currentPoint.x - drag.startPoint.x,
                                     item.startOffset.y + drag.currentPoint.y - drag.startPoint.y));
        }
        if (offset) layout->styleForNode(item.node.get())->setValue(IXStyle::FloatingTargetOffset, *offset);
    }
}

void IXDragFloatingTool::putBack(DragContext& drag)
{
    // The document is taken from the objects because the context may already be gone. If none is
    // in a document it stays null, and the loop below then skips them all.
    IXDocumentNode* document = nullptr;
    for (const DragContext::Item& item : drag.items)
        if (item.node->documentNode()) document = item.node->documentNode();
    UndoOffScope undoOff(document);
    IXLayoutContext* layout = context();
    for (const DragContext::Item& item : drag.items) {
        if (!item.node->documentNode()) continue;
        if (item.node->floatingTargetNode() != item.startTarget) setTarget(*item.node, item.startTarget);
        // Without a context there is no style to reach, so just the target is restored.
        if (layout) layout->styleForNode(item.node.get())->setValue(IXStyle::FloatingTargetOffset, item.startOffset);
    }
}

// Reads the final values, returns to the start with undo off, then applies the finals with undo
// on. An object dragged from offset (5, 5) to (25, -3) is thus recorded as that one change.
void IXDragFloatingTool::complete(DragContext& drag)
{
    IXLayoutContext* layout = context();
    struct Final {
        std::shared_ptr<IXNode> target;
        PLPoint offset;
    };
    // Has one entry for each item, including those no longer in the document, so that the index i
    // below matches both lists.
    std::vector<Final> finals;
    for (const DragContext::Item& item : drag.items)
        finals.push_back({item.node->floatingTargetNode(),
                          layout->styleForReading(item.node.get())->value(IXStyle::FloatingTargetOffset)});
    // This has to come after the finals are read, as it overwrites them; its undo scope ends on
    // return, so the writes that follow are recorded.
    putBack(drag);
    for (std::size_t i = 0; i < drag.items.size(); ++i) {
        const DragContext::Item& item = drag.items[i];
        if (!item.node->documentNode()) continue;
        // An object that ends on its start target has just its offset written.
        if (item.node->floatingTargetNode() != finals[i].target) setTarget(*item.node, finals[i].target);
        layout->styleForNode(item.node.get())->setValue(IXStyle::FloatingTargetOffset, finals[i].offset);
    }
}
