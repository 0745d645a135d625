/*
 * Keeps a flat list of links standing for the upper levels of a tree, each link copied from a
 * prototype for its level. Colours and fonts are stored here and handed to the prototypes, so a
 * change reaches links made afterwards, not those already listed. Listing a tree replaces the
 * links, and positioning them is a separate step to run after it. Links and their levels are two
 * parallel lists that have to grow and shrink together. Prototypes can be made only once the list
 * has a pom().
 */
#include "HTMLExport/IXLevelListDef.h"

#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Platform/Core/PLAssert.h"
#include "Utilities/UTFontWeights.h"
#include "Utilities/UTXMLAttributes.h"

#include <algorithm>
#include <vector>

IXLevelListDef::IXLevelListDef()
{
    setFrame(PLRect(0, 0, 300, 600));
    m_fonts[0].weight = IXTemplateFont::BoldWeight;
}

// The getters and setters by level check here before converting to size_t, where -1 would turn
// into a huge index.
int IXLevelListDef::checkedLevel(int level)
{
    if (level < 0 || level >= LevelCount) PLAssertionFailed("Incorrect level.");
    return level;
}

// Like the other colour setters, stores the value first and then refreshes the prototypes, which
// read it from the fields.
void IXLevelListDef::setTextColor(const PLColor& color)
{
    m_textColor = color;
    updateChildItemDefinitions();
}

void IXLevelListDef::setPressedTextColor(const PLColor& color)
{
    m_pressedTextColor = color;
    updateChildItemDefinitions();
}

void IXLevelListDef::setHoveredTextColor(const PLColor& color)
{
    m_hoveredTextColor = color;
    updateChildItemDefinitions();
}

const IXTemplateFont& IXLevelListDef::fontForLevel(int level) const
{
    return m_fonts[size_t(checkedLevel(level))];
}

void IXLevelListDef::setFontForLevel(const IXTemplateFont& font, int level)
{
    m_fonts[size_t(checkedLevel(level))] = font;
    updateChildItemDefinitions();
}

bool IXLevelListDef::fontUnderlineForLevel(int level) const
{
    return m_underlines[size_t(checkedLevel(level))];
}

void IXLevelListDef::setFontUnderlineForLevel(bool underline, int level)
{
    m_underlines[size_t(checkedLevel(level))] = underline;
}

const std::shared_ptr<IXLinkDef>& IXLevelListDef::childItemDefinitionForLevel(int level) const
{
    return m_childItemDefs[size_t(checkedLevel(level))];
}

// Appends a copy of the level's prototype. Unlike the accessors it limits the level instead of
// rejecting it: a negative one uses the first prototype, one too deep the last. The prototype must
// exist, so updateChildItemDefinitions has to have run with a pom().
bool IXLevelListDef::createNewChildItemWithLevel(int level, const QString& linkId, const QString& text)
{
    const int listed = std::clamp(level, 0, LevelCount - 1);
    const auto& definition = m_childItemDefs[size_t(listed)];
    if (!definition) PLAssertionFailed("No definition item exists.");
    auto item = std::dynamic_pointer_cast<IXLinkDef>(definition->generatedCopy());
    // Leaving before either append keeps the two lists the same length.
    if (!item) return false;
    item->setLinkId(linkId);
    item->setText(text, true);
    // shared_from_this needs the list itself to be held by a shared pointer; a list on the stack
    // would throw here.
    item->setOwner(shared_from_this());
    m_childItems.append(item);
    m_childItemLevels.append(listed);
    return true;
}

void IXLevelListDef::clearChildItems()
{
    // Cleared items leave their manager too: the export clears every page's links.
    for (const auto& item : std::as_const(m_childItems)) {
        // Links are shared, so one still held elsewhere must not go on naming this list as its
        // owner.
        item->setOwner(nullptr);
        if (item->pom()) item->pom()->removeObject(*item);
    }
    m_childItems.clear();
    m_childItemLevels.clear();
}

std::shared_ptr<IXLinkDef> IXLevelListDef::childItemAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_childItems.size() ? m_childItems[index] : nullptr;
}

// An index out of range gives 0, which is also a real level; childItemAtIndex tells the two apart
// by returning null.
int IXLevelListDef::childItemLevelAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_childItemLevels.size() ? m_childItemLevels[index] : 0;
}

void IXLevelListDef::setTreeStrings(const IXStringTree& tree)
{
    clearChildItems();
    // Depth first, in order, without recursion: each node is listed before its children.
    struct Step {
        // A step is a node, the index of its next child and the level those children are listed
        // at. A root with A (holding A1) and B gives A at 0, A1 at 1, B at 0.
        const IXStringTree* node;
        qsizetype next;
        int level;
    };
    std::vector<Step> pending {{&tree, 0, 0}};
    while (!pending.empty()) {
        Step& step = pending.back();
        // Nodes of the deepest listed level are still pushed, but their step ends here at once, so
        // nothing below them is listed.
        if (step.level >= LevelCount || step.next >= step.node->childCount()) {
            pending.pop_back();
            continue;
        }
        const IXStringTree& child = step.node->childAtIndex(step.next++);
        // Copied out because push_back may move the vector's storage, after which the step
        // reference is no longer valid.
        const int level = step.level;
        createNewChildItemWithLevel(level, child.linkId(), child.string());
        pending.push_back({&child, 0, level + 1});
    }
}

// Makes the missing prototypes and hands the current look to each. Without a pom() the missing
// ones are skipped, and a later call makes them, as it does when creation gave no link.
void IXLevelListDef::updateChildItemDefinitions()
{
    for (int level = 0; level < LevelCount; ++level) {
        auto& definition = m_childItemDefs[size_t(level)];
        if (!definition && pom()) {
            definition = std::dynamic_pointer_cast<IXLinkDef>(createDefWithType(QStringLiteral("CLinkDef")));
            // The alignment is set at creation only, so a refresh leaves a prototype's later
            // alignment alone.
            if (definition) definition->setTextAlignment(0);
        }
        if (!definition) continue;
        definition->setFont(m_fonts[size_t(level)]);
        definition->setFontUnderline(m_underlines[size_t(level)]);
        definition->setTextColor(m_textColor);
        definition->setPressedTextColor(m_pressedTextColor);
        definition->setHoveredTextColor(m_hoveredTextColor);
    }
}

void IXLevelListDef::autoPositionChildItems()
{
    PL_ASSERT(m_childItems.size() == m_childItemLevels.size());
    const float width = frame().size.width;
    // Each link takes one row in list order: with an indent of 20 and a spacing of 18, the third
    // link at level 1 lands at 20, 36. The products are formed in 64 bits, as large values from a
    // file could overflow an int.
    for (qsizetype i = 0; i < m_childItems.size(); ++i)
        m_childItems[i]->setFrame(PLRect(float(qint64(m_childItemLevels[i]) * m_indentPerLevel),
                                         float(qint64(i) * m_verticalLineSpacing), width,
                                         float(m_verticalLineSpacing)));
}

// Drops the prototypes as well as the links, so updateChildItemDefinitions has to make them again
// before a link can be added.
void IXLevelListDef::removeAllChildren()
{
    for (auto& definition : m_childItemDefs) {
        if (definition) definition->setOwner(nullptr);
        definition.reset();
    }
    clearChildItems();
}

bool IXLevelListDef::removeChild(IXPersistentObject* child)
{
    for (auto& definition : m_childItemDefs)
        if (IXTemplateFiles::detach(child, definition)) return true;
    if (const qsizetype at = IXTemplateFiles::detachFromList(child, m_childItems); at >= 0) {
        // The level at the same index goes too, or the later links would take their neighbours'
        // levels.
        m_childItemLevels.removeAt(at);
        return true;
    }
    return IXPageItemDef::removeChild(child);
}

bool IXLevelListDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    UTXMLAttributes::setIntValue(element, m_maxLevels, "m_iMaxLevels");
    UTXMLAttributes::setIntValue(element, m_indentPerLevel, "m_iIndentPerLevel");
    UTXMLAttributes::setIntValue(element, m_verticalLineSpacing, "m_iVerticalLineSpacing");
    IXTemplateAttributes::setColor(element, m_textColor, "m_textColor");
    IXTemplateAttributes::setColor(element, m_pressedTextColor, "m_pressedTextColor");
    IXTemplateAttributes::setColor(element, m_hoveredTextColor, "m_hoveredTextColor");
    // Face and size are written once, from the first level, while weight, italic and underline are
    // written per level with the suffixes _0, _1 and so on. Loading gives the one face and size to
    // each level.
    UTXMLAttributes::setStringValue(element, m_fonts[0].family, "m_fontFace");
    UTXMLAttributes::setIntValue(element, m_fonts[0].pointSize, "m_iFontSize");
    for (int level = 0; level < LevelCount; ++level) {
        const QByteArray suffix = '_' + QByteArray::number(level);
        UTXMLAttributes::setIntValue(element, UTFontWeights::windowsFontWieghtFromMac(m_fonts[size_t(level)].weight),
                                     "m_iFontWeight" + suffix);
        UTXMLAttributes::setBoolValue(element, m_fonts[size_t(level)].italic, "m_bItalic" + suffix);
        UTXMLAttributes::setBoolValue(element, m_underlines[size_t(level)], "m_bUnderline" + suffix);
    }
    // The links are stored but the prototypes are not; loading rebuilds them from the fonts and
    // colours.
    storage.saveArray(element, IXTemplateFiles::objects(m_childItems), "m_childItemsList", recursive);
    UTXMLAttributes::setIntValue(element, int(m_childItemLevels.size()), "m_childItemLevels_count");
    for (qsizetype i = 0; i < m_childItemLevels.size(); ++i)
        UTXMLAttributes::setIntValue(element, m_childItemLevels[i], "m_childItemLevels_" + QByteArray::number(i));
    return IXPageItemDef::saveToXMLElement(element, storage, recursive);
}

// Fills the fields directly instead of through the setters, so one refresh at the end serves them
// all. When the base class fails to load, the fields already read stay changed.
bool IXLevelListDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_maxLevels = IXTemplateAttributes::pixels(element, "m_iMaxLevels");
    m_indentPerLevel = IXTemplateAttributes::pixels(element, "m_iIndentPerLevel");
    m_verticalLineSpacing = IXTemplateAttributes::pixels(element, "m_iVerticalLineSpacing");
    m_textColor = IXTemplateAttributes::color(element, "m_textColor", m_textColor);
    m_pressedTextColor = IXTemplateAttributes::color(element, "m_pressedTextColor", m_pressedTextColor);
    m_hoveredTextColor = IXTemplateAttributes::color(element, "m_hoveredTextColor", m_hoveredTextColor);
    for (int level = 0; level < LevelCount; ++level) {
        const QByteArray suffix = '_' + QByteArray::number(level);
        m_fonts[size_t(level)]
            = IXTemplateAttributes::font(element, m_fonts[size_t(level)], "m_fontFace", "m_iFontSize",
                                         "m_iFontWeight" + suffix, "m_bItalic" + suffix);
        m_underlines[size_t(level)] = IXTemplateAttributes::flag(element, "m_bUnderline" + suffix);
    }
    m_childItems = IXTemplateFiles::loadChildren<IXLinkDef>(element, storage, "m_childItemsList", *this);
    // One level per item read: the count a file declares reserves nothing and reads nothing
    // past the items.
    m_childItemLevels.clear();
    // The levels are limited to the valid range because a file can hold any number.
    for (qsizetype i = 0; i < m_childItems.size(); ++i)
        m_childItemLevels.append(std::clamp(
            IXTemplateAttributes::integer(element, "m_childItemLevels_" + QByteArray::number(i)), 0, LevelCount - 1));
    if (!IXPageItemDef::loadFromXMLElement(element, storage)) return false;
    updateChildItemDefinitions();
    return true;
}

// The target must be a list of this class, as the cast is unchecked, and must start without links,
// since they are appended. Prototypes and links are copied with the new list as owner, so changing
// one list leaves the other's alone.
void IXLevelListDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXPageItemDef::copyFieldsTo(copy);
    auto& list = static_cast<IXLevelListDef&>(copy);
    list.m_maxLevels = m_maxLevels;
    list.m_indentPerLevel = m_indentPerLevel;
    list.m_verticalLineSpacing = m_verticalLineSpacing;
    list.m_textColor = m_textColor;
    list.m_pressedTextColor = m_pressedTextColor;
    list.m_hoveredTextColor = m_hoveredTextColor;
    list.m_fonts = m_fonts;
    list.m_underlines = m_underlines;
    for (size_t level = 0; level < m_childItemDefs.size(); ++level)
        list.m_childItemDefs[level] = IXTemplateFiles::copyOwned(m_childItemDefs[level], list);
    for (const auto& item : m_childItems) list.m_childItems.append(IXTemplateFiles::copyOwned(item, list));
    list.m_childItemLevels = m_childItemLevels;
}
