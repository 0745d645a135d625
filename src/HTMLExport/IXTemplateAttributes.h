#pragma once

#include "HTMLExport/IXTemplateFont.h"

#include "Platform/Drawing/PLColor.h"
#include "Platform/Drawing/PLRect.h"
#include "Platform/XML/PLXMLElement.h"

#include <QByteArrayView>

// The attribute forms of page-template files (".tdf"), which are untrusted: integers in
// decimal, flags in the framework's form, colours as the decimal 0xRRGGBB, fonts as face, whole
// size, 100-900 weight and italic flag. Readers clamp geometry to 0-MaximumPixels and font
// sizes to 1-MaximumPoints; absent numbers and flags read as 0 and NO.
class IXTemplateAttributes {
public:
    static constexpr int MaximumPixels = 10000;
    static constexpr int MinimumPoints = 1;
    static constexpr int MaximumPoints = 500;

    static int clampPixels(qint64 value);
    static int clampPoints(qint64 value);

    static int pixels(const PLXMLElement& element, QByteArrayView name);
    static int integer(const PLXMLElement& element, QByteArrayView name);
    static bool flag(const PLXMLElement& element, QByteArrayView name);
    // Absent: the default.
    static PLColor color(const PLXMLElement& element, QByteArrayView name, const PLColor& defaultColor);
    static void setColor(PLXMLElement element, const PLColor& color, QByteArrayView name);

    // The frame "m_iPosX", "m_iPosY", "m_iWidth", "m_iHeight", written truncated.
    static PLRect frame(const PLXMLElement& element);
    static void setFrame(PLXMLElement element, const PLRect& frame);

    // The font under the names of its face, size, weight and italic flag; an absent face keeps
    // the family of the default.
    static IXTemplateFont font(const PLXMLElement& element, const IXTemplateFont& defaultFont, QByteArrayView face,
                               QByteArrayView size, QByteArrayView weight, QByteArrayView italic);
    static void setFont(PLXMLElement element, const IXTemplateFont& font, QByteArrayView face, QByteArrayView size,
                        QByteArrayView weight, QByteArrayView italic);
};
