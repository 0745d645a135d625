#pragma once

#include "HTMLExport/IXTextDef.h"

// A text that links to a page, with its colours when pressed and hovered; a new link is
// underlined.
class IXLinkDef : public IXTextDef {
public:
    const PLColor& pressedTextColor() const { return m_pressedTextColor; }
    void setPressedTextColor(const PLColor& color) { m_pressedTextColor = color; }
    const PLColor& hoveredTextColor() const { return m_hoveredTextColor; }
    void setHoveredTextColor(const PLColor& color) { m_hoveredTextColor = color; }

    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXLinkDef() { setFontUnderline(true); }
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    PLColor m_pressedTextColor = PLColor::black();
    PLColor m_hoveredTextColor = PLColor::black();
};
