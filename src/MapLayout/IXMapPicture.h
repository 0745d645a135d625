#pragma once

#include "Platform/Drawing/PLRect.h"

#include <QImage>

#include <functional>

class IXLayoutContext;

// The whole-map picture: a layout context's map drawn off screen at a scale, on white, as the
// map render tool writes it. The views' tests compare what a window shows with it, so both
// draw through this one path.
class IXMapPicture {
public:
    IXMapPicture() = delete;
    // The cells of the map with a margin of 20, in whole units.
    static PLRect wholeMapArea(IXLayoutContext& context);
    // The area (canvas units) drawn at the scale into a picture of ceil(area × scale) pixels
    // whose bottom-left corner is the area's origin; null when no such picture can be made
    // (an empty area, or a side beyond 32,000 pixels).
    // goOn, when given, is asked after each cell; a false answer stops the drawing (null).
    static QImage draw(IXLayoutContext& context, const PLRect& area, float scale, const std::function<bool()>& goOn = {});
    static constexpr double MaximumSide = 32000;
};
