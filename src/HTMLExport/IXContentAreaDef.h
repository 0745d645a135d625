#pragma once

#include "HTMLExport/IXLinkDef.h"
#include "HTMLExport/IXPageItemDef.h"
#include "HTMLExport/IXWhereAmILocatorLink.h"

#include "PersistentObjects/IXFileHandle.h"
#include "Platform/Drawing/PLColor.h"

#include <QList>

// The part of a page each exported branch is poured into: its background, whether branch
// connections, sounds and text documents show as buttons (and the button style file), the
// style of its hypertext links (made on first request), and the where-am-I trail.
class IXContentAreaDef : public IXPageItemDef {
public:
    bool useBackgroundColor() const { return m_useBckgColor; }
    void setUseBackgroundColor(bool use) { m_useBckgColor = use; }
    const PLColor& backgroundColor() const { return m_bckgColor; }
    void setBackgroundColor(const PLColor& color) { m_bckgColor = color; }
    bool useBackgroundImage() const { return m_useBckgImage; }
    void setUseBackgroundImage(bool use) { m_useBckgImage = use; }
    // Uses a picture when the path is not empty; the handle is made on first use.
    void setBackgroundImage(const QString& path);
    QString backgroundImage() const;
    int backgroundImagePlacement() const { return m_bckgImagePlacement; }
    void setBackgroundImagePlacement(int placement) { m_bckgImagePlacement = placement; }

    bool placeBranchConnectionsOnButtons() const { return m_placeBranchConnectionsOnButtons; }
    void setPlaceBranchConnectionsOnButtons(bool place) { m_placeBranchConnectionsOnButtons = place; }
    bool placeSoundOnButtons() const { return m_placeSoundOnButtons; }
    void setPlaceSoundOnButtons(bool place) { m_placeSoundOnButtons = place; }
    bool placeTextDocumentsOnButtons() const { return m_placeTextDocumentsOnButtons; }
    void setPlaceTextDocumentsOnButtons(bool place) { m_placeTextDocumentsOnButtons = place; }

    // The style of the hypertext links (label "CLinkDef"), made on first request.
    std::shared_ptr<IXLinkDef> linkDefinitionObject();
    const QString& btnFile() const { return m_btnFile; }
    void setBtnFile(const QString& file) { m_btnFile = file; }

    bool showWhereAmILocator() const { return m_showWhereAmILocator; }
    void setShowWhereAmILocator(bool show) { m_showWhereAmILocator = show; }
    bool centerAlignWhereAmILocator() const { return m_centerAlignWhereAmILocator; }
    void setCenterAlignWhereAmILocator(bool center) { m_centerAlignWhereAmILocator = center; }
    int whereAmILocatorOffsetX() const { return m_whereAmILocatorOffsetX; }
    void setWhereAmILocatorOffsetX(int offset) { m_whereAmILocatorOffsetX = offset; }
    int whereAmILocatorOffsetY() const { return m_whereAmILocatorOffsetY; }
    void setWhereAmILocatorOffsetY(int offset) { m_whereAmILocatorOffsetY = offset; }
    const QString& whereAmILocatorSeperatorText() const { return m_whereAmILocatorSeperatorText; }
    void setWhereAmILocatorSeperatorText(const QString& text) { m_whereAmILocatorSeperatorText = text; }
    // The trail of the page being written (not stored); the export fills it per page.
    QList<IXWhereAmILocatorLink>& getWhereAmILocatorLinks() { return m_whereAmILocatorLinks; }
    int getContentTopMargin() const { return m_contentTopMargin; }
    void setContentTopMargin(int margin) { m_contentTopMargin = margin; }

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXContentAreaDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    bool m_useBckgColor = false;
    PLColor m_bckgColor = PLColor::white();
    bool m_useBckgImage = false;
    std::shared_ptr<IXFileHandle> m_bckgImageFile;
    int m_bckgImagePlacement = 0;
    bool m_placeBranchConnectionsOnButtons = false;
    bool m_placeSoundOnButtons = false;
    bool m_placeTextDocumentsOnButtons = false;
    std::shared_ptr<IXLinkDef> m_linkDef;
    QString m_btnFile;
    bool m_showWhereAmILocator = false;
    bool m_centerAlignWhereAmILocator = false;
    QString m_whereAmILocatorSeperatorText = QStringLiteral(" : ");
    int m_whereAmILocatorOffsetX = 0;
    int m_whereAmILocatorOffsetY = 0;
    int m_contentTopMargin = 20;
    QList<IXWhereAmILocatorLink> m_whereAmILocatorLinks;
};
