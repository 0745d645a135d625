/*
 * Looks a stroke's outline up in a map and makes it with QPainterPathStroker when it is not there.
 * Painter and pen are checked before a key is built, and null tells the caller to stroke the path
 * itself. A returned pointer leads into the map, so it holds only until a later call empties it.
 */
#include "Platform/Drawing/PLStrokeOutlines.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>

const QPainterPath* PLStrokeOutlines::outline(const QPainterPath& path, const QPen& pen, const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    // The brush is checked but not part of the key: pens that differ only in colour share an
    // outline.
    if (pen.isCosmetic() || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern) return nullptr;
    const QTransform& device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale) return nullptr;
    // The raster engine's own test for its line stroker: the pen's width times the larger
    // scale at most one pixel; the scales must agree, or an antialiased stroke takes it too.
    const qreal xScale = device.type() == QTransform::TxScale ? std::abs(device.m11()) : 1;
    const qreal yScale = device.type() == QTransform::TxScale ? std::abs(device.m22()) : 1;
    // A pen of width 2 at scale 0.5 comes to exactly 1 and gets no outline.
    if (!qFuzzyCompare(xScale, yScale) || pen.widthF() * std::max(xScale, yScale) <= 1) return nullptr;

    std::vector<qreal> key;
    key.reserve(std::size_t(path.elementCount()) * 3 + 6);
    key.insert(key.end(), {xScale, yScale, pen.widthF(), qreal(pen.capStyle()), qreal(pen.joinStyle()), pen.miterLimit()});
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // The type counts too, since a move and a line to the same point outline differently.
        key.insert(key.end(), {qreal(element.type), element.x, element.y});
    }
    const auto found = m_outlines.find(key);
    if (found != m_outlines.end()) return &found->second;
    // A full map is emptied whole, which ends every pointer handed out before.
    if (m_outlines.size() >= Capacity) m_outlines.clear();
    QPainterPathStroker stroker(pen);
    return &m_outlines.emplace(std::move(key), stroker.createStroke(path)).first->second;
}
