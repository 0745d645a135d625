/*
 * Computes where a slot's picture and title go and paints the slot. Sizes start from the picture's
 * size in points, which imageSizeForCellSize() fits to the slot and imageFrameWithFrame() centres;
 * drawWithFrame() then paints ground, picture, marker, selection and title in that order, each
 * over the one before. Title drawing and title height share one line-breaking method, so a grid
 * that sizes its slots by the height gets room for exactly the lines drawn. The marker and the
 * ground are kept in mutable members between const calls, so one cell must not be used from
 * several threads at once.
 */
#include "DocumentWindow/Templates/IXThumbnailCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A picture 200 pixels wide at device pixel ratio 2 is 100 points wide. A null image gives an
// invalid size, which counts as empty in the later checks.
QSizeF pointSize(const QImage& image)
{
    if (image.isNull()) return {};
    const double ratio = std::max(1.0, image.devicePixelRatio());
    return QSizeF(image.width() / ratio, image.height() / ratio);
}

// A white disc with a dark arrow leaving it toward the top right: the sign of a linked item.
QImage drawnLinkArrow()
{
    constexpr int Side = 64;
    // Drawn at a fixed 64 pixels and scaled down to the slot's marker size when painted.
    QImage marker(Side, Side, QImage::Format_ARGB32_Premultiplied);
    marker.fill(Qt::transparent);
    QPainter painter(&marker);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 140), 3));
    painter.setBrush(Qt::white);
    // The backing is a rounded square, inset by 2 so that half of its 3-wide outline still falls
    // inside the image.
    painter.drawRoundedRect(QRectF(2, 2, Side - 4, Side - 4), 10, 10);
    QPainterPath arrow;
    arrow.moveTo(18, 48);
    arrow.cubicTo(18, 30, 26, 22, 42, 22);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
    QPainterPath head;
    head.moveTo(36, 10);
    head.lineTo(52, 22);
    head.lineTo(36, 34);
    head.closeSubpath();
    // The head is filled without an outline and covers the round end of the shaft at (42, 22), so
    // the two read as one arrow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(head);
    return marker;
}

}  // namespace

IXThumbnailCell::IXThumbnailCell() = default;

QImage IXThumbnailCell::markerImage() const
{
    // Drawn by the first call and kept; later calls return the same picture.
    if (m_markerImage.isNull()) m_markerImage = drawnLinkArrow();
    return m_markerImage;
}

QSizeF IXThumbnailCell::imageSizeForCellSize(QSizeF cellSize) const
{
    return imageSizeForCellSize(pointSize(m_image), cellSize);
}

// With a 400 x 300 picture and a 104 x 130 slot, side is 100: the width becomes 100, the height
// ceil(300 * 100 / 400) = 75, and rounding down to even numbers gives 100 x 74. A picture that
// already fits is returned untouched, odd sides included.
QSizeF IXThumbnailCell::imageSizeForCellSize(QSizeF pictureSize, QSizeF cellSize)
{
    const double side = cellSize.width() - 4;
    if (pictureSize.isEmpty() || cellSize.isNull() || (side == 0 && cellSize.height() == 0)) return pictureSize;
    double width = pictureSize.width(), height = pictureSize.height();
    if (width <= side && height <= side) return pictureSize;
    // A slot no more than 4 points wide has no room; the invalid size returned makes
    // drawWithFrame() skip the picture.
    if (side <= 0) return {};
    if (width >= height) {
        height = std::ceil(height * side / width);
        width = side;
    } else {
        width = std::ceil(width * side / height);
        height = side;
    }
    // A scaled side below 2 becomes 0 here, and the resulting empty size is not drawn either.
    const auto even = [](double value) { return 2 * std::floor(value / 2); };
    return QSizeF(even(width), even(height));
}

QRectF IXThumbnailCell::imageFrameWithFrame(const QRectF& frame) const
{
    const QSizeF size = imageSizeForCellSize(frame.size());
    const double side = frame.width();
    // Both offsets use the slot's width, since the picture area is a square at the top whatever
    // the slot's height. In a slot 104 wide, a 100 x 74 picture starts 2 points in and 15 points
    // down.
    return QRectF(frame.x() + std::ceil(side - size.width()) * 0.5, frame.y() + std::ceil(side - size.height()) * 0.5,
                  size.width(), size.height());
}

QImage IXThumbnailCell::imageWithSize(QSizeF size, double fraction) const
{
    if (m_image.isNull() || size.isEmpty()) return {};
    const double ratio = std::max(1.0, m_image.devicePixelRatio());
    // The copy has enough pixels for the size at the picture's own ratio: 100 x 74 points at ratio
    // 2 make 200 x 148 pixels.
    QImage scaled(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        // The painter works in plain pixels because the ratio is set only afterwards; the block
        // ends it before the image is changed and returned.
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(fraction);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(scaled.size())), m_image);
    }
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QImage IXThumbnailCell::dragImageWithFrame(const QRectF& frame) const
{
    if (m_image.isNull()) return {};
    return imageWithSize(imageSizeForCellSize(frame.size()), 0.5);
}

namespace {

// Room around the slot for the shadow's widest stroke, a point below.
constexpr int GroundMargin = 4;

}  // namespace

const QImage& IXThumbnailCell::groundImage(QSizeF size, const QPalette& palette, qreal ratio) const
{
    // These two palette colours are the only ones the ground is drawn from, so together with size
    // and ratio they decide whether the kept image still fits. A new palette dependency in the
    // drawing must be added to this comparison.
    const QRgb colors[2] = {palette.color(QPalette::Window).rgba(), palette.color(QPalette::Base).rgba()};
    if (!m_groundImage.isNull() && m_groundSize == size && m_groundImage.devicePixelRatio() == ratio
        && std::equal(colors, colors + 2, m_groundColors))
        return m_groundImage;
    // The margin is added on both sides: a 100 x 120 slot at ratio 2 needs 108 x 128 points, an
    // image of 216 x 256 pixels.
    const QSizeF whole = size + QSizeF(2 * GroundMargin, 2 * GroundMargin);
    m_groundImage = QImage((whole * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_groundImage.setDevicePixelRatio(ratio);
    m_groundImage.fill(Qt::transparent);
    m_groundSize = size;
    std::copy(colors, colors + 2, m_groundColors);
    QPainter painter(&m_groundImage);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::ceil(size.width() / 25);
    // The half-point inset puts the 1-point outline wholly inside the slot.
    const QRectF outline = QRectF(QPointF(GroundMargin, GroundMargin), size).adjusted(0.5, 0.5, -0.5, -0.5);
    // The frame's shadow: dark, a point below, blurred over a few points.
    for (int step = 3; step >= 1; --step) {
        // Strokes go from wide and faint to narrow and darker: width 4 at alpha 13, 3 at 20, then
        // 2 at 40. They overlap, so the shadow is densest next to the frame.
        painter.setPen(QPen(QColor(0, 0, 0, 40 / step), 1 + step));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline.translated(0, 1), radius, radius);
    }
    painter.setPen(QPen(palette.color(QPalette::Window).darker(130), 1));
    // The filled frame comes last and covers the part of the shadow that fell inside it.
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRoundedRect(outline, radius, radius);
    return m_groundImage;
}

void IXThumbnailCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QPalette& palette) const
{
    const double width = frame.width();
    const double radius = std::ceil(width / 25);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_drawImageBackground) {
        // The ground is made at the target's pixel ratio so that it stays sharp there; a painter
        // without a device counts as ratio 1.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        // Shifted back by the margin, so the outline inside the image lands on the slot and the
        // shadow spills outside it.
        painter.drawImage(frame.topLeft() - QPointF(GroundMargin, GroundMargin),
                          groundImage(frame.size(), palette, ratio));
    }
    const QRectF pictureFrame = imageFrameWithFrame(frame);
    if (!m_image.isNull() && !pictureFrame.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_hiQuality);
        // High quality resamples the picture to its drawn size first, on every drawing; otherwise
        // the painter scales the original directly, without smoothing.
        painter.drawImage(pictureFrame, m_hiQuality ? imageWithSize(pictureFrame.size()) : m_image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (m_linkMarker) {
        // A tenth of the slot's width but at least 4 points, in the bottom left corner of the
        // square: 15 points in a slot 150 wide.
        const double side = std::max(4.0, width / 10);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(frame.x(), frame.y() + width - side, side, side), markerImage());
    }
    if (m_highlighted) {
        const QColor color = m_selectionColor.isValid() ? m_selectionColor : palette.color(QPalette::Highlight);
        painter.setBrush(Qt::NoBrush);
        // With a ground the selection follows the slot's rounded frame, without one the picture's
        // own rectangle. Each inset is half the pen width, which keeps the stroke inside the
        // rectangle it marks.
        if (m_drawImageBackground) {
            painter.setPen(QPen(color, 2));
            painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
        } else {
            painter.setPen(QPen(color, 4));
            painter.drawRect(pictureFrame.adjusted(2, 2, -2, -2));
        }
    }
    if (!m_title.isEmpty()) {
        // The title strip starts 2 points below the square.
        const QRectF strip(frame.x(), frame.y() + width + 2, width, frame.height() - width - 1);
        if (m_drawsBackground && m_backgroundColor.isValid()) painter.fillRect(strip, m_backgroundColor);
        painter.setFont(m_font);
        painter.setPen(m_textColor);
        const double lineHeight = QFontMetricsF(m_font).lineSpacing();
        QRectF line(strip.topLeft(), QSizeF(strip.width(), lineHeight));
        // Lines are placed one line spacing apart, the same step titleHeightForWidth() counts
        // with; nothing here stops lines that run past the strip.
        for (const QString& text : titleLinesForWidth(strip.width())) {
            painter.drawText(line, (m_alignment | Qt::AlignTop).toInt(), text);
            line.translate(0, lineHeight);
        }
    }
    painter.restore();
}

QStringList IXThumbnailCell::titleLinesForWidth(double width) const
{
    if (m_title.isEmpty()) return {};
    if (!m_wrapsTitle) return {QFontMetricsF(m_font).elidedText(m_title, m_elide, width)};
    QTextLayout layout(m_title, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // An invalid line means the text is used up. The width must be set before the line's length is
    // read, because setting it is what breaks the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The space at a break belongs to the line before it; trimming keeps it from shifting
        // centred text.
        lines.append(m_title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

double IXThumbnailCell::titleHeightForWidth(double width) const
{
    // Three lines at a spacing of 14 points give 42; an empty title gives 0.
    return double(titleLinesForWidth(width).size()) * QFontMetricsF(m_font).lineSpacing();
}
