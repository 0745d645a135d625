/*
 * Turns a mouse press on a floating cell into a selection change or a drag, and decides whether an
 * attached floating cell shows. The press handler blocks for a short wait to tell a click from a
 * drag, so what it uses afterwards must survive the map changing in between.
 */
#include "MapLayout/IXFloatingCells.h"

#include "DocumentModel/IXNode.h"
#include "DocumentModel/IXToolManaging.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/System/PLMouseEvent.h"

bool IXFloatingCells::trackMouseDown(IXLayoutCell* cell, const PLMouseEvent& event)
{
    IXLayoutContext* context = cell->context();
    IXNode* node = cell->node();
    if (!context || !node) return false;
    if (event.hasModifier(PLMouseEvent::Control) || event.hasModifier(PLMouseEvent::Option) ||
        event.hasModifier(PLMouseEvent::Command))
        return false;
    // A shared reference keeps the node alive through the wait and is what the selection and the
    // drag tool receive.
    const std::shared_ptr<IXNode> object = node->shared_from_this();
    if (event.hasModifier(PLMouseEvent::Shift)) {
        const IXSelection& selection = context->selection();
        // With nothing selected there is nothing to toggle, so the selection starts with this
        // node.
        context->setSelection(selection.isEmpty() ? IXSelection::selectionWithNode(object)
                                                  : selection.selectionByTriggeringNode(object));
        return true;
    }
    const std::uint32_t mask =
        PLMouseEvent::maskForType(PLMouseEvent::LeftMouseUp) | PLMouseEvent::maskForType(PLMouseEvent::LeftMouseDragged);
    // The wait runs a nested event loop, in which the map may be rebuilt or its window closed:
    // a cell dropped meanwhile (kept alive here) has no context any more and leaves the press.
    const std::shared_ptr<IXLayoutCell> kept = cell->shared_from_this();
    // Stays empty on a timeout or without a view, and the press then goes on as a held one.
    std::optional<PLMouseEvent> next;
    if (IXLayoutView* view = context->view()) next = view->nextEventMatchingMask(mask, ClickWait);
    // The press still counts as handled here, so the caller does no further work on a cell that
    // has left its context.
    if (cell->context() != context) return true;
    if (next && next->type() == PLMouseEvent::LeftMouseUp) {
        // With several nodes selected, a click on one of them does not return here but narrows the
        // selection to that node.
        if (cell->isSelected() && context->selection().count() == 1) return false;
        context->setSelection(IXSelection::selectionWithNode(object));
        return true;
    }
    // A cell already selected keeps the whole selection when the drag starts. The tool gets the
    // original press, not the drag event that ended the wait.
    if (!cell->isSelected()) context->setSelection(IXSelection::selectionWithNode(object));
    if (IXToolManaging* tools = IXToolManaging::sharedManager())
        tools->activateToolNamed(IXToolNames::DragFloating, object, context, &event);
    return true;
}

bool IXFloatingCells::isTargetVisible(IXLayoutCell* cell)
{
    IXNode* node = cell->node();
    if (!node || !node->isFloating() || !cell->context()) return true;
    std::shared_ptr<IXNode> target = node->floatingTargetNode();
    if (!target) return true;
    IXBranchCell* branchCell = cell->context()->cells().branchCellForNode(target.get());
    // A target that has no cell in the layout counts as hidden, whereas a floating node without a
    // target shows.
    return branchCell && branchCell->isVisible();
}
