/*
 * Draws the outline around a branch group. draw() takes the geometry from the group that is its
 * parent and the colours and line from the style, and two static helpers that keep no state turn
 * these into a path and a dash pattern. Without such a parent or a style nothing is drawn.
 */
#include "MapLayout/IXBranchBoundaryCell.h"

#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXMapBranchGroupCell.h"
#include "Platform/Drawing/PLGraphicsContext.h"

IXBranchBoundaryCell::~IXBranchBoundaryCell() = default;

// The two margins tell on which side the sub-branches reach out. For type 2, with g from (0, 0) to
// (200, 100) and b from (10, 40) to (60, 60), they are 10 and 140, so the left edge runs only from
// y 30 to 70 and slants out to full height at x 60. The types other than 2 and 4 mirror this.
PLBezierPath IXBranchBoundaryCell::outlinePath(const PLRect& g, const PLRect& b, int layoutType, bool collapsed,
                                               float roundness)
{
    const PLBezierPath rounded = PLBezierPath::bezierPathWithRoundedRect(g, roundness);
    if (layoutType == 4 || collapsed) return rounded;
    const float marginLeft = b.minX() - g.minX();
    const float marginRight = g.maxX() - b.maxX();
    if (layoutType == 2) {
        if (marginLeft >= marginRight) return rounded;
        const PLPoint points[6] = {{g.minX(), b.minY() - marginLeft}, {g.minX(), b.maxY() + marginLeft},
                                   {b.maxX(), g.maxY()},               {g.maxX(), g.maxY()},
                                   {g.maxX(), g.minY()},               {b.maxX(), g.minY()}};
        return PLBezierPath::bezierPathWithRoundedPolygonPoints(points, 6, roundness);
    }
    if (marginRight >= marginLeft) return rounded;
    const PLPoint points[6] = {{g.maxX(), b.maxY() + marginRight}, {g.maxX(), b.minY() - marginRight},
                               {b.minX(), g.minY()},                {g.minX(), g.minY()},
                               {g.minX(), g.maxY()},                {b.minX(), g.maxY()}};
    return PLBezierPath::bezierPathWithRoundedPolygonPoints(points, 6, roundness);
}

// Lengths scale with the line width: dash 3 at width 2 gives 8, 2, 2, 2.
std::vector<float> IXBranchBoundaryCell::dashPattern(int dash, float w)
{
    switch (dash) {
    case 1: return {w, w};
    case 2: return {4 * w, w};
    case 3: return {4 * w, w, w, w};
    case 4: return {4 * w, w, w, w, w, w};
    default: return {};
    }
}

void IXBranchBoundaryCell::draw(PLGraphicsContext& graphics)
{
    auto* group = dynamic_cast<IXMapBranchGroupCell*>(parent());
    std::shared_ptr<const IXStyleNode> style = this->styleForReading();
    if (!group || !style) return;
    const PLRect g = bounds().insetBy(0.5f, 0.5f);
    PLRect b;
    if (IXBranchCell* box = group->branchCell()) b = box->convertRectToCell(box->bounds(), this).insetBy(0.5f, 0.5f);
    PLBezierPath outline
        = outlinePath(g, b, group->layoutType(), group->isCollapsed(), style->value(IXStyle::BoundaryRoundness));
    // The fill comes first, so that the line lies over its edge.
    if (const PLColor fill = style->value(IXStyle::BoundaryFillColor); fill.alpha() > 0) {
        graphics.setColor(fill);
        graphics.fillPath(outline);
    }
    const float width = style->value(IXStyle::BoundaryLineWidth);
    outline.setLineWidth(width);
    outline.setLineDash(dashPattern(style->value(IXStyle::BoundaryLineDash), width), 0);
    graphics.setColor(style->value(IXStyle::BoundaryLineColor));
    graphics.strokePath(outline);
}
