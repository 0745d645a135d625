/*
 * Manages the list's icon handle and moves its settings between memory, XML and copies. The icon
 * is an owned child, so its owner is set or cleared whenever the handle is made, loaded, copied or
 * removed. Saving and loading handle the list's own attributes first and finish with
 * IXPageItemDef, while copying starts with the base. The string tree gets no owner here.
 */
#include "HTMLExport/IXTreeListDef.h"

#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "Utilities/UTXMLAttributes.h"

void IXTreeListDef::setIconFile(const QString& path)
{
    // An empty path switches icons off, yet a handle that already exists stays and takes the empty
    // path.
    m_useIcons = !path.isEmpty();
    IXTemplateFiles::setPath(m_iconFile, *this, path);
}

QString IXTreeListDef::iconFile() const
{
    return IXTemplateFiles::path(m_iconFile);
}

void IXTreeListDef::removeAllChildren()
{
    // The owner is cleared before the reference is dropped, since another shared pointer may keep
    // the handle alive.
    if (m_iconFile) m_iconFile->setOwner(nullptr);
    m_iconFile.reset();
}

bool IXTreeListDef::removeChild(IXPersistentObject* child)
{
    // The icon is tried first; the base is asked only when the child is not the icon handle.
    return IXTemplateFiles::detach(child, m_iconFile) || IXPageItemDef::removeChild(child);
}

bool IXTreeListDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    // Without a tree, nothing is written for it.
    if (m_stringTree) IXXMLObjectStorage::saveStringTree(element, *m_stringTree, QStringLiteral("m_stringTree"));
    UTXMLAttributes::setIntValue(element, m_maxLevels, "m_iMaxLevels");
    IXTemplateAttributes::setColor(element, m_textColor, "m_textColor");
    IXTemplateAttributes::setColor(element, m_pressedTextColor, "m_pressedTextColor");
    IXTemplateAttributes::setColor(element, m_hoveredTextColor, "m_hoveredTextColor");
    IXTemplateAttributes::setFont(element, m_font, "m_fontFace", "m_iFontSize", "m_iFontWeight", "m_bItalic");
    UTXMLAttributes::setBoolValue(element, m_underline, "m_bUnderline");
    UTXMLAttributes::setBoolValue(element, m_useIcons, "m_bUseIcons");
    storage.saveObjectRef(element, m_iconFile.get(), "m_pIconFile", recursive);
    UTXMLAttributes::setBoolValue(element, m_useLines, "m_bUseLines");
    IXTemplateAttributes::setColor(element, m_lineColor, "m_lineColor");
    UTXMLAttributes::setBoolValue(element, m_useExpandButtons, "m_bUseExpandButtons");
    return IXPageItemDef::saveToXMLElement(element, storage, recursive);
}

bool IXTreeListDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_stringTree = IXXMLObjectStorage::loadStringTreeForAttributeName(element, QStringLiteral("m_stringTree"));
    // Read with pixels() for its clamping, so the level count lands in 0-10000: -1 becomes 0. An
    // absent attribute also gives 0, not the initial 3.
    m_maxLevels = IXTemplateAttributes::pixels(element, "m_iMaxLevels");
    m_textColor = IXTemplateAttributes::color(element, "m_textColor", m_textColor);
    m_pressedTextColor = IXTemplateAttributes::color(element, "m_pressedTextColor", m_pressedTextColor);
    m_hoveredTextColor = IXTemplateAttributes::color(element, "m_hoveredTextColor", m_hoveredTextColor);
    m_font = IXTemplateAttributes::font(element, m_font, "m_fontFace", "m_iFontSize", "m_iFontWeight", "m_bItalic");
    m_underline = IXTemplateAttributes::flag(element, "m_bUnderline");
    // Loading takes the flag from its own attribute, whereas setIconFile() derives it from the
    // path.
    m_useIcons = IXTemplateAttributes::flag(element, "m_bUseIcons");
    m_iconFile = IXTemplateFiles::load(element, storage, "m_pIconFile", *this);
    m_useLines = IXTemplateAttributes::flag(element, "m_bUseLines");
    m_lineColor = IXTemplateAttributes::color(element, "m_lineColor", m_lineColor);
    m_useExpandButtons = IXTemplateAttributes::flag(element, "m_bUseExpandButtons");
    return IXPageItemDef::loadFromXMLElement(element, storage);
}

void IXTreeListDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXPageItemDef::copyFieldsTo(copy);
    auto& list = static_cast<IXTreeListDef&>(copy);
    list.m_maxLevels = m_maxLevels;
    list.m_textColor = m_textColor;
    list.m_pressedTextColor = m_pressedTextColor;
    list.m_hoveredTextColor = m_hoveredTextColor;
    list.m_font = m_font;
    list.m_underline = m_underline;
    list.m_useIcons = m_useIcons;
    // The copy gets its own handle with itself as owner, not a pointer to this list's handle. With
    // an icon present, the copy must already be held by a shared_ptr, because copyOwned() calls
    // shared_from_this().
    list.m_iconFile = IXTemplateFiles::copyOwned(m_iconFile, list);
    list.m_useLines = m_useLines;
    list.m_lineColor = m_lineColor;
    list.m_useExpandButtons = m_useExpandButtons;
    // The tree is shared: it is replaced whole, never changed in place.
    list.m_stringTree = m_stringTree;
}
