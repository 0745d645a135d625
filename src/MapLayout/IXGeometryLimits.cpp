/*
 * Limits the geometry read from a style node before layout and drawing use it. Each style accessor
 * reads one value and passes it with its kind to clamped, which looks the bound up in a single
 * table; points and sizes are limited one component at a time. The style node is only read.
 */
#include "MapLayout/IXGeometryLimits.h"

#include "DocumentModel/IXStyleNode.h"

#include <algorithm>
#include <cmath>

namespace {

// The one table of bounds, by kind. Real maps use gaps and lengths of tens of units, lines
// and frames a few units wide, texts a few hundred wide and offsets of a few thousand.
constexpr float Bounds[] = {
    10000,    // Gap
    10000,    // Length
    1000,     // LineWidth
    100000,   // TextWidth
    10000,    // Roundness
    1000000,  // Offset
    100000,   // PictureSize
};

}  // namespace

float IXGeometryLimits::bound(Kind kind)
{
    // The kind's position in the enum is the index, so the table must keep the order of Kind and
    // gain an entry with each new kind.
    return Bounds[int(kind)];
}

float IXGeometryLimits::clamped(float value, Kind kind)
{
    // This must come first: comparisons with a NaN are false, so std::clamp would hand it back
    // unchanged.
    if (std::isnan(value)) return 0;
    const float limit = bound(kind);
    // The range is symmetric, so negative values survive: for a gap, 1e20 becomes 10000, minus
    // infinity becomes -10000 and -20 stays -20.
    return std::clamp(value, -limit, limit);
}

PLPoint IXGeometryLimits::clampedOffset(PLPoint offset)
{
    // Each axis is limited alone, so an extreme offset can change direction: (2000000, 500)
    // becomes (1000000, 500).
    return PLPoint(clamped(offset.x, Kind::Offset), clamped(offset.y, Kind::Offset));
}

PLSize IXGeometryLimits::clampedPictureSize(PLSize size)
{
    // The proportions are not kept beyond the bound: 200000 by 1000 becomes 100000 by 1000.
    return PLSize(clamped(size.width, Kind::PictureSize), clamped(size.height, Kind::PictureSize));
}

float IXGeometryLimits::gapVertical(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::DocumentGapVertical), Kind::Gap);
}

float IXGeometryLimits::gapHorizontal(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::DocumentGapHorizontal), Kind::Gap);
}

float IXGeometryLimits::branchMinLength(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::DocumentBranchMinLength), Kind::Length);
}

float IXGeometryLimits::branchLineWidth(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::BranchLineWidth), Kind::LineWidth);
}

float IXGeometryLimits::branchTextWidth(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::BranchTextWidth), Kind::TextWidth);
}

float IXGeometryLimits::branchFrameLineRoundness(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::BranchFrameLineRoundness), Kind::Roundness);
}

PLPoint IXGeometryLimits::branchParentOffset(const IXStyleNode& style)
{
    return clampedOffset(style.value(IXStyle::BranchParentOffset));
}

float IXGeometryLimits::connectionLineWidth(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::ConnectionLineWidth), Kind::LineWidth);
}

PLPoint IXGeometryLimits::connectionOffset1(const IXStyleNode& style)
{
    return clampedOffset(style.value(IXStyle::ConnectionOffset1));
}

PLPoint IXGeometryLimits::connectionOffset2(const IXStyleNode& style)
{
    return clampedOffset(style.value(IXStyle::ConnectionOffset2));
}

float IXGeometryLimits::floatingLineWidth(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::FloatingLineWidth), Kind::LineWidth);
}

float IXGeometryLimits::floatingFrameWidth(const IXStyleNode& style)
{
    // A frame's width is a stroke, so it takes the line bound of 1000 and not the text width's
    // 100000.
    return clamped(style.value(IXStyle::FloatingFrameWidth), Kind::LineWidth);
}

float IXGeometryLimits::commentTextWidth(const IXStyleNode& style)
{
    return clamped(style.value(IXStyle::CommentTextWidth), Kind::TextWidth);
}

PLPoint IXGeometryLimits::floatingTargetOffset(const IXStyleNode& style)
{
    return clampedOffset(style.value(IXStyle::FloatingTargetOffset));
}
