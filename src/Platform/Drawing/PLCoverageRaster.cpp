#include "Platform/Drawing/PLCoverageRaster.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// The integral of max(0, z) from minus infinity: z^2 / 2 for positive z.
inline double ramp(double z)
{
    return z > 0 ? z * z / 2 : 0;
}

constexpr int MaximumDiscSides = 256;

// Floor and ceiling of a value clamped to [low, high] (libm's are calls on this target).
inline int floorWithin(double v, int low, int high)
{
    v = std::clamp(v, double(low), double(high));
    const int i = int(v);
    return i > v ? i - 1 : i;
}

inline int ceilWithin(double v, int low, int high)
{
    v = std::clamp(v, double(low), double(high));
    const int i = int(v);
    return i < v ? i + 1 : i;
}

// The corners of a polygon of sides corners on the unit circle, the first at angle 0.
const std::vector<QPointF>& unitCircle(int sides)
{
    thread_local std::array<std::vector<QPointF>, MaximumDiscSides + 1> circles;
    std::vector<QPointF>& corners = circles[std::size_t(sides)];
    if (corners.empty()) {
        corners.reserve(std::size_t(sides));
        for (int i = 0; i < sides; ++i) {
            const double angle = 2 * std::numbers::pi * i / sides;
            corners.emplace_back(std::cos(angle), std::sin(angle));
        }
    }
    return corners;
}

}  // namespace

namespace {

// The thread's accumulation buffer, all zero while free. Areas up to a 4K screen's share it;
// larger ones (big exports) take their own, so the buffer never keeps more than that.
struct SharedCells {
    std::vector<float> cells;
    bool taken = false;
};
constexpr std::size_t SharedCellLimit = 9'000'000;

SharedCells& sharedCells()
{
    thread_local SharedCells shared;
    return shared;
}

// Per polygon and band of rows it reaches: the columns it covers whole in every row of the
// band (first > last: none) and those it reaches at all, with a column to spare on either side.
struct Reach {
    int band;
    int wholeFirst, wholeLast;
    int first, last;
    bool kept = false, skipped = false;
};

// A polygon's edge that is not level, from its upper end.
struct Edge {
    double y0, y1, x0, slope;
    double at(double y) const { return x0 + (y - y0) * slope; }
};

// What settling works in, kept by the thread from frame to frame (fresh pages cost more
// than the work).
struct SettleScratch {
    std::vector<Reach> reaches;
    std::vector<std::size_t> reachStarts;
    std::vector<Edge> edges;
    std::vector<int> furthest;
    std::vector<std::uint32_t> furthestReach;
    std::vector<std::pair<int, int>> spans;
    // The least coverage of a band's columns.
    std::vector<float> least;
};

SettleScratch& settleScratch()
{
    thread_local SettleScratch scratch;
    return scratch;
}

// The thread's storage for polygons waiting, lent to one raster at a time.
struct PendingStore {
    std::vector<QPointF> points;
    std::vector<int> starts;
    std::vector<int> groups;
    bool taken = false;
};

PendingStore& pendingStore()
{
    thread_local PendingStore store;
    return store;
}

}  // namespace

PLCoverageRaster::PLCoverageRaster(const QRect& area)
    : m_area(area.isValid() ? area : QRect())
    , m_stride(m_area.width() + 2)
    , m_bandFirst(std::size_t((std::max(0, m_area.height()) + BandRows - 1) / BandRows), m_stride)
    , m_bandLast(m_bandFirst.size(), -1)
{
    const std::size_t size = std::size_t(std::max(0, m_area.height())) * std::size_t(m_stride);
    SharedCells& shared = sharedCells();
    if (!shared.taken && size <= SharedCellLimit) {
        if (shared.cells.size() < size) shared.cells.resize(size, 0.0f);
        shared.taken = true;
        m_borrowed = true;
        m_accumulated = &shared.cells;
    } else {
        m_own.assign(size, 0.0f);
        m_accumulated = &m_own;
    }
    PendingStore& store = pendingStore();
    if (!store.taken) {
        store.taken = true;
        m_pendingBorrowed = true;
        m_pendingPoints.swap(store.points);
        m_pendingStarts.swap(store.starts);
        m_pendingGroups.swap(store.groups);
    }
}

PLCoverageRaster::~PLCoverageRaster()
{
    if (m_pendingBorrowed) {
        PendingStore& store = pendingStore();
        m_pendingPoints.clear();
        m_pendingStarts.clear();
        m_pendingGroups.clear();
        store.points.swap(m_pendingPoints);
        store.starts.swap(m_pendingStarts);
        store.groups.swap(m_pendingGroups);
        store.taken = false;
    }
    if (!m_borrowed) return;
    // Hands the buffer back cleared, touching only what was written.
    float* cells = m_accumulated->data();
    const int height = m_area.height();
    for (std::size_t band = 0; band < m_bandFirst.size(); ++band) {
        if (m_bandFirst[band] > m_bandLast[band]) continue;
        for (int row = int(band) * BandRows; row < std::min(int(band + 1) * BandRows, height); ++row)
            std::fill(cells + std::size_t(row) * std::size_t(m_stride) + std::size_t(m_bandFirst[band]),
                      cells + std::size_t(row) * std::size_t(m_stride) + std::size_t(m_bandLast[band]) + 1, 0.0f);
    }
    sharedCells().taken = false;
}

void PLCoverageRaster::addPolygon(const QPointF* points, int count)
{
    addEdges(points, count, 0, m_area.height());
}

void PLCoverageRaster::addConvexPolygon(const QPointF* points, int count)
{
    if (count < 3 || m_area.isEmpty()) return;
    m_pendingGroups.push_back(int(m_pendingStarts.size()));
    m_pendingStarts.push_back(int(m_pendingPoints.size()));
    m_pendingPoints.insert(m_pendingPoints.end(), points, points + count);
}

void PLCoverageRaster::addConvexPieceToLast(const QPointF* points, int count)
{
    if (count < 3 || m_area.isEmpty()) return;
    if (m_pendingGroups.empty()) m_pendingGroups.push_back(0);
    m_pendingStarts.push_back(int(m_pendingPoints.size()));
    m_pendingPoints.insert(m_pendingPoints.end(), points, points + count);
}

void PLCoverageRaster::addEdges(const QPointF* points, int count, int rowFrom, int rowTo) const
{
    if (count < 3 || m_area.isEmpty()) return;
    // Every polygon adds positive area, whichever way it winds.
    double twiceArea = 0;
    for (int i = 0; i < count; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % count];
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    if (twiceArea == 0 || !std::isfinite(twiceArea)) return;
    const float sign = twiceArea > 0 ? 1.0f : -1.0f;
    ++m_added;
    const QPointF origin(m_area.x(), m_area.y());
    for (int i = 0; i < count; ++i) addEdge(points[i] - origin, points[(i + 1) % count] - origin, sign, rowFrom, rowTo);
}

void PLCoverageRaster::addSegment(QPointF a, QPointF b, qreal width)
{
    const qreal dx = b.x() - a.x(), dy = b.y() - a.y();
    const qreal length = std::sqrt(dx * dx + dy * dy);
    if (length == 0 || width <= 0) return;
    const QPointF normal(-dy / length * width / 2, dx / length * width / 2);
    const QPointF corners[4] = {a + normal, b + normal, b - normal, a - normal};
    addConvexPolygon(corners, 4);
}

void PLCoverageRaster::addDisc(QPointF centre, qreal radius)
{
    if (!(radius > 0) || !std::isfinite(radius)) return;
    // Caps of lines cut where they leave the view lie outside: nothing to add.
    if (!QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)
             .intersects(QRectF(m_area).adjusted(-1, -1, 1, 1)))
        return;
    // A chord of angle t departs from the arc by r (1 - cos(t / 2)). The caps of a batch
    // mostly share one radius.
    thread_local double lastRadius = 0;
    thread_local int lastSides = 0;
    if (radius != lastRadius) {
        const double step = 2 * std::acos(std::max(0.0, 1 - 0.1 / radius));
        lastSides = std::clamp(int(std::ceil(2 * std::numbers::pi / std::max(step, 1e-3))), 8, MaximumDiscSides);
        lastRadius = radius;
    }
    const int sides = lastSides;
    // Every line of a batch ends in a cap, mostly of one radius: the unit circle's corners
    // are worked out once per count of sides.
    const std::vector<QPointF>& unit = unitCircle(sides);
    std::array<QPointF, MaximumDiscSides> points;
    for (int i = 0; i < sides; ++i)
        points[std::size_t(i)]
            = QPointF(centre.x() + radius * unit[std::size_t(i)].x(), centre.y() + radius * unit[std::size_t(i)].y());
    addConvexPolygon(points.data(), sides);
}

void PLCoverageRaster::addEdge(QPointF from, QPointF to, float sign, int rowFrom, int rowTo) const
{
    double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    if (y0 == y1) return;
    // Downward edges take away to their right, upward ones add (the other way round for the
    // other winding), so that inside sums to one.
    float direction = -sign;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -direction;
    }
    const int height = rowTo;
    const double top = std::max(y0, double(rowFrom)), bottom = std::min(y1, double(rowTo));
    if (!(top < bottom)) return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    const double xTop = x0 + (top - y0) * dxdy, xBottom = x0 + (bottom - y0) * dxdy;
    // Left of the area the edge's area falls into the first pixel's sum, right of it nowhere.
    const float width = float(m_area.width());
    const bool within = std::min(xTop, xBottom) >= 0 && std::max(xTop, xBottom) <= width;
    const float slope = float(dxdy);
    float x = float(xTop);
    float* const all = m_accumulated->data();
    // The edge crossing the row over the height dy, from x on.
    const auto cross = [&](int row, float dy) {
        float* cells = all + std::size_t(row) * std::size_t(m_stride);
        const float next = x + slope * dy;
        const float d = dy * direction;
        float left = std::min(x, next), right = std::max(x, next);
        x = next;
        if (!within) {
            // Wholly left of the area the edge covers the row from the first column on, wholly
            // right of it nothing shown. One crossing the left side is summed from the first
            // column, which then takes what lies left of it, and one crossing the right side
            // up to the last: both keep their slope, so the pixels they cross get their share.
            if (right <= 0)
                left = right = 0;
            else if (left >= width + 1)
                left = right = width + 1;
        }
        const int first = left < 0 ? 0 : int(left);
        if (left >= 0 && (right - left < 1e-4f || right <= float(first + 1))) {
            // Within one pixel: the part right of the edge's mean position is covered.
            const float inside = (left + right) / 2 - float(first);
            cells[first] += d * (1 - inside);
            const int second = std::min(first + 1, m_stride - 1);
            if (second > first) cells[second] += d * inside;
            touch(row, first, second);
            return;
        }
        // Across pixels: pixel i is covered to the expected share of it right of the edge,
        // the edge lying evenly between left and right.
        const double s = 1 / (double(right) - left);
        const auto covered = [&](double v) {
            return s * (ramp(v - left) - ramp(v - right) - ramp(v - 1 - left) + ramp(v - 1 - right));
        };
        const int last = std::min(ceilWithin(right, 0, m_stride), m_stride - 1);
        // Between pixels lying wholly within [left, right] the coverage grows by s a pixel.
        const int evenFrom = std::max(ceilWithin(left, -1, m_stride) + 1, first + 1);
        const int evenTo = std::min(floorWithin(right, -1, m_stride) - 1, last);
        const float evenStep = float(d * s);
        double before = 0;
        for (int i = first; i <= last; ++i) {
            if (i >= evenFrom && i <= evenTo) {
                for (; i <= evenTo; ++i) cells[i] += evenStep;
                before = covered(i);
                if (i > last) break;
            }
            const double now = i >= right ? 1.0 : covered(i + 1);
            cells[i] += float(d * (now - before));
            before = now;
        }
        touch(row, first, last);
    };
    const auto partial
        = [&](int row) { cross(row, float(std::min(double(row + 1), bottom) - std::max(double(row), top))); };
    const int firstRow = int(top);
    const int lastRow = std::min(ceilWithin(bottom, 0, height), height);
    // Rows crossed over their whole height: most of a long edge's.
    const int wholeFrom = ceilWithin(top, 0, height);
    const int wholeTo = std::min(floorWithin(bottom, 0, height), lastRow);
    if (wholeFrom >= wholeTo) {
        for (int row = firstRow; row < lastRow; ++row) partial(row);
        return;
    }
    for (int row = firstRow; row < wholeFrom; ++row) partial(row);
    if (within) {
        // A steep edge within the area stays within a pixel of a row: the same sums as
        // cross() makes, without its clamps and checks (the next column is always there),
        // and the columns reached noted once a band.
        const float d = direction;
        for (int row = wholeFrom; row < wholeTo;) {
            const int bandEnd = std::min(wholeTo, (row / BandRows + 1) * BandRows);
            int low = m_stride, high = -1;
            float* cells = all + std::size_t(row) * std::size_t(m_stride);
            for (; row < bandEnd; ++row, cells += m_stride) {
                const float next = x + slope;
                const float left = std::min(x, next), right = std::max(x, next);
                const int first = int(left);
                if (!(right - left < 1e-4f || right <= float(first + 1))) {
                    cross(row, 1.0f);
                    continue;
                }
                x = next;
                const float inside = (left + right) / 2 - float(first);
                cells[first] += d * (1 - inside);
                cells[first + 1] += d * inside;
                low = std::min(low, first);
                high = std::max(high, first);
            }
            if (low <= high) touchBand((row - 1) / BandRows, low, high + 1);
        }
    } else {
        for (int row = wholeFrom; row < wholeTo; ++row) cross(row, 1.0f);
    }
    for (int row = wholeTo; row < lastRow; ++row) partial(row);
}

void PLCoverageRaster::settle() const
{
    if (m_pendingGroups.empty()) return;
    const int height = m_area.height();
    const QPointF origin(m_area.x(), m_area.y());
    const std::size_t count = m_pendingGroups.size();
    m_pendingGroups.push_back(int(m_pendingStarts.size()));
    m_pendingStarts.push_back(int(m_pendingPoints.size()));
    const auto addGroup = [&](std::size_t k, int rowFrom, int rowTo) {
        for (int piece = m_pendingGroups[k]; piece < m_pendingGroups[k + 1]; ++piece)
            addEdges(m_pendingPoints.data() + m_pendingStarts[std::size_t(piece)],
                     m_pendingStarts[std::size_t(piece) + 1] - m_pendingStarts[std::size_t(piece)], rowFrom, rowTo);
    };
    const auto clearPending = [&] {
        m_pendingPoints.clear();
        m_pendingStarts.clear();
        m_pendingGroups.clear();
    };
    // A few lines seldom pile up: choosing would cost more than it saves.
    constexpr std::size_t ChoosingFrom = 256;
    if (count < ChoosingFrom) {
        for (std::size_t k = 0; k < count; ++k) addGroup(k, 0, height);
        clearPending();
        return;
    }
    SettleScratch& scratch = settleScratch();
    std::vector<Reach>& reaches = scratch.reaches;
    std::vector<std::size_t>& reachStarts = scratch.reachStarts;
    const int bandCount = int(m_bandFirst.size());
    const std::size_t columns = std::size_t(m_stride);
    std::vector<Edge>& edges = scratch.edges;
    // Long lines by the hundred thousand reach tens of millions of bands between them: they
    // are chosen a bounded number of reaches at a time, and from the second batch on what the
    // earlier ones filled already takes nothing more (thin lines, which cover no pixel whole
    // on their own, pile up there by the thousand). The first batches are small, so that what
    // fills early is known early; later ones grow, each costing a look at the bands it reaches.
    constexpr std::size_t MostReachesAtOnce = std::size_t(1) << 20;
    std::size_t reachesAtOnce = std::size_t(1) << 14;
    for (std::size_t from = 0; from < count; reachesAtOnce = std::min(2 * reachesAtOnce, MostReachesAtOnce)) {
        reaches.clear();
        reachStarts.clear();
        std::size_t to = from;
        for (; to < count && reaches.size() < reachesAtOnce; ++to) {
            const std::size_t k = to;
            reachStarts.push_back(reaches.size());
            // The group's corners lie one after another, its polygon's first.
            const int firstPiece = m_pendingGroups[k], endPiece = m_pendingGroups[k + 1];
            const QPointF* points = m_pendingPoints.data() + m_pendingStarts[std::size_t(firstPiece)];
            const int n = m_pendingStarts[std::size_t(endPiece)] - m_pendingStarts[std::size_t(firstPiece)];
            double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
            for (int i = 0; i < n; ++i) {
                minX = std::min(minX, points[i].x());
                maxX = std::max(maxX, points[i].x());
                minY = std::min(minY, points[i].y());
                maxY = std::max(maxY, points[i].y());
            }
            minX -= origin.x(), maxX -= origin.x(), minY -= origin.y(), maxY -= origin.y();
            if (!(minY < height && maxY > 0 && minX <= maxX)) continue;
            const int bandFrom = floorWithin(minY, 0, height) / BandRows;
            const int bandTo = std::min(ceilWithin(maxY, 0, height) / BandRows, bandCount - 1);
            if (bandFrom == bandTo) {
                // Within one band (the pieces of curves, joints, caps): it covers none whole.
                reaches.push_back(
                    {bandFrom, 0, -1, floorWithin(minX, -2, m_stride) - 1, floorWithin(maxX, -2, m_stride) + 1});
                continue;
            }
            // The polygon's edges; the pieces (small, at its ends) count by their bounds.
            edges.clear();
            const int m = m_pendingStarts[std::size_t(firstPiece) + 1] - m_pendingStarts[std::size_t(firstPiece)];
            for (int i = 0; i < m; ++i) {
                QPointF a = points[i] - origin, b = points[(i + 1) % m] - origin;
                if (a.y() == b.y()) continue;
                if (a.y() > b.y()) std::swap(a, b);
                edges.push_back({a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y())});
            }
            double piecesLeft = HUGE_VAL, piecesRight = -HUGE_VAL, piecesTop = HUGE_VAL, piecesBottom = -HUGE_VAL;
            for (int i = m; i < n; ++i) {
                piecesLeft = std::min(piecesLeft, points[i].x() - origin.x());
                piecesRight = std::max(piecesRight, points[i].x() - origin.x());
                piecesTop = std::min(piecesTop, points[i].y() - origin.y());
                piecesBottom = std::max(piecesBottom, points[i].y() - origin.y());
            }
            for (int band = bandFrom; band <= bandTo; ++band) {
                const double top = band * BandRows, bottom = std::min(top + BandRows, double(height));
                const double low = std::max(top, minY), high = std::min(bottom, maxY);
                if (!(low < high)) continue;
                // Convex: what lies within the band spans the ends of the edges cut to it, and the
                // band is covered whole where the polygon's lines at its top and bottom both are.
                double left = HUGE_VAL, right = -HUGE_VAL;
                double topLeft = HUGE_VAL, topRight = -HUGE_VAL, bottomLeft = HUGE_VAL, bottomRight = -HUGE_VAL;
                if (piecesTop <= high && piecesBottom >= low) {
                    left = piecesLeft;
                    right = piecesRight;
                }
                for (const Edge& e : edges) {
                    if (e.y1 < low || e.y0 > high) continue;
                    const double from = e.at(std::max(e.y0, low)), to = e.at(std::min(e.y1, high));
                    left = std::min({left, from, to});
                    right = std::max({right, from, to});
                    if (e.y0 <= top && top <= e.y1) {
                        topLeft = std::min(topLeft, e.at(top));
                        topRight = std::max(topRight, e.at(top));
                    }
                    if (e.y0 <= bottom && bottom <= e.y1) {
                        bottomLeft = std::min(bottomLeft, e.at(bottom));
                        bottomRight = std::max(bottomRight, e.at(bottom));
                    }
                }
                if (!(left <= right) || !std::isfinite(left) || !std::isfinite(right)) continue;
                Reach reach {band, 0, -1, floorWithin(left, -2, m_stride) - 1, floorWithin(right, -2, m_stride) + 1};
                if (topLeft <= topRight && bottomLeft <= bottomRight) {
                    const int wholeLeft = ceilWithin(std::max(topLeft, bottomLeft), -1, m_stride);
                    const int wholeRight = floorWithin(std::min(topRight, bottomRight), -1, m_stride) - 1;
                    if (wholeLeft <= wholeRight && wholeLeft >= 0 && wholeRight < m_stride) {
                        reach.wholeFirst = wholeLeft;
                        reach.wholeLast = wholeRight;
                    }
                }
                reaches.push_back(reach);
            }
        }
        reachStarts.push_back(reaches.size());
        // Per band, the columns the reaches covering whole span (first > last: none).
        std::vector<std::pair<int, int>>& spans = scratch.spans;
        spans.assign(std::size_t(bandCount), {INT_MAX, -1});
        for (const Reach& reach : reaches) {
            if (reach.wholeFirst > reach.wholeLast) continue;
            auto& [first, last] = spans[std::size_t(reach.band)];
            first = std::min(first, reach.wholeFirst);
            last = std::max(last, reach.wholeLast);
        }
        // Per band and column within its span, the reach covering whole from that column on
        // furthest, then the end of the run of wholly covered columns holding the column (-1:
        // none). Only the spans are written or read.
        std::vector<int>& furthest = scratch.furthest;
        furthest.resize(std::size_t(bandCount) * columns);
        std::vector<std::uint32_t>& furthestReach = scratch.furthestReach;
        furthestReach.resize(furthest.size());
        for (int band = 0; band < bandCount; ++band) {
            const auto [first, last] = spans[std::size_t(band)];
            if (first <= last)
                std::fill(furthest.begin() + std::ptrdiff_t(std::size_t(band) * columns + std::size_t(first)),
                          furthest.begin() + std::ptrdiff_t(std::size_t(band) * columns + std::size_t(last)) + 1, -1);
        }
        for (std::size_t r = 0; r < reaches.size(); ++r) {
            const Reach& reach = reaches[r];
            if (reach.wholeFirst > reach.wholeLast) continue;
            const std::size_t at = std::size_t(reach.band) * columns + std::size_t(reach.wholeFirst);
            if (reach.wholeLast > furthest[at]) {
                furthest[at] = reach.wholeLast;
                furthestReach[at] = std::uint32_t(r);
            }
        }
        std::vector<int>& runEnds = furthest;
        for (int band = 0; band < bandCount; ++band) {
            const auto [spanFirst, spanLast] = spans[std::size_t(band)];
            if (spanFirst > spanLast) continue;
            int* row = runEnds.data() + std::size_t(band) * columns;
            const std::uint32_t* rowReach = furthestReach.data() + std::size_t(band) * columns;
            // Runs of columns covered whole, and few reaches keeping each covered: from a run's
            // start on, the one reaching furthest among those starting by the next column to cover.
            for (int column = spanFirst; column <= spanLast;) {
                if (row[column] < 0) {
                    ++column;
                    continue;
                }
                const int start = column;
                int at = start;
                for (;;) {
                    std::size_t best = SIZE_MAX;
                    int reach = at - 1;
                    for (; column <= at && column <= spanLast; ++column)
                        if (row[column] > reach) {
                            reach = row[column];
                            best = rowReach[column];
                        }
                    if (best == SIZE_MAX) break;
                    reaches[best].kept = true;
                    at = reach + 1;
                }
                std::fill(row + start, row + at, at - 1);
            }
        }
        for (Reach& reach : reaches) {
            const auto [spanFirst, spanLast] = spans[std::size_t(reach.band)];
            reach.skipped = !reach.kept && reach.first >= spanFirst && reach.first <= spanLast
                && runEnds[std::size_t(reach.band) * columns + std::size_t(reach.first)] >= reach.last;
        }
        if (m_added > 0) {
            // With the column to spare on either side: a long sloping edge drifts a little.
            for (Reach& reach : reaches)
                reach.skipped = reach.skipped || filledOver(reach.band, reach.first, reach.last);
        }
        // Each polygon over the rows of its runs of bands not left out.
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t first = reachStarts[k - from], last = reachStarts[k - from + 1];
            bool anySkipped = false;
            for (std::size_t r = first; r < last; ++r) anySkipped |= reaches[r].skipped;
            if (!anySkipped) {
                addGroup(k, 0, height);
                continue;
            }
            for (std::size_t r = first; r < last;) {
                if (reaches[r].skipped) {
                    ++r;
                    continue;
                }
                std::size_t s = r + 1;
                while (s < last && !reaches[s].skipped && reaches[s].band == reaches[s - 1].band + 1) ++s;
                addGroup(k, reaches[r].band * BandRows, std::min((reaches[s - 1].band + 1) * BandRows, height));
                r = s;
            }
        }
        from = to;
    }
    clearPending();
}

double PLCoverageRaster::driftOver(double rows) const
{
    return std::min(1.0, 1.0 / 16 + (rows + 2) * double(m_stride) * 0x1p-22);
}

bool PLCoverageRaster::filledOver(int band, int first, int last) const
{
    const int spanFirst = m_bandFirst[std::size_t(band)], spanLast = m_bandLast[std::size_t(band)];
    if (first < spanFirst || last > spanLast || first > last) return false;
    const std::size_t columns = std::size_t(m_stride);
    if (m_filledEnds.empty()) {
        m_filledEnds.resize(m_bandFirst.size() * columns);
        m_filledAt.assign(m_bandFirst.size(), 0);
    }
    int* ends = m_filledEnds.data() + std::size_t(band) * columns;
    // Worked out again only after edges were added since.
    if (m_filledAt[std::size_t(band)] != m_added) {
        m_filledAt[std::size_t(band)] = m_added;
        std::vector<float>& least = settleScratch().least;
        least.assign(std::size_t(spanLast - spanFirst + 1), HUGE_VALF);
        const float* const all = m_accumulated->data();
        for (int row = band * BandRows; row < std::min((band + 1) * BandRows, m_area.height()); ++row) {
            const float* cells = all + std::size_t(row) * columns;
            float sum = 0;
            for (int column = spanFirst; column <= spanLast; ++column) {
                sum += cells[column];
                least[std::size_t(column - spanFirst)] = std::min(least[std::size_t(column - spanFirst)], sum);
            }
        }
        int end = -1;
        for (int column = spanLast; column >= spanFirst; --column) {
            if (!(least[std::size_t(column - spanFirst)] >= 1))
                end = -1;
            else if (end < 0)
                end = column;
            ends[column] = end;
        }
    }
    return ends[first] >= last;
}

bool PLCoverageRaster::coversWhole(const QRectF& rect) const
{
    const QRectF r = rect.translated(-m_area.x(), -m_area.y());
    if (!(r.left() <= r.right() && r.top() <= r.bottom()) || m_added == 0) return false;
    const double drift = driftOver(r.height());
    // Columns outside the area are never full (what lies left of it sums into its first).
    if (!(r.left() - drift >= 0 && r.right() + drift < m_area.width())) return false;
    const int first = int(r.left() - drift), last = int(r.right() + drift);
    const int height = m_area.height();
    const int bandFrom = floorWithin(r.top(), 0, height) / BandRows;
    const int bandTo = std::min(ceilWithin(r.bottom(), 0, height) / BandRows, int(m_bandFirst.size()) - 1);
    if (bandFrom > bandTo) return false;
    // A line's ends are where it meets what is not full yet, mostly: those bands first.
    if (!filledOver(bandFrom, first, last) || !filledOver(bandTo, first, last)) return false;
    for (int band = bandFrom + 1; band < bandTo; ++band)
        if (!filledOver(band, first, last)) return false;
    return true;
}

void PLCoverageRaster::addWaiting()
{
    settle();
}

std::vector<QRect> PLCoverageRaster::bands() const
{
    settle();
    std::vector<QRect> bands;
    const int height = m_area.height();
    for (int top = 0; top < height; top += BandRows) {
        const int bottom = std::min(top + BandRows, height);
        const int first = m_bandFirst[std::size_t(top / BandRows)];
        const int last = std::min(m_bandLast[std::size_t(top / BandRows)], m_area.width() - 1);
        if (first > last) continue;
        const QRect band(m_area.x() + first, m_area.y() + top, last - first + 1, bottom - top);
        // Neighbours of much the same reach are drawn as one.
        if (!bands.empty() && bands.back().bottom() + 1 == band.top() && bands.back().left() == band.left()
            && bands.back().right() == band.right())
            bands.back().setBottom(band.bottom());
        else
            bands.push_back(band);
    }
    return bands;
}

QImage PLCoverageRaster::image(const QColor& color, const QRect& part) const
{
    settle();
    const QRect within = part.intersected(m_area).translated(-m_area.topLeft());
    QImage image(within.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    const QRgb premultiplied = color.rgba64().premultiplied().toArgb32();
    // Premultiplied channels scaled by the coverage, in 8.8 fixed point.
    const quint32 a = qAlpha(premultiplied), r = qRed(premultiplied), g = qGreen(premultiplied),
                  b = qBlue(premultiplied);
    const float* all = m_accumulated->data();
    for (int row = within.top(); row <= within.bottom(); ++row) {
        const float* cells = all + std::size_t(row) * std::size_t(m_stride);
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row - within.top()));
        const int first = m_bandFirst[std::size_t(row / BandRows)], last = m_bandLast[std::size_t(row / BandRows)];
        // What lies left of the part sums into its first column.
        float sum = 0;
        for (int column = std::max(first, 0); column < std::min(within.left(), last + 1); ++column)
            sum += cells[column];
        for (int column = within.left(); column <= within.right(); ++column) {
            if (column >= first && column <= last) sum += cells[column];
            const float coverage = std::clamp(sum, 0.0f, 1.0f);
            const quint32 scale = quint32(coverage * 256.0f + 0.5f);
            pixels[column - within.left()] = scale == 0
                ? 0u
                : qRgba(int((r * scale) >> 8), int((g * scale) >> 8), int((b * scale) >> 8), int((a * scale) >> 8));
        }
    }
    return image;
}
