#pragma once

#include <QPainterPath>

#include <map>
#include <vector>

class QPainter;
class QPen;

// Outlines of small solid strokes, kept for a path stroked many times over at one zoom (the
// selection's knobs): the stroke is outlined once and the outline filled at each place. Where
// Qt outlines the stroke itself (a pen wider than a device pixel, on a raster device, under a
// transform of one scale and a translation) filling that outline paints the very pixels the
// painter's stroke paints; elsewhere (thin lines take Qt's line stroker) no outline is given.
// Keyed by the path's points, the pen and the transform's scale (not its translation, as the
// outline lies in the path's own space); at most Capacity outlines are kept.
class PLStrokeOutlines {
public:
    static constexpr std::size_t Capacity = 256;

    // The outline of the path stroked with the pen under the painter's transform, or null
    // when Qt would not outline that stroke itself.
    const QPainterPath* outline(const QPainterPath& path, const QPen& pen, const QPainter& painter);

private:
    std::map<std::vector<qreal>, QPainterPath> m_outlines;
};
