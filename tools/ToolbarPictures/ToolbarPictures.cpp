// Draws the pictures of the document window's toolbar as PNG files at 1x and 2x ("name.png",
// "name@2x.png") into the images folder given as first argument:
//   toolbar_<item>           the toolbar items, 32 x 32 points
//   mapview_<type>_icon      the five views, 32 x 32, and their menu pictures
//   toolbar_mapview_<type>   (16 x 16)
//   toolbar_shape_<shape>    the root shapes of the shape pop-up, 24 x 24
//   ideaflux_app             the application's picture that the windows carry, 64 x 64
// and the desktop icons into the folder given as second argument, in the layout of the hicolor
// theme: <size>x<size>/apps/ideaflux.png and <size>x<size>/mimetypes/
// application-x-ideaflux-document.png for the usual sizes, and both as SVG in scalable/.
#include "PictureSupport/PictureSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTextStream>

#include <cmath>

namespace {

using namespace ToolbarColours;

// Passes the folder on as a plain path, and hands back the success flag that main chains, so the
// writing calls there need to name just the folder object.
bool write(const QDir& folder, const QString& name, QSize points, const Drawing& draw)
{
    return writePictures(folder.path(), name, points, draw);
}

// Places both control points level with their ends, 55% of the horizontal distance inwards, so the
// line leaves a and reaches b horizontally in an S. From (12, 16) to (19, 7), dx is 3.85 and the
// control points are (15.85, 16) and (15.15, 7). dx keeps its sign, so the same formula serves a b
// to the left of a.
QPainterPath curve(QPointF a, QPointF b)
{
    QPainterPath path(a);
    const qreal dx = (b.x() - a.x()) * 0.55;
    path.cubicTo(a + QPointF(dx, 0), b - QPointF(dx, 0), b);
    return path;
}

void box(QPainter& p, const QRectF& rect, const QColor& fill, qreal radius = 2)
{
    p.setPen(pen(fill.darker(135), 1));
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);
}

// Leaves the Frame pen and Paper brush set on the painter, as box does with its own.
void sheet(QPainter& p, const QRectF& rect)
{
    p.setPen(pen(Frame, 1));
    p.setBrush(Paper);
    p.drawRoundedRect(rect, 2.5, 2.5);
}

// --- The five views, drawn in a 32-point square ---

void mindMapView(QPainter& p)
{
    // Other pictures reuse this drawing under a scaled painter (fit, overview and both desktop
    // icons), so a change here shows in them too. It has to stay within the 32-unit square for
    // their offsets to hold.
    const QPointF centre(16, 16);
    const QPointF leaves[] = {{5, 8}, {4, 22}, {27, 7}, {28, 16}, {27, 25}};
    const QColor colours[] = {Green, Purple, Orange, Red, Blue};
    for (int i = 0; i < 5; ++i) {
        p.setPen(pen(colours[i], 1.8));
        // drawPath also fills open paths. Without this the brush left by the previous leaf would
        // fill the bow of the curve.
        p.setBrush(Qt::NoBrush);
        // Leaves left of the centre start their curve at x 12, the others at x 20. Both starts lie
        // under the middle box, which spans 9.5 to 22.5.
        p.drawPath(curve(centre + QPointF(leaves[i].x() < 16 ? -4 : 4, 0), leaves[i]));
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawEllipse(leaves[i], 2.4, 2.4);
    }
    // Drawn after the curves so that it hides their inner ends.
    box(p, QRectF(9.5, 12.5, 13, 7), Blue, 3.5);
}

// Connectors come first and the boxes after them. The drops stand at x 6, 16 and 26, the middles
// of the three lower boxes (2.5 + 7 / 2 = 6 for the first), so moving a box means moving its drop
// as well.
void topDownView(QPainter& p)
{
    p.setPen(pen(Ink, 1.4));
    p.drawLine(QPointF(16, 11), QPointF(16, 15.5));
    p.drawLine(QPointF(6, 15.5), QPointF(26, 15.5));
    for (qreal x : {6.0, 16.0, 26.0}) p.drawLine(QPointF(x, 15.5), QPointF(x, 19));
    box(p, QRectF(10.5, 4.5, 11, 6.5), Blue);
    box(p, QRectF(2.5, 19.5, 7, 6), Orange);
    box(p, QRectF(12.5, 19.5, 7, 6), Green);
    box(p, QRectF(22.5, 19.5, 7, 6), Purple);
}

// The three curves share the start (12, 16), just inside the right edge of the blue box at 12.5.
// That box is drawn last to cover the joint.
void leftRightView(QPainter& p)
{
    const qreal ys[] = {7, 16, 25};
    const QColor colours[] = {Orange, Green, Purple};
    for (int i = 0; i < 3; ++i) {
        p.setPen(pen(Ink, 1.4));
        // From the second pass on, the brush still holds the colour of the box before, which would
        // fill the curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve(QPointF(12, 16), QPointF(19, ys[i])));
        box(p, QRectF(19.5, ys[i] - 3, 10, 6), colours[i]);
    }
    box(p, QRectF(2.5, 12.5, 10, 7), Blue);
}

void outlineView(QPainter& p)
{
    // indent shifts the bullet and its line together. length is measured from the indent and
    // includes the space of the bullet, so it has to exceed 6 for a line to remain.
    struct Row {
        qreal indent;
        qreal length;
        QColor colour;
    };
    const Row rows[] = {{3, 24, Blue}, {8, 18, Orange}, {8, 15, Orange}, {13, 13, Green}, {3, 20, Blue}};
    for (int i = 0; i < 5; ++i) {
        // Rows are 5.5 apart, at y 5, 10.5, 16, 21.5 and 27, which fills the square with five of
        // them.
        const qreal y = 5 + i * 5.5;
        p.setPen(Qt::NoPen);
        p.setBrush(rows[i].colour);
        p.drawEllipse(QPointF(rows[i].indent + 1.5, y), 1.6, 1.6);
        p.setPen(pen(Ink, 1.6));
        // The line runs from indent + 5 to indent + length - 1. The first row (3, 24) gives x 8 to
        // 26, the fourth (13, 13) gives 18 to 25.
        p.drawLine(QPointF(rows[i].indent + 5, y), QPointF(rows[i].indent + 3 + rows[i].length - 4, y));
    }
}

// The stems at x 8 and 21 tie the boxes to the axis, one above and one below. They are drawn
// before the boxes, whose outlines then cover the outer ends.
void timelineView(QPainter& p)
{
    p.setPen(pen(Ink, 1.6));
    p.drawLine(QPointF(2.5, 16), QPointF(29.5, 16));
    for (qreal x : {6.0, 12.0, 18.0, 24.0}) p.drawLine(QPointF(x, 14), QPointF(x, 18));
    p.setPen(pen(Frame, 1));
    p.drawLine(QPointF(8, 11), QPointF(8, 16));
    p.drawLine(QPointF(21, 16), QPointF(21, 21));
    box(p, QRectF(3.5, 5.5, 11, 5.5), Orange);
    box(p, QRectF(15.5, 21.5, 12, 5.5), Green);
}

// Pairs the drawing of a view with the word that goes into its file names: "mindmap" yields
// "mapview_mindmap_icon" and "toolbar_mapview_mindmap" in main. Renaming a type therefore renames
// pictures.
const struct {
    const char* type;
    void (*draw)(QPainter&);
} Views[] = {{"mindmap", mindMapView},
             {"topdown", topDownView},
             {"leftright", leftRightView},
             {"outline", outlineView},
             {"timeline", timelineView}};

// --- Root shapes, drawn in a 24-point square ---

void shape(QPainter& p, const QString& name)
{
    // The common body of the shapes, 19 x 11 and centred in the 24-point square; most branches
    // adjust this rectangle. The names compared below must match those in Shapes letter for
    // letter, because the chain has no final else and another name draws nothing.
    const QRectF r(2.5, 6.5, 19, 11);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0x6f, 0xa8, 0xdc));
    fill.setColorAt(1, Blue);
    p.setPen(pen(Blue.darker(140), 1));
    p.setBrush(fill);
    if (name == QLatin1String("square")) {
        p.drawRect(r);
    } else if (name == QLatin1String("ellipse")) {
        // One unit larger on all sides, 21 x 13, since an ellipse fills less of its rectangle than
        // the other shapes do.
        p.drawEllipse(r.adjusted(-1, -1, 1, 1));
    } else if (name == QLatin1String("round")) {
        // 5.5 is half the height of 11, so the ends become full half circles.
        p.drawRoundedRect(r, 5.5, 5.5);
    } else if (name == QLatin1String("standard")) {
        p.drawRoundedRect(r, 2.5, 2.5);
    } else if (name == QLatin1String("bubble")) {
        QPainterPath bubble;
        // The body moves up to y 4.5 to 16.5, leaving room for the tail that reaches down to 21.
        bubble.addRoundedRect(r.adjusted(0, -2, 0, -1), 4, 4);
        QPainterPath tail;
        tail.moveTo(7, 15);
        tail.lineTo(5, 21);
        tail.lineTo(11.5, 15.5);
        tail.closeSubpath();
        // The tail starts at y 15, inside the body. Uniting the two paths removes the edges
        // between them, so one outline runs round both.
        p.drawPath(bubble.united(tail));
    } else if (name == QLatin1String("squarecut")) {
        const qreal c = 3;
        // Eight points clockwise, two per corner, each c away from it: the top left corner (2.5,
        // 6.5) becomes (5.5, 6.5) at the start and (2.5, 9.5) at the end.
        p.drawPolygon(
            QPolygonF({r.topLeft() + QPointF(c, 0), r.topRight() - QPointF(c, 0), r.topRight() + QPointF(0, c),
                       r.bottomRight() - QPointF(0, c), r.bottomRight() - QPointF(c, 0), r.bottomLeft() + QPointF(c, 0),
                       r.bottomLeft() - QPointF(0, c), r.topLeft() + QPointF(0, c)}));
    } else if (name == QLatin1String("notebook_h") || name == QLatin1String("notebook_v")) {
        p.setBrush(Paper);
        p.setPen(pen(Frame, 1));
        p.drawRect(r);
        p.setPen(pen(Ink, 1.2));
        // Rings stay unfilled so that the edge of the sheet shows through them.
        p.setBrush(Qt::NoBrush);
        const bool across = name == QLatin1String("notebook_h");
        // Four rings along the bound edge: at x 5.5, 9.8, 14.1 and 18.4 on the top for
        // "notebook_h", at y 8.5, 10.9, 13.3 and 15.7 on the left otherwise. The radii swap their
        // long side too, so a ring crosses its edge.
        for (int i = 0; i < 4; ++i) {
            if (across)
                p.drawEllipse(QPointF(5.5 + i * 4.3, r.top()), 1.3, 2.2);
            else
                p.drawEllipse(QPointF(r.left(), 8.5 + i * 2.4), 2.2, 0.9);
        }
    } else if (name == QLatin1String("clipboard")) {
        p.setBrush(QColor(0xc8, 0x9b, 0x62));
        p.setPen(pen(QColor(0x8a, 0x64, 0x38), 1));
        // Board, paper and clip are stacked in this order. The board spans y 5 to 19, the paper 8
        // to 17.5, and the clip, from 3.5 to 7, overlaps the top edge of the board but ends above
        // the paper.
        p.drawRoundedRect(r.adjusted(0, -1.5, 0, 1.5), 1.5, 1.5);
        p.setBrush(Paper);
        p.setPen(Qt::NoPen);
        p.drawRect(r.adjusted(2, 1.5, -2, 0));
        p.setBrush(QColor(0x9a, 0xa3, 0xad));
        p.drawRoundedRect(QRectF(9, 3.5, 6, 3.5), 1, 1);
    } else if (name == QLatin1String("handdrawn")) {
        QPainterPath wobbly(QPointF(3, 7.5));
        wobbly.cubicTo(QPointF(9, 5.5), QPointF(15, 8), QPointF(21.5, 6.5));
        wobbly.cubicTo(QPointF(22.5, 10), QPointF(20.5, 14), QPointF(21.5, 17.5));
        wobbly.cubicTo(QPointF(15, 18.5), QPointF(9, 16.5), QPointF(2.5, 18));
        // Ends at the starting point (3, 7.5), which closes the outline without closeSubpath. If
        // the start moves, this end must move with it.
        wobbly.cubicTo(QPointF(1.5, 14), QPointF(3.5, 11), QPointF(3, 7.5));
        p.setBrush(QColor(0xfd, 0xf3, 0xc8));
        p.setPen(pen(Ink, 1.3));
        p.drawPath(wobbly);
    }
}

// Each name selects a branch of shape and completes the file name "toolbar_shape_<name>", so an
// addition needs a branch there as well.
const char* const Shapes[] = {"square",    "ellipse",    "round",      "standard",  "bubble",
                              "squarecut", "notebook_h", "notebook_v", "clipboard", "handdrawn"};

// --- Toolbar items, drawn in a 32-point square ---

void rootShapes(QPainter& p)
{
    p.setPen(pen(Green.darker(140), 1));
    p.setBrush(Green);
    p.drawEllipse(QRectF(3.5, 5.5, 16, 11));
    p.setPen(pen(Blue.darker(140), 1));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(12.5, 14.5, 16, 11), 3, 3);
}

// Fans three strips about the point (16, 26), turned by -30, 0 and 30 degrees. The later ones
// overlap the earlier, so blue, leaning right, lies on top. Save and restore belong to each pass;
// otherwise the shifts and turns would add up.
void styles(QPainter& p)
{
    const QColor colours[] = {Red, Orange, Blue};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(16, 26);
        p.rotate(-30 + i * 30);
        p.setPen(pen(colours[i].darker(140), 1));
        p.setBrush(colours[i]);
        p.drawRoundedRect(QRectF(-4, -22, 8, 20), 2, 2);
        p.setBrush(Paper);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(0, -5), 1.5, 1.5);
        p.restore();
    }
}

void connection(QPainter& p)
{
    box(p, QRectF(2.5, 19.5, 10, 7), Blue);
    box(p, QRectF(19.5, 5.5, 10, 7), Orange);
    QPen dashed = pen(Red, 1.6);
    // Dash lengths count in pen widths: with a pen of 1.6, the dashes are 3.2 units long and the
    // gaps 2.56.
    dashed.setDashPattern({2, 1.6});
    p.setPen(dashed);
    // Clears the orange left by box, which would otherwise fill the bend of the link.
    p.setBrush(Qt::NoBrush);
    QPainterPath link(QPointF(7.5, 19));
    link.cubicTo(QPointF(7.5, 10), QPointF(12, 9), QPointF(18, 9));
    p.drawPath(link);
    // A fresh solid pen for the arrowhead, as dashes would break up its short strokes.
    p.setPen(pen(Red, 1.6));
    p.drawPolyline(QPolygonF({QPointF(15, 6.5), QPointF(18.5, 9), QPointF(15, 11.5)}));
}

void brainstorm(QPainter& p, bool on)
{
    if (on) {
        p.setPen(pen(Orange, 1.5));
        for (int i = 0; i < 7; ++i) {
            // y grows downwards, so the angles from -180 to 0 degrees spread the seven rays over
            // the upper half. The first points left, from (5.5, 13) to (2.5, 13), clear of the
            // bulb with its radius of 7.5.
            const qreal angle = (-180 + i * 30) * M_PI / 180;
            const QPointF d(std::cos(angle), std::sin(angle));
            p.drawLine(QPointF(16, 13) + d * 10.5, QPointF(16, 13) + d * 13.5);
        }
    }
    QPainterPath bulb;
    bulb.addEllipse(QPointF(16, 13), 7.5, 7.5);
    QPainterPath neck;
    neck.addRect(QRectF(12.5, 18, 7, 4));
    QRadialGradient glow(QPointF(14, 11), 9);
    glow.setColorAt(0, on ? QColor(0xff, 0xf6, 0xb0) : QColor(0xff, 0xff, 0xff));
    glow.setColorAt(1, on ? QColor(0xf7, 0xc8, 0x3a) : QColor(0xdd, 0xe3, 0xea));
    p.setPen(pen(on ? QColor(0xb5, 0x86, 0x10) : Frame, 1.1));
    p.setBrush(glow);
    // The neck starts at y 18, inside the bulb that ends at 20.5. The union drops the lines where
    // they overlap, leaving a single outline.
    p.drawPath(bulb.united(neck));
    p.setPen(pen(Ink, 1.2));
    for (qreal y : {23.5, 26.0}) p.drawLine(QPointF(13, y), QPointF(19, y));
    p.drawLine(QPointF(14.5, 28.5), QPointF(17.5, 28.5));
}

// Shrinks the mind map to x 8 to 24 and y 9 to 23.4, inside the sheet, and sets four corner marks
// round it. The painter is restored before the marks, so their coordinates and line width are in
// units of the full square again.
void fit(QPainter& p)
{
    sheet(p, QRectF(3.5, 5.5, 25, 21));
    p.save();
    p.translate(8, 9);
    p.scale(0.5, 0.45);
    mindMapView(p);
    p.restore();
    p.setPen(pen(Ink, 1.6));
    p.setBrush(Qt::NoBrush);
    const QRectF r(6, 8, 20, 16);
    const qreal c = 4;
    p.drawPolyline(QPolygonF({r.topLeft() + QPointF(0, c), r.topLeft(), r.topLeft() + QPointF(c, 0)}));
    p.drawPolyline(QPolygonF({r.topRight() - QPointF(c, 0), r.topRight(), r.topRight() + QPointF(0, c)}));
    p.drawPolyline(QPolygonF({r.bottomRight() - QPointF(0, c), r.bottomRight(), r.bottomRight() - QPointF(c, 0)}));
    p.drawPolyline(QPolygonF({r.bottomLeft() + QPointF(c, 0), r.bottomLeft(), r.bottomLeft() - QPointF(0, c)}));
}

// Goes round r but replaces the top right corner with a slant 5 units wide and high. For the page
// of printPreview, the slant runs from (17.5, 3.5) to (22.5, 8.5). Like box, it leaves its pen and
// brush set.
void page(QPainter& p, const QRectF& r)
{
    QPainterPath outline;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.topRight() - QPointF(5, 0));
    outline.lineTo(r.topRight() + QPointF(0, 5));
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    p.setPen(pen(Frame, 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.setPen(pen(Frame.lighter(115), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(r.left() + 3, r.top() + 8 + i * 3.5), QPointF(r.right() - 3, r.top() + 8 + i * 3.5));
}

// The page comes first, then the handle, then the lens. The lens fill has an alpha of 220 out of
// 255, so the text lines beneath stay faintly visible.
void printPreview(QPainter& p)
{
    page(p, QRectF(4.5, 3.5, 18, 23));
    p.setPen(pen(Ink, 2.2));
    p.drawLine(QPointF(23, 23), QPointF(28.5, 28.5));
    p.setPen(pen(Ink, 1.5));
    p.setBrush(QColor(0xdc, 0xec, 0xfa, 220));
    p.drawEllipse(QPointF(19, 19), 5.5, 5.5);
}

void filter(QPainter& p, bool clear)
{
    QPainterPath funnel;
    funnel.moveTo(4.5, 6.5);
    funnel.lineTo(27.5, 6.5);
    funnel.lineTo(18.5, 17);
    funnel.lineTo(18.5, 26.5);
    funnel.lineTo(13.5, 23.5);
    funnel.lineTo(13.5, 17);
    funnel.closeSubpath();
    QLinearGradient fill(QPointF(0, 6), QPointF(0, 26));
    fill.setColorAt(0, QColor(0x8f, 0xc0, 0xe9));
    fill.setColorAt(1, Blue);
    p.setPen(pen(Blue.darker(140), 1.1));
    p.setBrush(fill);
    p.drawPath(funnel);
    // The badge covers the lower right of the funnel and so has to follow it. The strokes of its
    // cross share the centre (24.5, 23.5) with the circle.
    if (clear) {
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawEllipse(QPointF(24.5, 23.5), 5.5, 5.5);
        p.setPen(pen(Qt::white, 1.7));
        p.drawLine(QPointF(22.3, 21.3), QPointF(26.7, 25.7));
        p.drawLine(QPointF(26.7, 21.3), QPointF(22.3, 25.7));
    }
}

// Level n: the rows of the first n levels of a tree stand out; all levels (0): every row.
void levels(QPainter& p, int shown)
{
    const QColor colours[] = {Blue, Orange, Green, Purple};
    for (int level = 0; level < 4; ++level) {
        // With shown at 2, levels 0 and 1 keep their colours and levels 2 and 3 turn grey; 0 is
        // the special value that lights all four.
        const bool on = shown == 0 || level < shown;
        const qreal y = 5.5 + level * 6.5;
        // Indent grows by 4.5 a level while the right edge stays at 28.5, so the boxes get
        // narrower: level 0 is 25 wide, level 3 is 11.5.
        const qreal x = 3.5 + level * 4.5;
        QColor colour = colours[level];
        if (!on) colour = QColor(0xd5, 0xdb, 0xe2);
        if (level > 0) {
            p.setPen(pen(on ? Ink : QColor(0xc5, 0xcc, 0xd4), 1.1));
            p.setBrush(Qt::NoBrush);
            // An elbow from the row above down and across to the left edge of this box. For level
            // 1 it passes (5.5, 8), (5.5, 14) and (8, 14).
            p.drawPolyline(QPolygonF({QPointF(x - 2.5, y - 4), QPointF(x - 2.5, y + 2), QPointF(x, y + 2)}));
        }
        box(p, QRectF(x, y, 28.5 - x, 4.5), colour, 1.5);
    }
    // Tells the picture for all levels apart from the one for level 4, since both light all four
    // rows. The two circles touch at x 9.2 and sit in the free corner left of the last row.
    if (shown == 0) {
        p.setPen(pen(Ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 27), 2.2, 2.2);
        p.drawEllipse(QPointF(11.4, 27), 2.2, 2.2);
    }
}

void textEditor(QPainter& p)
{
    p.setPen(pen(QColor(0xc9, 0xae, 0x3c), 1));
    p.setBrush(QColor(0xff, 0xf3, 0xa6));
    p.drawRect(QRectF(4.5, 4.5, 20, 23));
    p.setPen(pen(QColor(0xb0, 0x98, 0x40), 1));
    // The fifth line stops at x 15, like the short last line of a paragraph.
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(7.5, 9.5 + i * 3.8), QPointF(i == 4 ? 15 : 21.5, 9.5 + i * 3.8));
    p.save();
    p.translate(22, 18);
    // Turns the pencil clockwise about (22, 18), so that its tip, at (0, 7.5) in its own
    // coordinates, lands near (17.7, 24.1) on the note.
    p.rotate(35);
    p.setPen(pen(Ink, 1));
    p.setBrush(Orange);
    p.drawRect(QRectF(-2, -11, 4, 14));
    p.setBrush(QColor(0xf0, 0xd9, 0xb5));
    p.drawPolygon(QPolygonF({QPointF(-2, 3), QPointF(2, 3), QPointF(0, 7.5)}));
    p.restore();
}

void inspector(QPainter& p)
{
    p.setPen(pen(Blue.darker(130), 1));
    p.setBrush(Blue);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1.2, 1.2);
}

// The hills end at y 22, just above the lower edge of the sheet at 22.5, so its frame stays
// visible. The head of the note reaches x 27.4 and thereby meets the stem at 27.
void media(QPainter& p)
{
    sheet(p, QRectF(3.5, 6.5, 20, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPolygon(QPolygonF({QPointF(4, 22), QPointF(11, 13), QPointF(16, 19), QPointF(19, 16), QPointF(23, 22)}));
    p.setBrush(Orange);
    p.drawEllipse(QPointF(18, 11), 2.2, 2.2);
    p.setPen(pen(Ink, 1.6));
    p.drawLine(QPointF(27, 13), QPointF(27, 25));
    p.drawLine(QPointF(27, 13), QPointF(30, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(24.8, 25.5), 2.6, 2);
}

void overview(QPainter& p)
{
    sheet(p, QRectF(3.5, 5.5, 25, 21));
    p.save();
    p.translate(5, 7);
    p.scale(0.7, 0.6);
    mindMapView(p);
    p.restore();
    p.setPen(pen(Red, 1.6));
    // An alpha of 40 tints the marked part while the map beneath remains readable.
    p.setBrush(QColor(0xd9, 0x4a, 0x3d, 40));
    p.drawRect(QRectF(13.5, 11.5, 11, 9));
}

void print(QPainter& p)
{
    // Painted from back to front: the upper paper, the body that hides its lower edge, then the
    // page in front of the body.
    p.setPen(pen(Frame, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 3.5, 13, 9));
    QLinearGradient body(QPointF(0, 11), QPointF(0, 23));
    body.setColorAt(0, QColor(0xb4, 0xbd, 0xc7));
    body.setColorAt(1, QColor(0x7d, 0x87, 0x93));
    p.setPen(pen(Ink, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(24.5, 15.5), 1.2, 1.2);
    page(p, QRectF(8.5, 19.5, 15, 9));
}

void fonts(QPainter& p)
{
    QPainterPath letter;
    letter.moveTo(4, 27);
    letter.lineTo(13, 4);
    letter.lineTo(16, 4);
    letter.lineTo(25, 27);
    letter.lineTo(21, 27);
    letter.lineTo(18.8, 21);
    letter.lineTo(10.2, 21);
    letter.lineTo(8, 27);
    letter.closeSubpath();
    QPainterPath hole;
    hole.moveTo(11.4, 17.5);
    hole.lineTo(17.6, 17.5);
    hole.lineTo(14.5, 9);
    hole.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Cutting the triangle out, instead of painting it white, keeps the opening of the letter
    // transparent on whatever background the picture lies.
    p.drawPath(letter.subtracted(hole));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(22, 17, 7, 10), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(24.2, 19.5, 2.6, 5));
}

void colours(QPainter& p)
{
    const QColor wheel[] = {Red, Orange, QColor(0xf2, 0xd6, 0x2b), Green, Blue, Purple};
    const QRectF r(4, 4, 24, 24);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(wheel[i]);
        // drawPie counts in sixteenths of a degree, counterclockwise from three o'clock. Red thus
        // starts at the top, and six sectors of 60 degrees close the circle; the last starts at
        // 390, which is the same as 30.
        p.drawPie(r, (90 + i * 60) * 16, 60 * 16);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4, 4);
    p.setPen(pen(Ink.lighter(150), 1));
    // The rim goes over the finished wheel, so it must have no fill: the white brush from the hub
    // would cover the sectors.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
}

// --- Desktop icons ---

void applicationIcon(QPainter& p, qreal side)
{
    // Maps the 32-unit drawing to the wanted side: 64 gives a factor of 2. The transforms set here
    // are not undone, so the caller should not draw further with this painter unless it saves and
    // restores it.
    p.scale(side / 32, side / 32);
    QLinearGradient tile(QPointF(0, 1), QPointF(0, 31));
    tile.setColorAt(0, QColor(0xff, 0xff, 0xff));
    tile.setColorAt(1, QColor(0xdc, 0xe6, 0xf0));
    p.setPen(pen(QColor(0x6a, 0x7a, 0x8c), 0.8));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1.4, 1.4, 29.2, 29.2), 6, 6);
    // Nine tenths of the 32 units are 28.8; the shift of 1.6 leaves the same margin on all sides.
    p.translate(1.6, 1.6);
    p.scale(0.9, 0.9);
    mindMapView(p);
}

void documentIcon(QPainter& p, qreal side)
{
    p.scale(side / 32, side / 32);
    page(p, QRectF(5.5, 1.5, 21, 29));
    p.save();
    // The map shrinks to about 15 units and lies at x 8.5 to 23.5, within the page that spans 5.5
    // to 26.5.
    p.translate(8.5, 11);
    p.scale(0.47, 0.47);
    mindMapView(p);
    p.restore();
}

// The icon as SVG on a 32-unit canvas, for desktops that draw icons at any size.
bool writeScalableIcon(const QString& path, void (*draw)(QPainter&, qreal))
{
    QSvgGenerator svg;
    svg.setFileName(path);
    // Size and view box are both 32, matching the side passed to draw below, so the drawing goes
    // in unscaled. The generator needs its settings before the painter begins.
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Ideaflux"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, 32);
    // Ending the painter here, instead of leaving it to the destructor, lets its result reach the
    // caller.
    return painter.end();
}

// Writes the PNG icons size by size, then the SVG ones, and stops at the first failure; what was
// written before that stays in the folder.
bool writeDesktopIcons(const QDir& root)
{
    // Subfolder, file name and drawing of an icon. The two loops below share the table, so a
    // further entry gets the fixed sizes and the scalable form.
    const std::tuple<QString, QString, void (*)(QPainter&, qreal)> icons[]
        = {{QStringLiteral("apps"), QStringLiteral("ideaflux"), &applicationIcon},
           {QStringLiteral("mimetypes"), QStringLiteral("application-x-ideaflux-document"), &documentIcon}};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1").arg(size);
        for (const auto& [kind, name, draw] : icons) {
            // mkpath also creates the parent folders and succeeds when the folder exists already,
            // so repeated runs work.
            if (!root.mkpath(folder + QLatin1Char('/') + kind)) return false;
            // For size 48 the drawing is scaled by 1.5, lines included. The capture copies draw
            // under its own name because a lambda cannot portably capture a structured binding
            // directly.
            const QImage image = renderDrawing([&, draw = draw](QPainter& p) { draw(p, size); }, QSize(size, size), 1);
            if (!savePicture(
                    image,
                    root.filePath(folder + QLatin1Char('/') + kind + QLatin1Char('/') + name + QStringLiteral(".png"))))
                return false;
        }
    }
    for (const auto& [kind, name, draw] : icons) {
        const QString folder = QStringLiteral("scalable/") + kind;
        // The order counts: the folder must exist before the SVG file is opened in it. The file
        // for the application becomes "scalable/apps/ideaflux.svg".
        if (!root.mkpath(folder)
            || !writeScalableIcon(root.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".svg")), draw))
            return false;
    }
    return true;
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when a picture could not be written and 0
// otherwise.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: ToolbarPictures <images folder> <desktop icons folder>\n";
        return 2;
    }
    const QDir images(QString::fromLocal8Bit(argv[1]));
    const QSize item(32, 32);
    // Chained through all the steps with "ok && ...": after the first failure the loops still run
    // to their end, but no further picture is drawn or written.
    bool ok = true;
    for (const auto& view : Views) {
        const QString type = QStringLiteral("mapview_") + QLatin1String(view.type);
        ok = ok && write(images, type + QStringLiteral("_icon"), item, view.draw);
        // The menu picture reuses the 32-point drawing at half scale, which fills its 16 points
        // exactly.
        ok = ok && write(images, QStringLiteral("toolbar_") + type, QSize(16, 16), [&view](QPainter& p) {
                 p.scale(0.5, 0.5);
                 view.draw(p);
             });
    }
    for (const char* name : Shapes)
        ok = ok
            && write(images, QStringLiteral("toolbar_shape_") + QLatin1String(name), QSize(24, 24),
                     [name](QPainter& p) { shape(p, QLatin1String(name)); });
    // Drawings that take an extra argument are wrapped in a lambda that fixes it; the rest go in
    // as plain functions. All of them are written at the item size of 32 x 32, the square they are
    // designed for.
    const std::pair<const char*, Drawing> items[] = {
        {"toolbar_views", mindMapView},
        {"toolbar_rootshapes", rootShapes},
        {"toolbar_styles", styles},
        {"toolbar_connection", connection},
        {"toolbar_brainstorm_off", [](QPainter& p) { brainstorm(p, false); }},
        {"toolbar_brainstorm_on", [](QPainter& p) { brainstorm(p, true); }},
        {"toolbar_fit", fit},
        {"toolbar_printpreview", printPreview},
        {"toolbar_filter_set", [](QPainter& p) { filter(p, false); }},
        {"toolbar_filter_clear", [](QPainter& p) { filter(p, true); }},
        {"toolbar_level1", [](QPainter& p) { levels(p, 1); }},
        {"toolbar_level2", [](QPainter& p) { levels(p, 2); }},
        {"toolbar_level3", [](QPainter& p) { levels(p, 3); }},
        {"toolbar_level4", [](QPainter& p) { levels(p, 4); }},
        {"toolbar_levels_all", [](QPainter& p) { levels(p, 0); }},
        {"toolbar_texteditor", textEditor},
        {"toolbar_inspector", inspector},
        {"toolbar_media", media},
        {"toolbar_overview", overview},
        {"toolbar_print", print},
        {"toolbar_fonts", fonts},
        {"toolbar_colors", colours},
    };
    for (const auto& [name, draw] : items) ok = ok && write(images, QLatin1String(name), item, draw);
    // The side passed to applicationIcon has to agree with the 64-point picture size, or the tile
    // would not fill it.
    ok = ok
        && write(images, QStringLiteral("ideaflux_app"), QSize(64, 64), [](QPainter& p) { applicationIcon(p, 64); });
    ok = ok && writeDesktopIcons(QDir(QString::fromLocal8Bit(argv[2])));
    return ok ? 0 : 1;
}
