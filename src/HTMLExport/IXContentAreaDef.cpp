/*
 * Keeps the settings of a page's content area: its background, what is placed on buttons, the
 * locator line with its offsets and separator, and the top margin. Two of its members are owned
 * children, the background picture's file handle and a link definition that is made only when
 * asked for. Those two need the ownership steps in removing, loading and copying, while the other
 * fields are plain values. Saving and loading use the same attribute names and finish with the
 * base class, whose result they return.
 */
#include "HTMLExport/IXContentAreaDef.h"

#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Utilities/UTXMLAttributes.h"

void IXContentAreaDef::setBackgroundImage(const QString& path)
{
    // The flag follows the path: giving a picture turns it on, and an empty path turns it off.
    m_useBckgImage = !path.isEmpty();
    IXTemplateFiles::setPath(m_bckgImageFile, *this, path);
}

QString IXContentAreaDef::backgroundImage() const
{
    return IXTemplateFiles::path(m_bckgImageFile);
}

// Makes the link definition on the first call and returns the same object afterwards, so this
// getter can change what is saved later. Without an object manager nothing is made and the result
// is null, so callers have to check it; a later call tries again once there is a manager.
std::shared_ptr<IXLinkDef> IXContentAreaDef::linkDefinitionObject()
{
    if (!m_linkDef && pom()) {
        // The factory returns a general definition. If it isn't an IXLinkDef the cast gives null,
        // and the member stays empty.
        m_linkDef = std::dynamic_pointer_cast<IXLinkDef>(createDefWithType(QStringLiteral("CLinkDef")));
    }
    return m_linkDef;
}

void IXContentAreaDef::removeAllChildren()
{
    // The two children have different types, so they are gathered as base pointers to clear their
    // owners in one loop. These are copies: the members still hold the objects and are reset
    // separately below.
    for (const std::shared_ptr<IXPersistentObject>& child :
         {std::shared_ptr<IXPersistentObject>(m_bckgImageFile), std::shared_ptr<IXPersistentObject>(m_linkDef)})
        if (child) child->setOwner(nullptr);
    m_bckgImageFile.reset();
    m_linkDef.reset();
}

// At most one of the two members gives the child up, as the chain stops at the first success; a
// child that is neither goes to the base class.
bool IXContentAreaDef::removeChild(IXPersistentObject* child)
{
    return IXTemplateFiles::detach(child, m_bckgImageFile) || IXTemplateFiles::detach(child, m_linkDef)
        || IXPageItemDef::removeChild(child);
}

// Writes the fields under fixed attribute names that loadFromXMLElement() reads back, so a renamed
// member must keep its old string or stored templates lose the value. The link definition is
// passed as it is, null included: saving doesn't call linkDefinitionObject() and so doesn't create
// one.
bool IXContentAreaDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    IXTemplateAttributes::setColor(element, m_bckgColor, "m_bckgColor");
    UTXMLAttributes::setBoolValue(element, m_useBckgImage, "m_bUseBckgImage");
    storage.saveObjectRef(element, m_bckgImageFile.get(), "m_pBckgImageFile", recursive);
    UTXMLAttributes::setIntValue(element, m_bckgImagePlacement, "m_bckgImagePlacement");
    UTXMLAttributes::setBoolValue(element, m_placeBranchConnectionsOnButtons, "m_bPlaceBranchConnectionsOnButtons");
    UTXMLAttributes::setBoolValue(element, m_placeSoundOnButtons, "m_bPlaceSoundOnButtons");
    UTXMLAttributes::setBoolValue(element, m_placeTextDocumentsOnButtons, "m_bPlaceTextDocumentsOnButtons");
    UTXMLAttributes::setStringValue(element, m_btnFile, "m_btnFile");
    UTXMLAttributes::setBoolValue(element, m_showWhereAmILocator, "m_bShowWhereAmILocator");
    UTXMLAttributes::setBoolValue(element, m_centerAlignWhereAmILocator, "m_bCenterAlignWhereAmILocator");
    UTXMLAttributes::setIntValue(element, m_whereAmILocatorOffsetX, "m_iWhereAmILocatorOffsetX");
    UTXMLAttributes::setIntValue(element, m_whereAmILocatorOffsetY, "m_iWhereAmILocatorOffsetY");
    UTXMLAttributes::setStringValue(element, m_whereAmILocatorSeperatorText, "m_whereAmILocatorSeperatorText");
    storage.saveObjectRef(element, m_linkDef.get(), "m_pLinkDef", recursive);
    UTXMLAttributes::setIntValue(element, m_contentTopMargin, "m_iContentTopMargin");
    return IXPageItemDef::saveToXMLElement(element, storage, recursive);
}

bool IXContentAreaDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    // The colour held now is the fallback, so an area whose element gives none keeps it.
    m_bckgColor = IXTemplateAttributes::color(element, "m_bckgColor", m_bckgColor);
    m_useBckgImage = IXTemplateAttributes::flag(element, "m_bUseBckgImage");
    m_bckgImageFile = IXTemplateFiles::load(element, storage, "m_pBckgImageFile", *this);
    m_bckgImagePlacement = IXTemplateAttributes::integer(element, "m_bckgImagePlacement");
    m_placeBranchConnectionsOnButtons = IXTemplateAttributes::flag(element, "m_bPlaceBranchConnectionsOnButtons");
    m_placeSoundOnButtons = IXTemplateAttributes::flag(element, "m_bPlaceSoundOnButtons");
    m_placeTextDocumentsOnButtons = IXTemplateAttributes::flag(element, "m_bPlaceTextDocumentsOnButtons");
    m_btnFile = UTXMLAttributes::stringValueForAttribute(element, "m_btnFile", QString(QLatin1String("")));
    m_showWhereAmILocator = IXTemplateAttributes::flag(element, "m_bShowWhereAmILocator");
    m_centerAlignWhereAmILocator = IXTemplateAttributes::flag(element, "m_bCenterAlignWhereAmILocator");
    // The offsets and the top margin are read with pixels(), whereas the placement above uses
    // integer(), although all of them are written as plain integers.
    m_whereAmILocatorOffsetX = IXTemplateAttributes::pixels(element, "m_iWhereAmILocatorOffsetX");
    m_whereAmILocatorOffsetY = IXTemplateAttributes::pixels(element, "m_iWhereAmILocatorOffsetY");
    m_whereAmILocatorSeperatorText = UTXMLAttributes::stringValueForAttribute(element, "m_whereAmILocatorSeperatorText",
                                                                              QString(QLatin1String("")));
    // The loaded definition replaces the one held before and gets this area as owner.
    m_linkDef = IXTemplateFiles::loadChild<IXLinkDef>(element, storage, "m_pLinkDef", *this);
    m_contentTopMargin = IXTemplateAttributes::pixels(element, "m_iContentTopMargin");
    return IXPageItemDef::loadFromXMLElement(element, storage);
}

// Copies the base fields first, then its own. A new field has to be added here by hand, or copies
// silently keep its default.
void IXContentAreaDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXPageItemDef::copyFieldsTo(copy);
    // The cast isn't checked at run time, so the copy must really be an IXContentAreaDef.
    auto& area = static_cast<IXContentAreaDef&>(copy);
    area.m_useBckgColor = m_useBckgColor;
    area.m_bckgColor = m_bckgColor;
    area.m_useBckgImage = m_useBckgImage;
    area.m_bckgImageFile = IXTemplateFiles::copyOwned(m_bckgImageFile, area);
    area.m_bckgImagePlacement = m_bckgImagePlacement;
    area.m_placeBranchConnectionsOnButtons = m_placeBranchConnectionsOnButtons;
    area.m_placeSoundOnButtons = m_placeSoundOnButtons;
    area.m_placeTextDocumentsOnButtons = m_placeTextDocumentsOnButtons;
    // Like the picture handle, the link definition is copied with the new area as its owner.
    // Assigning the pointer would leave two areas sharing one child, and removing it from one
    // would clear the owner the other relies on.
    area.m_linkDef = IXTemplateFiles::copyOwned(m_linkDef, area);
    area.m_btnFile = m_btnFile;
    area.m_showWhereAmILocator = m_showWhereAmILocator;
    area.m_centerAlignWhereAmILocator = m_centerAlignWhereAmILocator;
    area.m_whereAmILocatorSeperatorText = m_whereAmILocatorSeperatorText;
    area.m_whereAmILocatorOffsetX = m_whereAmILocatorOffsetX;
    area.m_whereAmILocatorOffsetY = m_whereAmILocatorOffsetY;
    area.m_contentTopMargin = m_contentTopMargin;
}
