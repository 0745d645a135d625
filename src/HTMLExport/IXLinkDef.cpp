/*
 * Saves, loads and copies the pressed and hovered colours a link adds to its text. Each override
 * handles these two colours and leaves the remaining fields to IXTextDef.
 */
#include "HTMLExport/IXLinkDef.h"

#include "HTMLExport/IXTemplateAttributes.h"

bool IXLinkDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    IXTemplateAttributes::setColor(element, m_pressedTextColor, "m_pressedTextColor");
    IXTemplateAttributes::setColor(element, m_hoveredTextColor, "m_hoveredTextColor");
    return IXTextDef::saveToXMLElement(element, storage, recursive);
}

bool IXLinkDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_pressedTextColor = IXTemplateAttributes::color(element, "m_pressedTextColor", m_pressedTextColor);
    m_hoveredTextColor = IXTemplateAttributes::color(element, "m_hoveredTextColor", m_hoveredTextColor);
    return IXTextDef::loadFromXMLElement(element, storage);
}

void IXLinkDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXTextDef::copyFieldsTo(copy);
    // The caller has to pass an object of this class or one derived from it, since the cast checks
    // nothing at run time.
    auto& link = static_cast<IXLinkDef&>(copy);
    link.m_pressedTextColor = m_pressedTextColor;
    link.m_hoveredTextColor = m_hoveredTextColor;
}
