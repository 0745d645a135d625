#include "Platform/Drawing/PLCoverageRaster.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The pixels of the whole area's picture with any coverage, and those of them outside every band.
std::pair<int, int> coveredAndOutsideBands(const PLCoverageRaster& raster)
{
    const QImage whole = raster.image(Qt::red);
    const std::vector<QRect> bands = raster.bands();
    int covered = 0, outside = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (qAlpha(whole.pixel(x, y)) == 0) continue;
            ++covered;
            const QPoint at = QPoint(x, y) + raster.area().topLeft();
            outside += std::none_of(bands.begin(), bands.end(), [&](const QRect& band) { return band.contains(at); });
        }
    }
    return {covered, outside};
}

// The area of the convex polygon within the unit pixel at (x, y): the polygon clipped to the
// pixel's four sides in turn, then measured.
double areaWithinPixel(std::vector<QPointF> polygon, int x, int y)
{
    const auto clip = [&polygon](auto inside, auto cross) {
        std::vector<QPointF> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) kept.push_back(a);
            if (inside(a) != inside(b)) kept.push_back(cross(a, b));
        }
        polygon = kept;
    };
    const auto atX = [](double v) {
        return
            [v](QPointF a, QPointF b) { return QPointF(v, a.y() + (b.y() - a.y()) * (v - a.x()) / (b.x() - a.x())); };
    };
    const auto atY = [](double v) {
        return
            [v](QPointF a, QPointF b) { return QPointF(a.x() + (b.x() - a.x()) * (v - a.y()) / (b.y() - a.y()), v); };
    };
    clip([x](QPointF p) { return p.x() >= x; }, atX(x));
    clip([x](QPointF p) { return p.x() <= x + 1; }, atX(x + 1));
    clip([y](QPointF p) { return p.y() >= y; }, atY(y));
    clip([y](QPointF p) { return p.y() <= y + 1; }, atY(y + 1));
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::fabs(twice) / 2;
}

}  // namespace

// The bands hold every covered pixel, and a few thin lines across a large area reach much less
// than the area: a diagonal, a steep and a flat line, a line running out on both sides, a disc.
TEST(PLCoverageRasterTests, BandsHoldEveryCoveredPixelAndLittleMore)
{
    struct Case {
        const char* label;
        QPointF a, b;
        double discRadius;  // 0: a segment of width 3 from a to b; else a disc of this radius at a
        int bandAreaPercentAtMost;
    };
    const Case cases[] = {
        {"diagonal", {20, 10}, {1000, 700}, 0, 25},
        {"steep", {500, -50}, {530, 900}, 0, 10},
        {"flat", {-80, 400}, {1300, 420}, 0, 10},
        {"disc", {600, 300}, {}, 40, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PLCoverageRaster raster(QRect(10, 5, 1200, 800));
        if (c.discRadius > 0)
            raster.addDisc(c.a, c.discRadius);
        else
            raster.addSegment(c.a, c.b, 3);
        const auto [covered, outside] = coveredAndOutsideBands(raster);
        EXPECT_GT(covered, 100);
        EXPECT_EQ(outside, 0);
        qint64 bandArea = 0;
        for (const QRect& band : raster.bands()) {
            EXPECT_TRUE(raster.area().contains(band)) << band.x() << "," << band.y();
            bandArea += qint64(band.width()) * band.height();
        }
        EXPECT_LE(bandArea * 100, qint64(raster.area().width()) * raster.area().height() * c.bandAreaPercentAtMost);
        // A band's picture is that part of the whole one.
        const QRect band = raster.bands().front();
        const QImage part = raster.image(Qt::red, band);
        EXPECT_EQ(part, raster.image(Qt::red).copy(band.translated(-raster.area().topLeft())));
    }
}

// Rasters made one after another on a thread share its buffer: each starts empty, whatever the
// one before covered, and one made while another is alive gets its own.
TEST(PLCoverageRasterTests, EachRasterStartsEmpty)
{
    const QRect area(0, 0, 300, 200);
    QImage first;
    {
        PLCoverageRaster raster(area);
        raster.addSegment({-50, 20}, {350, 180}, 6);
        raster.addDisc({150, 100}, 30);
        first = raster.image(Qt::blue);
        PLCoverageRaster meanwhile(area);
        meanwhile.addSegment({0, 190}, {300, 10}, 2);
        EXPECT_EQ(raster.image(Qt::blue), first);
        EXPECT_GT(meanwhile.bands().size(), 0u);
    }
    PLCoverageRaster later(area);
    EXPECT_TRUE(later.bands().empty());
    const QImage empty = later.image(Qt::blue);
    QImage transparent(area.size(), QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    EXPECT_EQ(empty, transparent);
    later.addSegment({-50, 20}, {350, 180}, 6);
    later.addDisc({150, 100}, 30);
    EXPECT_EQ(later.image(Qt::blue), first);
}

// Each pixel of the area is covered by the share of it the polygon covers, however the edges
// cross the rows: steep strokes staying within a pixel of each row, strokes crossing several
// pixels of a row, strokes starting and ending within a row, and strokes running out of the
// area on either side (what lies left of it still counts towards the pixels on its right; the
// first column, which takes it, is one its users never show).
TEST(PLCoverageRasterTests, EachPixelHoldsTheShareOfItThePolygonCovers)
{
    struct Case {
        const char* label;
        QPointF a, b;
        double width;
    };
    const Case cases[] = {
        {"steep down", {40.3, -10}, {47.9, 130}, 2.5},
        {"steep up, from and to mid-row", {20.25, 97.6}, {31.7, 3.35}, 1.2},
        {"shallow", {-5, 20.5}, {150, 61.2}, 3},
        {"diagonal", {10.5, 10.5}, {90.25, 88.75}, 1.5},
        {"steep, out on the left", {-0.7, 5.5}, {3.2, 110}, 4},
        {"steep, out on the right", {98.6, -3}, {101.8, 90.4}, 3},
    };
    const QRect area(0, 0, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PLCoverageRaster raster(area);
        raster.addSegment(c.a, c.b, c.width);
        const QPointF d = c.b - c.a;
        const double length = std::hypot(d.x(), d.y());
        const QPointF normal(-d.y() / length * c.width / 2, d.x() / length * c.width / 2);
        const std::vector<QPointF> corners = {c.a + normal, c.b + normal, c.b - normal, c.a - normal};
        const QImage image = raster.image(Qt::white);
        int covered = 0;
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 1; x < area.width(); ++x) {
                const double expected = areaWithinPixel(corners, x, y) * 255;
                covered += expected > 0;
                // Coverage goes to alpha in steps of 1/256, rounded, then scaled to 255 rounding down.
                ASSERT_NEAR(qAlpha(image.pixel(x, y)), expected, 1.5) << x << "," << y;
            }
        }
        EXPECT_GT(covered, 100);
    }
}

// Convex polygons wait and are left out where others already cover every pixel they reach
// whole: the picture stays the one of every polygon added at once, within a level of
// rounding. A dense fan of segments from one point, as from a root with thousands of
// children, with a cap, pieces riding with the segments and short strokes across them; some
// running out of the area.
TEST(PLCoverageRasterTests, PolygonsLeftOutWhereOthersCoverWholeChangeNothing)
{
    const QRect area(-3, 7, 400, 300);
    struct Shape {
        std::vector<QPointF> corners;
        bool piece;
    };
    std::vector<Shape> shapes;
    const QPointF root(190, 160);
    for (int i = 0; i < 600; ++i) {
        const double width = i % 5 == 0 ? 3.5 : 2;
        const QPointF end(root.x() + (i % 2 ? 1 : -1) * (20 + i % 70), i % 3 ? -20000.0 + 37 * i : 20000.0 - 41 * i);
        const QPointF d = end - root;
        const double length = std::hypot(d.x(), d.y());
        const QPointF normal(-d.y() / length * width / 2, d.x() / length * width / 2);
        shapes.push_back({{root + normal, end + normal, end - normal, root - normal}, false});
        // A bevel's two wedges at a point along the segment.
        const QPointF at = root + d * (60 + i % 200) / length;
        const QPointF turned(normal.x() * 0.98 - normal.y() * 0.2, normal.x() * 0.2 + normal.y() * 0.98);
        shapes.push_back({{at, at + normal, at + turned}, true});
        shapes.push_back({{at, at - normal, at - turned}, true});
        // A short stroke across the segment, reaching just past the fan where it is dense.
        const QPointF across = at + QPointF(i % 2 ? 3.5 + i % 4 : -3.5 - i % 4, 0.5);
        shapes.push_back(
            {{at + QPointF(0, -1), across + QPointF(0, -1), across + QPointF(0, 1), at + QPointF(0, 1)}, false});
    }
    QImage culled, whole;
    {
        PLCoverageRaster raster(area);
        for (const Shape& shape : shapes) {
            if (shape.piece)
                raster.addConvexPieceToLast(shape.corners.data(), int(shape.corners.size()));
            else
                raster.addConvexPolygon(shape.corners.data(), int(shape.corners.size()));
        }
        raster.addDisc(root, 1.75);
        culled = raster.image(Qt::black);
    }
    {
        PLCoverageRaster raster(area);
        for (const Shape& shape : shapes) raster.addPolygon(shape.corners.data(), int(shape.corners.size()));
        raster.addDisc(root, 1.75);
        whole = raster.image(Qt::black);
    }
    int covered = 0, worst = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 1; x < whole.width(); ++x) {
            covered += qAlpha(whole.pixel(x, y)) == 255;
            worst = std::max(worst, std::abs(qAlpha(culled.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
        }
    }
    EXPECT_GT(covered, 5000);
    EXPECT_LE(worst, 1);
}

TEST(PLCoverageRasterTests, ThinPolygonsLeftOutWherePixelsAreFullAlreadyChangeNothing)
{
    // Hundreds of lines thinner than a pixel along a very tall area, as a whole huge map
    // pictured small has them: enough that they are chosen in more than one batch, piling up
    // in a few columns, some ending part way down, some leaning into the next column.
    const QRect area(2, -5, 7, 70000);
    std::vector<std::vector<QPointF>> shapes;
    for (int i = 0; i < 400; ++i) {
        const double x = 2 + 1.2 + (i % 7) * 0.51, width = 0.05 + (i % 4) * 0.1;
        const double top = -20.0 + 3 * i, bottom = i % 3 ? 70000.0 : 30000.0 + 97 * i;
        const double lean = i % 5 == 0 ? 0.7 : 0;
        shapes.push_back({{x, top}, {x + width, top}, {x + width + lean, bottom}, {x + lean, bottom}});
    }
    QImage culled, whole;
    {
        PLCoverageRaster raster(area);
        for (const std::vector<QPointF>& shape : shapes) raster.addConvexPolygon(shape.data(), int(shape.size()));
        culled = raster.image(Qt::black);
    }
    {
        PLCoverageRaster raster(area);
        for (const std::vector<QPointF>& shape : shapes) raster.addPolygon(shape.data(), int(shape.size()));
        whole = raster.image(Qt::black);
    }
    const auto [full, partial, worst] = compareAlpha(whole, culled);
    EXPECT_GT(full, 100000);
    EXPECT_GT(partial, 10000);
    EXPECT_LE(worst, 1);
}

// Lines added in turns, each left out where the raster says what was added before covers
// its bounds whole already, give the picture of all of them added at once. Thin lines fanning
// out of one column, as from a branch with thousands of children pictured small, a few
// leaning across into the next columns, the column beside them part full.
TEST(PLCoverageRasterTests, LinesLeftOutWhereCoveredWholeAlreadyChangeNothing)
{
    const QRect area(-4, 3, 12, 2400);
    std::vector<std::vector<QPointF>> shapes;
    for (int i = 0; i < 800; ++i) {
        const double top = 1203 + (i % 2 ? 1 : -1) * (3.0 * i + 13), bottom = 1203 + (i % 3 ? 0.5 : -0.5);
        const double x = 1.02 + (i % 11) * 0.09, lean = i % 7 ? 0.0 : (i % 2 ? 1.6 : -2.9);
        const double width = 0.004 + (i % 5) * 0.003;
        shapes.push_back({{x + lean, top}, {x + lean + width, top}, {x + width, bottom}, {x, bottom}});
    }
    QImage culled, whole;
    int leftOut = 0;
    {
        PLCoverageRaster raster(area);
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            const std::vector<QPointF>& shape = shapes[k];
            const auto [left, right] = std::minmax({shape[0].x(), shape[1].x(), shape[2].x(), shape[3].x()});
            const auto [top, bottom] = std::minmax({shape[0].y(), shape[1].y(), shape[2].y(), shape[3].y()});
            if (raster.coversWhole(QRectF(QPointF(left, top), QPointF(right, bottom)))) {
                ++leftOut;
                continue;
            }
            raster.addConvexPolygon(shape.data(), int(shape.size()));
            if (k % 37 == 0) raster.addWaiting();
        }
        culled = raster.image(Qt::black);
    }
    {
        PLCoverageRaster raster(area);
        for (const std::vector<QPointF>& shape : shapes) raster.addPolygon(shape.data(), int(shape.size()));
        whole = raster.image(Qt::black);
    }
    const auto [full, partial, worst] = compareAlpha(whole, culled);
    EXPECT_GT(leftOut, 50);
    EXPECT_GT(full, 300);
    EXPECT_GT(partial, 3000);
    EXPECT_LE(worst, 1);
}
