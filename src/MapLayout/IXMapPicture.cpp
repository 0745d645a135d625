/*
 * Measures a laid-out map and paints an area of it into a white bitmap, giving a null image on
 * failure or when stopped.
 */
#include "MapLayout/IXMapPicture.h"

#include "MapLayout/IXLayoutContext.h"
#include "Platform/Drawing/PLGraphicsContext.h"

#include <cmath>

PLRect IXMapPicture::wholeMapArea(IXLayoutContext& context)
{
    return context.cellsBounds().insetBy(-20, -20).integral();
}

QImage IXMapPicture::draw(IXLayoutContext& context, const PLRect& area, float scale, const std::function<bool()>& goOn)
{
    const double width = std::ceil(double(area.width()) * scale);
    const double height = std::ceil(double(area.height()) * scale);
    // Written as a negated test so that NaN sides fail too, before the conversion to int.
    if (!(width > 0 && height > 0 && width <= MaximumSide && height <= MaximumSide)) return QImage();
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    PLGraphicsContext graphics(image);
    graphics.concat(PLAffineTransform(scale, 0, 0, scale, 0, 0));
    // Points are shifted first, then scaled: at scale 2 with the area at x 100, x 110 lands on 20.
    graphics.concat(PLAffineTransform(1, 0, 0, 1, -area.minX(), -area.minY()));
    if (!context.drawRect(graphics, area, goOn)) return QImage();
    return image;
}
