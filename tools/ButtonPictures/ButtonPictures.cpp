// Writes the button styles of exported HTML pages into the folder given as argument. Each
// style is a "<Name>.btn" text file and three pictures, "<Name>_normal.png", "_hovered.png"
// (lighter) and "_pressed.png" (darker), one pixel per point, with transparent corners. The
// style file's lines: the caption font (face, size less 2, flags: 1 bold), a description, the
// caption colour "#RRGGBB", the gaps "{{left cap, top margin}, {right cap, bottom margin}}",
// three lines not read, then the pictures in state order. The caps are as wide as the
// rounded ends, so the middle columns are all alike and repeat without seams.
#include "PictureSupport/PictureSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

struct ButtonStyle {
    const char* name;
    const char* description;
    QColor face[3];  // normal, hovered, pressed
    QColor border;
    QColor caption;
    qreal radius;
    int cap;
};

constexpr int kHeight = 26;
constexpr int kMiddle = 12;
constexpr int kMargin = 5;

// The face with a soft light from above: lighter at the top edge, the colour itself from the
// middle down. Every column is alike between the caps.
Drawing face(const ButtonStyle& style, const QColor& colour, int width)
{
    return [&style, colour, width](QPainter& painter) {
        const QRectF outline(0.5, 0.5, width - 1.0, kHeight - 1.0);
        QPainterPath path;
        path.addRoundedRect(outline, style.radius, style.radius);
        QLinearGradient light(0, 0, 0, kHeight);
        light.setColorAt(0, colour.lighter(112));
        light.setColorAt(0.5, colour);
        light.setColorAt(1, colour.darker(106));
        painter.fillPath(path, light);
        painter.setPen(pen(style.border, 1.0));
        painter.drawPath(path);
    };
}

bool writeStyle(const QString& folder, const ButtonStyle& style)
{
    static const char* const states[] = {"normal", "hovered", "pressed"};
    const int width = style.cap + kMiddle + style.cap;
    QString text = QStringLiteral("Arial\t11\t1\n%1\n%2\n{{%3, %4}, {%3, %4}}\n-\n-\n-\n")
                       .arg(QLatin1String(style.description), style.caption.name(QColor::HexRgb).toUpper())
                       .arg(style.cap)
                       .arg(kMargin);
    for (int state = 0; state < 3; ++state) {
        const QString picture
            = QStringLiteral("%1_%2.png").arg(QLatin1String(style.name), QLatin1String(states[state]));
        if (!savePicture(renderDrawing(face(style, style.face[state], width), QSize(width, kHeight), 1),
                         folder + QLatin1Char('/') + picture))
            return false;
        text += picture + QLatin1Char('\n');
    }
    QFile file(folder + QLatin1Char('/') + QLatin1String(style.name) + QStringLiteral(".btn"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        QTextStream(stderr) << "cannot write " << file.fileName() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: ButtonPictures <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Captions keep a contrast of at least 4.5:1 against every face, hovered ones included.
    const ButtonStyle styles[] = {
        {"BlueRounded",
         "Blue, rounded",
         {QColor(0x24, 0x57, 0xA6), QColor(0x2E, 0x66, 0xBC), QColor(0x1B, 0x43, 0x80)},
         QColor(0x15, 0x34, 0x66),
         Qt::white,
         6,
         8},
        {"GreyFlat",
         "Grey, flat",
         {QColor(0xE4, 0xE4, 0xE4), QColor(0xF2, 0xF2, 0xF2), QColor(0xC8, 0xC8, 0xC8)},
         QColor(0x9A, 0x9A, 0x9A),
         QColor(0x1A, 0x1A, 0x1A),
         3,
         5},
        {"GreenPill",
         "Green, pill",
         {QColor(0x1A, 0x68, 0x31), QColor(0x1F, 0x7A, 0x3A), QColor(0x14, 0x54, 0x27)},
         QColor(0x10, 0x45, 0x20),
         Qt::white,
         kHeight / 2.0,
         kHeight / 2 + 1},
    };
    for (const ButtonStyle& style : styles)
        if (!writeStyle(folder, style)) return 1;
    return 0;
}
