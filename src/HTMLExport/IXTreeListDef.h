/*
 * Keeps the settings of the tree list as stored values with inline accessors; the inline setters
 * check no range and touch no other field, while setIconFile() also updates the icon flag. Two
 * members are shared pointers with different rules: the icon handle has this list as its owner,
 * while the string tree may be shared by several lists. Child removal, XML and copying are virtual
 * overrides.
 */
#pragma once

#include "HTMLExport/IXPageItemDef.h"
#include "HTMLExport/IXTemplateFont.h"

#include "PersistentObjects/IXFileHandle.h"
#include "PersistentObjects/IXStringTree.h"
#include "Platform/Drawing/PLColor.h"

// A collapsible list of the map's branches on a bar: how many levels it lists, its colours,
// font, icon, lines and expand buttons, and the tree of titles and links it lists.
class IXTreeListDef : public IXPageItemDef {
public:
    int maxLevels() const { return m_maxLevels; }
    // Stored as given; loading from XML is what limits it to 0-10000.
    void setMaxLevels(int levels) { m_maxLevels = levels; }
    const PLColor& textColor() const { return m_textColor; }
    void setTextColor(const PLColor& color) { m_textColor = color; }
    const PLColor& pressedTextColor() const { return m_pressedTextColor; }
    void setPressedTextColor(const PLColor& color) { m_pressedTextColor = color; }
    const PLColor& hoveredTextColor() const { return m_hoveredTextColor; }
    void setHoveredTextColor(const PLColor& color) { m_hoveredTextColor = color; }
    const IXTemplateFont& font() const { return m_font; }
    void setFont(const IXTemplateFont& font) { m_font = font; }
    bool fontUnderline() const { return m_underline; }
    void setFontUnderline(bool underline) { m_underline = underline; }
    bool useIcons() const { return m_useIcons; }
    // Changes the flag alone; a stored icon path is kept.
    void setUseIcons(bool use) { m_useIcons = use; }
    // Uses icons when the path is not empty.
    void setIconFile(const QString& path);
    // Gives the stored path even while icons are off, and the empty text when there is no handle.
    QString iconFile() const;
    bool useLines() const { return m_useLines; }
    void setUseLines(bool use) { m_useLines = use; }
    const PLColor& lineColor() const { return m_lineColor; }
    void setLineColor(const PLColor& color) { m_lineColor = color; }
    bool useExpandButtons() const { return m_useExpandButtons; }
    void setUseExpandButtons(bool use) { m_useExpandButtons = use; }
    const std::shared_ptr<IXStringTree>& treeStrings() const { return m_stringTree; }
    // Copies of the list may point at the same tree, so pass a new tree rather than altering the
    // current one.
    void setTreeStrings(std::shared_ptr<IXStringTree> tree) { m_stringTree = std::move(tree); }

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    // A new list starts at the origin, 300 wide and 600 high.
    IXTreeListDef() { setFrame(PLRect(0, 0, 300, 600)); }
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    int m_maxLevels = 3;
    PLColor m_textColor = PLColor::black();
    PLColor m_pressedTextColor = PLColor::black();
    PLColor m_hoveredTextColor = PLColor::black();
    IXTemplateFont m_font;
    bool m_underline = false;
    bool m_useIcons = false;
    // Null until a path is set or a load finds a handle.
    std::shared_ptr<IXFileHandle> m_iconFile;
    bool m_useLines = true;
    PLColor m_lineColor = PLColor::black();
    bool m_useExpandButtons = false;
    // Null until set or loaded.
    std::shared_ptr<IXStringTree> m_stringTree;
};
