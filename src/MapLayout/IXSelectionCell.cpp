/*
 * Draws the selection of one node and turns a mouse-down on its knobs or handles into a resize or
 * a change of a connection. Layout finds the target cell, picks the mode from its type and sizes
 * this cell around it; drawing, hit areas and drags all rely on that result, so they need a layout
 * first and do nothing while no target is set. A drag runs its own event loop inside trackMouse.
 * Because each step of a drag can lay out the map anew and replace cells, the loops hold shared
 * pointers and look the target up again by its node.
 */
#include "MapLayout/IXSelectionCell.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXConnectionCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXSelectionCell_Resizing.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLStrokeOutlines.h"
#include "Platform/System/PLMouseEvent.h"
#include "Platform/System/PLMouseTracking.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The tracking loops wait for these two event types alone; the press that starts a drag has
// already been delivered to trackMouse.
constexpr std::uint32_t DragOrUpMask =
    PLMouseEvent::maskForType(PLMouseEvent::LeftMouseDragged) | PLMouseEvent::maskForType(PLMouseEvent::LeftMouseUp);
// The outline runs this far outside the target; the cell reaches as far again for the knobs.
constexpr float OutlineMargin = 4;
// layout() adds this margin around the target and resizeWithKnob() takes it off again before
// sending a frame. Both must use the same value, or the target would change size at the first drag
// event.
constexpr float SelectionMargin = 8;
// A resized side stays within these lengths (of the selection rectangle).
constexpr float MinimumSide = 20;
// The frame sent to the target is 16 units smaller than the selection rectangle, so its resized
// side stays between 4 and 984.
constexpr float MaximumSide = 1000;

PLColor strongColor()
{
    return PLColor::system(PLColor::System::AlternateSelectedControl);
}

// The cell that shows the node: a branch group's box stands for the group; a hidden cell
// counts as none.
IXLayoutCell* targetCellForNode(IXLayoutContext* context, IXNode* node)
{
    // A null result leaves the selection cell without a target, in ModeNone, and ends a lookup
    // made during a drag.
    if (!context || !node) return nullptr;
    IXLayoutCell* cell = context->cells().cellForNode(node);
    // The node's cell may be the whole group with its children; taking the box keeps the outline
    // and the resizing on the branch itself.
    if (auto* group = dynamic_cast<IXBranchGroupCell*>(cell)) cell = group->branchCell();
    return cell && cell->isVisible() ? cell : nullptr;
}

// Puts undo and canvas autosizing back however a drag ends.
struct DragScope {
    // Held as a raw pointer and used in the destructor, so the context must outlive the scope.
    IXLayoutContext* context;
    // Null when the drag leaves undo alone; enableUndo() then has nothing to do.
    IXDocumentNode* document;
    // True only between disableUndo() and the matching enableUndo(), which keeps the two calls
    // paired.
    bool undoOff = false;

    DragScope(IXLayoutContext* context, bool switchUndoOff)
        : context(context), document(switchUndoOff ? context->documentNode() : nullptr)
    {
        context->disableCanvasAutosize();
        if (document) {
            document->disableUndo();
            undoOff = true;
        }
    }
    // A second call does nothing. resizeWithKnob() calls this early to record its final change,
    // and the destructor calls it again.
    void enableUndo()
    {
        if (!undoOff) return;
        undoOff = false;
        document->enableUndo();
    }
    // Runs on early returns too, so a target that disappears in the middle of a drag leaves
    // neither undo nor autosizing switched off.
    ~DragScope()
    {
        enableUndo();
        context->enableCanvasAutosize();
        if (IXLayoutView* view = context->view()) view->setCursor(PLCursor::Arrow);
    }
};

} // namespace

IXSelectionCell::~IXSelectionCell() = default;

// Knobs 2 and 7 sit in the middle of the left and right edges, so branches without a picture and
// texts can only change their width. A connection gets none here because its four handles are
// drawn and hit separately.
std::vector<int> IXSelectionCell::knobs() const
{
    switch (m_mode) {
    case ModeBranchWithPicture:
    case ModePicture:
        return {1, 2, 3, 4, 5, 6, 7, 8};
    case ModeBranch:
    case ModeText:
        return {2, 7};
    default:
        return {};
    }
}

// The numbers run down three columns: 1 to 3 at min x, 4 and 5 at mid x, 6 to 8 at max x. For knob
// 7, x is maxX and neither y test matches, so y stays at midY.
PLPoint IXSelectionCell::knobPoint(const PLRect& rect, int knob)
{
    const float x = knob <= 3 ? rect.minX() : knob <= 5 ? rect.midX() : rect.maxX();
    float y = rect.midY();
    if (knob == 1 || knob == 4 || knob == 6) y = rect.minY();
    if (knob == 3 || knob == 5 || knob == 8) y = rect.maxY();
    return PLPoint(x, y);
}

PLRect IXSelectionCell::knobRectAtPoint(PLPoint point)
{
    // With a pixel 2 units wide the square is 16 units a side; with one of 0.5 units it is held at
    // 8. The drawn knob is 6 of the same steps wide, which leaves one step of extra grab area on
    // each side.
    const float u = std::max(1.0f, currentPixelSize().width);
    return PLRect(point.x - 4 * u, point.y - 4 * u, 8 * u, 8 * u);
}

PLRect IXSelectionCell::outlineRect()
{
    return bounds().insetBy(OutlineMargin, OutlineMargin);
}

// --- Layout ---

void IXSelectionCell::invalidateLayout()
{
    // The target pointer is not owned and may dangle once cells are rebuilt, so it is dropped at
    // once. Until the next layout, draw() and trackMouse() see no target and return.
    m_mode = ModeNone;
    m_cell = nullptr;
    IXLayoutCell::invalidateLayout();
}

// Finds the target, then derives the mode and the frame from it. A target at (10, 20) of 100 by 30
// gives the frame (2, 12, 116, 46), and the outline, inset by 4, then runs 4 units outside the
// target.
void IXSelectionCell::layout()
{
    m_cell = targetCellForNode(context(), node());
    m_mode = ModeNone;
    if (auto* branch = dynamic_cast<IXBranchCell*>(m_cell)) {
        auto* branchNode = dynamic_cast<IXBranchNode*>(branch->node());
        m_mode = branchNode && branchNode->picture() ? ModeBranchWithPicture : ModeBranch;
    } else if (dynamic_cast<IXPictureCell*>(m_cell)) {
        m_mode = ModePicture;
    } else if (dynamic_cast<IXTextCell*>(m_cell)) {
        m_mode = ModeText;
    } else if (dynamic_cast<IXConnectionCell*>(m_cell)) {
        m_mode = ModeConnection;
    }
    PLRect frame;
    if (m_mode != ModeNone) {
        PLRect r = m_cell->bounds();
        if (m_mode == ModeConnection) {
            if (const auto points = static_cast<IXConnectionCell*>(m_cell)->points()) {
                // Handles can lie beyond the connection's own bounds. Each is added as a small
                // rectangle at its point, so that the frame takes it in.
                for (PLPoint p : *points) r = r.united(PLRect(p.x, p.y, 4, 4));
            }
        }
        // The target and this cell can have different parents, so the rectangle goes through
        // canvas space into the space of this cell's parent.
        r = m_cell->convertRectToCell(r, nullptr);
        if (parent()) r = parent()->convertRectFromCell(r, nullptr);
        frame = r.integral().insetBy(-SelectionMargin, -SelectionMargin);
    }
    // The bounds start at zero, so positions within this cell don't depend on where the target
    // stands. The transform is invalidated only when something has changed.
    const PLRect bounds(PLPoint(), frame.size);
    if (frame != m_frame || bounds != m_bounds) {
        m_frame = frame;
        m_bounds = bounds;
        invalidateTransform();
    }
}

// --- Drawing ---

void IXSelectionCell::draw(PLGraphicsContext& graphics)
{
    if (!m_cell) return;
    m_focused = true;
    if (m_mode == ModeConnection) {
        drawConnectionSelection(graphics, static_cast<IXConnectionCell*>(m_cell));
        return;
    }
    // The outline comes first so that the knobs cover its dashes.
    const PLRect r = outlineRect();
    drawSelectionInRect(graphics, r, false);
    drawKnobsInRect(graphics, r);
}

void IXSelectionCell::drawSelectionInRect(PLGraphicsContext& graphics, const PLRect& rect, bool highlight)
{
    // Half a unit in, so that the dashes cover whole pixels.
    PLBezierPath path = PLBezierPath::bezierPathWithRect(rect.offsetBy(0.5f, 0.5f));
    // The fill goes under the dashes, and the full colour is set again afterwards because the fill
    // leaves a translucent one behind. draw() passes false and gets the dashes alone.
    if (highlight) {
        graphics.setColor(strongColor().withAlpha(0.3f));
        graphics.fillPath(path);
    }
    path.setLineCapStyle(PLBezierPath::LineCap::Round);
    path.setLineDash({5, 3}, 0);
    graphics.setColor(strongColor());
    graphics.strokePath(path);
}

void IXSelectionCell::drawKnobsInRect(PLGraphicsContext& graphics, const PLRect& rect)
{
    for (int knob : knobs()) drawKnobAtPoint(graphics, knobPoint(rect, knob));
}

void IXSelectionCell::drawKnobAtPoint(PLGraphicsContext& graphics, PLPoint point)
{
    // Knobs keep their size on screen at every zoom.
    const float u = std::max(1.0f, currentPixelSize().width);
    PLBezierPath knob = PLBezierPath::bezierPathWithOvalInRect(PLRect(point.x - 3 * u, point.y - 3 * u, 6 * u, 6 * u));
    knob.setLineWidth(u);
    graphics.setColor(PLColor::system(PLColor::System::SelectedControl));
    graphics.fillPath(knob);
    graphics.setColor(strongColor());
    // Every knob of a zoom has the same ring in its cell's space (cells differ by translation):
    // it is outlined once, not at each of the thousands of knobs of a large selection.
    thread_local PLStrokeOutlines rings;
    graphics.strokePath(knob, rings);
}

// The order is kept, and callers index into it: 0 is the start, 1 and 2 are the control handles, 3
// is the target end. The result is empty when the connection has no points.
std::optional<std::vector<PLPoint>> IXSelectionCell::connectionPoints(IXConnectionCell* connection)
{
    const auto points = connection->points();
    if (!points) return std::nullopt;
    std::vector<PLPoint> converted;
    for (PLPoint p : *points) converted.push_back(connection->convertPointToCell(p, this));
    return converted;
}

void IXSelectionCell::drawConnectionSelection(PLGraphicsContext& graphics, IXConnectionCell* connection)
{
    const PLBezierPath* curve = connection->connectionPath();
    if (!curve) return;
    // A copy, because the line width and dashes are changed below and the connection's own path
    // must keep its own.
    PLBezierPath path = *curve;
    const float width = path.lineWidth();
    graphics.saveGraphicsState();
    // The clearing stroke below erases whatever is in its layer. Without a layer of its own it
    // would also wipe out the connection and anything else already drawn underneath.
    graphics.beginTransparencyLayer();
    graphics.setColor(strongColor());
    // The curve's own space, drawn into this cell's.
    graphics.concat(transCanvasToLocal());
    // Points pass through the later transform first: from the connection's space to the canvas,
    // then from the canvas into this cell.
    graphics.concat(connection->transLocalToCanvas());
    // A wide dashed stroke with the curve's own width cleared out of its middle: two dashed
    // lines along both sides of the connection.
    path.setLineWidth(width + 1.5f);
    path.setLineDash({5, 3}, 0);
    graphics.strokePath(path);
    graphics.setCompositingOperation(PLGraphicsContext::CompositingOperation::Clear);
    path.setLineWidth(width);
    path.setLineDash({}, 0);
    graphics.strokePath(path);
    graphics.endTransparencyLayer();
    // Drops the curve's transform and the clearing mode before the handles are drawn, since their
    // points are already in this cell's space.
    graphics.restoreGraphicsState();

    const auto points = connectionPoints(connection);
    if (!points) return;
    for (PLPoint p : *points) drawKnobAtPoint(graphics, p);
    PLBezierPath handles;
    // Each control handle is joined to the end that its offset is measured from: 1 to the start, 2
    // to the target end.
    handles.moveToPoint((*points)[0]);
    handles.lineToPoint((*points)[1]);
    handles.moveToPoint((*points)[3]);
    handles.lineToPoint((*points)[2]);
    graphics.setColor(strongColor());
    graphics.strokePath(handles);
}

// --- Mouse ---

bool IXSelectionCell::trackMouse(const PLMouseEvent& event)
{
    if (!m_cell || !node() || !parent() || !context() || event.type() != PLMouseEvent::LeftMouseDown) return false;
    return m_mode == ModeConnection ? curveChangeWithEvent(event) : resizeWithEvent(event);
}

bool IXSelectionCell::resizeWithEvent(const PLMouseEvent& event)
{
    // Checked before any knob is tested, so a target that cannot be resized never starts a
    // tracking loop.
    if (!dynamic_cast<IXSelectionCell_Resizing*>(m_cell)) return false;
    const PLPoint point = context()->coordinates().convertPointToCell(event.locationInView(), this);
    const PLRect r = outlineRect();
    for (int knob : knobs()) {
        // Where the grab areas of a small target overlap, the first knob in the order of knobs()
        // wins.
        if (knobRectAtPoint(knobPoint(r, knob)).containsPoint(point)) {
            resizeWithKnob(knob, event);
            return true;
        }
    }
    return false;
}

// Each frame is computed from the rectangle at the press plus the pointer's whole travel since
// then, not from the previous frame. Clamping therefore adds up no error: a pointer dragged past a
// limit and back finds the edge under it again.
void IXSelectionCell::resizeWithKnob(int knob, const PLMouseEvent& event)
{
    // The drag may rebuild this cell and its target: hold what the loop needs.
    const std::shared_ptr<IXLayoutCell> self = shared_from_this();
    IXLayoutContext* context = this->context();
    const std::shared_ptr<IXNode> node = this->node()->shared_from_this();
    std::shared_ptr<IXLayoutCell> target = m_cell->shared_from_this();
    auto resizable = [&]() -> IXSelectionCell_Resizing* {
        // A cell without a context has been taken out by a rebuild. The node outlives its cells,
        // so it leads to the current one, if there is a visible one.
        if (!target->context()) {
            IXLayoutCell* current = targetCellForNode(context, node.get());
            if (!current) return nullptr;
            target = current->shared_from_this();
        }
        return dynamic_cast<IXSelectionCell_Resizing*>(target.get());
    };

    // Snapshots, so that the changing layout does not move the frame of reference under the
    // pointer.
    const PLAffineTransform viewToCanvas = context->coordinates().transViewToCanvas();
    const PLAffineTransform canvasToLocal = transCanvasToLocal();
    IXLayoutCell* layer = parent();
    const PLAffineTransform layerToCanvas = layer->transLocalToCanvas();
    // A target without a parent is placed directly in canvas space, for which the identity
    // transform serves.
    const PLAffineTransform canvasToTargetParent =
        target->parent() ? target->parent()->transCanvasToLocal() : PLAffineTransform();
    auto toLocal = [&](const PLMouseEvent& e) { return canvasToLocal.transformPoint(viewToCanvas.transformPoint(e.locationInView())); };
    const PLPoint p0 = toLocal(event);

    // The starting rectangle is in the selection layer's space and still includes the margin of 8.
    const PLRect r = layer->convertRectFromCell(convertRectToCell(bounds(), nullptr), nullptr);
    const float minX0 = r.minX(), minY0 = r.minY(), maxX0 = r.maxX(), maxY0 = r.maxY();
    // Knob 4 moves neither x edge and the min y edge, which gives tracksX 0 and tracksY -1; knob 8
    // moves both max edges, which gives 1 and 1.
    const bool movesMinX = knob <= 3, movesMaxX = knob >= 6;
    const bool movesMinY = knob == 1 || knob == 4 || knob == 6, movesMaxY = knob == 3 || knob == 5 || knob == 8;
    const int tracksX = movesMinX ? -1 : movesMaxX ? 1 : 0;
    const int tracksY = movesMinY ? -1 : movesMaxY ? 1 : 0;

    DragScope scope(context, true);
    IXSelectionCell_Resizing* first = resizable();
    if (!first) return;
    // Read before the first frame is sent, because it is what undo must return to.
    const QVariantMap oldState = first->resizing_state();

    for (;;) {
        const std::optional<PLMouseEvent> next = PLMouseTracking::nextEvent(DragOrUpMask);
        // If tracking ends without a release, the size reached so far is kept and recorded below
        // like that of a finished drag.
        if (!next) break;
        const PLPoint p = toLocal(*next);
        const float dx = p.x - p0.x, dy = p.y - p0.y;
        float minX = minX0, minY = minY0, maxX = maxX0, maxY = maxY0;
        // The opposite edge stays put and sets the range. With edges at 100 and 300, moving the
        // left one by 250 asks for 350, but the range is -700 to 280, so it stops at 280 and the
        // side is 20.
        if (movesMinX) minX = std::clamp(minX0 + dx, maxX0 - MaximumSide, maxX0 - MinimumSide);
        if (movesMaxX) maxX = std::clamp(maxX0 + dx, minX0 + MinimumSide, minX0 + MaximumSide);
        if (movesMinY) minY = std::clamp(minY0 + dy, maxY0 - MaximumSide, maxY0 - MinimumSide);
        if (movesMaxY) maxY = std::clamp(maxY0 + dy, minY0 + MinimumSide, minY0 + MaximumSide);
        const PLRect selection = PLRect(minX, minY, maxX - minX, maxY - minY).insetBy(SelectionMargin, SelectionMargin);
        // Only the origin needs converting, as these spaces differ by a translation and the size
        // is the same in each.
        const PLPoint canvasOrigin = layerToCanvas.transformPoint(selection.origin);
        const PLRect frame(canvasToTargetParent.transformPoint(canvasOrigin), selection.size);
        if (IXSelectionCell_Resizing* resizing = resizable()) resizing->resizing_setFrame(frame, tracksX, tracksY);
        context->performLayoutIfNeeded();
        if (IXLayoutView* view = context->view()) view->setNeedsDisplay();
        // Tested after the frame is applied, so the position of the release counts too.
        if (next->type() == PLMouseEvent::LeftMouseUp) break;
    }

    // Undo sees one change, from the state before the drag to the last one.
    IXSelectionCell_Resizing* last = resizable();
    if (!last) return;
    const QVariantMap newState = last->resizing_state();
    // The old state goes back while undo is still off. If undo were switched on first, the steps
    // of the drag would show up in it; without this line the final change would start from the
    // dragged state.
    last->resizing_setState(oldState);
    scope.enableUndo();
    last->resizing_setState(newState);
}

bool IXSelectionCell::curveChangeWithEvent(const PLMouseEvent& event)
{
    auto* connection = dynamic_cast<IXConnectionCell*>(m_cell);
    if (!connection) return false;
    IXLayoutContext* context = this->context();
    PLPoint point = context->coordinates().convertPointToCell(event.locationInView(), this);
    std::optional<std::vector<PLPoint>> points = connectionPoints(connection);
    if (!points) return false;
    // Zero can mean "no control handle" because point 0 is an end; the ends need -1 for that. A
    // control handle wins where it overlaps an end.
    const int control = knobRectAtPoint((*points)[1]).containsPoint(point)   ? 1
                        : knobRectAtPoint((*points)[2]).containsPoint(point) ? 2
                                                                             : 0;
    // The end handle: 3 the target end, 0 the start.
    const int end = knobRectAtPoint((*points)[3]).containsPoint(point)   ? 3
                    : knobRectAtPoint((*points)[0]).containsPoint(point) ? 0
                                                                         : -1;
    if (!control && end < 0) return false;
    if (end >= 0 && context->view()) context->view()->setCursor(PLCursor::PointingHand);

    // The drag may rebuild this cell and the connection's cell: hold what the loop needs.
    const std::shared_ptr<IXLayoutCell> self = shared_from_this();
    std::shared_ptr<IXLayoutCell> connectionCell = connection->shared_from_this();
    const std::shared_ptr<IXNode> connectionNode = node()->shared_from_this();
    const std::shared_ptr<IXStyleNode> style = connection->style();
    std::shared_ptr<IXNode> dropBranch;
    // Undo is left as it is; the scope only holds autosizing off and puts the cursor back.
    DragScope scope(context, false);
    // The loop works in canvas space, which a rebuilt selection cell does not move.
    std::array<PLPoint, 4> handles = *connection->points();

    for (;;) {
        const std::optional<PLMouseEvent> next = PLMouseTracking::nextEvent(DragOrUpMask);
        if (!next) break;
        // Converted with the current coordinates at every event, because autoscroll below can move
        // the canvas under the pointer.
        point = context->coordinates().convertPointToCell(next->locationInView(), nullptr);
        if (control == 1 && style) {
            // Each offset is relative to its own end. With the target end at (200, 50) and the
            // pointer at (170, 90), the second offset becomes (-30, 40).
            style->setValue(IXStyle::ConnectionOffset1, point - handles[0]);
        } else if (control == 2 && style) {
            style->setValue(IXStyle::ConnectionOffset2, point - handles[3]);
        } else if (end >= 0) {
            IXNode* branch = context->mouse().branchNodeAtPoint(next->locationInView());
            // Becomes null again once the pointer is off every branch, so a release there leaves
            // both ends as they were.
            dropBranch = branch ? branch->shared_from_this() : nullptr;
            context->setHighlights(IXSelection::selectionWithNode(dropBranch));
        }
        if (next->type() == PLMouseEvent::LeftMouseUp) break;
        context->performLayoutIfNeeded();
        // A rebuild replaces the connection's cell; without a new one there are no handles to
        // follow and the loop stops.
        if (!connectionCell->context()) {
            IXLayoutCell* current = context->cells().cellForNode(connectionNode.get());
            if (!current) break;
            connectionCell = current->shared_from_this();
        }
        // A changed curve can attach at other points, so the next offset is measured from the ends
        // as they are now.
        if (auto fresh = static_cast<IXConnectionCell*>(connectionCell.get())->points()) handles = *fresh;
        if (IXLayoutView* view = context->view()) view->autoscroll(*next);
    }

    if (control == 0 && dropBranch) {
        auto* reference = static_cast<IXConnectionNode*>(connectionNode.get());
        if (end == 0) {
            // The start belongs to the branch that owns the connection, so moving it means handing
            // the same node to another owner. Dropping it on the present owner changes nothing.
            auto* owner = dynamic_cast<IXBranchNode*>(connectionNode->parentNode());
            auto* newOwner = dynamic_cast<IXBranchNode*>(dropBranch.get());
            if (owner && newOwner && owner != newOwner) {
                const auto keep = std::static_pointer_cast<IXConnectionNode>(connectionNode);
                owner->removeReference(keep);
                newOwner->addReference(keep);
            }
        } else if (reference->targetNode() != dropBranch) {
            // The target end is only a reference held by the connection, so its owner stays the
            // same.
            reference->setTargetNode(dropBranch);
        }
    }
    context->setHighlights(IXSelection());
    return true;
}
