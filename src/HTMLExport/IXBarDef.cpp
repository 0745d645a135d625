/*
 * Holds a page bar's background and its list of items, and moves them to and from XML. The
 * background picture and the items are owned children: they get this bar as owner when they are
 * added, loaded or copied, and lose it when they are removed. Saving, loading, copying and
 * removing a child each end or begin with the page item base class, so its fields travel along.
 */
#include "HTMLExport/IXBarDef.h"

#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "Utilities/UTXMLAttributes.h"

void IXBarDef::setBackgroundImage(const QString& path)
{
    // An empty path also switches the picture off, while useBackgroundImage() changes the flag
    // alone and leaves the path.
    m_useBckgImage = !path.isEmpty();
    IXTemplateFiles::setPath(m_bckgImageFile, *this, path);
}

QString IXBarDef::backgroundImage() const
{
    return IXTemplateFiles::path(m_bckgImageFile);
}

// The bar must already be held by a shared_ptr, since shared_from_this() throws otherwise; that
// rules out calling this from a constructor. A null item is refused and leaves the list as it was.
bool IXBarDef::addChildItem(const std::shared_ptr<IXPageItemDef>& item)
{
    if (!item) return false;
    item->setOwner(shared_from_this());
    m_childItems.append(item);
    return true;
}

std::shared_ptr<IXPageItemDef> IXBarDef::childItemAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_childItems.size() ? m_childItems[index] : nullptr;
}

void IXBarDef::autoPositionChildItems()
{
    // The const view keeps the loop from detaching, and so copying, a list that shares its data.
    for (const auto& item : std::as_const(m_childItems)) item->autoPositionChildItems();
}

void IXBarDef::removeAllChildren()
{
    // The owner is cleared before the pointer is dropped, because someone else may still hold the
    // object and it would go on naming this bar as its owner.
    if (m_bckgImageFile) m_bckgImageFile->setOwner(nullptr);
    m_bckgImageFile.reset();
    for (const auto& item : std::as_const(m_childItems)) item->setOwner(nullptr);
    m_childItems.clear();
}

bool IXBarDef::removeChild(IXPersistentObject* child)
{
    // Stops at the first place that held the child. The list helper returns an index, so the test
    // is >= 0: the first item, at index 0, counts as found too.
    return IXTemplateFiles::detach(child, m_bckgImageFile) || IXTemplateFiles::detachFromList(child, m_childItems) >= 0
        || IXPageItemDef::removeChild(child);
}

bool IXBarDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    UTXMLAttributes::setBoolValue(element, m_useBckgImage, "m_bUseBckgImage");
    storage.saveObjectRef(element, m_bckgImageFile.get(), "m_pBckgImageFile", recursive);
    IXTemplateAttributes::setColor(element, m_bckgColor, "m_bckgColor");
    storage.saveArray(element, IXTemplateFiles::objects(m_childItems), "m_childItemsList", recursive);
    UTXMLAttributes::setBoolValue(element, m_canHaveRegularLinks, "m_bBarCanHaveRegularLinks");
    UTXMLAttributes::setBoolValue(element, m_canHaveHomeLink, "m_bBarCanHaveHomeLink");
    UTXMLAttributes::setBoolValue(element, m_canHaveSiteMapLink, "m_bBarCanHaveSiteMapLink");
    return IXPageItemDef::saveToXMLElement(element, storage, recursive);
}

// Reads the attribute names that saveToXMLElement() writes, so a name has to change in both. The
// present colour is passed as the fallback, and the loaded items replace the list instead of
// adding to it.
bool IXBarDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_useBckgImage = IXTemplateAttributes::flag(element, "m_bUseBckgImage");
    m_bckgImageFile = IXTemplateFiles::load(element, storage, "m_pBckgImageFile", *this);
    m_bckgColor = IXTemplateAttributes::color(element, "m_bckgColor", m_bckgColor);
    m_childItems = IXTemplateFiles::loadChildren<IXPageItemDef>(element, storage, "m_childItemsList", *this);
    m_canHaveRegularLinks = IXTemplateAttributes::flag(element, "m_bBarCanHaveRegularLinks");
    m_canHaveHomeLink = IXTemplateAttributes::flag(element, "m_bBarCanHaveHomeLink");
    m_canHaveSiteMapLink = IXTemplateAttributes::flag(element, "m_bBarCanHaveSiteMapLink");
    return IXPageItemDef::loadFromXMLElement(element, storage);
}

void IXBarDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXPageItemDef::copyFieldsTo(copy);
    // The cast is unchecked: the copy must be an IXBarDef or derived from it.
    auto& bar = static_cast<IXBarDef&>(copy);
    bar.m_useBckgImage = m_useBckgImage;
    bar.m_bckgImageFile = IXTemplateFiles::copyOwned(m_bckgImageFile, bar);
    bar.m_bckgColor = m_bckgColor;
    // Appends in display order, which relies on the copy's list being empty at the start. The copy
    // is passed as the owner, not this bar.
    for (const auto& item : m_childItems) bar.m_childItems.append(IXTemplateFiles::copyOwned(item, bar));
    bar.m_canHaveRegularLinks = m_canHaveRegularLinks;
    bar.m_canHaveHomeLink = m_canHaveHomeLink;
    bar.m_canHaveSiteMapLink = m_canHaveSiteMapLink;
}
