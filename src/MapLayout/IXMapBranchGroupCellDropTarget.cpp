// Where a dragged branch would land: the nearest box to the pointer, the parent and child
// index a drop there gives, and the ghost drawn at that slot.

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchLineDrawer.h"
#include "MapLayout/IXGeometryLimits.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapBranchGroupCell.h"
#include "Platform/Drawing/PLBezierPath.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Utilities/UTGeometry.h"

#include <algorithm>
#include <limits>

namespace {

// Beyond this distance from every box a drop has no target.
constexpr float MaximumDropDistance = 150;

// Null when the node's group cell is missing or of another class; callers here test for it.
IXMapBranchGroupCell* mapGroupOf(IXLayoutContext* context, IXNode* node)
{
    return dynamic_cast<IXMapBranchGroupCell*>(context->cells().branchGroupCellForNode(node));
}

}  // namespace

// Starts with this group's own box as the best, then compares the bounds of each visible child
// group and recurses into the closest one. Only that one group is searched further. The outputs
// are written by the call whose own box is returned, and either pointer may be null.
IXBranchCell* IXMapBranchGroupCell::nearestBranchCellAtPoint(PLPoint point, float* distance, int* quadrant)
{
    IXLayoutContext* context = this->context();
    if (!m_branchCell || !context) return nullptr;
    // The box is brought into the context's coordinates, so the point must be given in them too.
    const PLRect box = context->coordinates().convertRectFromCell(m_branchCell->bounds(), m_branchCell.get());
    float best = UTGeometry::distanceToRect(point, box);
    IXMapBranchGroupCell* nearestChild = nullptr;
    for (const auto& cell : cells()) {
        auto* child = dynamic_cast<IXMapBranchGroupCell*>(cell.get());
        if (!child || !child->isVisible()) continue;
        const float d = UTGeometry::distanceToRect(point, context->coordinates().convertRectFromCell(child->bounds(), child));
        // The comparison is strict, so on a tie the own box wins over a child group, and an
        // earlier child over a later one.
        if (d < best) {
            best = d;
            nearestChild = child;
            if (d == 0) break;
        }
    }
    if (nearestChild) {
        // A child group without a branch cell returns null, and the search then falls back to this
        // group's box.
        if (IXBranchCell* found = nearestChild->nearestBranchCellAtPoint(point, distance, quadrant)) return found;
    }
    // Measured to the box, not to the group's bounds: a point between two boxes lies inside the
    // group, at distance 0 from it, yet is not on any box.
    if (distance) *distance = UTGeometry::distanceToRect(point, box);
    if (quadrant) *quadrant = UTGeometry::quadrant(PLPoint(box.midX(), box.midY()), point);
    return m_branchCell.get();
}

// Turns the nearest box into a drop slot: on the box means into that branch, near it means beside
// it under the same parent. A null result means no drop there, and then parentIndex is left
// unwritten. A null dragged cell skips the subtree test.
IXBranchCell* IXMapBranchGroupCell::parentForBranchCell(IXBranchCell* dragged, PLPoint point, int* parentIndex)
{
    IXLayoutContext* context = this->context();
    float distance = std::numeric_limits<float>::infinity();
    int quadrant = 0;
    IXBranchCell* nearest = nearestBranchCellAtPoint(point, &distance, &quadrant);
    if (!nearest || nearest == dragged || !context) return nullptr;
    auto* nearestNode = dynamic_cast<IXBranchNode*>(nearest->node());
    auto* draggedNode = dragged ? dynamic_cast<IXBranchNode*>(dragged->node()) : nullptr;
    if (!nearestNode) return nullptr;
    // A branch cannot go into its own subtree.
    if (draggedNode && nearestNode->isSubbranchOf(draggedNode)) return nullptr;

    if (distance == 0) {
        // No slot among the children is chosen here; placeholderGeometry reads a negative index as
        // the end.
        if (parentIndex) *parentIndex = -1;
        return context->cells().branchCellForNode(nearestNode);
    }
    if (distance >= MaximumDropDistance) return nullptr;
    // A branch without a parent takes drops only on its box, since it has no siblings to land
    // beside.
    IXBranchNode* parent = nearestNode->parentBranch();
    if (!parent) return nullptr;
    const auto& siblings = parent->branches();
    int index = 0;
    while (index < int(siblings.size()) && siblings[index].get() != nearestNode) ++index;
    // The index now means "before the nearest branch"; the parent's layout and the quadrant decide
    // whether it moves one on. With no map group for the parent it stays. The dragged branch is
    // still counted if it is among the siblings.
    IXMapBranchGroupCell* parentGroup = mapGroupOf(context, parent);
    switch (parentGroup ? parentGroup->layoutType() : 0) {
    case 4:
        // Children in a row run left to right, so a drop in these quadrants comes after the
        // nearest one: index 2 becomes 3.
        if (quadrant == 0 || quadrant == 3) ++index;
        break;
    case 2:
    case 3:
        if (quadrant == 2 || quadrant == 3) ++index;
        break;
    case 1: {
        // The left side of a mind map runs from the bottom up.
        IXMapBranchGroupCell* ownGroup = mapGroupOf(context, nearestNode);
        const bool left = ownGroup && ownGroup->layoutType() == 3;
        // On the left, a drop above the nearest branch therefore comes after it; on the right, one
        // below it does.
        if (left ? (quadrant == 0 || quadrant == 1) : (quadrant == 2 || quadrant == 3)) ++index;
        break;
    }
    default:
        break;
    }
    if (parentIndex) *parentIndex = index;
    return context->cells().branchCellForNode(parent);
}

void IXMapBranchGroupCell::setPlaceholderType(int type, int index)
{
    // Clearing a placeholder that was never set makes nothing.
    if (!m_rare && type == 0) return;
    // This call has to come first, because the next line goes through m_rare directly.
    rare().placeholderType = type;
    m_rare->placeholderIndex = index;
}

// Finds the slot between the child groups at the placeholder index and measures it from a
// neighbour, in this group's coordinates. The result holds where the connecting line starts and
// ends, the ghost bar, and the layout type the line is drawn with.
IXMapBranchGroupCell::PlaceholderGeometry IXMapBranchGroupCell::placeholderGeometry()
{
    std::vector<IXMapBranchGroupCell*> children;
    for (const auto& cell : cells()) {
        if (auto* child = dynamic_cast<IXMapBranchGroupCell*>(cell.get())) children.push_back(child);
    }
    const int n = int(children.size());
    PlaceholderGeometry g{};
    if (IXLayoutCell* collapse = collapseCell()) {
        const PLRect f = collapse->frame();
        g.start = PLPoint(f.minX() + f.width() * 0.5f, f.minY() + f.height() * 0.5f);
    }
    int index = placeholderIndex();
    // Out of range means after the last child: with 3 children, -1 and 7 both become 3.
    if (index < 0 || index > n) index = n;
    IXMapBranchGroupCell* prev = index > 0 ? children[index - 1] : nullptr;
    IXMapBranchGroupCell* next = index < n ? children[index] : nullptr;
    // The child before the slot is the reference; the one after it serves only at index 0. With no
    // children it is null.
    IXMapBranchGroupCell* ref = prev ? prev : next;

    const std::shared_ptr<const IXStyleNode> style = this->styleForReading();
    const float gapV = style ? IXGeometryLimits::gapVertical(*style) : 0;
    const float gapH = style ? IXGeometryLimits::gapHorizontal(*style) : 0;
    const float minLength = style ? IXGeometryLimits::branchMinLength(*style) : 40;
    const float length = minLength > 20 ? minLength : 20;
    // The bar in a row is a quarter of the length but at least 20: a length of 40 gives 20, one of
    // 100 gives 25.
    const float quarter = length * 0.25f > 20 ? length * 0.25f : 20;
    const int type = layoutType();
    int childType = ref ? ref->layoutType() : type;
    auto rectOf = [this](IXLayoutCell* child) { return child->convertRectToCell(child->bounds(), this); };
    const PLRect b = bounds();
    PLPoint a;

    if (type == 4) {
        if (ref) {
            const PLRect r = rectOf(ref);
            a.x = prev ? r.maxX() + gapH * 0.5f : r.minX() - gapH * 0.5f;
            a.y = std::min(r.maxY(), g.start.y) - gapV;
        } else {
            a = PLPoint(b.midX(), b.minY() - gapV);
        }
        g.anchor = a;
        // The bar hangs below a stem of 10: with the anchor at y -30 and a quarter of 25, it runs
        // from -40 to -65.
        g.barStart = PLPoint(a.x, a.y - 10);
        g.barEnd = PLPoint(a.x, g.barStart.y - quarter);
        g.lineLayoutType = childType;
        return g;
    }

    const bool root = type == 1;
    // A root has children on both sides, so the reference child's side decides; any other group
    // uses its own type.
    int direction = (root ? childType : type) == 2 ? 1 : -1;
    if (ref) {
        const PLRect r = rectOf(ref);
        // The slot between the last right branch and the first left one belongs to both sides of a
        // root. Placeholder type 2 asks for the left: below the next left branch, or beside the
        // whole group when no branch follows.
        if (root && placeholderType() == 2 && direction > 0 && (!next || next->layoutType() == 3)) {
            if (!next) {
                a = PLPoint(b.minX() - gapH, b.midY() - gapV * 0.5f);
            } else {
                const PLRect r2 = rectOf(next);
                a = PLPoint(r2.maxX(), r2.minY() - gapV * 0.5f);
            }
            childType = 3;
            // The reverse case: type 3 asks for the right while the first child is already on the
            // left, so the ghost goes to the right of the whole group.
            direction = -1;
        } else if (root && placeholderType() == 3 && direction < 0 && n > 0 && children[0]->layoutType() == 3) {
            a = PLPoint(b.maxX() + gapH, b.midY() + gapV * 0.5f);
            childType = 2;
            direction = 1;
        } else {
            a.x = direction > 0 ? r.minX() : r.maxX();
            // Half a gap below the previous child, except on a root's left side, where branches
            // run upwards and the slot after it lies above.
            a.y = prev && (!root || direction > 0) ? r.minY() - gapV * 0.5f : r.maxY() + gapV * 0.5f;
        }
    } else {
        if (root) direction = placeholderType() == 2 ? -1 : 1;
        a.x = direction > 0 ? b.maxX() + gapH : b.minX() - gapH;
        a.y = b.midY() + gapV * 0.5f;
    }
    g.anchor = a;
    g.barStart = a;
    // The bar starts at the anchor itself in side layouts, so the stem has no length there.
    g.barEnd = PLPoint(a.x + float(direction) * length, a.y);
    g.lineLayoutType = childType;
    return g;
}

void IXMapBranchGroupCell::drawPlaceholder(PLGraphicsContext& graphics)
{
    const std::shared_ptr<const IXStyleNode> style = this->styleForReading();
    if (!style) return;
    graphics.saveGraphicsState();
    // The ghost never crosses the parent's own box, as the lines to the children do not.
    graphics.clipToPath(clipOutsideBox(150, *style));

    const PlaceholderGeometry g = placeholderGeometry();
    const PLColor highlight = PLColor::system(PLColor::System::AlternateSelectedControl);
    // The highlight goes into a copy, so the group's own style keeps its colour and width.
    const auto lineStyle = std::static_pointer_cast<IXStyleNode>(style->copy());
    lineStyle->setValue(IXStyle::BranchLineColor, highlight);
    lineStyle->setValue(IXStyle::BranchLineType, style->value(IXStyle::BranchLineType));
    lineStyle->setValue(IXStyle::BranchLineWidth, 1);
    IXBranchLineDrawer::drawBranchLineFrom(g.start, g.anchor, *lineStyle, g.lineLayoutType, false);

    graphics.setColor(highlight);
    PLBezierPath stem;
    stem.moveToPoint(g.anchor);
    stem.lineToPoint(g.barStart);
    graphics.strokePath(stem);
    PLBezierPath bar;
    bar.moveToPoint(g.barStart);
    bar.lineToPoint(g.barEnd);
    bar.setLineWidth(10);
    // Round caps add half the line width, 5, beyond each end of the bar.
    bar.setLineCapStyle(PLBezierPath::LineCap::Round);
    graphics.strokePath(bar);
    graphics.restoreGraphicsState();
}
