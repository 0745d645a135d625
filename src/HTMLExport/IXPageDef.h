#pragma once

#include "HTMLExport/IXBarDef.h"
#include "HTMLExport/IXContentAreaDef.h"

#include "PersistentObjects/IXFileHandle.h"
#include "PersistentObjects/IXPersistentObject.h"
#include "Platform/Drawing/PLSize.h"

// The page of a template: its size, its top bar, left bar and content area (owned), the folder
// relative image paths are resolved against, the site's meta data and which of the home,
// site-map and back buttons show. autoPositionChildItems lays the parts out on the page.
class IXPageDef : public IXPersistentObject {
public:
    PLSize pageSize() const { return m_pageSize; }
    void setPageSize(PLSize size) { m_pageSize = size; }
    int width() const { return int(m_pageSize.width); }
    int height() const { return int(m_pageSize.height); }

    // Each replaces the part there was.
    std::shared_ptr<IXBarDef> createNewTopBarDef();
    std::shared_ptr<IXBarDef> createNewLeftBarDef();
    std::shared_ptr<IXContentAreaDef> createNewContentAreaDef();
    const std::shared_ptr<IXBarDef>& topBar() const { return m_topBar; }
    const std::shared_ptr<IXBarDef>& leftBar() const { return m_leftBar; }
    const std::shared_ptr<IXContentAreaDef>& contentArea() const { return m_contentArea; }
    void autoPositionChildItems();

    void setImageRootFolder(const QString& path);
    // The empty text without a folder.
    QString imageRootFolder() const;

    const QString& siteDescriptionMetaData() const { return m_siteDescription; }
    void setSiteDescriptionMetaData(const QString& text) { m_siteDescription = text; }
    const QString& siteKeywordsMetaData() const { return m_siteKeywords; }
    void setSiteKeywordsMetaData(const QString& text) { m_siteKeywords = text; }
    bool showHomeButton() const { return m_showHomeButton; }
    void setShowHomeButton(bool show) { m_showHomeButton = show; }
    bool showSiteMapButton() const { return m_showSiteMapButton; }
    void setShowSiteMapButton(bool show) { m_showSiteMapButton = show; }
    bool showBackButton() const { return m_showBackButton; }
    void setShowBackButton(bool show) { m_showBackButton = show; }

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXPageDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    template <typename T> std::shared_ptr<T> replacePart(std::shared_ptr<T>& part, const QString& label);

    PLSize m_pageSize {640, 480};
    std::shared_ptr<IXBarDef> m_topBar;
    std::shared_ptr<IXBarDef> m_leftBar;
    std::shared_ptr<IXContentAreaDef> m_contentArea;
    std::shared_ptr<IXFileHandle> m_imageFolder;
    QString m_siteDescription;
    QString m_siteKeywords;
    bool m_showHomeButton = false;
    bool m_showSiteMapButton = false;
    bool m_showBackButton = true;
};
