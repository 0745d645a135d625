/*
 * Finds which pixels a painter really reaches and draws images onto them one to one, whatever
 * transform or pixel ratio is in force. The rectangles and the position given for drawing are all
 * in device pixels.
 */
#include "Platform/Drawing/PLDevicePixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

QPaintDevice* paintedDevice(const QPainter& painter)
{
    // The engine may paint on another device than the painter was opened on, as when a widget goes
    // through a backing store, so its device comes first.
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
}

}  // namespace

QRect PLDevicePixels::targetRect(const QPainter& painter)
{
    QPaintDevice* device = paintedDevice(painter);
    if (!device) return QRect();
    // Image and pixmap sizes count device pixels already; scaling them by the ratio would count it
    // twice.
    if (auto* image = dynamic_cast<QImage*>(device)) return QRect(QPoint(0, 0), image->size());
    if (auto* pixmap = dynamic_cast<QPixmap*>(device)) return QRect(QPoint(0, 0), pixmap->size());
    const qreal ratio = device->devicePixelRatioF();
    // Rounded up to keep a partial last pixel: 101 wide at 1.5 gives 152.
    return QRect(0, 0, int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio)));
}

QRect PLDevicePixels::exposedRect(const QPainter& painter)
{
    QRect rect = targetRect(painter);
    // An empty system clip means no limit, so it must not be intersected.
    if (const QPaintEngine* engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty())
        rect &= engine->systemClip().boundingRect();
    if (painter.hasClipping()) rect &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return rect;
}

qreal PLDevicePixels::ratio(const QPainter& painter)
{
    QPaintDevice* device = paintedDevice(painter);
    return device ? device->devicePixelRatioF() : 1;
}

void PLDevicePixels::drawImage(QPainter& painter, QPointF devicePosition, const QImage& image)
{
    painter.save();
    painter.setWorldTransform(QTransform());
    // What is left under an identity world transform: the device's pixel ratio and where the
    // widget lies in its window.
    bool invertible = false;
    // Taken after the reset above, so that the mapping cancels out: at ratio 2, 100 image pixels
    // span 50 logical units.
    const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
    if (invertible) painter.drawImage(toLogical.mapRect(QRectF(devicePosition, QSizeF(image.size()))), image);
    painter.restore();
}
