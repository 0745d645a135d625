#include "Platform/Drawing/PLStrokeBatch.h"

#include "Platform/Drawing/PLCoverageRaster.h"
#include "Platform/Drawing/PLDevicePixels.h"
#include "Platform/Drawing/PLGraphicsContext.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

// The subpaths of the path in device space as polylines, curves flattened to within
// tolerance; closed ones end at their start and say so.
struct Polyline {
    std::vector<QPointF> points;
    bool closed = false;
    // An end where a part left out (see below) was cut away has no cap.
    bool startCap = true, endCap = true;
};

// Whether a device rectangle lies where the target is full already: what is drawn there is
// left out.
using Hidden = std::function<bool(const QRectF&)>;

// The distance from p to the segment from a to b.
qreal distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a, v = p - a;
    const qreal length = QPointF::dotProduct(d, d);
    const qreal t = length > 0 ? std::clamp(QPointF::dotProduct(v, d) / length, 0.0, 1.0) : 0.0;
    const QPointF off = v - t * d;
    return std::sqrt(QPointF::dotProduct(off, off));
}

// Appends the curve from p0 (the last point of the last polyline) halved until each part's
// control points lie within tolerance of its chord: the curve lies within their hull, so
// within tolerance of the chord too. A long curve that runs almost straight takes a few
// segments, where even steps take as many as its length bends the parameter. Parts whose
// hull is hidden are left out, the polyline ending without a cap there and going on after.
void appendFlattenedToShape(std::vector<Polyline>& polylines, QPointF p0, QPointF p1, QPointF p2, QPointF p3,
                            qreal tolerance, const Hidden* hidden)
{
    struct Part {
        QPointF p[4];
        int depth;
    };
    constexpr int MaximumDepth = 16;
    Part stack[MaximumDepth + 1];
    int size = 0;
    stack[size++] = {{p0, p1, p2, p3}, 0};
    while (size > 0) {
        const Part part = stack[--size];
        const QPointF* p = part.p;
        if (hidden) {
            const auto [left, right] = std::minmax({p[0].x(), p[1].x(), p[2].x(), p[3].x()});
            const auto [top, bottom] = std::minmax({p[0].y(), p[1].y(), p[2].y(), p[3].y()});
            if ((*hidden)(QRectF(QPointF(left, top), QPointF(right, bottom)))) {
                Polyline& line = polylines.back();
                if (line.points.size() > 1) {
                    line.endCap = false;
                    polylines.push_back({{p[3]}, false, false, true});
                } else {
                    line.points.back() = p[3];
                    line.startCap = false;
                }
                continue;
            }
        }
        const bool flat = part.depth >= MaximumDepth
            || (distanceToSegment(p[1], p[0], p[3]) <= tolerance && distanceToSegment(p[2], p[0], p[3]) <= tolerance);
        if (flat
            || !std::isfinite(p[0].x() + p[1].x() + p[2].x() + p[3].x() + p[0].y() + p[1].y() + p[2].y() + p[3].y())) {
            polylines.back().points.push_back(p[3]);
            continue;
        }
        const QPointF a = (p[0] + p[1]) / 2, b = (p[1] + p[2]) / 2, c = (p[2] + p[3]) / 2;
        const QPointF d = (a + b) / 2, e = (b + c) / 2, m = (d + e) / 2;
        // The second half first: the stack hands the first back next.
        stack[size++] = {{m, e, c, p[3]}, part.depth + 1};
        stack[size++] = {{p[0], a, d, m}, part.depth + 1};
    }
}

// How curves are flattened: in even steps (alike for each piece of a curve cut into a fixed
// division, whatever part of it is drawn), or halved to the curve's shape.
enum class Flattening { EvenSteps, ToShape };

std::vector<Polyline> devicePolylines(const PLBezierPath& path, const QTransform& device, qreal tolerance,
                                      Flattening flattening = Flattening::EvenSteps, const Hidden* hidden = nullptr)
{
    using ElementType = PLBezierPath::ElementType;
    std::vector<Polyline> polylines;
    QPointF start;
    const auto current = [&]() -> Polyline& {
        if (polylines.empty()) polylines.push_back({{start}, false});
        return polylines.back();
    };
    for (const PLBezierPath::Element& e : path.elements()) {
        switch (e.type) {
        case ElementType::MoveTo:
            start = device.map(QPointF(e.points[0].x, e.points[0].y));
            polylines.push_back({{start}, false});
            break;
        case ElementType::LineTo:
            current().points.push_back(device.map(QPointF(e.points[0].x, e.points[0].y)));
            break;
        case ElementType::CurveTo: {
            Polyline& line = current();
            const QPointF p0 = line.points.back();
            const QPointF p1 = device.map(QPointF(e.points[0].x, e.points[0].y));
            const QPointF p2 = device.map(QPointF(e.points[1].x, e.points[1].y));
            const QPointF p3 = device.map(QPointF(e.points[2].x, e.points[2].y));
            if (flattening == Flattening::ToShape) {
                appendFlattenedToShape(polylines, p0, p1, p2, p3, tolerance, hidden);
                break;
            }
            // Even steps of n depart from the curve by at most 3/4 of the largest second
            // difference of the control points over n squared.
            const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
            const qreal bend = std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
            const qreal wanted = std::sqrt(0.75 * bend / tolerance);
            const int steps = std::isfinite(wanted) ? int(std::clamp(std::ceil(wanted), 1.0, 4096.0)) : 1;
            for (int k = 1; k <= steps; ++k) {
                const qreal t = qreal(k) / steps, u = 1 - t;
                line.points.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
            }
            break;
        }
        case ElementType::ClosePath: {
            Polyline& line = current();
            line.points.push_back(line.points.front());
            line.closed = true;
            // What follows a close starts again at the closed subpath's start.
            start = line.points.front();
            polylines.push_back({{start}, false});
            break;
        }
        }
    }
    return polylines;
}

// Whether every subpath is one straight segment or a run of curves, or turns from a line to
// a curve or back running straight on, as lines between branches do: bevelled joins then
// draw what the path's own joins draw (a corner would show its miter or its round).
bool joinsAlike(const PLBezierPath& path)
{
    using ElementType = PLBezierPath::ElementType;
    ElementType previous = ElementType::MoveTo;
    PLPoint at, heading;  // where the last element ended, and the way it ran there
    const auto runsOn = [&](PLPoint towards) {
        const double ax = double(at.x) - heading.x, ay = double(at.y) - heading.y;
        const double bx = double(towards.x) - at.x, by = double(towards.y) - at.y;
        const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
        return dot > 0 && std::fabs(cross) <= 1e-3 * dot;
    };
    for (const PLBezierPath::Element& e : path.elements()) {
        switch (e.type) {
        case ElementType::ClosePath:
            return false;
        case ElementType::MoveTo:
            at = e.points[0];
            break;
        case ElementType::LineTo:
            if (previous == ElementType::LineTo || (previous == ElementType::CurveTo && !runsOn(e.points[0])))
                return false;
            heading = at;
            at = e.points[0];
            break;
        case ElementType::CurveTo:
            if (previous == ElementType::LineTo && !runsOn(e.points[0] == at ? e.points[1] : e.points[0])) return false;
            heading = e.points[1] == e.points[2] ? e.points[0] : e.points[1];
            at = e.points[2];
            break;
        }
        previous = e.type;
    }
    return true;
}

// The length of a vector (coordinates here stay far below where squaring could overflow).
inline qreal lengthOf(QPointF d)
{
    return std::sqrt(d.x() * d.x() + d.y() * d.y());
}

// The part of the segment from a to b within the rectangle, as the parameters along it at
// which it enters and leaves; nothing when it misses the rectangle.
std::optional<std::pair<qreal, qreal>> segmentWithin(QPointF a, QPointF b, const QRectF& rect)
{
    qreal t0 = 0, t1 = 1;
    const QPointF d = b - a;
    // Each side keeps the part on its inner side (p t <= q).
    const qreal sides[4][2] = {{-d.x(), a.x() - rect.left()},
                               {d.x(), rect.right() - a.x()},
                               {-d.y(), a.y() - rect.top()},
                               {d.y(), rect.bottom() - a.y()}};
    for (const auto& [p, q] : sides) {
        if (p == 0) {
            if (q < 0) return std::nullopt;
            continue;
        }
        const qreal t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair(t0, t1);
}

// The on and off lengths of the path's dashes in device pixels (an odd list repeats itself,
// as in PostScript); empty when the path is solid or its pattern has no length.
std::vector<qreal> devicePattern(const PLBezierPath& path, qreal scale)
{
    const std::vector<float>& pattern = path.lineDashPattern();
    std::vector<qreal> lengths;
    qreal total = 0;
    for (int r = 0; r < (pattern.size() % 2 ? 2 : 1); ++r)
        for (const float d : pattern) {
            lengths.push_back(std::isfinite(d) ? std::max<qreal>(0, d) * scale : 0);
            total += lengths.back();
        }
    // Dashes finer than a pixel would cost more than they show: those are left to Qt.
    if (!(total >= 1) || !std::isfinite(total)) lengths.clear();
    return lengths;
}

// The dashes of the polylines: the pieces where the pattern (device pixels, on and off in
// turn, starting at the phase on every subpath) is on. The pattern runs along every segment,
// shown or not, so a dash is where it would be if the whole path were drawn, whatever part
// of it the target shows; dashes are made only along the parts of segments within keep, so a
// long line costs its segments in arithmetic and its dashes in sight.
std::vector<Polyline> dashesOf(const std::vector<Polyline>& lines, const std::vector<qreal>& pattern, qreal phase,
                               const QRectF& keep)
{
    qreal total = 0;
    for (const qreal d : pattern) total += d;
    std::vector<Polyline> dashes;
    std::size_t index = 0;
    qreal left = 0;  // of the present entry of the pattern
    const auto next = [&] {
        index = (index + 1) % pattern.size();
        left = pattern[index];
    };
    // Moves along the pattern by a distance drawn nowhere.
    const auto skip = [&](qreal distance) {
        if (distance < left) {
            left -= distance;
            return;
        }
        distance = std::fmod(distance - left, total);
        next();
        while (distance >= left) {
            distance -= left;
            next();
        }
        left -= distance;
    };
    Polyline dash;
    const auto endDash = [&] {
        if (!dash.points.empty()) dashes.push_back(std::move(dash));
        dash = Polyline();
    };
    // Lays the pattern along the segment from a to b, all of it to be drawn.
    const auto walk = [&](QPointF a, QPointF b) {
        const qreal length = lengthOf(b - a);
        if (index % 2 == 0 && dash.points.empty()) dash.points.push_back(a);
        qreal at = 0;
        while (length - at > left) {
            at += left;
            const QPointF point = a + (b - a) * (at / length);
            dash.points.push_back(point);
            if (index % 2 == 0) endDash();
            next();
        }
        left -= length - at;
        if (index % 2 == 0) dash.points.push_back(b);
    };
    for (const Polyline& line : lines) {
        index = 0;
        left = pattern[0];
        skip(std::fmod(std::fmod(phase, total) + total, total));
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
            const QPointF a = line.points[i], b = line.points[i + 1];
            const qreal length = lengthOf(b - a);
            const std::optional<std::pair<qreal, qreal>> shown = segmentWithin(a, b, keep);
            if (!shown) {
                endDash();
                skip(length);
                continue;
            }
            if (shown->first > 0) {
                endDash();
                skip(length * shown->first);
            }
            walk(a + (b - a) * shown->first, a + (b - a) * shown->second);
            if (shown->second < 1) {
                endDash();
                skip(length * (1 - shown->second));
            }
        }
        endDash();
    }
    // A dash turned off exactly at a point leaves that point alone: no dash of its own.
    std::erase_if(dashes, [](const Polyline& d) { return d.points.size() < 2; });
    return dashes;
}

// Adds the stroke of the polyline: a rectangle per segment, a bevel at every joint that
// turns enough to leave a gap, the caps at the ends of an open one. Segments are cut to the
// raster's area first, with a margin that keeps the cut ends out of sight, so a stroke costs
// what of it can show.
void addStroke(PLCoverageRaster& raster, const Polyline& line, qreal width, PLBezierPath::LineCap cap)
{
    // Thousands of strokes a frame: their working vectors are the thread's, kept.
    thread_local std::vector<QPointF> points, along, normals;
    points.clear();
    for (const QPointF& point : line.points)
        if (points.empty() || point != points.back()) points.push_back(point);
    const qreal half = width / 2;
    if (points.size() < 2) {
        if (!line.closed && !points.empty() && cap == PLBezierPath::LineCap::Round && line.startCap && line.endCap)
            raster.addDisc(points.front(), half);
        return;
    }
    const std::size_t n = points.size();
    // Each segment's unit direction scaled to half the width, and its normal.
    along.resize(n - 1);
    normals.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF d = points[i + 1] - points[i];
        along[i] = d * (half / lengthOf(d));
        normals[i] = QPointF(-along[i].y(), along[i].x());
    }
    const QRectF keep = QRectF(raster.area()).adjusted(-half - 2, -half - 2, half + 2, half + 2);
    // Where segments meet almost straight the wedge between them covers less than a
    // five-hundredth of a pixel: nothing to see, and flattened curves have thousands. A
    // joint's bevel rides with the segment ending there.
    constexpr qreal NegligibleArea = 0.002;
    const auto bevel = [&](QPointF at, QPointF n1, QPointF n2) {
        if (std::fabs(n1.x() * n2.y() - n1.y() * n2.x()) / 2 < NegligibleArea || !keep.contains(at)) return;
        const QPointF outer[3] = {at, at + n1, at + n2};
        const QPointF inner[3] = {at, at - n1, at - n2};
        raster.addConvexPieceToLast(outer, 3);
        raster.addConvexPieceToLast(inner, 3);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        QPointF a = points[i], b = points[i + 1];
        if (!line.closed && cap == PLBezierPath::LineCap::Square) {
            if (i == 0 && line.startCap) a -= along[i];
            if (i + 2 == n && line.endCap) b += along[i];
        }
        const std::optional<std::pair<qreal, qreal>> shown = segmentWithin(a, b, keep);
        if (!shown) continue;
        const QPointF d = b - a;
        if (shown->second < 1) b = a + shown->second * d;
        if (shown->first > 0) a += shown->first * d;
        const QPointF corners[4] = {a + normals[i], b + normals[i], b - normals[i], a - normals[i]};
        raster.addConvexPolygon(corners, 4);
        // The joint at the segment's end (a segment missing the area has none in sight).
        if (i + 2 < n)
            bevel(points[i + 1], normals[i], normals[i + 1]);
        else if (line.closed && n > 2)
            bevel(points[0], normals[n - 2], normals[0]);
    }
    if (!line.closed && cap == PLBezierPath::LineCap::Round) {
        if (line.startCap) raster.addDisc(points.front(), half);
        if (line.endCap) raster.addDisc(points.back(), half);
    }
}

}  // namespace

namespace {

// The device's scale when the context draws plainly enough for the raster (antialiased,
// without a shadow, source over, under a scale that may flip but not turn); 0 otherwise.
qreal plainScale(const PLGraphicsContext& context)
{
    const QTransform device = context.painter().deviceTransform();
    const qreal scale = std::fabs(device.m11());
    const std::optional<PLShadow> shadow = context.shadow();
    // A PDF or a printer gets lines, not pictures of them: sharp at the device's resolution,
    // and a page at 1,200 dots an inch is not a mosaic of coverage bands.
    const QPaintEngine* engine = context.painter().paintEngine();
    const bool vector = engine && engine->type() == QPaintEngine::Pdf;
    const bool plain = !vector && context.shouldAntialias() && !(shadow && shadow->isVisible())
        && context.compositingOperation() == PLGraphicsContext::CompositingOperation::SourceOver
        && device.type() <= QTransform::TxScale && scale > 0
        && std::fabs(std::fabs(device.m22()) - scale) < 1e-9 * scale;
    return plain ? scale : 0;
}

bool takenAtScale(const PLBezierPath& path, qreal scale,
                  PLStrokeBatch::ThinLines thin = PLStrokeBatch::ThinLines::OneByOne)
{
    // Qt draws lines no wider than a pixel as hairlines, which this would not match.
    const bool wide = thin == PLStrokeBatch::ThinLines::AsOne ? path.lineWidth() > 0 : path.lineWidth() * scale > 1;
    return scale > 0 && wide && joinsAlike(path);
}

}  // namespace

bool PLStrokeBatch::strokesDashed(const PLGraphicsContext& context, const PLBezierPath& path)
{
    const qreal scale = plainScale(context);
    return takenAtScale(path, scale) && !devicePattern(path, scale).empty();
}

std::optional<PLBezierPath> PLStrokeBatch::dashesAsPath(const PLGraphicsContext& context, const PLBezierPath& path)
{
    const QPainter& painter = context.painter();
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::fabs(device.m11());
    bool invertible = false;
    const QTransform toUser = device.inverted(&invertible);
    if (!invertible || device.type() > QTransform::TxScale || std::fabs(std::fabs(device.m22()) - scale) > 1e-9 * scale)
        return std::nullopt;
    const std::vector<qreal> pattern = devicePattern(path, scale);
    if (pattern.empty()) return std::nullopt;
    const qreal grow = std::max<qreal>(path.lineWidth() * scale, 1) + 2;
    const QRectF keep = QRectF(PLDevicePixels::exposedRect(painter)).adjusted(-grow, -grow, grow, grow);
    PLBezierPath dashes;
    for (const Polyline& dash :
         dashesOf(devicePolylines(path, device, 0.1), pattern, path.lineDashPhase() * scale, keep)) {
        for (std::size_t i = 0; i < dash.points.size(); ++i) {
            const QPointF p = toUser.map(dash.points[i]);
            if (i == 0)
                dashes.moveToPoint(PLPoint(float(p.x()), float(p.y())));
            else
                dashes.lineToPoint(PLPoint(float(p.x()), float(p.y())));
        }
    }
    dashes.setLineWidth(path.lineWidth());
    dashes.setLineCapStyle(path.lineCapStyle());
    dashes.setLineJoinStyle(path.lineJoinStyle());
    dashes.setMiterLimit(path.miterLimit());
    return dashes;
}

void PLStrokeBatch::strokeAsOne(PLGraphicsContext& context, const std::vector<PLBezierPath>& paths, ThinLines thin)
{
    const PLColor color = context.color();
    if (color.isNull() || paths.empty()) return;
    QPainter& painter = context.painter();
    const QTransform device = painter.deviceTransform();
    const qreal scale = plainScale(context);
    std::vector<const PLBezierPath*> asOne;
    for (const PLBezierPath& path : paths) {
        if (takenAtScale(path, scale, thin) && (path.lineDashPattern().empty() || !devicePattern(path, scale).empty()))
            asOne.push_back(&path);
        else
            context.strokePath(path);
    }
    if (asOne.empty()) return;
    // What the clip lets through (a view's exposed region, a group's clip), in device pixels.
    const QRect target = PLDevicePixels::exposedRect(painter);
    constexpr qreal Tolerance = 0.1;
    std::vector<std::pair<std::vector<Polyline>, const PLBezierPath*>> shapes;
    // Lines thinner than a pixel come only by the thousand, as whole curves (a whole huge map
    // pictured small): they are flattened once the raster is there, leaving out what lies
    // where the others filled every pixel already.
    std::vector<const PLBezierPath*> thinOnes;
    qreal left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    const auto include = [&](QPointF point, qreal grow) {
        left = std::min(left, point.x() - grow);
        right = std::max(right, point.x() + grow);
        top = std::min(top, point.y() - grow);
        bottom = std::max(bottom, point.y() + grow);
    };
    for (const PLBezierPath* path : asOne) {
        const qreal grow = path->lineWidth() * scale / 2 + 1;
        if (thin == ThinLines::AsOne && path->lineWidth() * scale <= 1 && path->lineDashPattern().empty()) {
            // The curves lie within the hull of their control points.
            const PLRect hull = path->controlPointBounds();
            const QRectF mapped = device.mapRect(QRectF(hull.minX(), hull.minY(), hull.width(), hull.height()));
            include(mapped.topLeft(), grow);
            include(mapped.bottomRight(), grow);
            thinOnes.push_back(path);
            continue;
        }
        std::vector<Polyline> lines = devicePolylines(*path, device, Tolerance);
        if (const std::vector<qreal> pattern = devicePattern(*path, scale); !pattern.empty()) {
            const QRectF keep = QRectF(target).adjusted(-grow - 2, -grow - 2, grow + 2, grow + 2);
            lines = dashesOf(lines, pattern, path->lineDashPhase() * scale, keep);
        }
        for (const Polyline& line : lines)
            for (const QPointF& point : line.points) include(point, grow);
        shapes.emplace_back(std::move(lines), path);
    }
    if (!(left < right && top < bottom)) return;
    const QRectF reach(left, top, right - left, bottom - top);
    // A pixel more around what shows: the first column sums what lies left of it.
    const QRect area = reach.toAlignedRect().intersected(target.adjusted(-1, -1, 1, 1));
    if (area.isEmpty()) return;
    PLCoverageRaster raster(area);
    for (const auto& [lines, path] : shapes)
        for (const Polyline& line : lines) addStroke(raster, line, path->lineWidth() * scale, path->lineCapStyle());
    // Finely, since hundreds of them run together and move a column's coverage as one. They
    // are added in turns, so that what the first fill leaves out what lies there of the
    // later ones before it is flattened.
    constexpr qreal ThinTolerance = 1.0 / 1024;
    std::size_t waiting = 0, turn = std::size_t(1) << 12;
    for (const PLBezierPath* path : thinOnes) {
        const qreal width = path->lineWidth() * scale;
        const Hidden hidden = [&raster, width](const QRectF& hull) {
            return raster.coversWhole(hull.adjusted(-width, -width, width, width));
        };
        for (const Polyline& line : devicePolylines(*path, device, ThinTolerance, Flattening::ToShape, &hidden)) {
            addStroke(raster, line, width, path->lineCapStyle());
            waiting += line.points.size();
        }
        if (waiting >= turn) {
            raster.addWaiting();
            waiting = 0;
            turn = std::min(2 * turn, std::size_t(1) << 18);
        }
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(context.alpha());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QColor qcolor = color.toQColor();
    // Only the bands the lines reach: a few lines across the view cost what they cover. When
    // they reach most of the area anyway, it goes as one picture (each band pays for the clip).
    std::vector<QRect> bands = raster.bands();
    qint64 reached = 0;
    for (const QRect& band : bands) reached += qint64(band.width()) * band.height();
    if (bands.size() > 1 && 2 * reached > qint64(area.width()) * area.height()) bands = {area};
    for (const QRect& band : bands) {
        QImage image = raster.image(qcolor, band);
        PLDevicePixels::drawImage(painter, band.topLeft(), image);
    }
    painter.restore();
}
