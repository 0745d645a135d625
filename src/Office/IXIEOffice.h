#pragma once

#include "Platform/Drawing/PLSize.h"

#include <QString>

// Units and ids shared by the Office exporters: the map's centimetres ("Sm") and pixels at a
// resolution (dpi) against the English Metric Units of Office Open XML (360000 per cm), the
// process-wide bookmark ids (1001, 1002, ... never reset), and the kind of a link target.
class IXIEOffice {
public:
    static float pixelFromSm(float centimetres, float dpi);
    static float emuFromPixel(float pixels, float dpi);
    static float emuFromSm(float centimetres, float dpi);
    static float areaPixelFromAreaSm(float squareCentimetres, float dpi);
    static PLSize sizePixelFromSizeSm(PLSize centimetres, float dpi);
    static PLSize sizeEMUFromSizeSm(PLSize centimetres, float dpi);

    static int generateBookmarkId();

    // 1 an existing folder or, for other file targets ("file:", "C:\\"), the reference
    // subtype of the path's extension; 4 "mailto:"; 3 any other "://" target; 0 otherwise.
    static int hyperlinkType(const QString& target);
};
