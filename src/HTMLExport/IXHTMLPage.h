#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXPageDef.h"

// The renderer of a page: an HTML 4.01 page with its title and meta data, the top bar above a
// row of the left bar and the content area (on the site-map page a frame of the map picture),
// and the CSS of its parts in the head. Texts are escaped; ordinary pages carry no background
// placeholders.
class IXHTMLPage : public IXPageDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLPage";
    IXHTMLPage() = default;
    QString className() const override { return QLatin1String(ClassName); }

    void setSiteMap(bool siteMap) { m_isSiteMap = siteMap; }
    bool isSiteMap() const { return m_isSiteMap; }
    void setSiteMapImageWidth(int width, int height)
    {
        m_siteMapImageWidth = width;
        m_siteMapImageHeight = height;
    }
    int siteMapImageWidth() const { return m_siteMapImageWidth; }
    int siteMapImageHeight() const { return m_siteMapImageHeight; }
    void setPageTitle(const QString& title) { m_pageTitle = title; }
    const QString& pageTitle() const { return m_pageTitle; }
    void setPageKeywordsMetaData(const QString& keywords) { m_pageKeywords = keywords; }
    const QString& pageKeywordsMetaData() const { return m_pageKeywords; }

    // The bars' generated items dropped; the template's own stay.
    void clearGeneratedItems();

    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override { return QString(); }

private:
    bool m_isSiteMap = false;
    int m_siteMapImageWidth = 0;
    int m_siteMapImageHeight = 0;
    QString m_pageTitle;
    QString m_pageKeywords;
};
