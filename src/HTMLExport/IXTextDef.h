#pragma once

#include "HTMLExport/IXPageItemDef.h"
#include "HTMLExport/IXTemplateFont.h"

#include "Platform/Drawing/PLColor.h"
#include "Platform/Drawing/PLSize.h"

// A text item of a page template (a title, and the base of links and buttons): its text, colour,
// font, underline, alignment (0 left, 1 centre, 2 right) and horizontal margin; a fixed text
// is the same on every page.
class IXTextDef : public IXPageItemDef {
public:
    bool textIsFixed() const { return m_textIsFixed; }
    void setTextIsFixed(bool fixed) { m_textIsFixed = fixed; }
    const QString& text() const { return m_text; }
    // With extendToFit the frame grows to the text's measured size, never shrinking.
    void setText(const QString& text, bool extendToFit);
    int textAlignment() const { return m_textAlignment; }
    void setTextAlignment(int alignment) { m_textAlignment = alignment; }
    int horizontalTextMargin() const { return m_horizontalTextMargin; }
    void setHorizontalTextMargin(int margin) { m_horizontalTextMargin = margin; }
    const PLColor& textColor() const { return m_textColor; }
    void setTextColor(const PLColor& color) { m_textColor = color; }
    const IXTemplateFont& font() const { return m_font; }
    void setFont(const IXTemplateFont& font) { m_font = font; }
    bool fontUnderline() const { return m_underline; }
    void setFontUnderline(bool underline) { m_underline = underline; }

    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXTextDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;
    // The text's size in the item's font: its width plus both margins plus 2, its height.
    PLSize calculateTextExtent(const QString& text) const;

private:
    bool m_textIsFixed = false;
    QString m_text;
    PLColor m_textColor = PLColor::black();
    IXTemplateFont m_font;
    bool m_underline = false;
    int m_textAlignment = 1;
    int m_horizontalTextMargin = 0;
};
