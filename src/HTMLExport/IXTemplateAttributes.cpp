/*
 * Turns the attributes of a template element into typed values and back, for numbers, flags,
 * colours, frames and fonts. Readers fetch a raw value through UTXMLAttributes, then clamp, mask
 * or convert it where the type needs it. Writers convert to the stored form; limits are applied on
 * reading, not on writing.
 */
#include "HTMLExport/IXTemplateAttributes.h"

#include "Utilities/UTConversions.h"
#include "Utilities/UTFontWeights.h"
#include "Utilities/UTXMLAttributes.h"

#include <algorithm>

int IXTemplateAttributes::clampPixels(qint64 value)
{
    // Clamped as 64 bits before narrowing: 4294967297 gives 10000, whereas converting to int first
    // would give 1.
    return int(std::clamp<qint64>(value, 0, MaximumPixels));
}

int IXTemplateAttributes::clampPoints(qint64 value)
{
    return int(std::clamp<qint64>(value, MinimumPoints, MaximumPoints));
}

int IXTemplateAttributes::pixels(const PLXMLElement& element, QByteArrayView name)
{
    return clampPixels(UTXMLAttributes::longLongValueForAttribute(element, name, 0));
}

int IXTemplateAttributes::integer(const PLXMLElement& element, QByteArrayView name)
{
    return UTXMLAttributes::intValueForAttribute(element, name, 0);
}

bool IXTemplateAttributes::flag(const PLXMLElement& element, QByteArrayView name)
{
    return UTXMLAttributes::boolValueForAttribute(element, name, false);
}

PLColor IXTemplateAttributes::color(const PLXMLElement& element, QByteArrayView name, const PLColor& defaultColor)
{
    if (!element.hasAttribute(name)) return defaultColor;
    // The mask keeps the low 24 bits, so 4294901760 (0xFFFF0000) is taken as 0xFF0000.
    return UTConversions::colorWithRawRGB(UTXMLAttributes::unsignedIntValueForAttribute(element, name, 0) & 0xFFFFFF);
}

void IXTemplateAttributes::setColor(PLXMLElement element, const PLColor& color, QByteArrayView name)
{
    UTXMLAttributes::setUnsignedIntValue(element, UTConversions::rawRGB(color), name);
}

PLRect IXTemplateAttributes::frame(const PLXMLElement& element)
{
    // Each part is clamped by itself: a position of -20 reads as 0 and a width of 25000 as 10000.
    return PLRect(float(pixels(element, "m_iPosX")), float(pixels(element, "m_iPosY")),
                  float(pixels(element, "m_iWidth")), float(pixels(element, "m_iHeight")));
}

void IXTemplateAttributes::setFrame(PLXMLElement element, const PLRect& frame)
{
    // The conversion to int cuts toward zero, so 120.9 is stored as 120.
    UTXMLAttributes::setIntValue(element, int(frame.origin.x), "m_iPosX");
    UTXMLAttributes::setIntValue(element, int(frame.origin.y), "m_iPosY");
    UTXMLAttributes::setIntValue(element, int(frame.size.width), "m_iWidth");
    UTXMLAttributes::setIntValue(element, int(frame.size.height), "m_iHeight");
}

// Starts from the default, but only the family can survive from it: size, weight and italic are
// overwritten even when their attributes are absent. A missing size reads as 0 and clamps to 1
// point.
IXTemplateFont IXTemplateAttributes::font(const PLXMLElement& element, const IXTemplateFont& defaultFont,
                                          QByteArrayView face, QByteArrayView size, QByteArrayView weight,
                                          QByteArrayView italic)
{
    IXTemplateFont font = defaultFont;
    if (element.hasAttribute(face)) font.family = element.attribute(face);
    font.pointSize = clampPoints(UTXMLAttributes::longLongValueForAttribute(element, size, 0));
    // A negative weight is raised to 0 before it is converted to the 0-15 scale.
    font.weight = UTFontWeights::macFontWieghtFromWindows(std::max(0, integer(element, weight)));
    font.italic = flag(element, italic);
    return font;
}

void IXTemplateAttributes::setFont(PLXMLElement element, const IXTemplateFont& font, QByteArrayView face,
                                   QByteArrayView size, QByteArrayView weight, QByteArrayView italic)
{
    UTXMLAttributes::setStringValue(element, font.family, face);
    UTXMLAttributes::setIntValue(element, font.pointSize, size);
    UTXMLAttributes::setIntValue(element, UTFontWeights::windowsFontWieghtFromMac(font.weight), weight);
    UTXMLAttributes::setBoolValue(element, font.italic, italic);
}
