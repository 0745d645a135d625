#pragma once

#include "Platform/Drawing/PLColor.h"
#include "Platform/Drawing/PLPoint.h"
#include "Platform/Drawing/PLRect.h"

#include <QByteArray>
#include <QFont>

#include <optional>

// The value texts the project-file writer puts into property attributes.
class IXPSEValueText {
public:
    // A number as a 32-bit field: truncated, saturated at the type's ends; not finite gives 0.
    static qint32 saturated(double value);
    // Blue, green, red, alpha: each RGB component times 255, rounded up. No colour: all 0.
    static QByteArray color(const PLColor& color);
    // Family, tab, point size minus 1, tab, style flags (1 bold, 2 italic).
    static QByteArray font(const std::optional<QFont>& font);
    // Left, top, right, bottom, rounded.
    static QByteArray rect(const PLRect& rect);
    static QByteArray point(PLPoint point);
    // A stored alignment (0 left, 1 right, 2 centre, 3 justified, 4 natural) as the Windows
    // edition numbers it.
    static int alignment(int alignment);
    // The view class of a branch frame type (0-10, else the first) for a root or a sub-branch.
    static const char* frameName(int frameType, bool root);
    // The view class of a branch line type; null for a type that keeps the template's.
    static const char* lineName(int lineType);
};
