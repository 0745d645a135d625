/*
 * Keeps a template page's parts, places them on the page and carries them through XML and copying.
 * The bars and the content area come from replacePart, from loading or from a copy; replacePart
 * and removeAllChildren clear the owner of a part they let go. Layout runs from the top bar to the
 * left bar to the content area, as later positions are read from earlier frames. The image folder
 * is owned like the parts but takes no place in the layout.
 */
#include "HTMLExport/IXPageDef.h"

#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "Utilities/UTXMLAttributes.h"

// The old part may be held elsewhere and live on, so its owner is cleared before the page lets go
// of it. If the new object is missing or is not a T, the cast yields null and the page is left
// without that part.
template <typename T> std::shared_ptr<T> IXPageDef::replacePart(std::shared_ptr<T>& part, const QString& label)
{
    if (part) part->setOwner(nullptr);
    part = std::dynamic_pointer_cast<T>(createDefWithType(label));
    return part;
}

std::shared_ptr<IXBarDef> IXPageDef::createNewTopBarDef()
{
    return replacePart(m_topBar, QStringLiteral("CBarDef"));
}

std::shared_ptr<IXBarDef> IXPageDef::createNewLeftBarDef()
{
    return replacePart(m_leftBar, QStringLiteral("CBarDef"));
}

std::shared_ptr<IXContentAreaDef> IXPageDef::createNewContentAreaDef()
{
    return replacePart(m_contentArea, QStringLiteral("CContentAreaDef"));
}

// With a page 640 wide and a top bar at y 0, 60 high, the top bar becomes 640 wide and the left
// bar moves down to y 60, where the content area starts too. Without a left bar the content area
// starts at (0, 60).
void IXPageDef::autoPositionChildItems()
{
    if (m_topBar) {
        PLRect bar = m_topBar->frame();
        // The width is set before the bar places its items, so that its own layout already sees
        // the page's width.
        bar.size.width = m_pageSize.width;
        m_topBar->setFrame(bar);
        m_topBar->autoPositionChildItems();
    }
    if (m_leftBar) m_leftBar->autoPositionChildItems();
    if (m_topBar && m_leftBar) {
        PLRect bar = m_leftBar->frame();
        bar.origin.y = m_topBar->frame().origin.y + m_topBar->frame().size.height;
        m_leftBar->setFrame(bar);
    }
    if (m_contentArea) {
        PLPoint origin;
        if (m_leftBar)
            origin = m_leftBar->frame().origin;
        else if (m_topBar)
            origin = PLPoint(0, m_topBar->frame().origin.y + m_topBar->frame().size.height);
        m_contentArea->setFrame(PLRect(origin, m_pageSize));
    }
}

void IXPageDef::setImageRootFolder(const QString& path)
{
    IXTemplateFiles::setPath(m_imageFolder, *this, path);
}

QString IXPageDef::imageRootFolder() const
{
    return IXTemplateFiles::path(m_imageFolder);
}

void IXPageDef::removeAllChildren()
{
    // A part held elsewhere outlives the resets below and would otherwise still name this page as
    // its owner.
    for (const std::shared_ptr<IXPersistentObject>& part :
         {std::shared_ptr<IXPersistentObject>(m_topBar), std::shared_ptr<IXPersistentObject>(m_leftBar),
          std::shared_ptr<IXPersistentObject>(m_contentArea), std::shared_ptr<IXPersistentObject>(m_imageFolder)})
        if (part) part->setOwner(nullptr);
    m_topBar.reset();
    m_leftBar.reset();
    m_contentArea.reset();
    m_imageFolder.reset();
}

bool IXPageDef::removeChild(IXPersistentObject* child)
{
    // The chain stops at the first detach that reports success, so the base class is asked only
    // when none of the four members took the child.
    return IXTemplateFiles::detach(child, m_topBar) || IXTemplateFiles::detach(child, m_leftBar)
        || IXTemplateFiles::detach(child, m_contentArea) || IXTemplateFiles::detach(child, m_imageFolder)
        || IXPersistentObject::removeChild(child);
}

bool IXPageDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    // Fractions are cut off on the way out: a page 480.75 high is written as 480.
    UTXMLAttributes::setIntValue(element, width(), "m_iWidth");
    UTXMLAttributes::setIntValue(element, height(), "m_iHeight");
    UTXMLAttributes::setStringValue(element, m_siteDescription, "m_siteDescriptionMetaData");
    UTXMLAttributes::setStringValue(element, m_siteKeywords, "m_siteKeywordsMetaData");
    UTXMLAttributes::setBoolValue(element, m_showHomeButton, "m_bShowHomeButton");
    UTXMLAttributes::setBoolValue(element, m_showSiteMapButton, "m_bShowSiteMapButton");
    UTXMLAttributes::setBoolValue(element, m_showBackButton, "ShowBackButton");
    // The folder is written with the recursive flag set even when the caller's is not, unlike the
    // bars and the content area.
    storage.saveObjectRef(element, m_imageFolder.get(), "ImageFolderPath", true);
    storage.saveObjectRef(element, m_topBar.get(), "m_pTopBar", recursive);
    storage.saveObjectRef(element, m_leftBar.get(), "m_pLeftBar", recursive);
    storage.saveObjectRef(element, m_contentArea.get(), "m_pContentArea", recursive);
    return IXPersistentObject::saveToXMLElement(element, storage, recursive);
}

bool IXPageDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    const int width = IXTemplateAttributes::pixels(element, "m_iWidth");
    const int height = IXTemplateAttributes::pixels(element, "m_iHeight");
    // A height of 0 stands for three quarters of the width: 800 wide gives 600 high.
    m_pageSize = PLSize(float(width), height == 0 ? 0.75f * float(width) : float(height));
    m_siteDescription = UTXMLAttributes::stringValueForAttribute(element, "m_siteDescriptionMetaData");
    m_siteKeywords = UTXMLAttributes::stringValueForAttribute(element, "m_siteKeywordsMetaData");
    m_showHomeButton = IXTemplateAttributes::flag(element, "m_bShowHomeButton");
    m_showSiteMapButton = IXTemplateAttributes::flag(element, "m_bShowSiteMapButton");
    m_showBackButton = IXTemplateAttributes::flag(element, "ShowBackButton");
    if (element.hasAttribute("ImageFolderPath"))
        m_imageFolder = IXTemplateFiles::load(element, storage, "ImageFolderPath", *this);
    // Applied after ImageFolderPath, so with both attributes present this plain path is the one
    // set last.
    if (element.hasAttribute("m_imageFolderPath")) setImageRootFolder(element.attribute("m_imageFolderPath"));
    m_topBar = IXTemplateFiles::loadChild<IXBarDef>(element, storage, "m_pTopBar", *this);
    m_leftBar = IXTemplateFiles::loadChild<IXBarDef>(element, storage, "m_pLeftBar", *this);
    m_contentArea = IXTemplateFiles::loadChild<IXContentAreaDef>(element, storage, "m_pContentArea", *this);
    return IXPersistentObject::loadFromXMLElement(element, storage);
}

void IXPageDef::copyFieldsTo(IXPersistentObject& copy) const
{
    auto& page = static_cast<IXPageDef&>(copy);
    page.m_pageSize = m_pageSize;
    // A part has one owner, so the two pages cannot share it; copyOwned is handed the new page for
    // each part instead.
    page.m_topBar = IXTemplateFiles::copyOwned(m_topBar, page);
    page.m_leftBar = IXTemplateFiles::copyOwned(m_leftBar, page);
    page.m_contentArea = IXTemplateFiles::copyOwned(m_contentArea, page);
    page.m_imageFolder = IXTemplateFiles::copyOwned(m_imageFolder, page);
    page.m_siteDescription = m_siteDescription;
    page.m_siteKeywords = m_siteKeywords;
    page.m_showHomeButton = m_showHomeButton;
    page.m_showSiteMapButton = m_showSiteMapButton;
    page.m_showBackButton = m_showBackButton;
}
