#pragma once

#include "HTMLExport/IXLinkDef.h"
#include "HTMLExport/IXPageItemDef.h"
#include "HTMLExport/IXTemplateFont.h"

#include "PersistentObjects/IXStringTree.h"

#include <QList>

#include <array>

// A list of links to the branches near the page's own, three levels deep: each level has its
// font and underline, and a link definition (owned) that its items copy; the items (owned)
// and their levels run in parallel. Levels above 2 are listed as 2.
class IXLevelListDef : public IXPageItemDef {
public:
    static constexpr int LevelCount = 3;

    const PLColor& textColor() const { return m_textColor; }
    void setTextColor(const PLColor& color);
    const PLColor& pressedTextColor() const { return m_pressedTextColor; }
    void setPressedTextColor(const PLColor& color);
    const PLColor& hoveredTextColor() const { return m_hoveredTextColor; }
    void setHoveredTextColor(const PLColor& color);
    // A level above 2 is a programming error ("Incorrect level.").
    const IXTemplateFont& fontForLevel(int level) const;
    void setFontForLevel(const IXTemplateFont& font, int level);
    bool fontUnderlineForLevel(int level) const;
    void setFontUnderlineForLevel(bool underline, int level);
    int maxLevels() const { return m_maxLevels; }
    void setMaxLevels(int levels) { m_maxLevels = levels; }
    int indentPerLevel() const { return m_indentPerLevel; }
    void setIndentPerLevel(int indent) { m_indentPerLevel = indent; }
    int verticalLineSpacing() const { return m_verticalLineSpacing; }
    void setVerticalLineSpacing(int spacing) { m_verticalLineSpacing = spacing; }

    // Appends a copy of the level's link definition (the level limited to 2) with the link and
    // text; a missing definition is a programming error ("No definition item exists.").
    bool createNewChildItemWithLevel(int level, const QString& linkId, const QString& text);
    void clearChildItems();
    qsizetype childCount() const { return m_childItems.size(); }
    std::shared_ptr<IXLinkDef> childItemAtIndex(qsizetype index) const;
    int childItemLevelAtIndex(qsizetype index) const;
    // Lists the tree's nodes below its root, three levels deep, in order.
    void setTreeStrings(const IXStringTree& tree);
    // Gives each level's link definition (made when missing) the level's font and underline
    // and the list's colours.
    void updateChildItemDefinitions();
    const std::shared_ptr<IXLinkDef>& childItemDefinitionForLevel(int level) const;
    // Item i at (level x indent, i x spacing), the list's width wide and one spacing high.
    void autoPositionChildItems() override;

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    // Levels beyond the items are dropped and missing ones read as 0: items and levels always
    // pair up, whatever the file says.
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXLevelListDef();
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    static int checkedLevel(int level);

    int m_maxLevels = 3;
    int m_indentPerLevel = 10;
    int m_verticalLineSpacing = 20;
    PLColor m_textColor = PLColor::black();
    PLColor m_pressedTextColor = PLColor::black();
    PLColor m_hoveredTextColor = PLColor::black();
    std::array<IXTemplateFont, LevelCount> m_fonts;
    std::array<bool, LevelCount> m_underlines {};
    std::array<std::shared_ptr<IXLinkDef>, LevelCount> m_childItemDefs;
    QList<std::shared_ptr<IXLinkDef>> m_childItems;
    QList<int> m_childItemLevels;
};
