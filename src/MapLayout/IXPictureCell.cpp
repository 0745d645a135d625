/*
 * Draws a picture cell and lets the mouse resize, drag or open it. The style is the single source
 * of size and offset: resizing writes them there, and layout and drawing read them back through
 * pictureSize. Drawing converts that size to view pixels and asks imageForSize for an image, which
 * on screen is a scaled copy kept in the cell. The copy, the key of its source, the wanted size
 * and the pending flag belong together: imageForSize sets the wanted size, and updateCacheImage
 * makes the copy from it, at once or from a delayed run loop call.
 */
#include "MapLayout/IXPictureCell.h"

#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXFloatingCells.h"
#include "MapLayout/IXGeometryLimits.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXQuickViewControlling.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLMouseEvent.h"
#include "Platform/Core/PLRunLoop.h"

#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

// On screen, a picture needing fewer pixels than this on either side gives a null image, so draw
// leaves it out.
constexpr float MinimumPixels = 4;
constexpr std::string_view RefreshKey = "updateCacheImage";

PLSize fromQSize(const QSizeF& size)
{
    return PLSize(float(size.width()), float(size.height()));
}

}  // namespace

IXPictureCell::IXPictureCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node)
    : IXLayoutCell(context, parent, node)
{
}

IXPictureCell::~IXPictureCell()
{
    // The delayed refresh captures a bare pointer to this cell, so it must be cancelled before the
    // cell goes.
    PLRunLoop::cancel(this);
}

bool IXPictureCell::isFloating() const
{
    IXNode* n = node();
    return n && n->isFloating();
}

// Null when the cell has no node or its node is not a picture; the type check is what makes the
// static cast valid.
IXPictureNode* IXPictureCell::pictureNode() const
{
    IXNode* n = node();
    return n && n->isPicture() ? static_cast<IXPictureNode*>(n) : nullptr;
}

void IXPictureCell::purgeCache()
{
    PLRunLoop::cancel(this);
    m_cachedImg = QImage();
    m_pendingCache = false;
}

void IXPictureCell::invalidate()
{
    PLRunLoop::cancel(this);
    IXLayoutCell::invalidate();
}

void IXPictureCell::invalidateLayout()
{
    IXLayoutCell::invalidateLayout();
    IXLayoutCell* branchCell = parent();
    // A branch's picture takes up room in its branch, so the branch must be laid out again too. A
    // floating picture leaves its parent alone.
    if (!isFloating() && branchCell && !branchCell->needsLayout()) branchCell->invalidateLayout();
}

PLSize IXPictureCell::pictureSize()
{
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    if (!style) return PLSize();
    PLSize size = style->value(IXStyle::PictureSize);
    if (style->value(IXStyle::PictureKeepAspect))
        if (IXPictureNode* picture = pictureNode()) size = picture->adjustSize(size);
    // The limits are applied last, so they also hold for a size changed by the proportions.
    return IXGeometryLimits::clampedPictureSize(size);
}

void IXPictureCell::layout()
{
    const PLSize size = pictureSize();
    // The cell takes whole units, for example 101 for a width of 100.4, while draw centres the
    // unrounded size inside it.
    setLayoutSize(PLSize(std::ceil(size.width), std::ceil(size.height)));
    if (!isFloating()) return;
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    // Only a floating picture without a target node takes its origin from the style here.
    if (style && !node()->floatingTargetNode()) setOrigin(IXGeometryLimits::floatingTargetOffset(*style));
}

bool IXPictureCell::isVisible()
{
    return IXFloatingCells::isTargetVisible(this) && IXLayoutCell::isVisible();
}

bool IXPictureCell::hitTest(PLPoint point)
{
    return isFloating() && bounds().containsPoint(point);
}

// A needed 3000 x 1500 for a 1500 x 1500 picture gives the scale 0.5, so a copy of 1500 x 750. The
// sides divide here, so neither may be zero; imageForSize turns away small sizes first.
PLSize IXPictureCell::cappedCacheSize(PLSize pixels, const QImage& image) const
{
    double scale = 1;
    if (image.width() > 0 && image.height() > 0)
        scale = std::min({scale, double(image.width()) / pixels.width, double(image.height()) / pixels.height});
    // The budget counts pixels while the scale applies to both sides, hence the square root: 8192
    // x 8192 is four times the budget and is halved to 4096 x 4096.
    scale = std::min(scale, std::sqrt(MaxCachePixels / (double(pixels.width) * pixels.height)));
    return PLSize(float(std::max(1.0, std::round(pixels.width * scale))),
                  float(std::max(1.0, std::round(pixels.height * scale))));
}

QImage IXPictureCell::imageForSize(PLSize pixels)
{
    PLGraphicsContext* graphics = PLGraphicsContext::currentContext();
    IXPictureNode* picture = pictureNode();
    // Without a current graphics context the call is treated as drawing to the screen.
    if (graphics && !graphics->isDrawingToScreen()) return picture ? picture->image() : QImage();
    if (pixels.width < MinimumPixels || pixels.height < MinimumPixels || !picture) return QImage();
    const QImage source = picture->image();
    // This comes before the size test, since a copy of another picture could fit the size and be
    // returned. Once purged, the new copy is made below without delay.
    if (!m_cachedImg.isNull() && source.cacheKey() != m_cachedSourceKey) purgeCache();
    const PLSize needed = cappedCacheSize(pixels, source);
    if (!m_cachedImg.isNull()) {
        const float cw = float(m_cachedImg.width());
        const float ch = float(m_cachedImg.height());
        // A copy 400 pixels wide serves needed widths from 201 to 400: 401 would have to be
        // enlarged, and at 200 the copy is twice as large as needed.
        if (cw >= needed.width && ch >= needed.height && 2 * needed.width > cw && 2 * needed.height > ch)
            return m_cachedImg;
    }
    // Stored even while a refresh is pending, so that the delayed call uses the latest size
    // although it is not scheduled again.
    m_cacheImageSize = needed;
    if (m_cachedImg.isNull()) {
        updateCacheImage();
    } else if (!m_pendingCache) {
        PLRunLoop::perform(this, RefreshKey, [this] { updateCacheImage(); }, CacheRefreshDelay,
                           PLRunLoopMode::Default | PLRunLoopMode::EventTracking);
        m_pendingCache = true;
    }
    return m_cachedImg;
}

// Without an image the old copy and its key stay as they are. The redraw asked for at the end
// brings the new copy to the screen after a delayed refresh.
void IXPictureCell::updateCacheImage()
{
    m_pendingCache = false;
    IXPictureNode* picture = pictureNode();
    const QImage image = picture ? picture->image() : QImage();
    if (!image.isNull()) {
        // The wanted size already carries the needed proportions, so the picture's own are
        // ignored.
        m_cachedImg = image.scaled(int(m_cacheImageSize.width), int(m_cacheImageSize.height), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        m_cachedSourceKey = image.cacheKey();
    }
    setNeedsDisplay();
}

void IXPictureCell::draw(PLGraphicsContext& graphics)
{
    const PLSize size = pictureSize();
    const PLSize pixels = context() ? context()->coordinates().convertSizeFromCell(size, this) : size;
    // The conversion may turn a side negative, and imageForSize compares with positive limits.
    const QImage image = imageForSize(PLSize(std::abs(pixels.width), std::abs(pixels.height)));
    if (image.isNull()) return;
    const PLRect b = bounds();
    const PLRect rect(b.minX() + std::ceil((b.width() - size.width) * 0.5f),
                      b.minY() + std::ceil((b.height() - size.height) * 0.5f), size.width, size.height);
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    const float opacity = style ? style->value(IXStyle::PictureOpacity) : 1;
    const PLImage picture = PLImage::fromQImage(image);
    using Operation = PLGraphicsContext::CompositingOperation;
    using Interpolation = PLGraphicsContext::ImageInterpolation;

    graphics.saveGraphicsState();
    // A branch's picture shows as selected together with its branch, a floating one only when
    // selected itself.
    const bool selected = isSelected() || (!isFloating() && parent() && parent()->isSelected());
    if (selected) {
        // The tint is filled first, cut to the picture's shape by DestinationIn, and the picture
        // is then laid beneath it by DestinationOver. The layer confines this to the cell: without
        // it, DestinationIn would also act on the map already drawn.
        graphics.beginTransparencyLayer();
        const PLSize pixel = currentPixelSize();
        graphics.setColor(PLColor::system(PLColor::System::AlternateSelectedControl).withAlpha((1 - opacity) / 3));
        graphics.fillRect(rect.insetBy(pixel.width, pixel.height));
        graphics.setImageInterpolation(Interpolation::None);
        graphics.drawImage(picture, rect, PLRect(), Operation::DestinationIn, 1);
        graphics.setImageInterpolation(Interpolation::High);
        graphics.drawImage(picture, rect, PLRect(), Operation::DestinationOver, opacity);
        graphics.endTransparencyLayer();
    } else {
        graphics.setImageInterpolation(Interpolation::High);
        graphics.drawImage(picture, rect, PLRect(), Operation::SourceOver, opacity);
    }
    graphics.setImageInterpolation(Interpolation::Default);
    graphics.restoreGraphicsState();
}

bool IXPictureCell::trackMouse(const PLMouseEvent& event)
{
    if (!isFloating() || event.type() != PLMouseEvent::LeftMouseDown || !context()) return false;
    IXPictureNode* picture = pictureNode();
    // A double click on a picture with an image is consumed even when no viewer is installed;
    // without an image it goes on to the ordinary mouse handling.
    if (event.clickCount() == 2 && picture && !picture->image().isNull()) {
        if (IXQuickViewControlling* viewer = IXQuickViewControlling::sharedController()) {
            if (picture->targetLocation() == 1)
                viewer->showWithPath(picture->targetValue().text());
            else
                viewer->showWithImage(picture->image());
        }
        return true;
    }
    return IXFloatingCells::trackMouseDown(this, event);
}

PLSize IXPictureCell::adjustSize(PLSize size, bool tracksX, bool tracksY)
{
    const float w = std::max(std::min(size.width, MaxFitSide), MinFitSide);
    const float h = std::max(std::min(size.height, MaxFitSide), MinFitSide);
    IXPictureNode* picture = pictureNode();
    const PLSize image = picture ? picture->imageSize() : PLSize();
    // With no image size there are no proportions to keep and nothing to divide by, so the limited
    // size is returned as it is.
    if (image.width <= 0 || image.height <= 0) return PLSize(w, h);
    // In double precision, so that a size the picture fits exactly is not rounded up by one.
    const double sx = double(w) / image.width;
    const double sy = double(h) / image.height;
    // For a 400 x 200 picture dragged to 300 x 100, tracking only x gives 0.75 and 300 x 150;
    // tracking both gives the mean 0.625 and 250 x 125.
    const double s = tracksX && !tracksY ? sx : tracksY && !tracksX ? sy : (sx + sy) * 0.5;
    float nw = float(std::ceil(image.width * s));
    float nh = float(std::ceil(image.height * s));
    if (nh < MinFitSide) nw = float(std::ceil(double(image.width) / image.height * MinFitSide));
    if (nw < MinFitSide) nh = float(std::ceil(double(image.height) / image.width * MinFitSide));
    return PLSize(nw, nh);
}

QVariantMap IXPictureCell::resizing_state()
{
    QVariantMap state;
    if (std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading()) {
        const PLPoint offset = style->value(IXStyle::FloatingTargetOffset);
        const PLSize size = style->value(IXStyle::PictureSize);
        state.insert(TargetOffsetKey, QPointF(offset.x, offset.y));
        state.insert(PictureSizeKey, QSizeF(size.width, size.height));
    }
    return state;
}

// Takes the map made by resizing_state. A missing key leaves its style value unchanged.
void IXPictureCell::resizing_setState(const QVariantMap& state)
{
    std::shared_ptr<IXStyleNode> style = IXLayoutCell::style();
    if (!style) return;
    if (state.contains(TargetOffsetKey)) {
        const QPointF offset = state.value(TargetOffsetKey).toPointF();
        style->setValue(IXStyle::FloatingTargetOffset, PLPoint(float(offset.x()), float(offset.y())));
    }
    if (state.contains(PictureSizeKey))
        style->setValue(IXStyle::PictureSize, fromQSize(state.value(PictureSizeKey).toSizeF()));
}

void IXPictureCell::resizing_setFrame(const PLRect& frame, int tracksX, int tracksY)
{
    std::shared_ptr<IXStyleNode> style = IXLayoutCell::style();
    if (!style) return;
    const bool keep = style->value(IXStyle::PictureKeepAspect);
    // Read before the new size is stored, so that the offset is moved relative to the frame as it
    // stood.
    const PLRect old = IXLayoutCell::frame();
    const PLSize size = keep ? adjustSize(frame.size, tracksX != 0, tracksY != 0) : frame.size;
    style->setValue(IXStyle::PictureSize, size);
    if (frame.origin == old.origin) return;
    PLPoint offset = style->value(IXStyle::FloatingTargetOffset);
    // A negative value moves the low edge, and the opposite edge must stay. If x goes from 100 to
    // 80, the width from 200 to 220 and fitting makes it 230, the offset changes by -20 - 10 =
    // -30, and the right edge stays at 300.
    if (tracksX < 0) {
        offset.x += frame.minX() - old.minX();
        if (keep) offset.x -= size.width - frame.width();
    }
    if (tracksY < 0) {
        offset.y += frame.minY() - old.minY();
        if (keep) offset.y -= size.height - frame.height();
    }
    style->setValue(IXStyle::FloatingTargetOffset, offset);
}
