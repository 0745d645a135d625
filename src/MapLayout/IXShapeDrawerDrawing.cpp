// Frame shapes: drawing. Outlines are drawn on the frame moved by half a unit, so that
// strokes of width 1 on whole-unit frames cover whole pixels.
#include "MapLayout/IXShapeDrawer.h"

#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXGeometryLimits.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLShadow.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using Attributes = IXShapeDrawer::Attributes;

// Sets the colour when there is one; without, the current colour stays.
void setColor(PLGraphicsContext& context, const PLColor& color)
{
    if (!color.isNull()) context.setColor(color);
}

// A null colour is handed on as it is, since toRGB is called only on a colour that is there. The
// others are converted first, so that both ends of the gradient are RGB colours.
void fillGradient(const PLBezierPath& path, const PLColor& from, const PLColor& to, float angle)
{
    path.fillGradientFrom(from.isNull() ? from : from.toRGB(), to.isNull() ? to : to.toRGB(), angle);
}

// The style's fill gradient over the path, within a saved state, when there is a fill colour.
void fillWithStyleGradient(PLGraphicsContext& context, const PLBezierPath& path, const IXStyleNode& style,
                           std::optional<float> angle = std::nullopt)
{
    const PLColor fill = style.value(IXStyle::BranchFrameFillColor);
    // Without a first fill colour nothing is painted, even when the style has an alternate one.
    if (fill.isNull()) return;
    context.saveGraphicsState();
    fillGradient(path, fill, style.value(IXStyle::BranchFrameFillAltColor),
                 angle.value_or(style.value(IXStyle::BranchFrameFillAngle)));
    context.restoreGraphicsState();
}

// Strokes (or fills) the paths with the frame's line colour inside a saved state, or with
// the current colour when the style has none.
void paintWithLineColor(PLGraphicsContext& context, const IXStyleNode& style,
                        std::initializer_list<const PLBezierPath*> paths, bool fill = false)
{
    const PLColor line = style.value(IXStyle::BranchFrameLineColor);
    // The state is saved only when a colour is set. The same test guards the restore below, so the
    // two calls stay paired.
    if (!line.isNull()) {
        context.saveGraphicsState();
        context.setColor(line);
    }
    for (const PLBezierPath* path : paths) fill ? path->fill(context) : path->stroke(context);
    if (!line.isNull()) context.restoreGraphicsState();
}

// A notebook's page in the fill gradient across the pages (the style's angle is not used)
// and its spine solid in the fill colour.
void fillNotebook(PLGraphicsContext& context, const PLBezierPath& page, const PLBezierPath& spine,
                  const IXStyleNode& style, float angle)
{
    const PLColor fill = style.value(IXStyle::BranchFrameFillColor);
    if (fill.isNull()) return;
    context.saveGraphicsState();
    fillGradient(page, fill, style.value(IXStyle::BranchFrameFillAltColor), angle);
    // This colour lives inside the saved state. Otherwise it would reach the rings and outlines
    // stroked afterwards whenever the style has no line colour.
    context.setColor(fill);
    spine.fill(context);
    context.restoreGraphicsState();
}

// A path in the 100 x 100 design box, mapped onto the frame.
PLBezierPath mappedOnto(PLBezierPath path, const PLAffineTransform& transform)
{
    // The path came in by value, so the caller's design path keeps its own coordinates.
    path.transformUsingAffineTransform(transform);
    return path;
}

}  // namespace

void IXShapeDrawer::drawShapeWithFrame(const PLRect& frame, const IXStyleNode& style, const Attributes& attributes)
{
    using Draw = void (*)(const PLRect&, const IXStyleNode&, const Attributes&);
    // The position in the table is the frame type itself: index 4 is the standard box, index 10
    // the hand-drawn ring. Reordering the entries would change the shape of existing styles.
    static constexpr Draw draws[] = {
        drawBorderlessFrame,
        drawSquareShapeWithFrame,
        drawEllipseShapeWithFrame,
        drawRoundedSquareShapeWithFrame,
        drawStandardShapeWithFrame,
        drawThinkingBubbleShapeWithFrame,
        drawSquareCutShapeWithFrame,
        drawNoteBookHorizontalShapeWithFrame,
        drawNoteBookVerticalShapeWithFrame,
        drawClipboardShapeWithFrame,
        drawHandDrawnShapeWithFrame,
    };
    const int type = style.value(IXStyle::BranchFrameType);
    // Guards the array access: with eleven entries, 0 to 10 pass, while -1 and 11 return without
    // drawing.
    if (type < 0 || type >= int(std::size(draws))) return;
    draws[type](frame, style, attributes);
}

void IXShapeDrawer::drawBorderlessFrame(const PLRect& frame, const IXStyleNode& style, const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    const PLColor fill = style.value(IXStyle::BranchFrameFillColor);
    // An alpha of 0.01 or less counts as nothing to paint. Written as a negated comparison, the
    // test also turns away an alpha that is not a number.
    if (!context || fill.isNull() || !(fill.alpha() > 0.01f)) return;
    context->saveGraphicsState();
    context->setColor(fill);
    context->fillRectUsingOperation(frame.insetBy(1, 1), PLGraphicsContext::CompositingOperation::SourceOver);
    context->restoreGraphicsState();
}

void IXShapeDrawer::drawSquareShapeWithFrame(const PLRect& frame, const IXStyleNode& style,
                                             const Attributes& attributes)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    if (!context) return;
    // Inset on all sides, unlike the shapes that shift the frame: for a frame from 0 to 100 the
    // path runs from 0.5 to 99.5, and its stroke of width 1 covers exactly 0 to 100.
    const PLBezierPath path = PLBezierPath::bezierPathWithRect(frame.insetBy(0.5f, 0.5f));
    // A style that sets no fill of its own takes the level's colour from the palette.
    const bool ownFill = !style.ownAttribute(QStringLiteral("branch.frame.fill.bgcolor1")).isNull()
        || !style.ownAttribute(QStringLiteral("branch.frame.fill.bgcolor2")).isNull();
    // A branch drawn without a level counts as level 0 and so keeps the style's own colours.
    const int level = attributes.level.value_or(0);
    const int count = style.value(IXStyle::BranchFrameFillColorCount);
    PLColor from = style.value(IXStyle::BranchFrameFillColor), to = style.value(IXStyle::BranchFrameFillAltColor);
    // The palette repeats with depth: with 6 colours, level 1 takes index 1, level 6 index 0 and
    // level 7 index 1 again. The test for a positive count also keeps the remainder from dividing
    // by zero. Both ends get the same colour, which makes the gradient a solid fill.
    if (!ownFill && level > 0 && count > 0) from = to = style.branchFrameFillColorAtIndex(level % count);
    fillGradient(path, from, to, style.value(IXStyle::BranchFrameFillAngle));
    setColor(*context, style.value(IXStyle::BranchFrameLineColor));
    path.stroke(*context);
}

void IXShapeDrawer::drawEllipseShapeWithFrame(const PLRect& frame, const IXStyleNode& style, const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    if (!context) return;
    // The oval takes the frame as it is, without the half-unit move, so the outer half of its
    // stroke falls outside the frame where the two touch.
    const PLBezierPath path = PLBezierPath::bezierPathWithOvalInRect(frame);
    fillGradient(path, style.value(IXStyle::BranchFrameFillColor), style.value(IXStyle::BranchFrameFillAltColor),
                 style.value(IXStyle::BranchFrameFillAngle));
    setColor(*context, style.value(IXStyle::BranchFrameLineColor));
    path.stroke(*context);
}

void IXShapeDrawer::drawRoundedSquareShapeWithFrame(const PLRect& frame, const IXStyleNode& style,
                                                    const Attributes& attributes)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    if (!context) return;
    const PLBezierPath path =
        PLBezierPath::bezierPathWithRoundedRect(frame.insetBy(0.5f, 0.5f), IXGeometryLimits::branchFrameLineRoundness(style));
    const PLColor fill = attributes.fill.value_or(style.value(IXStyle::BranchFrameFillColor));
    // A fill given without a second colour is solid.
    std::optional<PLColor> second = attributes.altFill;
    // Four cases come out of this. With both attributes the gradient runs between them, with the
    // fill alone it is solid, with the alternate alone the gradient starts from the style's fill,
    // and with neither both colours are the style's.
    if (!second && !attributes.fill) second = style.value(IXStyle::BranchFrameFillAltColor);
    // Asks whether a second colour was given or read, not whether it is null: a style without an
    // alternate colour still goes through fillGradient.
    if (second) {
        fillGradient(path, fill, *second, style.value(IXStyle::BranchFrameFillAngle));
    } else {
        setColor(*context, fill);
        path.fill(*context);
    }
    setColor(*context, style.value(IXStyle::BranchFrameLineColor));
    path.stroke(*context);
}

void IXShapeDrawer::drawStandardShapeWithFrame(const PLRect& frame, const IXStyleNode& style, const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    // The tab takes the upper 10 units, so a lower frame would give the body a negative height.
    if (!context || frame.height() < 10) return;
    const PLRect offset = frame.offsetBy(0.5f, 0.5f);
    const float x = offset.minX(), top = offset.maxY();
    // The tab's foot is at most 40 wide and its top 10 shorter: a frame 100 wide gets a tab of 40
    // and 30, one 25 wide a tab of 25 and 15.
    const float tab = std::min(frame.width(), 40.0f);
    PLBezierPath tabPath;
    tabPath.moveToPoint({x, top - 10});
    tabPath.lineToPoint({x + tab, top - 10});
    tabPath.lineToPoint({x + tab - 10, top});
    tabPath.lineToPoint({x, top});
    tabPath.lineToPoint({x, top - 10});
    tabPath.closePath();
    context->saveGraphicsState();
    // The tab shows the window's background whatever the style's fill is. The saved state keeps
    // that colour away from the strokes below.
    context->setColor(PLColor::system(PLColor::System::WindowBackground));
    tabPath.fill(*context);
    context->restoreGraphicsState();
    const PLBezierPath body =
        PLBezierPath::bezierPathWithRect({x, offset.minY(), frame.width(), frame.height() - 10});
    // Both areas are filled before either outline is stroked, so that no fill covers the inner
    // half of a line.
    fillWithStyleGradient(*context, body, style);
    paintWithLineColor(*context, style, {&tabPath, &body});
}

void IXShapeDrawer::drawThinkingBubbleShapeWithFrame(const PLRect& frame, const IXStyleNode& style,
                                                     const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    if (!context) return;
    // A round bubble whose outline leaves the circle at the bottom right for a pointed tail.
    PLBezierPath design;
    // Counter-clockwise from 310 to 290 degrees is a turn of 340, which leaves a gap of 20 degrees
    // at the lower right, from about (67, 3) to (82, 12). The two curves fill it: out to the
    // tail's tip in the corner (100, 0), then back to (80, 10), from where closing the path
    // bridges the short rest.
    design.appendBezierPathWithArcWithCenter({50, 50}, 50, 310, 290);
    design.curveToPoint({100, 0}, {85, 0}, {85, 0});
    design.curveToPoint({80, 10}, {85, 5}, {85, 6});
    design.closePath();
    const PLBezierPath path = mappedOnto(design, designBoxTransform(frame));
    fillWithStyleGradient(*context, path, style);
    paintWithLineColor(*context, style, {&path});
}

void IXShapeDrawer::drawSquareCutShapeWithFrame(const PLRect& frame, const IXStyleNode& style, const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    if (!context) return;
    // The cut is 6 units at any frame size. It is not scaled with the frame as the bubble's
    // outline is.
    const PLBezierPath path = squareCutPath(frame.offsetBy(0.5f, 0.5f), 6);
    fillWithStyleGradient(*context, path, style);
    paintWithLineColor(*context, style, {&path});
}

void IXShapeDrawer::drawNoteBookHorizontalShapeWithFrame(const PLRect& frame, const IXStyleNode& style,
                                                         const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    const float w = frame.width(), h = frame.height();
    // The spine side takes 17 units, so a narrower frame would give the page a negative width.
    if (!context || w < 17) return;
    const PLRect offset = frame.offsetBy(0.5f, 0.5f);
    const float x = offset.minX(), y = offset.minY();
    const PLBezierPath page = PLBezierPath::bezierPathWithRect({x + 17, y, w - 17, h});
    PLBezierPath spine = PLBezierPath::bezierPathWithRect({x + 2, y, 15, h});
    // Has to come before the rings are added to the spine path, or their circles and bends would
    // be filled along with the strip.
    fillNotebook(*context, page, spine, style, 0);
    // One ring every 8 units, centred along the spine: a hole, the wire to the left edge
    // and its bend around it.
    const int rings = int(std::floor((h - 10) * 0.125f));
    const float ringX = x + 10;
    // For a height of 100 there are 11 rings taking 88 units. Half of the remaining 12 is 6, so
    // the first centre is at y + 10 and the last at y + 90, equally far from both ends.
    const float firstY = std::floor(0.5f * (h - 8 * rings)) + y + 4;
    spine.setLineCapStyle(PLBezierPath::LineCap::Round);
    // A frame lower than 18 units gets no ring: the count is then 0, or negative below 10, and the
    // loop does not run.
    for (int i = 0; i < rings; ++i) {
        const float cy = firstY + 8 * i;
        spine.moveToPoint({ringX, cy});
        spine.appendBezierPathWithArcWithCenter({ringX, cy}, 2, 180, 540);
        spine.moveToPoint({ringX, cy});
        spine.lineToPoint({ringX - 8, cy});
        // The wire ends at x + 2. The bend is a half circle around a point 2 units above that end,
        // running from its top over the left side, which touches the frame's edge at x, down to
        // the wire's end.
        spine.moveToPoint({ringX - 8, cy + 2});
        spine.appendBezierPathWithArcWithCenter({ringX - 8, cy + 2}, 2, 90, 270);
    }
    paintWithLineColor(*context, style, {&spine, &page});
}

void IXShapeDrawer::drawNoteBookVerticalShapeWithFrame(const PLRect& frame, const IXStyleNode& style,
                                                       const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    const float w = frame.width(), h = frame.height();
    if (!context || h < 17) return;
    const PLRect offset = frame.offsetBy(0.5f, 0.5f);
    const float x = offset.minX(), top = offset.maxY();
    // The page takes the lower part and the spine the strip from 17 to 2 units below the top. The
    // last 2 units are left for the bends of the wires.
    const PLBezierPath page = PLBezierPath::bezierPathWithRect({x, offset.minY(), w, h - 17});
    PLBezierPath spine = PLBezierPath::bezierPathWithRect({x, top - 17, w, 15});
    fillNotebook(*context, page, spine, style, 90);
    // One ring every 8 units, centred along the spine: a hole, the wire to the top edge
    // and its bend over it.
    const int rings = int(std::floor((w - 10) * 0.125f));
    // This is 10 units below the top, the counterpart of x + 10 in the horizontal notebook.
    const float ringY = top - 17 + 15 - 8;
    const float firstX = x + std::floor(0.5f * (w - 8 * rings)) + 4;
    spine.setLineCapStyle(PLBezierPath::LineCap::Round);
    for (int i = 0; i < rings; ++i) {
        const float cx = firstX + 8 * i;
        spine.moveToPoint({cx, ringY});
        spine.appendBezierPathWithArcWithCenter({cx, ringY}, 2, 90, 450);
        spine.moveToPoint({cx, ringY});
        spine.lineToPoint({cx, ringY + 8});
        spine.moveToPoint({cx + 2, ringY + 8});
        // Clockwise from 180 to 0 degrees passes over the top, up to the frame's edge. Without the
        // last argument the half circle would hang down into the spine.
        spine.appendBezierPathWithArcWithCenter({cx + 2, ringY + 8}, 2, 180, 0, true);
    }
    paintWithLineColor(*context, style, {&spine, &page});
}

void IXShapeDrawer::drawClipboardShapeWithFrame(const PLRect& frame, const IXStyleNode& style, const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    const float w = frame.width(), h = frame.height();
    if (!context || h < 17) return;
    const PLRect offset = frame.offsetBy(0.5f, 0.5f);
    const float x = offset.minX(), y = offset.minY(), top = offset.maxY();
    // The board leaves the upper 10 units to the clip's head. A frame of 100 x 100 has a board of
    // 100 x 90, a paper of 90 x 70 and above it a stripe 5 high, with 5 units of board left over.
    const PLRect boardRect{x, y, w, h - 10};
    const PLBezierPath board = PLBezierPath::bezierPathWithRoundedRect(boardRect, 3);
    const PLRect paperRect = boardRect.insetBy(5, 10);
    const PLBezierPath paper = PLBezierPath::bezierPathWithRect(paperRect);
    const PLBezierPath stripe =
        PLBezierPath::bezierPathWithRect({paperRect.minX(), paperRect.maxY(), paperRect.width(), 5});
    // The clip: a round head of radius 10 on flared feet, with a hole.
    const float m = x + w * 0.5f, base = top - 10;
    PLBezierPath clip;
    // Each arc starts where the one before ends: the left foot at (m - 10, base), the head at (m +
    // 10, base), the right foot 5 units below the base. The head's radius of 10 makes it reach the
    // frame's top.
    clip.appendBezierPathWithArcWithCenter({m - 10 - 5, base}, 5, 270, 0);
    clip.appendBezierPathWithArcWithCenter({m, base}, 10, 180, 0, true);
    clip.appendBezierPathWithArcWithCenter({m + 10 + 5, base}, 5, 180, 270);
    clip.lineToPoint({m - 15, base - 5});
    clip.closePath();
    clip.moveToPoint({m, base});
    // The hole turns counter-clockwise and the outline clockwise, so it stays open under either
    // winding rule. Its lowest point is the one just moved to.
    clip.appendBezierPathWithArcWithCenter({m, base + 2}, 2, -90, 270);

    const PLColor fill = style.value(IXStyle::BranchFrameFillColor);
    if (!fill.isNull()) {
        context->saveGraphicsState();
        setColor(*context, style.value(IXStyle::BranchFrameFillAltColor));
        board.fill(*context);
        fillGradient(stripe, PLColor::rgb(1, 1, 1, 1), PLColor::rgb(0.5f, 0.5f, 0.5f, 1), 90);
        context->restoreGraphicsState();
    }
    context->saveGraphicsState();
    // Only this stroke casts a shadow; the restore drops it before anything else is painted.
    context->setShadow(PLShadow{{0, -1}, 3, PLColor::black().withAlpha(0.7f)});
    context->setColor(PLColor::system(PLColor::System::WindowFrame));
    paper.stroke(*context);
    context->restoreGraphicsState();

    // Painted after the shadowed stroke, so that the paper covers the part of the shadow that
    // falls inside it.
    context->saveGraphicsState();
    context->setColor(fill.isNull() ? PLColor::white() : fill);
    paper.fill(*context);
    context->restoreGraphicsState();

    const PLColor line = style.value(IXStyle::BranchFrameLineColor);
    if (!line.isNull()) {
        context->saveGraphicsState();
        context->setColor(line);
    }
    board.stroke(*context);
    paper.stroke(*context);
    stripe.stroke(*context);
    // This inner saved state limits the grey to the clip's fill, so that its outline is stroked in
    // the same colour as the board's. The clip comes last because it overlaps the board.
    context->saveGraphicsState();
    context->setColor(PLColor::lightGray());
    clip.fill(*context);
    context->restoreGraphicsState();
    clip.stroke(*context);
    if (!line.isNull()) context->restoreGraphicsState();
}

void IXShapeDrawer::drawHandDrawnShapeWithFrame(const PLRect& frame, const IXStyleNode& style, const Attributes&)
{
    PLGraphicsContext* context = PLGraphicsContext::currentContext();
    if (!context) return;
    // Design units act as percentages of the frame, so the ring's thickness follows its
    // proportions: 3 design units are 6 units across on a 200 x 100 frame, but 3 units up.
    const PLAffineTransform transform = designBoxTransform(frame);
    // A ring thin at the left and top and thick at the right and bottom, as drawn by a
    // brush, and a flourish where the stroke overshoots at the top left.
    const PLBezierPath inner = mappedOnto(PLBezierPath::bezierPathWithOvalInRect({1, 3, 96, 91}), transform);
    // The gaps between the two ovals are 1 design unit at the left and top and 3 at the right and
    // bottom. The ring ends at 95, which leaves the upper 5 units to the flourish.
    PLBezierPath ring = mappedOnto(PLBezierPath::bezierPathWithOvalInRect({0, 0, 100, 95}), transform);
    // With even-odd filling the area inside both ovals stays empty. Otherwise the line colour
    // could cover the fill painted there.
    ring.setWindingRule(PLBezierPath::WindingRule::EvenOdd);
    ring.appendBezierPath(inner);
    PLBezierPath flourishDesign;
    // Starts and ends in a point at the middle of the left edge and widens to 4 design units at
    // its blunt end near the top centre.
    flourishDesign.moveToPoint({0, 50});
    flourishDesign.curveToPoint({53, 100}, {2.5f, 87}, {32, 97});
    flourishDesign.lineToPoint({53, 96});
    flourishDesign.curveToPoint({0, 50}, {32, 94}, {6.5f, 85});
    flourishDesign.closePath();
    const PLBezierPath flourish = mappedOnto(flourishDesign, transform);

    const PLColor fill = style.value(IXStyle::BranchFrameFillColor);
    context->saveGraphicsState();
    if (!fill.isNull()) {
        fillGradient(inner, fill, style.value(IXStyle::BranchFrameFillAltColor),
                     style.value(IXStyle::BranchFrameFillAngle));
    } else {
        context->setColor(PLColor::clear());
        inner.fill(*context);
    }
    context->restoreGraphicsState();
    // The shapes are filled, not stroked, because the changing width of the brush line is the area
    // between their curves.
    paintWithLineColor(*context, style, {&ring, &flourish}, true);
}
