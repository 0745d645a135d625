#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstdint>

#include <vector>

// Anti-aliased coverage of many polygons over one rectangle of device pixels, made as one:
// each polygon adds its exact area per pixel (signed areas accumulated along the rows and
// summed across), and the sum is taken up to full coverage, so overlapping shapes join
// rather than compound. Thousands of long lines cost their edges once and one pass over
// the pixels, where stroking them one by one costs a scan conversion each.
//
// Each band of BandRows rows remembers the columns its edges reached, so a few lines across
// a large area cost what they cover, not the area: the coverage comes out in bands of rows,
// each as wide as what its rows hold. The accumulation buffer of the thread is reused from raster to raster
// (only what was touched is cleared), since a frame may make one per group of lines.
//
// Convex polygons (segments, discs, the pieces of strokes) wait until the coverage is asked
// for: where thousands of lines fan out from one point, most of them run, band after band of
// rows, over pixels that others already cover whole, and their edges there change nothing
// (coverage is taken up to full). Those parts are left out: a band's pixels covered whole by
// some polygon form runs, a few polygons are kept that cover each run, and any other polygon
// lying within a run there (with a pixel to spare) adds nothing to that band. Fewer than a few
// hundred polygons are added as they are. Those reaching very many bands between them (a
// whole huge map pictured small) are chosen among in batches, which bounds the memory the
// choosing takes; a later batch also leaves out what lies where the earlier ones filled every
// pixel already, as lines thinner than a pixel do by the thousand.
//
// Points are device pixels; parts outside the rectangle add nothing. Polygons may wind
// either way; each should be simple (convex shapes, as strokes of segments, are).
class PLCoverageRaster {
public:
    static constexpr int BandRows = 16;

    explicit PLCoverageRaster(const QRect& area);
    ~PLCoverageRaster();
    PLCoverageRaster(const PLCoverageRaster&) = delete;
    PLCoverageRaster& operator=(const PLCoverageRaster&) = delete;

    const QRect& area() const { return m_area; }
    void addPolygon(const QPointF* points, int count);
    // A convex polygon, added when the coverage is first asked for (see above).
    void addConvexPolygon(const QPointF* points, int count);
    // A small convex piece riding with the last polygon (the joints of a stroke at the end of
    // its segment): the two are left out together, so a stroke's thousands of joints cost
    // no more than its segments in the choosing.
    void addConvexPieceToLast(const QPointF* points, int count);
    // A straight stroke of the width from a to b without caps (a rectangle).
    void addSegment(QPointF a, QPointF b, qreal width);
    // A disc, as a polygon fine enough that it departs from the circle by less than a
    // tenth of a pixel.
    void addDisc(QPointF centre, qreal radius);
    // Adds the convex polygons waiting now, so that what they fill counts in coversWhole and
    // in leaving out those added later (many lines added in turns are left out sooner).
    void addWaiting();
    // Whether every pixel the rectangle (device pixels) reaches, with room for the drift of
    // edges as long as it is tall, is covered whole already by what was added (polygons
    // waiting aside): anything drawn within it changes nothing.
    bool coversWhole(const QRectF& rect) const;
    // Rectangles (device pixels, within the area, top to bottom) outside of which every
    // pixel is uncovered.
    std::vector<QRect> bands() const;
    // The part of the area in the colour, each pixel's alpha scaled by its coverage
    // (premultiplied).
    QImage image(const QColor& color, const QRect& part) const;
    QImage image(const QColor& color) const { return image(color, m_area); }

private:
    // Adds the convex polygons waiting, but where they add nothing.
    void settle() const;
    // Adds the polygon's edges over the rows from rowFrom to rowTo.
    void addEdges(const QPointF* points, int count, int rowFrom, int rowTo) const;
    void addEdge(QPointF from, QPointF to, float sign, int rowFrom, int rowTo) const;
    // Whether the columns from first to last are full in every row of the band already.
    bool filledOver(int band, int first, int last) const;
    // How far an edge's position may drift over so many rows, as it is carried down them in
    // floats: half a unit in the last place of the largest column a row (with room to spare),
    // never more than a column.
    double driftOver(double rows) const;
    void touch(int row, int first, int last) const { touchBand(row / BandRows, first, last); }
    void touchBand(int band, int first, int last) const
    {
        if (first < m_bandFirst[std::size_t(band)]) m_bandFirst[std::size_t(band)] = first;
        if (last > m_bandLast[std::size_t(band)]) m_bandLast[std::size_t(band)] = last;
    }

    QRect m_area;
    int m_stride = 0;
    // Per row, the signed area each edge leaves in each pixel, summed across the row later
    // (the thread's buffer, or one of its own while that is taken).
    std::vector<float>* m_accumulated = nullptr;
    std::vector<float> m_own;
    bool m_borrowed = false;
    // Per band of rows, the first and last cells written in any of its rows (first > last:
    // none); kept per band, not per row, so that a long edge pays for it once a band.
    mutable std::vector<int> m_bandFirst;
    mutable std::vector<int> m_bandLast;
    // The convex polygons waiting: their corners one after another, where each starts, and
    // the first of each group (a polygon and the pieces riding with it).
    mutable std::vector<QPointF> m_pendingPoints;
    mutable std::vector<int> m_pendingStarts;
    mutable std::vector<int> m_pendingGroups;
    bool m_pendingBorrowed = false;
    // How many polygons were added; per band and column, the end of the run of columns full
    // already (-1: not full), worked out when the band was last asked about, at that count.
    mutable std::uint32_t m_added = 0;
    mutable std::vector<int> m_filledEnds;
    mutable std::vector<std::uint32_t> m_filledAt;
};
