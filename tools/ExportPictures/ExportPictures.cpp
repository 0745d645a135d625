// Draws the export panel's pictures as PNG files at 1x and 2x ("name.png", "name@2x.png"):
//   IXExportPanel<Type>   the type row's buttons (Word, PPT, RTF, Picture, HTML), 32 x 32
//                         points, in the colours and strokes of the window's toolbar
//                         pictures, into the images folder given as first argument;
//   template_def_word     the Word template grid's picture of a template without a preview
//                         (64 x 90, a page), and template_def_ppt the PowerPoint grid's
//                         (128 x 72, a slide), into the Office folder given as second argument.
#include "PictureSupport/PictureSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

using namespace ToolbarColours;
const QColor Rule(0xb9, 0xc1, 0xca);

// A sheet of paper with a folded corner.
void page(QPainter& p, const QRectF& r, qreal fold)
{
    QPainterPath outline;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.right() - fold, r.top());
    outline.lineTo(r.right(), r.top() + fold);
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    p.setPen(pen(Frame, 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.setBrush(Paper);
    p.drawPolygon(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)}));
}

// Lines of text from the top, each as long as the fraction of the width (0: a blank line).
void lines(QPainter& p, const QRectF& r, const QList<qreal>& lengths, qreal spacing, const QColor& colour, qreal width)
{
    p.setPen(pen(colour, width));
    for (int i = 0; i < lengths.size(); ++i) {
        if (lengths[i] <= 0) continue;
        const qreal y = r.top() + i * spacing;
        p.drawLine(QPointF(r.left(), y), QPointF(r.left() + r.width() * lengths[i], y));
    }
}

// A rounded badge in the colour, lighter at the top as the toolbar's pictures are.
void badge(QPainter& p, const QRectF& r, const QColor& colour)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour);
    p.setPen(pen(colour.darker(140), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2.5, 2.5);
}

void word(QPainter& p)
{
    page(p, QRectF(6.5, 2.5, 19, 26), 5);
    lines(p, QRectF(9.5, 11, 13, 14), {1, 0.8, 1, 0.6, 1, 0.9}, 2.8, Rule, 1.2);
    badge(p, QRectF(2.5, 4.5, 14, 11), Blue);
    // A heading over its text, drawn in strokes (no font: the same on every machine).
    p.setPen(pen(Qt::white, 1.6));
    p.drawLine(QPointF(5.5, 8), QPointF(13.5, 8));
    p.setPen(pen(Qt::white, 1.1));
    p.drawLine(QPointF(5.5, 10.8), QPointF(12, 10.8));
    p.drawLine(QPointF(5.5, 13), QPointF(10.5, 13));
}

void slide(QPainter& p, const QRectF& r, qreal scale)
{
    p.setPen(pen(Frame, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3.5 * scale));
    // A little chart on the slide.
    const qreal base = r.bottom() - 2.5 * scale;
    const qreal heights[] = {4, 7, 5.5};
    const QColor colours[] = {Blue, Green, Purple};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawRect(QRectF(r.left() + (3 + i * 4) * scale, base - heights[i] * scale, 3 * scale, heights[i] * scale));
    }
    lines(p, QRectF(r.left() + 16 * scale, r.top() + 8 * scale, r.width() - 19 * scale, 8 * scale), {1, 0.7, 0.85},
          2.5 * scale, Rule, 1.1 * scale);
}

void powerPoint(QPainter& p)
{
    // A projection screen on its stand with a slide on it.
    p.setPen(pen(Ink, 1.4));
    p.drawLine(QPointF(16, 23), QPointF(16, 28.5));
    p.drawLine(QPointF(11, 28.5), QPointF(21, 28.5));
    slide(p, QRectF(2.5, 5.5, 27, 17.5), 1);
    p.setPen(pen(Ink, 1.4));
    p.drawLine(QPointF(1.5, 5.5), QPointF(30.5, 5.5));
}

void rtf(QPainter& p)
{
    page(p, QRectF(5.5, 2.5, 19, 26), 5);
    // Rich text: a bold heading, a coloured run and plain lines.
    lines(p, QRectF(8.5, 8, 10, 2), {1}, 0, Ink, 2.2);
    lines(p, QRectF(8.5, 12.5, 13, 12), {1, 0.75}, 3, Rule, 1.2);
    p.setPen(pen(Red, 1.4));
    p.drawLine(QPointF(8.5, 18.5), QPointF(15, 18.5));
    lines(p, QRectF(8.5, 21.5, 13, 4), {0.9, 0.6}, 3, Rule, 1.2);
    // A marker highlighting a word, and the colour of the text beside it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x5a, 200));
    p.drawRect(QRectF(15.5, 13.8, 7, 3.4));
    p.setBrush(Blue);
    p.drawEllipse(QPointF(26.5, 25.5), 3, 3);
}

void picture(QPainter& p)
{
    // A framed photograph of hills under the sun.
    p.setPen(pen(Frame, 1));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(2.5, 5.5, 27, 21), 2, 2);
    QLinearGradient sky(QPointF(0, 8), QPointF(0, 24));
    sky.setColorAt(0, QColor(0x9c, 0xcb, 0xf0));
    sky.setColorAt(1, QColor(0xdc, 0xec, 0xfa));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(QRectF(5, 8, 22, 16));
    p.setBrush(Orange);
    p.drawEllipse(QPointF(21.5, 12.5), 2.6, 2.6);
    p.setBrush(Green);
    p.drawPolygon(QPolygonF({QPointF(5, 24), QPointF(5, 19), QPointF(11, 13.5), QPointF(16.5, 19.5),
                             QPointF(19.5, 17), QPointF(27, 22.5), QPointF(27, 24)}));
    p.setBrush(Green.darker(125));
    p.drawPolygon(QPolygonF({QPointF(12, 24), QPointF(19.5, 17), QPointF(27, 22.5), QPointF(27, 24)}));
}

void html(QPainter& p)
{
    // A browser window with a globe: a site of pages.
    p.setPen(pen(Frame, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 22), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd5, 0xdb, 0xe2));
    p.drawRect(QRectF(3, 5, 26, 4));
    const QColor dots[] = {Red, Orange, Green};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(5.5 + i * 3, 7), 1, 1);
    }
    const QPointF centre(16, 17.5);
    p.setPen(pen(Blue.darker(130), 1.1));
    p.setBrush(QColor(0xdc, 0xec, 0xfa));
    p.drawEllipse(centre, 7, 7);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 3, 7);
    p.drawLine(centre - QPointF(7, 0), centre + QPointF(7, 0));
    p.drawLine(centre - QPointF(0, 7), centre + QPointF(0, 7));
    p.drawLine(QPointF(10, 14), QPointF(22, 14));
    p.drawLine(QPointF(10, 21), QPointF(22, 21));
}

// The Word grid's picture of a template without its own: a blank page with a heading.
void wordTemplate(QPainter& p)
{
    page(p, QRectF(4.5, 2.5, 55, 85), 10);
    lines(p, QRectF(11, 14, 30, 2), {1}, 0, Blue, 3);
    lines(p, QRectF(11, 24, 42, 56), {1, 0.9, 1, 0.7, 0, 1, 0.95, 1, 0.8, 0, 1, 0.6}, 4.5, Rule, 1.5);
}

// The PowerPoint grid's: a slide with a title bar and a chart.
void powerPointTemplate(QPainter& p)
{
    slide(p, QRectF(0.5, 0.5, 127, 71), 3.6);
}

bool write(const QDir& folder, const QString& name, QSize points, const Drawing& draw)
{
    return writePictures(folder.path(), name, points, draw);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: ExportPictures <images folder> <office folder>\n";
        return 2;
    }
    const QDir images(QString::fromLocal8Bit(argv[1]));
    const QDir office(QString::fromLocal8Bit(argv[2]));
    const std::pair<const char*, Drawing> types[] = {
        {"IXExportPanelWord", word}, {"IXExportPanelPPT", powerPoint}, {"IXExportPanelRTF", rtf},
        {"IXExportPanelPicture", picture}, {"IXExportPanelHTML", html},
    };
    bool ok = true;
    for (const auto& [name, draw] : types) ok = ok && write(images, QLatin1String(name), QSize(32, 32), draw);
    ok = ok && write(office, QStringLiteral("template_def_word"), QSize(64, 90), wordTemplate);
    ok = ok && write(office, QStringLiteral("template_def_ppt"), QSize(128, 72), powerPointTemplate);
    return ok ? 0 : 1;
}
