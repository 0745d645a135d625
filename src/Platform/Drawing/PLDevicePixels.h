#pragma once

#include <QPointF>
#include <QRect>

class QImage;
class QPainter;

// The pixels a painter really paints. A widget's painter draws into its window's backing
// store, where the widget lies at some offset (the map view is scrolled, the inspector pane
// and the toolbar stand beside it): the painter's device is then the widget, but its device
// transform and its system clip are in the backing store's pixels, offset included. Code
// that works in device pixels (cutting to what shows, blending a raster of its own) takes
// the target from here, never from the widget's size, and places its pictures here, never
// at device coordinates under an identity world transform (which still carries the offset).
class PLDevicePixels {
public:
    PLDevicePixels() = delete;
    // The pixels of the device the painter's engine paints (an image, a pixmap, a printer),
    // in the coordinates its device transform maps to.
    static QRect targetRect(const QPainter& painter);
    // The part of targetRect that drawing can still change: within the system clip (a
    // widget's exposed region) and the painter's clip.
    static QRect exposedRect(const QPainter& painter);
    // Device pixels per unit of the device the engine paints (a widget's window may have
    // another than the picture it is rendered into).
    static qreal ratio(const QPainter& painter);
    // Draws the image pixel for pixel with its top-left corner at the device pixel position,
    // whatever the painter's world transform and the image's own pixel ratio.
    static void drawImage(QPainter& painter, QPointF devicePosition, const QImage& image);
};
