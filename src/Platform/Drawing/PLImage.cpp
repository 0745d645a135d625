/*
 * Turns encoded bytes, files and drawing callbacks into PLImage values, and those back into pixels
 * or PNG bytes. Bytes pass through decode, which settles the format once and yields either a
 * QImage or an SVG renderer; fromData keeps the renderer, while decodedImage paints it to pixels
 * at once. PDF data takes its own way in fromData. A PLImage pairs a shared Source with a size in
 * points, and bitmap renders vector sources on demand, keeping the last result in the Source.
 * PNGRepresentation writes the resolution that fromData reads back.
 */
#include "Platform/Drawing/PLImage.h"

#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLPdfDocument.h"
#include "Platform/Drawing/PLSvgPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cmath>

const QString PLImage::ErrorDomain = QStringLiteral("PLImageErrorDomain");

namespace {

constexpr double PointsPerInch = 72;
constexpr double MetresPerInch = 0.0254;
// Vector pictures are never rendered larger than this many pixels a side.
constexpr double MaxRenderSide = 8192;

PLError imageError(PLImage::ErrorCode code, const QString& reason)
{
    return PLError(PLImage::ErrorDomain, code, {{PLError::FailureReasonKey, reason}});
}

// The pixels per metre a PNG states in its pHYs chunk, or 0 when it states none.
double pngPixelsPerMetre(const QByteArray& data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature)) return 0;
    qsizetype at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
    // besides the data. The condition keeps the length and type reads inside the bytes.
    while (at + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + at);
        const QByteArray type = data.mid(at + 4, 4);
        // The PNG standard puts pHYs before the first IDAT, so the search can end there. A length
        // larger than the whole data ends it too, before it is used to move on.
        if (type == "IDAT" || type == "IEND" || length > quint32(data.size())) return 0;
        if (type == "pHYs" && length == 9 && at + 8 + 9 <= data.size()) {
            // The nine bytes are the horizontal and vertical resolution, four each, then the unit
            // at index 8; only the horizontal value is used.
            const char* p = data.constData() + at + 8;
            const quint32 x = qFromBigEndian<quint32>(p);
            return p[8] == 1 ? double(x) : 0;  // unit 1: metres; 0 only gives the aspect
        }
        at += 12 + qsizetype(length);
    }
    return 0;
}

// The bytes decoded in the format their content shows: an SVG as a renderer of its sanitised
// text, anything else as pixels; neither with an error.
struct Decoded {
    QByteArray format;
    QImage image;
    std::unique_ptr<QSvgRenderer> svg;
};

Decoded decode(const QByteArray& data, PLError* error)
{
    Decoded decoded;
    if (data.isEmpty()) {
        PLSetError(error, imageError(PLImage::EmptyDataError, QStringLiteral("The picture has no data.")));
        return decoded;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is told once and kept: Qt's own SVG reader never sees the bytes.
    QImageReader reader(&buffer);
    decoded.format = reader.format();
    if (decoded.format.isEmpty()) {
        PLSetError(error, imageError(PLImage::UnknownFormatError, QStringLiteral("The data is no picture of a known kind.")));
        return decoded;
    }
    if (decoded.format == "svg" || decoded.format == "svgz") {
        decoded.svg = PLSvgPicture::renderer(data, error);
        // A renderer without a default size gives callers nothing to scale by. It is dropped so
        // that they see neither a renderer nor an image, the sign of failure.
        if (decoded.svg && decoded.svg->defaultSize().isEmpty()) {
            decoded.svg.reset();
            PLSetError(error, imageError(PLImage::DamagedDataError, QStringLiteral("The SVG picture cannot be read.")));
        }
        return decoded;
    }
    decoded.image = reader.read();
    if (decoded.image.isNull())
        PLSetError(error, imageError(PLImage::DamagedDataError, QStringLiteral("The picture cannot be read: %1").arg(reader.errorString())));
    return decoded;
}

}  // namespace

QImage PLImage::decodedImage(const QByteArray& data, PLError* error)
{
    Decoded decoded = decode(data, error);
    if (!decoded.svg) return decoded.image;
    // At its default size, as Qt's image reader renders an SVG, but never larger than a
    // vector picture is ever rendered.
    const QSizeF natural = decoded.svg->defaultSize();
    // A 16384 x 4096 SVG gets the scale 0.5 and becomes 8192 x 2048; a smaller one keeps the scale
    // 1. The division is sound because decode returns no renderer with an empty default size.
    const double scale = std::min(1.0, MaxRenderSide / std::max(natural.width(), natural.height()));
    QImage image(QSize(std::max(1, int(natural.width() * scale)), std::max(1, int(natural.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    decoded.svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

QImage PLImage::decodedFile(const QString& path, QSize box, QSize* fullSize, PLError* error)
{
    // Cleared first, so that a failed read leaves an invalid size and the SVG branch, which does
    // not set it, is recognised further down.
    if (fullSize) *fullSize = QSize();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PLSetError(error, imageError(EmptyDataError, QStringLiteral("The picture file cannot be read.")));
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    QImage image;
    if (format == "svg" || format == "svgz") {
        // Through the sanitised renderer, as every SVG; small files only.
        if (file.size() > 16 * 1024 * 1024) {
            PLSetError(error, imageError(DamagedDataError, QStringLiteral("The SVG picture is too large.")));
            return {};
        }
        // The reader lets go of the file before it is read again from its beginning, as telling
        // the format may have moved the position.
        reader.setDevice(nullptr);
        file.seek(0);
        image = decodedImage(file.readAll(), error);
    } else {
        if (format.isEmpty()) {
            PLSetError(error,
                       imageError(UnknownFormatError, QStringLiteral("The data is no picture of a known kind.")));
            return {};
        }
        QSize stored = reader.size();
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        // The reader reports the size as stored, before the orientation is applied, while box and
        // *fullSize are meant for the picture as seen. The Rotate90 bit is also set for the
        // 270-degree turn, so both swap the sides.
        QSize oriented = turned ? stored.transposed() : stored;
        const bool reduces = reader.supportsOption(QImageIOHandler::ScaledSize);
        if (stored.isValid() && !box.isEmpty()) {
            // The scaled size applies before the turn, so the fitted size is swapped back. A 4000
            // x 3000 picture stored turned is seen as 3000 x 4000; a 600 x 600 box fits it to 450
            // x 600, and the reader is asked for 600 x 450. boundedTo prevents enlarging, and
            // expandedTo keeps a very thin picture at least one pixel wide.
            const QSize fitted = oriented.scaled(box, Qt::KeepAspectRatio).boundedTo(oriented);
            if (fitted != oriented && reduces)
                reader.setScaledSize((turned ? fitted.transposed() : fitted).expandedTo(QSize(1, 1)));
        }
        const bool readsReduced = reader.scaledSize().isValid();
        // Checked before read allocates the pixels: 10000 x 7000 is 70,000,000 pixels, above the
        // limit of 67,108,864. The product is taken in 64 bits so that it cannot overflow int.
        if (stored.isValid() && !readsReduced && qint64(stored.width()) * stored.height() > MaxDecodedPixels) {
            PLSetError(error, imageError(DamagedDataError, QStringLiteral("The picture is too large to be read.")));
            return {};
        }
        image = reader.read();
        if (image.isNull()) {
            PLSetError(error,
                       imageError(DamagedDataError,
                                  QStringLiteral("The picture cannot be read: %1").arg(reader.errorString())));
            return {};
        }
        // The decoded image may already be reduced, so the oriented stored size is preferred; the
        // image's own size serves when the reader could not tell one.
        if (fullSize) *fullSize = oriented.isValid() ? oriented : image.size();
    }
    if (image.isNull()) return {};
    if (fullSize && !fullSize->isValid()) *fullSize = image.size();
    // Covers decoders without reduced reading, and SVGs, which arrive at their default size.
    // Pictures smaller than the box are left as they are.
    if (!box.isEmpty() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// What an image draws from: decoded pixels, or a vector document with its last rendering.
struct PLImage::Source {
    QImage pixels;
    std::unique_ptr<QSvgRenderer> svg;
    std::unique_ptr<PLPdfDocument> pdf;
    // Copies of a PLImage share their Source and with it this one rendering, so asking for two
    // scales in turn renders afresh each time.
    mutable QImage rendered;
    mutable float renderedScale = 0;

    bool isVector() const { return svg || pdf; }
};

bool PLImage::isVector() const
{
    return m_source && m_source->isVector();
}

QSize PLImage::pixelSize() const
{
    if (!m_source) return {};
    if (!m_source->isVector()) return m_source->pixels.size();
    return QSize(int(std::ceil(m_size.width)), int(std::ceil(m_size.height)));
}

PLImage PLImage::fromQImage(const QImage& image, float scale)
{
    // Written as !(scale > 0) so that NaN is turned away as well as zero and negative scales.
    if (image.isNull() || !(scale > 0)) return {};
    auto source = std::make_shared<Source>();
    source->pixels = image;
    source->pixels.setDevicePixelRatio(scale);
    return PLImage(source, PLSize(float(image.width() / double(scale)), float(image.height() / double(scale))));
}

PLImage PLImage::fromData(const QByteArray& data, PLError* error)
{
    auto source = std::make_shared<Source>();

    // PDF data is told by its first bytes and never reaches decode. The document is kept open in
    // the Source, because bitmap renders from it later.
    if (data.startsWith("%PDF")) {
        source->pdf = PLPdfDocument::open(data);
        if (!source->pdf) {
            PLSetError(error, imageError(DamagedDataError, QStringLiteral("The PDF picture cannot be read.")));
            return {};
        }
        const QSizeF points = source->pdf->firstPagePointSize();
        if (points.isEmpty()) {
            PLSetError(error, imageError(DamagedDataError, QStringLiteral("The PDF picture has an empty page.")));
            return {};
        }
        return PLImage(source, PLSize(float(points.width()), float(points.height())));
    }

    Decoded decoded = decode(data, error);
    if (decoded.svg) {
        const QSizeF size = decoded.svg->defaultSize();
        source->svg = std::move(decoded.svg);
        return PLImage(source, PLSize(float(size.width()), float(size.height())));
    }
    const QImage& image = decoded.image;
    if (image.isNull()) return {};
    const QByteArray& format = decoded.format;
    // The stated resolution; Qt leaves its default in place when a file states none.
    double pixelsPerMetre = format == "png" ? pngPixelsPerMetre(data) : image.dotsPerMeterX();
    // For formats other than PNG, a fresh image supplies Qt's default resolution to compare with;
    // an equal value counts as none stated, which leads to 72 dpi.
    if (format != "png" && image.dotsPerMeterX() == QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX()) pixelsPerMetre = 0;
    // Files hold whole pixels per metre: 2835 stands for 72 dpi.
    double dpi = pixelsPerMetre > 0 ? pixelsPerMetre * MetresPerInch : PointsPerInch;
    // Undoes the rounding to whole pixels per metre: 5669 gives 143.99 dpi, which becomes 144 and
    // thus a scale of exactly 2.
    if (std::fabs(dpi - std::round(dpi)) < 0.05) dpi = std::round(dpi);
    return fromQImage(image, float(dpi / PointsPerInch));
}

PLImage PLImage::imageWithSize(PLSize size, float scale, const std::function<void(PLGraphicsContext&)>& draw)
{
    // Rounded up so that a fractional size is fully covered: 10.2 points at scale 2 take 21
    // pixels. The image still reports the size asked for.
    const int width = int(std::ceil(size.width * scale)), height = int(std::ceil(size.height * scale));
    if (width <= 0 || height <= 0 || !(scale > 0)) return {};
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    pixels.setDevicePixelRatio(scale);
    {
        // The inner block ends the context before the pixels are shared with the Source.
        PLGraphicsContext context(pixels, false);
        draw(context);
    }
    auto source = std::make_shared<Source>();
    source->pixels = pixels;
    return PLImage(source, size);
}

QImage PLImage::bitmap(float scale) const
{
    if (!m_source) return {};
    if (!m_source->isVector()) return m_source->pixels;
    const double largest = std::max(m_size.width, m_size.height);
    // Caps the longer side at MaxRenderSide: a picture 16384 points wide is rendered at 0.5 at
    // most. The lower bound of 1 point avoids a division by zero.
    const float s = float(std::clamp(double(scale), 1e-3, MaxRenderSide / std::max(largest, 1.0)));
    // The limited scale is compared, so different requests above the cap share one rendering. A
    // null rendering is not reused but tried again.
    if (m_source->renderedScale == s && !m_source->rendered.isNull()) return m_source->rendered;
    const QSize pixels(std::max(1, int(std::ceil(m_size.width * s))), std::max(1, int(std::ceil(m_size.height * s))));
    QImage rendered;
    if (m_source->pdf) {
        rendered = m_source->pdf->renderFirstPage(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        rendered = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        m_source->svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Taken from the pixels instead of s, because the width was rounded up: 10.5 points at scale 1
    // give 11 pixels and a ratio of about 1.048. It is set after painting, which works in plain
    // pixels.
    rendered.setDevicePixelRatio(pixels.width() / double(m_size.width));
    m_source->rendered = rendered;
    m_source->renderedScale = s;
    return rendered;
}

QByteArray PLImage::PNGRepresentation(PLError* error) const
{
    if (isNull()) {
        PLSetError(error, imageError(EmptyDataError, QStringLiteral("There is no picture to write.")));
        return {};
    }
    QImage pixels = bitmap(1);
    // A bitmap ignores the scale passed to bitmap, so its real pixels per point are worked out
    // here. 200 pixels over 100 points give 2, that is 144 dpi or 5669 pixels per metre, which
    // fromData turns back into 100 points.
    const double scale = pixels.width() / double(m_size.width);
    const int pixelsPerMetre = int(std::lround(scale * PointsPerInch / MetresPerInch));
    pixels.setDotsPerMeterX(pixelsPerMetre);
    pixels.setDotsPerMeterY(pixelsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(pixels)) {
        PLSetError(error, imageError(DamagedDataError, QStringLiteral("The picture cannot be written as PNG: %1").arg(writer.errorString())));
        return {};
    }
    return bytes;
}
