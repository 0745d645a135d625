#pragma once

// The shipped catalog's pictures: categories of drawings in one flat style (the palette and
// the outline below), each drawn in a 128-point square, y down as QPainter draws.
#include "PictureSupport/PictureSupport.h"

#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

struct ClipArtPicture {
    QString name;  // English name, also the file name's source
    QString keywords;  // searched by the catalog
    Drawing draw;
};

struct ClipArtCategory {
    QString name;
    QString keywords;
    QList<ClipArtPicture> pictures;
};

namespace ClipArt {

// The palette.
inline const QColor Ink {0x2e, 0x3a, 0x45};
inline const QColor Paper {0xff, 0xff, 0xff};
inline const QColor Blue {0x3b, 0x82, 0xc4};
inline const QColor Green {0x3f, 0xa3, 0x5b};
inline const QColor Orange {0xf2, 0x9a, 0x2e};
inline const QColor Red {0xd9, 0x48, 0x3b};
inline const QColor Yellow {0xf5, 0xc8, 0x42};
inline const QColor Purple {0x8e, 0x5c, 0xc2};
inline const QColor Teal {0x2b, 0xa3, 0xa0};
inline const QColor Grey {0x9a, 0xa5, 0xb0};
inline const QColor Sky {0xbf, 0xdd, 0xf5};
inline const QColor Brown {0x9c, 0x6b, 0x43};

// The one outline width, in points.
constexpr qreal Stroke = 5;

// Fills the path and outlines it with the ink.
inline void shape(QPainter& p, const QPainterPath& path, const QColor& fill)
{
    p.setPen(pen(Ink, Stroke));
    p.setBrush(fill);
    p.drawPath(path);
}
inline void circle(QPainter& p, QPointF centre, qreal radius, const QColor& fill)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    shape(p, path, fill);
}
inline void ellipse(QPainter& p, QRectF rect, const QColor& fill)
{
    QPainterPath path;
    path.addEllipse(rect);
    shape(p, path, fill);
}
inline void box(QPainter& p, QRectF rect, qreal radius, const QColor& fill)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    shape(p, path, fill);
}
inline void polygon(QPainter& p, const QPolygonF& points, const QColor& fill)
{
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    shape(p, path, fill);
}
// An open line in the ink (or another colour), at the outline's width or another.
inline void line(QPainter& p, const QPolygonF& points, const QColor& color = Ink, qreal width = Stroke)
{
    p.setPen(pen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points);
}

// A band of the colour, edged with the ink, along the path.
inline void band(QPainter& p, const QPainterPath& path, const QColor& color, qreal width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Ink, width + 2 * Stroke));
    p.drawPath(path);
    p.setPen(pen(color, width));
    p.drawPath(path);
}
// The arc of the ellipse in the rectangle, from the angle over the span (degrees, as QPainter).
inline QPainterPath arc(QRectF rect, qreal start, qreal span)
{
    QPainterPath path;
    path.arcMoveTo(rect, start);
    path.arcTo(rect, start, span);
    return path;
}

QList<ClipArtCategory> symbolCategories();  // arrows, marks, status, callouts
QList<ClipArtCategory> lifeCategories();  // people, planning, communication, office
QList<ClipArtCategory> worldCategories();  // science, nature, travel, weather

}  // namespace ClipArt
