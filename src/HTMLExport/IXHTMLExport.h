#pragma once

#include "HTMLExport/IXEHTPlacement.h"
#include "HTMLExport/IXHTMLExportPageContainer.h"
#include "HTMLExport/IXHTMLSiteNames.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"

#include "Platform/Core/PLError.h"
#include "Platform/Drawing/PLColor.h"
#include "Utilities/UTProgressReport.h"

#include <QHash>
#include <QImage>
#include <QVariantMap>

#include <functional>
#include <memory>

class IXBranchNode;
class IXDocumentNode;
class IXHTMLNavigation;
class IXHTMLSiteWriter;
class IXLayoutNode;
class IXStringTree;

// Turns one root branch and one page template into a static site: a page per exported branch,
// the site map (a clickable picture of the map) and the files the pages use, streamed into a
// site writer. It names pages and resources (IXHTMLSiteNames), keeps each resource once, and
// is what the renderers ask for page addresses, resource paths, the page width and the
// preview flag. One driver serves one export at a time; main thread only. The template is
// shared and holds each page's generated items only while that page is written.
class IXHTMLExport {
public:
    // Resource folders: the site root, copied files and generated pictures, pictures.
    enum Folder { RootFolder = 1, FilesFolder = 2, ImagesFolder = 3 };
    // Beyond this many exported branches the navigation of every page is bounded.
    static constexpr const char* CookieName = "ix_cookie_1234567890";
    static constexpr const char* StringTable = "HTMLExport";
    // The site-map picture's bounds: a side, and the pixels of the whole.
    static constexpr double MaximumSiteMapSide = 32000;
    static constexpr double MaximumSiteMapPixels = 64e6;

    IXHTMLExport();
    ~IXHTMLExport();

    // Keeps the template and makes its options facade; required before an export.
    void setPageGenerator(std::shared_ptr<IXPageDefinitionGenerator> generator);
    const std::shared_ptr<IXPageDefinitionGenerator>& pageGenerator() const { return m_pageGenerator; }
    IXHTMLTemplateOptions* templateOptions() const { return m_templateOptions.get(); }
    void setPageWidth(int width) { m_pageWidth = width; }
    int pageWidth() const { return m_pageWidth; }
    // Whether the site map may be written at all (YES at creation).
    void setIncludeMapOptionEnabled(bool enabled) { m_includeMapOptionEnabled = enabled; }

    // Writes the site of the branch (an excluded branch writes nothing), its site map in the
    // layout shown (IXHTMLSiteMap::layout; none: the mind map). False with the error when the
    // writer fails or the progress asks to stop (UTProgressReport::cancelledError); the writer
    // then holds a partial site that its owner throws away.
    bool exportToHTML(const std::shared_ptr<IXLayoutNode>& shownLayout, const std::shared_ptr<IXBranchNode>& root,
                      IXHTMLSiteWriter& writer, bool preview, const UTProgress& progress = {},
                      PLError* error = nullptr);

    // One page's text; "" without a branch or template.
    QString getHtmlPageAsStringForNode(IXBranchNode* branch, bool thisPageIsTheSiteMap);
    // The site map's own page (its picture stored); goOn is asked between the parts of a
    // large picture and while it is encoded, with the share done: a false answer stops it,
    // sets *stopped and gives "".
    QString getHtmlSiteMapPageAsString(const std::function<bool(double done)>& goOn = {}, bool* stopped = nullptr);

    // --- For the renderers ---
    const QString& getCookieName() const { return m_cookieName; }
    // A number of each export's own, across instances: renderers may keep what they made for
    // the pages of one export.
    quint64 exportSerial() const { return m_exportSerial; }
    IXHTMLExportPageContainer* getCurrentMainPage() const { return m_currentMainPage.get(); }
    bool isPreView() const { return m_preview; }
    const QString& siteMapId() const { return m_siteMapId; }
    // The floating pictures and comments by branch, indexed once per export.
    const IXEHTPlacement::FloatingIndex& floatingIndex() const { return m_floatingIndex; }
    // The size of the site-map picture, once drawn.
    int siteMapImageWidth() const { return m_siteMapImageWidth; }
    int siteMapImageHeight() const { return m_siteMapImageHeight; }
    const std::shared_ptr<IXLayoutNode>& shownLayout() const { return m_shownLayout; }
    IXDocumentNode* documentNode() const;
    IXBranchNode* rootNode() const { return m_rootNode.get(); }
    const IXHTMLNavigation& navigation() const { return *m_navigation; }
    // Branch uid (or the site-map id) to page file; a branch without an entry has no page.
    const QHash<QString, QString>& getFileNameDictionary() const { return m_pageNames; }
    // The address of the page of a branch (or the site map), percent-encoded; empty without
    // a page; in a preview the alert script instead.
    QString pageAddress(const QString& linkId) const;
    const PLColor& replacementColorForTransparentPngs() const { return m_transparentReplacement; }
    void setReplacementColorForTransparentPngs(const PLColor& color) { m_transparentReplacement = color; }
    bool isResourceAdded(const QString& key) const { return m_resources.contains(key); }
    // The stored resource's address (percent-encoded), or empty.
    QString resourceAddress(const QString& key) const;
    // The picture stored once per key (the cleaned name's key without one) as PNG; its
    // address, or empty (nothing stored) when it cannot be encoded.
    QString addImage(const QImage& image, const QString& name, const QString& key, int folder);
    // The same with the picture's PNG bytes (empty: nothing stored).
    QString addEncodedImage(const QByteArray& bytes, const QString& name, const QString& key, int folder);
    // The file copied once per source (a bmp re-encoded as PNG); its address, or empty when it
    // cannot be read (a picture expected: only when it reads as one).
    QString addResourceToCopyToResourceFolder(int folder, const QString& sourcePath, bool mustBePicture = false);

private:
    void reset();
    // Names each indexed branch's page; goOn is asked every so many branches with the share
    // named, and a false answer stops it (false).
    bool nameBranches(const std::function<bool(double done)>& goOn);
    QString folderPrefix(int folder) const;
    bool store(int folder, const QString& name, const QByteArray& bytes);
    void fillBars(IXBranchNode& branch, bool siteMap);
    bool write(const QString& path, const QByteArray& bytes);
    bool writeFailed(PLError* error) const;

    std::shared_ptr<IXPageDefinitionGenerator> m_pageGenerator;
    std::unique_ptr<IXHTMLTemplateOptions> m_templateOptions;
    std::unique_ptr<IXHTMLNavigation> m_navigation;
    std::shared_ptr<IXHTMLExportPageContainer> m_currentMainPage;
    QString m_cookieName;
    QString m_siteMapId;
    int m_pageWidth = 800;
    PLColor m_transparentReplacement = PLColor::white();
    bool m_preview = false;
    bool m_includeMapOptionEnabled = true;
    QHash<QString, QString> m_resources;
    QHash<QString, QString> m_pageNames;
    // The encoded address of each page named, made on first use: pages link the same pages.
    mutable QHash<QString, QString> m_pageAddresses;
    IXHTMLSiteNames m_names;
    std::shared_ptr<IXBranchNode> m_rootNode;
    IXHTMLSiteWriter* m_writer = nullptr;
    std::shared_ptr<IXLayoutNode> m_shownLayout;
    IXEHTPlacement::FloatingIndex m_floatingIndex;
    int m_siteMapImageWidth = 0;
    int m_siteMapImageHeight = 0;
    quint64 m_exportSerial = 0;
};
