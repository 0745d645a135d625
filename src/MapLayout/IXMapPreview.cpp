/*
 * Renders a document's map off screen and encodes it as TIFF, JPEG, PNG or PDF, for export and for
 * the preview pictures kept in the document's package. Each rendering builds its own layout
 * context, lays it out, measures the cells, draws them and then invalidates the context. Bitmap
 * sizes pass through a fit to the caller's limit and then a cap on sides and pixel count. A goOn
 * callback can stop the work, and a stopped rendering gives a null image or empty bytes rather
 * than a partial picture.
 */
#include "MapLayout/IXMapPreview.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPackageParts.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/Drawing/PLGraphicsContext.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <future>

namespace {

// Each side is rounded and kept at 1 or more, so an empty map still gets a picture. The image is
// null if its memory cannot be had, which drawContext tests.
QImage blankImage(PLSize size)
{
    const PLSize capped = IXMapPreview::cappedSize(size);
    const int width = std::max(1, int(std::lround(capped.width)));
    const int height = std::max(1, int(std::lround(capped.height)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Empty bytes stand for a null image or a failed write. A negative quality leaves the format's
// default in place.
QByteArray encode(const QImage& image, const char* format, int quality = -1, bool progressive = false)
{
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) return {};
    return bytes;
}

// Draws the context's cells rectangle into a new picture of the size, scaled uniformly; none
// when goOn stopped it.
QImage drawContext(IXLayoutContext& context, PLRect bounds, PLSize size, const IXMapPreview::GoOn& goOn)
{
    QImage image = blankImage(size);
    // Empty bounds give back the transparent picture, not null, and never reach the division
    // below.
    if (image.isNull() || bounds.isEmpty()) return image;
    PLGraphicsContext graphics(image);
    graphics.saveGraphicsState();
    // The width alone sets the scale, and the height follows to within rounding: bounds of 3000 by
    // 1000 in a picture 1024 wide scale by about 0.341 and fill 341 rows.
    const float scale = float(image.width()) / bounds.width();
    graphics.concat(PLAffineTransform(scale, 0, 0, scale, 0, 0));
    graphics.concat(PLAffineTransform(1, 0, 0, 1, -bounds.minX(), -bounds.minY()));
    bool drawn = true;
    if (goOn)
        drawn = context.drawRect(graphics, bounds, goOn);
    else
        context.drawRect(graphics, bounds);
    graphics.restoreGraphicsState();
    // Without a callback the drawing counts as complete, so only a refusal from goOn turns the
    // picture into null.
    return drawn ? image : QImage();
}

}  // namespace

IXMapPreview::IXMapPreview(std::shared_ptr<IXDocumentNode> document, std::shared_ptr<IXLayoutNode> currentLayout)
    : m_currentLayout(std::move(currentLayout))
{
    PL_ASSERT_PARAM(document, "document");
    m_controller = std::make_unique<IXDocumentOnlyController>(std::move(document));
}

IXMapPreview::~IXMapPreview() = default;

// The "view" option wins over the document style's layout number, and with neither the number is
// 0, the mind map. The number is a position in the names array, so the order there must not
// change. A number outside it gives null.
std::shared_ptr<IXLayoutNode> IXMapPreview::storedLayout(IXDocumentNode& document)
{
    static const QString names[]
        = {IXLayoutMindMapName, IXLayoutTopDownName, IXLayoutLeftRightName, IXLayoutOutlineName, IXLayoutTimelineName};
    const QVariantMap& options = document.userInterfaceOptions();
    int view = 0;
    if (options.contains(QStringLiteral("view")))
        view = options.value(QStringLiteral("view")).toInt();
    else if (const auto style = document.style())
        view = style->value(IXStyle::DocumentLayout);
    if (view < 0 || view >= int(std::size(names))) return nullptr;
    return document.layoutForName(names[view]);
}

std::shared_ptr<IXLayoutNode> IXMapPreview::layoutNode() const
{
    // An outline is not drawn as a map, so the document's mind-map layout takes its place, as it
    // does when no current layout was given.
    if (m_currentLayout && m_currentLayout->layoutName() != IXLayoutOutlineName) return m_currentLayout;
    const auto document = m_controller->documentNode();
    return document ? document->layoutForName(IXLayoutMindMapName) : nullptr;
}

// The mask and the draw-once setting are in place before the layout runs. Callers take the bounds
// only afterwards and invalidate the context once they have drawn.
std::unique_ptr<IXLayoutContext> IXMapPreview::makeContext(std::int32_t drawMask) const
{
    auto context = std::make_unique<IXLayoutContext>(m_controller.get(), layoutNode().get());
    context->setDrawMask(drawMask);
    context->setDrawsEachCellOnce(true);
    context->performLayout();
    return context;
}

// Only shrinks, keeping the proportions. A map of 2000 by 4000 with a limit of 1024 by 1024
// becomes 1024 by 2048 after the width step, then 512 by 1024 after the height step. A limit whose
// width is 0 or less means no limit.
PLSize IXMapPreview::fittedSize(PLSize mapSize, PLSize maxImageSize)
{
    PLSize size = mapSize;
    if (maxImageSize.width > 0) {
        if (size.width > maxImageSize.width) {
            size.height = size.height / (size.width / maxImageSize.width);
            size.width = maxImageSize.width;
        }
        if (size.height > maxImageSize.height) {
            size.width = size.width / (size.height / maxImageSize.height);
            size.height = maxImageSize.height;
        }
    }
    // Only a map with neither side above zero takes on the limit itself as its size.
    if (!(size.width > 0) && !(size.height > 0)) size = maxImageSize;
    return cappedSize(size);
}

// Applies the strictest of three limits: each side and the pixel count. A size within them comes
// back unchanged, fractions included, and so does one without an area, which would otherwise
// divide by zero.
PLSize IXMapPreview::cappedSize(PLSize size)
{
    if (!(size.width > 0) || !(size.height > 0)) return size;
    const double width = size.width;
    const double height = size.height;
    double scale = std::min({1.0, MaximumPixelSide / width, MaximumPixelSide / height});
    // Both sides shrink by this factor, hence the square root: four times the allowed count gives
    // a scale of one half.
    scale = std::min(scale, std::sqrt(MaximumPixelCount / (width * height)));
    if (scale >= 1.0) return size;
    // Whole pixels rounded down, so that neither the sides nor the count pass a cap.
    return PLSize(float(std::max(1.0, std::floor(width * scale))), float(std::max(1.0, std::floor(height * scale))));
}

QImage IXMapPreview::exportPicture(const IXPictureExportOptions& options, PLSize maxImageSize) const
{
    auto context = makeContext(options.drawMask());
    const PLRect bounds = context->cellsBounds();
    QImage image = drawContext(*context, bounds, fittedSize(bounds.size, maxImageSize), {});
    context->invalidate();
    return image;
}

// Draws on the calling thread, then overlaps the encoding with the release of the cells. The
// encoder runs on a worker thread, so it must not touch the layout context.
QByteArray IXMapPreview::encodedPicture(const IXPictureExportOptions& options, PLSize maxImageSize,
                                        const std::function<QByteArray(const QImage&)>& encoder, const GoOn& goOn) const
{
    auto context = makeContext(options.drawMask());
    const PLRect bounds = context->cellsBounds();
    const QImage image = drawContext(*context, bounds, fittedSize(bounds.size, maxImageSize), goOn);
    // A large map's cells take about as long to take down as its picture to encode: the
    // picture, which shares nothing with the cells, is encoded on a thread meanwhile.
    std::future<QByteArray> bytes = PLWorkers::async([&encoder, &image] { return encoder(image); });
    context->invalidate();
    context.reset();
    // With a callback, a null image means the drawing was stopped, and goOn is then not asked
    // again. Without one, the encoder's answer to a null image is passed on.
    bool goingOn = !image.isNull() || !goOn;
    // Once goOn has refused, the short-circuit keeps it from being asked again and the refusal
    // stands.
    if (goOn) PLWorkers::waitAsking(bytes, std::chrono::milliseconds(10), [&] { goingOn = goingOn && goOn(); });
    // Needed even after a stop: the task holds references to the local image and to the encoder,
    // so it must finish before this function returns.
    QByteArray encoded = bytes.get();
    return goingOn ? encoded : QByteArray();
}

QByteArray IXMapPreview::jpegData(const QImage& image, double compressionFactor, bool progressive)
{
    if (image.isNull()) return {};
    // JPEG has no transparency: the map is laid on white, as it shows.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    return encode(opaque, "jpeg", int(std::lround(std::clamp(compressionFactor, 0.0, 1.0) * 100)), progressive);
}

// No value means either a format not handled here or a rendering that failed or was stopped; empty
// bytes are never handed out.
std::optional<QByteArray> IXMapPreview::pictureData(const IXPictureExportOptions& options, PLSize maxImageSize,
                                                    const GoOn& goOn) const
{
    QByteArray bytes;
    switch (options.format) {
    case IXPictureExportOptions::TIFF:
        bytes = encodedPicture(options, maxImageSize, [](const QImage& image) { return encode(image, "tiff"); }, goOn);
        break;
    case IXPictureExportOptions::JPEG:
        // The option's quality is a percentage, brought to the 0 to 1 range jpegData expects.
        bytes = encodedPicture(options, maxImageSize, [factor = options.quality * 0.01](const QImage& image) {
            return jpegData(image, factor, false);
        }, goOn);
        break;
    case IXPictureExportOptions::PNG:
        bytes = encodedPicture(options, maxImageSize, [](const QImage& image) { return encode(image, "png"); }, goOn);
        break;
    case IXPictureExportOptions::PDF:
        bytes = pdfPreview(options, goOn);
        break;
    default:
        return std::nullopt;
    }
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

QByteArray IXMapPreview::pdfPreview(const IXPictureExportOptions& options, const GoOn& goOn) const
{
    auto context = makeContext(options.drawMask());
    const PLRect bounds = context->cellsBounds();
    // A page needs an area (an empty map gives a page of one point) and may not pass the
    // largest page side: a larger map is drawn scaled to fit it.
    const float scale = bounds.isEmpty() ? 1.0f
                                         : std::min({1.0f, MaximumPDFPageSide / bounds.width(),
                                                     MaximumPDFPageSide / bounds.height()});
    // The clamp raises a side below one point to 1, and holds a scaled side to the cap should
    // rounding carry it past.
    const QSizeF pageSize(std::clamp(bounds.width() * scale, 1.0f, MaximumPDFPageSide),
                          std::clamp(bounds.height() * scale, 1.0f, MaximumPDFPageSide));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    {
        // The bytes are complete only after this block: the painter is destroyed before the
        // writer, which finishes the PDF into the buffer.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Ideaflux"));
        // At 72 dots per inch one device unit is one point, so an unscaled map unit is a point on
        // the page.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the page at the map's size instead of snapping it to a similar standard
        // paper size.
        writer.setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter painter(&writer);
        if (!bounds.isEmpty()) {
            PLGraphicsContext graphics(painter, float(pageSize.height()), false);
            graphics.concat(PLAffineTransform(scale, 0, 0, scale, 0, 0));
            graphics.concat(PLAffineTransform(1, 0, 0, 1, -bounds.minX(), -bounds.minY()));
            if (goOn)
                drawn = context->drawRect(graphics, bounds, goOn);
            else
                context->drawRect(graphics, bounds);
        }
    }
    // Ending the page (one call) and freeing the cells are apart.
    if (drawn && goOn) drawn = goOn();
    context->invalidate();
    // After a stop the buffer may already hold a finished file, which is dropped.
    return drawn ? bytes : QByteArray();
}

QByteArray IXMapPreview::pdfPreview() const
{
    return pdfPreview(IXPictureExportOptions::everything(IXPictureExportOptions::PDF));
}

QByteArray IXMapPreview::jpgPreview(PLSize maxImageSize) const
{
    return encodedPicture(IXPictureExportOptions::everything(IXPictureExportOptions::JPEG), maxImageSize,
                          [](const QImage& image) { return jpegData(image, PreviewJPEGFactor, true); });
}

QByteArray IXMapPreview::jpgPreview() const
{
    return jpgPreview(PLSize(PreviewMaximumSide, PreviewMaximumSide));
}

QByteArray IXMapPreview::pngPreview(PLSize maxImageSize) const
{
    return encodedPicture(IXPictureExportOptions::everything(IXPictureExportOptions::PNG), maxImageSize,
                          [](const QImage& image) { return encode(image, "png"); });
}

// Each picture is rendered from a fresh layout. A rendering that yields nothing leaves the part
// already stored under that name as it was.
void IXMapPreview::storePreviewParts() const
{
    const auto document = m_controller->documentNode();
    const QByteArray jpeg = jpgPreview();
    if (!jpeg.isEmpty()) document->packageParts().setData(jpeg, QStringLiteral("preview"));
    const QByteArray png = pngPreview(PLSize(ThumbnailMaximumSide, ThumbnailMaximumSide));
    if (!png.isEmpty()) document->packageParts().setData(png, QStringLiteral("thumbnail"));
}

// Does not go through makeContext because the branch filter has to be set before the layout runs.
// No draw mask is set here, and the image is null when goOn stops the drawing.
QImage IXMapPreview::mapImageForRootBranch(const std::shared_ptr<IXBranchNode>& branch, PLSize maxImageSize,
                                           const GoOn& goOn) const
{
    auto context = std::make_unique<IXLayoutContext>(m_controller.get(), layoutNode().get());
    context->setBranchFilter(branch);
    context->setDrawsEachCellOnce(true);
    context->performLayout();
    // The filter hides the other branches but keeps their cells: the picture is as large as
    // what is drawn, not the whole map with blank space around one branch.
    const PLRect bounds = context->visibleCellsBounds().integral();
    QImage image = drawContext(*context, bounds, fittedSize(bounds.size, maxImageSize), goOn);
    context->invalidate();
    return image;
}
