/*
 * Works out, bottom up, the rectangle that a branch group and everything below it cover, in the
 * group's own space. Each group merges its bounds, its box and boundary, and the extents its child
 * groups have already stored, so children must be measured before their parent. A stamp of 0 marks
 * a missing result, and it makes the parent give up in turn when it measures.
 */
#include "MapLayout/IXBranchGroupCell.h"

#include "MapLayout/IXBranchCell.h"
#include "Utilities/UTGeometry.h"

#include <cmath>

namespace {

// A rectangle of the cell's space in its parent's, as the cell's transform maps it: the
// bounds onto the frame (moved only, mostly).
PLRect rectInParentOf(IXLayoutCell* cell, const PLRect& rect)
{
    const PLRect frame = cell->frame();
    const PLRect bounds = cell->bounds();
    // With equal sizes the mapping is a plain shift: bounds at (0, 0) and a frame at (100, 50)
    // take a rectangle at (5, 5) to (105, 55).
    if (bounds.size == frame.size)
        return UTGeometry::normalized(PLRect(rect.origin.x + (frame.minX() - bounds.minX()),
                                             rect.origin.y + (frame.minY() - bounds.minY()), rect.width(),
                                             rect.height()));
    PLAffineTransform t;
    t.translateXBy(frame.minX(), frame.minY());
    // A zero width or height would divide by zero, so such a cell is moved without scaling.
    if (bounds.size != frame.size && bounds.width() != 0 && bounds.height() != 0)
        t.scaleXBy(frame.width() / bounds.width(), frame.height() / bounds.height());
    t.translateXBy(-bounds.minX(), -bounds.minY());
    return UTGeometry::normalized(PLRect(t.transformPoint(rect.origin), t.transformSize(rect.size)));
}

}  // namespace

IXBranchGroupCell::IXBranchGroupCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node)
    : IXLayoutGroupCell(context, parent, node)
{
    m_isBranchGroup = true;
}

IXBranchGroupCell::~IXBranchGroupCell() = default;

bool IXBranchGroupCell::StackedExtent::isFinite(const PLRect& r)
{
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.maxX()) && std::isfinite(r.maxY())
        && std::isfinite(r.width()) && std::isfinite(r.height());
}

void IXBranchGroupCell::StackedExtent::include(const PLRect& r)
{
    // Emptiness is tested first, so an empty rectangle can't unbound the extent. Once bounded is
    // false, nothing here sets it back.
    if (r.isEmpty()) return;
    if (!isFinite(r))
        bounded = false;
    else
        rect = rect.united(r);
}

void IXBranchGroupCell::measureStackedExtent()
{
    // Built in a local and stored only at the end, so an early return never leaves a half-merged
    // extent marked as current.
    StackedExtent extent;
    extent.stamp = LaidOut;
    extent.include(UTGeometry::normalized(m_bounds));
    // Cells still to lay out (none, normally) leave the measuring to the stacked tree.
    for (IXLayoutCell* own : {static_cast<IXLayoutCell*>(branchCell()), boundaryCell()}) {
        if (!own) continue;
        if (own->needsLayout()) {
            m_stackedExtent.stamp = 0;
            return;
        }
        extent.include(rectInParentOf(own, own->bounds()));
    }
    for (const auto& cell : cells()) {
        IXBranchGroupCell* child = fromCell(cell.get());
        if (!child) continue;
        const StackedExtent& below = child->m_stackedExtent;
        if (below.stamp != LaidOut || child->needsLayout()) {
            m_stackedExtent.stamp = 0;
            return;
        }
        // An unbounded child makes this group unbounded too, and its rectangle is left out of the
        // union.
        if (!below.bounded)
            extent.bounded = false;
        else if (!below.rect.isEmpty())
            extent.include(rectInParentOf(child, below.rect));
    }
    m_stackedExtent = extent;
}
