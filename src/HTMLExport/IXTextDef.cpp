/*
 * Measures text to grow the item's frame, and saves, loads and copies its fields. Each of the last
 * three handles this class's own fields and leaves the rest to IXPageItemDef, whose result the XML
 * methods return. A field added here has to appear in all three to survive both a file round trip
 * and a copy.
 */
#include "HTMLExport/IXTextDef.h"

#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXTemplateAttributes.h"
#include "Utilities/UTXMLAttributes.h"

#include <algorithm>
#include <cmath>

void IXTextDef::setText(const QString& text, bool extendToFit)
{
    m_text = text;
    if (!extendToFit) return;
    const PLSize extent = calculateTextExtent(text);
    PLRect frame = this->frame();
    // Width and height grow independently: an extent of 68 by 20 turns a 50 by 30 frame into 68 by
    // 30.
    frame.size.width = std::max(frame.size.width, extent.width);
    frame.size.height = std::max(frame.size.height, extent.height);
    setFrame(frame);
}

PLSize IXTextDef::calculateTextExtent(const QString& text) const
{
    const QSizeF used = IXHTMLHelper::usedSizeOfText(text, m_font);
    // A used width of 57.3 with a margin of 4 gives 58 + 8 + 2 = 68; the height is only rounded
    // up.
    return PLSize(float(std::ceil(used.width())) + 2.0f * float(m_horizontalTextMargin) + 2.0f,
                  float(std::ceil(used.height())));
}

bool IXTextDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    UTXMLAttributes::setStringValue(element, m_text, "m_textStr");
    IXTemplateAttributes::setColor(element, m_textColor, "m_textColor");
    IXTemplateAttributes::setFont(element, m_font, "m_fontFace", "m_iFontSize", "m_iFontWeight", "m_bItalic");
    UTXMLAttributes::setBoolValue(element, m_underline, "m_bUnderline");
    UTXMLAttributes::setIntValue(element, m_horizontalTextMargin, "m_iHorizontalTextMargin");
    UTXMLAttributes::setIntValue(element, m_textAlignment, "m_textAlignment");
    UTXMLAttributes::setBoolValue(element, m_textIsFixed, "m_bTextIsFixed");
    return IXPageItemDef::saveToXMLElement(element, storage, recursive);
}

bool IXTextDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_text = UTXMLAttributes::stringValueForAttribute(element, "m_textStr", QString(QLatin1String("")));
    // The current colour serves as the default, so an absent attribute leaves it unchanged.
    m_textColor = IXTemplateAttributes::color(element, "m_textColor", m_textColor);
    m_font = IXTemplateAttributes::font(element, m_font, "m_fontFace", "m_iFontSize", "m_iFontWeight", "m_bItalic");
    m_underline = IXTemplateAttributes::flag(element, "m_bUnderline");
    m_horizontalTextMargin = IXTemplateAttributes::pixels(element, "m_iHorizontalTextMargin");
    // Keeps the alignment within 0-2: 7 becomes 2 and -1 becomes 0. An absent attribute reads as
    // 0, not the initial 1.
    m_textAlignment = std::clamp(IXTemplateAttributes::integer(element, "m_textAlignment"), 0, 2);
    m_textIsFixed = IXTemplateAttributes::flag(element, "m_bTextIsFixed");
    return IXPageItemDef::loadFromXMLElement(element, storage);
}

void IXTextDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXPageItemDef::copyFieldsTo(copy);
    // The cast is unchecked, so the copy must be an IXTextDef.
    auto& text = static_cast<IXTextDef&>(copy);
    text.m_textIsFixed = m_textIsFixed;
    text.m_text = m_text;
    text.m_textColor = m_textColor;
    text.m_font = m_font;
    text.m_underline = m_underline;
    text.m_textAlignment = m_textAlignment;
    text.m_horizontalTextMargin = m_horizontalTextMargin;
}
