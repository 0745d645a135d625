// The mouse on a branch box: hovering its indicators, clicks, double clicks, held presses
// and drags.

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXToolManaging.h"
#include "DocumentModel/IXWindowControlling.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXQuickViewControlling.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/System/PLMouseEvent.h"
#include "Platform/Core/PLRunLoop.h"

#include <chrono>

namespace {

// Bounds each wait in trackMouse for a release or a drag; a press that gets neither in that time
// counts as held and starts a drag.
constexpr double ClickWait = 0.5;
constexpr std::chrono::milliseconds HoverDelay(200);
constexpr std::uint32_t UpOrDragMask =
    PLMouseEvent::maskForType(PLMouseEvent::LeftMouseUp) | PLMouseEvent::maskForType(PLMouseEvent::LeftMouseDragged);

void startTool(IXToolName name, const std::shared_ptr<IXNode>& object, IXLayoutContext* context, const PLMouseEvent* event)
{
    if (IXToolManaging* tools = IXToolManaging::sharedManager())
        tools->activateToolNamed(name, object, context, event);
}

// The cell's frame lies in its owner's space, so the point must already be converted to the
// owner's coordinates. A null cell yields false, which lets callers pass indicators the branch may
// not have.
bool contains(IXLayoutCell* cell, PLPoint pointInOwner, IXLayoutCell* owner)
{
    return cell && cell->frame().containsPoint(pointInOwner) && owner;
}

} // namespace

// The flags are read into posted before being cleared, as they alone tell whether the run loop has
// anything to cancel.
void IXBranchCell::cleanupDelayedShows()
{
    // Only a posted show is pending: invalidating a large map asks every branch cell.
    const bool posted = showAttachmentPosted() || showCommentPosted();
    showAttachmentPosted() = false;
    showCommentPosted() = false;
    if (posted) PLRunLoop::cancel(this);
}

void IXBranchCell::mouseExited(const PLMouseEvent&)
{
    cleanupDelayedShows();
}

void IXBranchCell::mouseMoved(const PLMouseEvent& event)
{
    IXLayoutContext* context = this->context();
    if (!context) return;
    const PLPoint p = context->coordinates().convertPointToCell(event.locationInView(), this);
    // A weak link: the opening must not outlive the cell.
    const std::weak_ptr<IXLayoutCell> weak = weak_from_this();
    // The flag is tested first, so further moves over the same indicator don't restart the delay.
    // Entering the attachments at 0 ms and moving again at 150 ms still opens them at about 200
    // ms; crossing to the comment at 150 ms cancels that and opens the comment at about 350 ms.
    auto post = [&](bool& posted, void (IXBranchCell::*show)(const PLMouseEvent&), const char* key) {
        if (posted) return;
        // Must come before the flag is set, because it clears both flags.
        cleanupDelayedShows();
        posted = true;
        // The event is captured by copy, since the caller's reference need not last until the
        // delay has passed.
        PLRunLoop::perform(this, key, [weak, show, event] {
            if (auto cell = std::static_pointer_cast<IXBranchCell>(weak.lock())) (cell.get()->*show)(event);
        }, HoverDelay);
    };
    if (contains(attachmentsCell(), p, this)) {
        post(showAttachmentPosted(), &IXBranchCell::showAttachments, "showAttachments");
    } else if (contains(commentCell(), p, this)) {
        post(showCommentPosted(), &IXBranchCell::showComment, "showComment");
    } else {
        cleanupDelayedShows();
    }
}

void IXBranchCell::showAttachments(const PLMouseEvent& event)
{
    // Clears the flag so that a later hover can post again, and, when a click gets here first,
    // cancels the waiting hover so the tool isn't started a second time.
    cleanupDelayedShows();
    if (node()) startTool(IXToolNames::Attachments, node()->shared_from_this(), context(), &event);
}

void IXBranchCell::showComment(const PLMouseEvent& event)
{
    cleanupDelayedShows();
    IXBranchNode* branch = branchNode();
    if (branch && branch->comment()) startTool(IXToolNames::YellowNote, branch->comment(), context(), &event);
}

void IXBranchCell::showOutline(const PLMouseEvent& event)
{
    cleanupDelayedShows();
    if (node()) startTool(IXToolNames::InplaceOutline, node()->shared_from_this(), context(), &event);
}

void IXBranchCell::startTitleEditing(const PLMouseEvent* event)
{
    IXLayoutContext* context = this->context();
    if (!context || !node()) return;
    // Holds the branch across the selection change, which comes before the tool starts so that
    // editing begins with just this branch selected.
    const std::shared_ptr<IXNode> branch = node()->shared_from_this();
    context->setSelection(IXSelection::selectionWithNode(branch));
    startTool(IXToolNames::BranchTitle, branch, context, event);
}

// Returns true when the press is dealt with here and false to leave it to the caller. Double
// clicks and modifiers are settled at once; a plain press first waits to learn whether it is a
// click or a drag, and only a click goes on to the indicators and the title.
bool IXBranchCell::trackMouse(const PLMouseEvent& event)
{
    IXLayoutContext* context = this->context();
    if (event.type() != PLMouseEvent::LeftMouseDown || !context || !node()) return false;
    // The handlers below may rebuild the map; keep the cell and its branch.
    const std::shared_ptr<IXLayoutCell> self = shared_from_this();
    const std::shared_ptr<IXNode> branch = node()->shared_from_this();
    const PLPoint p = context->coordinates().convertPointToCell(event.locationInView(), this);

    // Tested before the modifiers, so a double click with Control, Option or Command also adds a
    // sub-branch, as does a Shift double click away from the picture.
    if (event.clickCount() >= 2) {
        IXPictureCell* picture = pictureCell();
        auto* pictureNode = picture ? dynamic_cast<IXPictureNode*>(picture->node()) : nullptr;
        if (event.hasModifier(PLMouseEvent::Shift) && contains(picture, p, this) && pictureNode &&
            !pictureNode->image().isNull()) {
            if (IXQuickViewControlling* viewer = IXQuickViewControlling::sharedController()) {
                // A picture that refers to a file is shown from its path, any other from the image
                // held in the node.
                if (pictureNode->targetLocation() == IXReferenceNode::LocationFile)
                    viewer->showWithPath(pictureNode->targetValue().text());
                else
                    viewer->showWithImage(pictureNode->image());
            }
            return true;
        }
        if (IXToolManaging* tools = IXToolManaging::sharedManager()) tools->discardCurrentTool();
        if (IXWindowControlling* controller = context->controller()) controller->addSubbranch();
        return true;
    }
    if (event.hasModifier(PLMouseEvent::Control) || event.hasModifier(PLMouseEvent::Option) ||
        event.hasModifier(PLMouseEvent::Command))
        return false;
    // Returns before the wait, so a Shift press never turns into a branch drag. An empty selection
    // starts with this branch; otherwise the new selection is derived from the current one.
    if (event.hasModifier(PLMouseEvent::Shift)) {
        const IXSelection& selection = context->selection();
        context->setSelection(selection.isEmpty() ? IXSelection::selectionWithNode(branch)
                                                  : selection.selectionByTriggeringNode(branch));
        return true;
    }

    // The wait runs a nested event loop, in which the map may be rebuilt (this box dropped) or
    // its window closed (the context invalidated and freed): a box that was dropped meanwhile
    // has no context any more and leaves the press alone.
    bool dropped = false;
    auto waitForClick = [&] {
        IXLayoutView* view = context->view();
        std::optional<PLMouseEvent> next = view ? view->nextEventMatchingMask(UpOrDragMask, ClickWait) : std::nullopt;
        // The old context pointer is only compared, not dereferenced, since it may be dangling by
        // now; self keeps this cell alive for the call.
        dropped = this->context() != context;
        return next;
    };
    auto drag = [&] {
        // A branch already selected keeps the selection as it is, so dragging one of several
        // selected branches doesn't reduce the selection to that one.
        if (!isSelected()) context->setSelection(IXSelection::selectionWithNode(branch));
        startTool(IXToolNames::DragBranch, branch, context, &event);
        return true;
    };
    const std::optional<PLMouseEvent> next = waitForClick();
    // Reports the press as handled without touching context or branch any further.
    if (dropped) return true;
    if (!next || next->type() == PLMouseEvent::LeftMouseDragged) return drag();

    // Read before the selection changes: the title test below needs the state before this click.
    // The first click on an unselected branch thus only selects it, and a later one on the title
    // can edit it.
    const bool wasSelected = isSelected();
    if (!wasSelected) context->setSelection(IXSelection::selectionWithNode(branch));
    if (contains(attachmentsCell(), p, this)) {
        showAttachments(event);
        return true;
    }
    if (contains(commentCell(), p, this)) {
        showComment(event);
        return true;
    }
    if (contains(outlineCell(), p, this)) {
        showOutline(event);
        return true;
    }
    if (wasSelected && contains(titleCell(), p, this)) {
        // The release still waits in the queue and answers at once; after a drag the click
        // only selects.
        const std::optional<PLMouseEvent> again = waitForClick();
        if (dropped) return true;
        // The mask lets through releases and drags only, so just a drag falls through to the plain
        // selection below.
        if (!again || again->type() == PLMouseEvent::LeftMouseUp) {
            startTitleEditing(&event);
            return true;
        }
    }
    // Reduces a selection of several branches to the one clicked.
    context->setSelection(IXSelection::selectionWithNode(branch));
    return true;
}
