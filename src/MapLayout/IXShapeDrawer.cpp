// Frame shapes: margins, rectangle conversions and clip paths.
#include "MapLayout/IXShapeDrawer.h"

#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXGeometryLimits.h"

namespace {

// The numbers are compared with the style's BranchFrameType value, so renumbering them would
// change the shape of existing styles. A number outside the list gets default margins and a plain
// rectangle as its clip.
enum FrameType {
    Borderless = 0,
    Square = 1,
    Ellipse = 2,
    RoundedSquare = 3,
    Standard = 4,
    ThinkingBubble = 5,
    SquareCut = 6,
    NoteBookHorizontal = 7,
    NoteBookVertical = 8,
    Clipboard = 9,
    HandDrawn = 10,
};

// The ellipse's and the bubble's margins: 15 % of the frame on every side.
IXShapeDrawer::Margins proportionalMargins(const PLRect& frame)
{
    // For a frame of 200 by 100 this gives 30 at the left and right and 15 at the bottom and top.
    const float horizontal = float(double(frame.width()) * 0.15);
    const float vertical = float(double(frame.height()) * 0.15);
    return {horizontal, vertical, horizontal, vertical};
}

// The rectangle whose frame-based margins a content rectangle takes: the content scaled up
// to the frame it must fit into.
PLRect enlarged(const PLRect& content, float widthPercent, float heightPercent)
{
    // Only the size matters to the margins, so the origin is passed on as it is. Content 140 wide
    // at 70 percent stands for a frame 200 wide.
    return {content.origin, {content.width() * 100 / widthPercent, content.height() * 100 / heightPercent}};
}

// The margins every type but the proportional ones has whatever the rectangle.
std::optional<IXShapeDrawer::Margins> fixedMargins(int frameType)
{
    // No value means that the margins depend on the rectangle or that the type has none; the
    // callers then go on to their own switch.
    switch (frameType) {
    case Square: return IXShapeDrawer::squareMargins();
    case RoundedSquare: return IXShapeDrawer::roundedSquareMargins();
    case Standard: return IXShapeDrawer::standardMargins();
    case SquareCut: return IXShapeDrawer::squareCutMargins();
    case NoteBookHorizontal: return IXShapeDrawer::noteBookHorizontalMargins();
    case NoteBookVertical: return IXShapeDrawer::noteBookVerticalMargins();
    case Clipboard: return IXShapeDrawer::clipboardMargins();
    default: return std::nullopt;
    }
}

}  // namespace

IXShapeDrawer::Margins IXShapeDrawer::ellipseMarginsForFrameRect(const PLRect& frame)
{
    return proportionalMargins(frame);
}

// The 70 percent is what two margins of 15 percent leave over. Content of 140 by 70 is scaled to
// 200 by 100 and gets margins of 30 and 15, which add up to that same frame, so
// contentRectForFrameRect() leads back to the content, apart from rounding.
IXShapeDrawer::Margins IXShapeDrawer::ellipseMarginsForContentRect(const PLRect& content)
{
    return ellipseMarginsForFrameRect(enlarged(content, 70, 70));
}

IXShapeDrawer::Margins IXShapeDrawer::bubbleMarginsForFrameRect(const PLRect& frame)
{
    return proportionalMargins(frame);
}

// Uses the same 70 percent as the ellipse, since both share the proportional margins; a change to
// one of these numbers needs the other.
IXShapeDrawer::Margins IXShapeDrawer::bubbleMarginsForContentRect(const PLRect& content)
{
    return bubbleMarginsForFrameRect(enlarged(content, 70, 70));
}

IXShapeDrawer::Margins IXShapeDrawer::handDrawnMarginsForFrameRect(const PLRect& frame)
{
    // One hundredth of each side is the unit here, and the four margins aren't symmetrical: a
    // frame of 200 by 100 gives 32, 18, 36 and 15, in the field order of Margins.
    const float w = frame.width() / 100, h = frame.height() / 100;
    return {w * 16, h * 18, w * 18, h * 15};
}

IXShapeDrawer::Margins IXShapeDrawer::handDrawnMarginsForContentRect(const PLRect& content)
{
    return handDrawnMarginsForFrameRect(enlarged(content, 62, 56));
}

// Meant for a known content size. The proportional types first scale it up to a frame, while the
// fixed types ignore the rectangle altogether.
IXShapeDrawer::Margins IXShapeDrawer::marginsForContentRect(const PLRect& content, int frameType)
{
    if (auto fixed = fixedMargins(frameType)) return *fixed;
    switch (frameType) {
    case Ellipse: return ellipseMarginsForContentRect(content);
    case ThinkingBubble: return bubbleMarginsForContentRect(content);
    case HandDrawn: return handDrawnMarginsForContentRect(content);
    default: return {};
    }
}

// The counterpart for a known frame, whose size is used directly. Passing content here would give
// the proportional types margins that are too small.
IXShapeDrawer::Margins IXShapeDrawer::marginsForFrameRect(const PLRect& frame, int frameType)
{
    if (auto fixed = fixedMargins(frameType)) return *fixed;
    switch (frameType) {
    case Ellipse: return ellipseMarginsForFrameRect(frame);
    case ThinkingBubble: return bubbleMarginsForFrameRect(frame);
    case HandDrawn: return handDrawnMarginsForFrameRect(frame);
    default: return {};
    }
}

PLRect IXShapeDrawer::frameRectForContentRect(const PLRect& content, const IXStyleNode& style)
{
    return frameRectForContentRect(content, style.value(IXStyle::BranchFrameType));
}

// The origin moves by the left and bottom margins, since y grows upwards. Elliptical content at
// (0, 0) of 140 by 70 gets the frame (-30, -15, 200, 100).
PLRect IXShapeDrawer::frameRectForContentRect(const PLRect& content, int type)
{
    if (type == Borderless) return content;
    const Margins m = marginsForContentRect(content, type);
    return {content.minX() - m.left, content.minY() - m.bottom, content.width() + m.left + m.right,
            content.height() + m.bottom + m.top};
}

PLRect IXShapeDrawer::contentRectForFrameRect(const PLRect& frame, const IXStyleNode& style)
{
    const int type = style.value(IXStyle::BranchFrameType);
    if (type == Borderless) return frame;
    // The margins must come from the frame version here, because the rectangle at hand already
    // includes them.
    const Margins m = marginsForFrameRect(frame, type);
    return {frame.minX() + m.left, frame.minY() + m.bottom, frame.width() - m.left - m.right,
            frame.height() - m.bottom - m.top};
}

// --- Clip paths

std::optional<PLBezierPath> IXShapeDrawer::clipPathForFrameRect(const PLRect& frame, const IXStyleNode& style)
{
    // No path means that nothing is clipped, which differs from the rectangle that an unknown type
    // gets.
    switch (style.value(IXStyle::BranchFrameType)) {
    case Borderless: return std::nullopt;
    case Square: return squareClipWithRect(frame);
    case Ellipse: return ellipseClipWithRect(frame);
    case RoundedSquare: return roundedSquareClipWithRect(frame, style);
    case Standard: return standardClipWithRect(frame);
    case ThinkingBubble: return bubbleClipWithRect(frame);
    case SquareCut: return squareCutClipWithRect(frame);
    case NoteBookHorizontal: return noteBookHorizontalClipWithRect(frame);
    case NoteBookVertical: return noteBookVerticalClipWithRect(frame);
    case Clipboard: return clipboardClipWithRect(frame);
    case HandDrawn: return handDrawnClipWithRect(frame);
    default: return PLBezierPath::bezierPathWithRect(frame);
    }
}

PLBezierPath IXShapeDrawer::squareClipWithRect(const PLRect& rect)
{
    return PLBezierPath::bezierPathWithRect(rect);
}

PLBezierPath IXShapeDrawer::ellipseClipWithRect(const PLRect& rect)
{
    return PLBezierPath::bezierPathWithOvalInRect(rect);
}

PLBezierPath IXShapeDrawer::roundedSquareClipWithRect(const PLRect& rect, const IXStyleNode& style)
{
    // Pulled in by half a unit on every side, with the roundness taken from the limits helper
    // rather than straight from the style.
    return PLBezierPath::bezierPathWithRoundedRect(rect.insetBy(0.5f, 0.5f), IXGeometryLimits::branchFrameLineRoundness(style));
}

PLBezierPath IXShapeDrawer::standardClipWithRect(const PLRect& rect)
{
    // Leaves out the top 10 units; the bottom edge stays because only the height shrinks.
    return PLBezierPath::bezierPathWithRect({rect.minX(), rect.minY(), rect.width(), rect.height() - 10});
}

PLBezierPath IXShapeDrawer::bubbleClipWithRect(const PLRect& rect)
{
    // The oval is built in a box of 100 by 100 and then stretched onto the rectangle, so it
    // touches all four sides.
    PLBezierPath path = PLBezierPath::bezierPathWithOvalInRect({0, 0, 100, 100});
    path.transformUsingAffineTransform(designBoxTransform(rect));
    return path;
}

PLBezierPath IXShapeDrawer::squareCutClipWithRect(const PLRect& rect)
{
    return squareCutPath(rect, 6);
}

PLBezierPath IXShapeDrawer::noteBookHorizontalClipWithRect(const PLRect& rect)
{
    // Leaves out a strip of 2 units at the left; the width shrinks by as much, so the right edge
    // stays in place.
    return PLBezierPath::bezierPathWithRect({rect.minX() + 2, rect.minY(), rect.width() - 2, rect.height()});
}

PLBezierPath IXShapeDrawer::noteBookVerticalClipWithRect(const PLRect& rect)
{
    // Leaves out 2 units at the top instead.
    return PLBezierPath::bezierPathWithRect({rect.minX(), rect.minY(), rect.width(), rect.height() - 2});
}

// The board alone: a stray piece of the clip's outline in the same path would cut a notch
// out of the board under the clip.
PLBezierPath IXShapeDrawer::clipboardClipWithRect(const PLRect& rect)
{
    return PLBezierPath::bezierPathWithRoundedRect({rect.minX(), rect.minY(), rect.width(), rect.height() - 10}, 3);
}

PLBezierPath IXShapeDrawer::handDrawnClipWithRect(const PLRect& rect)
{
    // The oval fills only the lower 88 hundredths of the design box: in a rectangle 50 high it
    // reaches up to 44.
    PLBezierPath path = PLBezierPath::bezierPathWithOvalInRect({0, 0, 100, 88});
    path.transformUsingAffineTransform(designBoxTransform(rect));
    return path;
}

// Goes up the left edge, along the top, down the right and back along the bottom, with two points
// at each corner. The cut must be at most half of the shorter side, or the edges cross.
PLBezierPath IXShapeDrawer::squareCutPath(const PLRect& rect, float cut)
{
    const float x = rect.minX(), y = rect.minY(), w = rect.width(), top = rect.maxY();
    PLBezierPath path;
    path.moveToPoint({x, y + cut});
    path.lineToPoint({x, top - cut});
    path.lineToPoint({x + cut, top});
    path.lineToPoint({x + w - cut, top});
    path.lineToPoint({x + w, top - cut});
    path.lineToPoint({x + w, y + cut});
    path.lineToPoint({x + w - cut, y});
    path.lineToPoint({x + cut, y});
    // Closing the path draws the last slanted corner, at the bottom left.
    path.closePath();
    return path;
}

PLAffineTransform IXShapeDrawer::designBoxTransform(const PLRect& rect)
{
    PLAffineTransform transform;
    // The scale is added second but acts on a point first, so the offset itself isn't scaled: (0,
    // 0) lands on the rectangle's minimum corner and (100, 100) on its maximum corner.
    transform.translateXBy(rect.minX(), rect.minY());
    transform.scaleXBy(rect.width() / 100, rect.height() / 100);
    return transform;
}
