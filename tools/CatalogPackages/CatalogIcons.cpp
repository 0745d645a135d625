// The catalog's own pictures in resources/Images: folder icons (16 points) and the previews
// of media files (128 points).
#include "CatalogIcons.h"

#include "ClipArt.h"

#include <QtMath>

using namespace ClipArt;

namespace {

// A folder shape in 16 points, its tab on the left.
void folder(QPainter& p, QColor back, QColor front)
{
    // With a pen one point wide, an edge at 1.5 covers 1 to 2, so the outer edges fill whole
    // pixels at one pixel per point.
    p.setPen(pen(Ink, 1));
    p.setBrush(back);
    p.drawPolygon(QPolygonF {QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5), QPointF(14.5, 13.5),
                             QPointF(1.5, 13.5)});
    // Painted over the back, of which the tab and the strip above 6.5 stay visible. The ink pen
    // and this brush are still set on return, so callers choose their own before drawing a badge.
    p.setBrush(front);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 7), 1, 1);
}

// Clears the brush that folder() or an earlier fill left behind, so shapes drawn next are outlines
// only.
void smallPen(QPainter& p, QColor color, qreal width)
{
    p.setPen(pen(color, width));
    p.setBrush(Qt::NoBrush);
}

// A media preview: a rounded tile of the colour with a white symbol.
Drawing preview(QColor fill, const std::function<void(QPainter&)>& symbol)
{
    // The lambda runs after preview() has returned, so it holds copies of the colour and the
    // symbol; capturing by reference would leave them dangling. The tile covers 12 to 116 both
    // ways, and the symbol is painted over it in the same 128-point coordinates.
    return [=](QPainter& p) {
        box(p, QRectF(12, 12, 104, 104), 20, fill);
        symbol(p);
    };
}

}  // namespace

// Only collects names, sizes and drawing functions; nothing is painted until a caller renders an
// entry. Each drawing uses the coordinates of the size listed with it.
QList<CatalogIcon> catalogIcons()
{
    QList<CatalogIcon> icons;
    const QSize small(16, 16);
    icons += {QStringLiteral("mmcatalog_clipart"), small, [](QPainter& p) {
                  folder(p, Orange, Yellow);
                  p.setPen(Qt::NoPen);
                  p.setBrush(Red);
                  // The middle of the front panel, which spans 1.5 to 14.5 across and 6.5 to 13.5
                  // down.
                  p.drawEllipse(QPointF(8, 10), 2.2, 2.2);
              }};
    icons += {QStringLiteral("mmcatalog_userarea"), small, [](QPainter& p) {
                  folder(p, Blue.darker(110), Sky);
                  p.setPen(Qt::NoPen);
                  p.setBrush(Blue);
                  p.drawEllipse(QPointF(8, 8.6), 1.6, 1.6);
                  // Angles count in sixteenths of a degree, so this is the upper half of the
                  // ellipse: shoulders with a flat base at 10.2 + 2.5 = 12.7, just above the
                  // folder's lower edge.
                  p.drawPie(QRectF(5, 10.2, 6, 5), 0, 180 * 16);
              }};
    icons += {QStringLiteral("mmcatalog_sysfolder"), small,
              [](QPainter& p) { folder(p, Grey.darker(110), Grey.lighter(130)); }};
    icons += {QStringLiteral("mmcatalog_linkedfolder"), small, [](QPainter& p) {
                  folder(p, Teal.darker(110), Teal.lighter(150));
                  smallPen(p, Ink, 1.2);
                  p.drawPolyline(QPolygonF {QPointF(5.5, 12), QPointF(5.5, 9.5), QPointF(10.5, 9.5)});
                  // The tip repeats the end of the shaft, (10.5, 9.5), so the two lines meet in
                  // one arrow.
                  p.drawPolyline(QPolygonF {QPointF(9, 8), QPointF(10.5, 9.5), QPointF(9, 11)});
              }};
    icons += {QStringLiteral("mmcatalog_recent"), small, [](QPainter& p) {
                  p.setPen(pen(Ink, 1));
                  p.setBrush(Paper);
                  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
                  smallPen(p, Ink, 1.4);
                  p.drawPolyline(QPolygonF {QPointF(8, 4.5), QPointF(8, 8), QPointF(10.5, 9.5)});
              }};
    icons += {QStringLiteral("mmcatalog_favorites"), small, [](QPainter& p) {
                  QPolygonF star;
                  // Ten corners 36 degrees apart, alternately on radius 7 and radius 3. The first
                  // points straight up because y grows downwards: i = 0 gives (8, 1.6), i = 1
                  // about (9.8, 6.2). The centre is at 8.6 because the lower tips reach only about
                  // 5.7 below it, to 14.3, which keeps the star balanced in 16 points.
                  for (int i = 0; i < 10; ++i) {
                      const qreal angle = -M_PI / 2 + i * M_PI / 5;
                      const qreal radius = i % 2 ? 3 : 7;
                      star << QPointF(8 + radius * qCos(angle), 8.6 + radius * qSin(angle));
                  }
                  p.setPen(pen(Ink, 1));
                  p.setBrush(Yellow);
                  p.drawPolygon(star);
              }};
    icons += {QStringLiteral("mmcatalog_search"), small, [](QPainter& p) {
                  smallPen(p, Ink, 2.2);
                  // The handle comes first so that the lens, whose rim crosses the diagonal at
                  // about 9.7, is painted over its near end.
                  p.drawLine(QPointF(10, 10), QPointF(14, 14));
                  p.setPen(pen(Ink, 1));
                  p.setBrush(Sky);
                  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
              }};

    const QSize large(128, 128);
    icons += {QStringLiteral("mmcatalog_preview_sound"), large, preview(Purple, [](QPainter& p) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(Paper);
                  p.drawPolygon(QPolygonF {QPointF(32, 52), QPointF(48, 52), QPointF(70, 32), QPointF(70, 96),
                                           QPointF(48, 76), QPointF(32, 76)});
                  smallPen(p, Paper, 7);
                  // Both arcs start 50 degrees below the horizontal and sweep 100 degrees, opening
                  // to the right. Their rectangles are centred on y = 64, like the loudspeaker.
                  p.drawArc(QRectF(58, 44, 30, 40), -50 * 16, 100 * 16);
                  p.drawArc(QRectF(56, 32, 46, 64), -50 * 16, 100 * 16);
              })};
    icons += {QStringLiteral("mmcatalog_preview_movie"), large, preview(Blue, [](QPainter& p) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(Paper);
                  p.drawRoundedRect(QRectF(26, 40, 56, 48), 6, 6);
                  p.drawPolygon(QPolygonF {QPointF(86, 56), QPointF(104, 44), QPointF(104, 84), QPointF(86, 72)});
              })};
    icons += {QStringLiteral("mmcatalog_preview_flash"), large, preview(Red, [](QPainter& p) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(Paper);
                  p.drawPolygon(QPolygonF {QPointF(70, 24), QPointF(40, 70), QPointF(60, 70), QPointF(52, 104),
                                           QPointF(88, 56), QPointF(68, 56), QPointF(78, 24)});
              })};
    icons += {QStringLiteral("mmcatalog_preview_other"), large, preview(Grey, [](QPainter& p) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(Paper);
                  p.drawPolygon(QPolygonF {QPointF(40, 28), QPointF(74, 28), QPointF(90, 44), QPointF(90, 100),
                                           QPointF(40, 100)});
                  p.setBrush(Grey.darker(120));
                  // Fills the inner side of the corner cut off between (74, 28) and (90, 44), so
                  // it reads as a fold.
                  p.drawPolygon(QPolygonF {QPointF(74, 28), QPointF(74, 44), QPointF(90, 44)});
              })};
    return icons;
}
