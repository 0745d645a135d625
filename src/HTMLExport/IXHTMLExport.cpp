/*
 * Runs a whole HTML export: it indexes the branches, names their pages, draws the site map when
 * wanted, then renders and writes one page after another. A single page template serves them all:
 * for each page its bars, trail and content area are filled, the HTML is taken and the generated
 * items are removed again. Page names, resource addresses and taken file names are shared state
 * that reset empties at the start, and renderers turn to it for addresses while they write. Names
 * must exist before the first page, as links are resolved through them.
 */
#include "HTMLExport/IXHTMLExport.h"

#include "HTMLExport/IXHTMLBar.h"
#include "HTMLExport/IXHTMLContentArea.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLNavigation.h"
#include "HTMLExport/IXHTMLPage.h"
#include "HTMLExport/IXHTMLSiteMap.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXLevelListDef.h"
#include "HTMLExport/IXPageItemGroupDef.h"
#include "HTMLExport/IXTextDef.h"
#include "HTMLExport/IXTreeListDef.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "PersistentObjects/IXStringTree.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLResources.h"

#include <QBuffer>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>

namespace {

const QString kErrorDomain = QStringLiteral("IXHTMLExport");

// The bar's shares of the steps before the pages: the site map, whose picture is of the whole
// map, takes the most; the pages have the rest.
constexpr double IndexesDone = 0.02;
constexpr double NamesDone = 0.05;
constexpr double SiteMapDone = 0.25;
// Lies above SiteMapDone because the page that frames the site map is written between the two.
constexpr double SiteMapPagesFrom = 0.3;
// The site map's shares drawn and its picture encoded and stored; its page has the rest.
constexpr double SiteMapDrawn = 0.8;
// Both are fractions of the site map's own share, not of the whole bar: with a share from 0.05 to
// 0.25, drawn stands at 0.21 and stored at 0.23.
constexpr double SiteMapStored = 0.9;

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key), QString::fromLatin1(IXHTMLExport::StringTable));
}

QByteArray pngBytes(const QImage& image)
{
    // Empty bytes stand for failure, both for a null picture and for one that cannot be saved;
    // addEncodedImage relies on this.
    if (image.isNull()) return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return QByteArray();
    return bytes;
}

// The picture encoded on a worker thread while goOn is asked every tenth of a second (the
// window repaints meanwhile). Once stopped the encoding is waited for, still asking, and
// its bytes dropped.
QByteArray pngBytesAsking(const QImage& image, const std::function<bool()>& goOn, bool* stopped)
{
    // With nobody to ask there is no reason for a second thread.
    if (!goOn) return pngBytes(image);
    // The picture is captured by value: the copy shares the pixels and keeps them alive for the
    // worker, whatever the caller does with its own.
    std::future<QByteArray> bytes = PLWorkers::async([image] { return pngBytes(image); });
    bool goingOn = true;
    PLWorkers::waitAsking(bytes, std::chrono::milliseconds(100), [&] {
        // One refusal is remembered even if later questions are answered with yes.
        if (!goOn()) goingOn = false;
    });
    if (goingOn) return bytes.get();
    if (stopped) *stopped = true;
    return QByteArray();
}

}  // namespace

IXHTMLExport::IXHTMLExport()
    : m_navigation(std::make_unique<IXHTMLNavigation>())
{
}

IXHTMLExport::~IXHTMLExport() = default;

void IXHTMLExport::setPageGenerator(std::shared_ptr<IXPageDefinitionGenerator> generator)
{
    m_pageGenerator = std::move(generator);
    // The options are rebuilt with the generator, since they work on the template they were made
    // for.
    m_templateOptions = std::make_unique<IXHTMLTemplateOptions>(m_pageGenerator);
}

IXDocumentNode* IXHTMLExport::documentNode() const
{
    return m_rootNode ? m_rootNode->documentNode() : nullptr;
}

void IXHTMLExport::reset()
{
    // Leaves the page generator and its options alone, so that one exporter can run several times.
    // Resources of an earlier run must go, because their addresses belong to files of another
    // site.
    m_resources.clear();
    m_pageNames.clear();
    m_pageAddresses.clear();
    m_names.clear();
    m_siteMapId.clear();
    m_siteMapImageWidth = 0;
    m_siteMapImageHeight = 0;
    m_cookieName = QString::fromLatin1(CookieName);
    // Counts across all exporters of the process and is atomic, so two exports do not get the same
    // number even when started on different threads. The first is 1.
    static std::atomic<quint64> serials {0};
    m_exportSerial = ++serials;
}

QString IXHTMLExport::folderPrefix(int folder) const
{
    switch (folder) {
    case FilesFolder: return QStringLiteral("ixfiles/");
    case ImagesFolder: return QStringLiteral("img/");
    // Other values mean the site's top folder, so the name is used without a prefix.
    default: return QString();
    }
}

bool IXHTMLExport::write(const QString& path, const QByteArray& bytes)
{
    // Without a writer, that is outside an export, this fails quietly. Callers in exportToHTML
    // ignore the result and ask writeFailed afterwards.
    return m_writer && m_writer->writeFile(path, bytes);
}

bool IXHTMLExport::writeFailed(PLError* error) const
{
    // A missing writer counts as a failure too. error is filled only on failure and may be null.
    if (m_writer && m_writer->isValid()) return false;
    if (error)
        *error = PLError(kErrorDomain, 1,
                         {{PLError::FailureReasonKey, m_writer ? m_writer->errorString() : QStringLiteral("no site writer")}});
    return true;
}

QString IXHTMLExport::pageAddress(const QString& linkId) const
{
    // A preview has no other pages, so links show a message instead. Backslashes are doubled
    // first; done last, this would also double those added before quotes. The text is escaped for
    // the script only, and callers still escape the address for HTML.
    if (m_preview) {
        QString text = localized("ALERTNOLINKSINPREVIEW");
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return QStringLiteral("javascript:alert('") + text + QStringLiteral("');");
    }
    // Addresses are worked out once per page and kept, as the same links recur on many pages. An
    // unknown id gives an empty address that is not kept, so a page named later is still found.
    if (const auto kept = m_pageAddresses.constFind(linkId); kept != m_pageAddresses.cend()) return *kept;
    const QString name = m_pageNames.value(linkId);
    if (name.isEmpty()) return QString();
    return *m_pageAddresses.insert(linkId, IXHTMLHelper::localAddress(name));
}

QString IXHTMLExport::resourceAddress(const QString& key) const
{
    const auto found = m_resources.constFind(key);
    return found == m_resources.cend() ? QString() : IXHTMLHelper::localAddress(*found);
}

QString IXHTMLExport::addImage(const QImage& image, const QString& name, const QString& key, int folder)
{
    return addEncodedImage(pngBytes(image), name, key, folder);
}

QString IXHTMLExport::addEncodedImage(const QByteArray& bytes, const QString& name, const QString& key, int folder)
{
    // ASCII punctuation and symbols are dropped, the dot included, while other characters stay:
    // sitemap.jpg becomes sitemapjpg and is asked for as sitemapjpg.png.
    QString cleaned;
    for (const QChar c : name)
        if (!(c.unicode() < 128 && c.isPunct()) && !(c.unicode() < 128 && c.isSymbol())) cleaned += c;
    // Without a key the cleaned name serves as one, so a second picture of the same name gets the
    // address of the first and is not written.
    const QString resourceKey = key.isEmpty() ? QStringLiteral("!@#$%_____image_____key_____") + cleaned : key;
    if (m_resources.contains(resourceKey)) return resourceAddress(resourceKey);
    // A picture that cannot be encoded is not stored, and gives no address.
    if (bytes.isEmpty()) return QString();
    // The name is taken after the checks above, so a picture that is already stored or cannot be
    // encoded uses none up.
    const QString path = folderPrefix(folder) + m_names.take(cleaned + QStringLiteral(".png"));
    if (!write(path, bytes)) return QString();
    // Registered only once the write was accepted; a refused picture has no address and can be
    // tried again.
    m_resources.insert(resourceKey, path);
    return IXHTMLHelper::localAddress(path);
}

QString IXHTMLExport::addResourceToCopyToResourceFolder(int folder, const QString& sourcePath, bool mustBePicture)
{
    if (sourcePath.isEmpty()) return QString();
    // The source path is the key, so a file used on many pages is stored once. It stays in the
    // folder of the first call, even if a later one names another.
    if (m_resources.contains(sourcePath)) return resourceAddress(sourcePath);
    const QFileInfo source(sourcePath);
    if (!source.isFile() || !source.isReadable()) return QString();
    // Files a template names are taken only when they read as pictures.
    if (mustBePicture && PLImage::decodedFile(sourcePath, QSize(1, 1)).isNull()) return QString();
    const QString path = folderPrefix(folder) + m_names.take(source.fileName());
    // A BMP is decoded in full and its pixels written as PNG data; other files are handed to the
    // writer to copy.
    if (source.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
        const QByteArray bytes = pngBytes(PLImage::decodedFile(sourcePath));
        if (bytes.isEmpty() || !write(path, bytes)) return QString();
    } else if (!m_writer || !m_writer->copyFile(path, sourcePath)) {
        return QString();
    }
    m_resources.insert(sourcePath, path);
    return IXHTMLHelper::localAddress(path);
}

bool IXHTMLExport::nameBranches(const std::function<bool(double done)>& goOn)
{
    const QList<IXBranchNode*>& branches = m_navigation->branches();
    for (qsizetype i = 0; i < branches.size(); ++i) {
        // Reports at the end of each batch of ReportEvery branches, so a small map is named
        // without a report and the first branch does not trigger one.
        if (goOn && i % IXHTMLNavigation::ReportEvery == IXHTMLNavigation::ReportEvery - 1
            && !goOn(double(i) / double(branches.size())))
            return false;
        IXBranchNode* branch = branches[i];
        // The first branch gets the site's start page and has to be the root; the others are named
        // after their titles, cleaned of characters a file name cannot have.
        const QString name = i == 0 ? m_names.take(QStringLiteral("index.htm"))
                                    : m_names.take(IXHTMLHelper::stringByReplacingInvalidCharacters(branch->title())
                                                   + QStringLiteral(".htm"));
        // A repeated id replaces the name stored before, so the number of names is the number of
        // ids and not of branches.
        m_pageNames.insert(branch->uniqueId(), name);
        // A preview has the root's page only.
        if (m_preview) break;
    }
    return true;
}

bool IXHTMLExport::exportToHTML(const std::shared_ptr<IXLayoutNode>& shownLayout,
                                const std::shared_ptr<IXBranchNode>& root, IXHTMLSiteWriter& writer, bool preview,
                                const UTProgress& progress, PLError* error)
{
    // Has to come first: it empties the tables that the steps below fill.
    reset();
    m_shownLayout = shownLayout;
    m_writer = &writer;
    m_preview = preview;
    m_rootNode = root;
    // The writer belongs to the caller and is borrowed for this call. Each return goes through
    // here so that no pointer to it, nor the shown layout or the last page, is kept afterwards.
    const auto finish = [this](bool result) {
        m_writer = nullptr;
        m_shownLayout.reset();
        m_currentMainPage.reset();
        return result;
    };
    if (!m_pageGenerator || !m_templateOptions) {
        if (error) *error = PLError(kErrorDomain, 2, {{PLError::FailureReasonKey, QStringLiteral("no page template")}});
        return finish(false);
    }
    // The indexes, the names and the site map of a large map take a while: reports between,
    // each step moving the bar on, so that it is not left empty until the pages.
    const auto goOn = [&progress, error](double fraction) {
        if (UTProgressReport::report(progress, QString(), fraction)) return true;
        if (error) *error = UTProgressReport::cancelledError();
        return false;
    };
    // Within a step the bar moves through its share, from the end of the step before.
    const auto within = [&goOn](double from, double to) {
        return [&goOn, from, to](double done) { return goOn(from + (to - from) * done); };
    };
    // The order matters: naming walks the branches found here, and the pages need both the names
    // and the index of floating objects.
    if (!m_navigation->build(root.get(), preview, within(0, IndexesDone))) return finish(false);
    m_floatingIndex = documentNode() ? IXEHTPlacement::floatingIndex(*documentNode()) : IXEHTPlacement::FloatingIndex();
    if (!goOn(IndexesDone)) return finish(false);
    if (!nameBranches(within(IndexesDone, NamesDone)) || !goOn(NamesDone)) return finish(false);

    // The support files' results are not looked at one by one; writeFailed below asks the writer
    // about both.
    writer.copyFile(QStringLiteral("obj_embed_functions.js"),
                    PLResources::pathFor(QStringLiteral("obj_embed_functions.js"), QStringLiteral("Html")));
    writer.copyFile(QStringLiteral("ixfiles/blank.png"), PLResources::pathFor(QStringLiteral("blank.png"), QStringLiteral("Html/img")));
    if (writeFailed(error)) return finish(false);

    // Counted before the site map gets its name, so that it is the number of branch pages and the
    // progress below ends at 1.
    const qsizetype pageCount = m_pageNames.size();
    const bool siteMap = !m_preview && m_includeMapOptionEnabled && m_navigation->root()
        && m_templateOptions->valueForKey(IXHTMLTemplateOption::IncludeSiteMapButton).toBool();
    if (siteMap) {
        // The site map gets an id and a name like a branch, so links to it resolve through
        // pageAddress. Both must be there before any page is rendered.
        m_siteMapId = IXDocumentNode::newUniqueId();
        m_pageNames.insert(m_siteMapId, m_names.take(QStringLiteral("sitemap.htm")));
        bool stopped = false;
        const auto drawing = within(NamesDone, SiteMapDone);
        // Drawn before the page that frames it, because drawing sets the picture's size which the
        // framing page passes on.
        const QString page = getHtmlSiteMapPageAsString(drawing, &stopped);
        if (stopped) {
            if (error) *error = UTProgressReport::cancelledError();
            return finish(false);
        }
        write(QStringLiteral("_sitemap.htm"), page.toUtf8());
        if (writeFailed(error) || !goOn(SiteMapDone)) return finish(false);
        // The framing page is rendered for the root branch, with the flag that switches its titles
        // to those of the site map.
        write(m_pageNames.value(m_siteMapId), getHtmlPageAsStringForNode(root.get(), true).toUtf8());
        if (writeFailed(error) || !goOn(SiteMapPagesFrom)) return finish(false);
    }
    const QString label = localized("HTML_EXPORT_PROGRESS");
    const double pagesFrom = siteMap ? SiteMapPagesFrom : NamesDone;
    qsizetype done = 0;
    // Depth first, as named: neighbouring pages list the same titles, whose measures are kept
    // for a while, and the site is written in the same order every time.
    for (IXBranchNode* branch : m_navigation->branches()) {
        // One page per id (a file may repeat one): the last branch indexed under it.
        const QString id = branch->uniqueId();
        const auto name = m_pageNames.constFind(id);
        // Skips branches without a name, which in a preview are those other than the root, and
        // those whose id belongs to another branch.
        if (name == m_pageNames.cend() || m_navigation->branchForId(id) != branch) continue;
        write(*name, getHtmlPageAsStringForNode(branch, false).toUtf8());
        if (writeFailed(error)) return finish(false);
        ++done;
        // With a site map the pages start at 0.3, so 50 of 100 pages stand at 0.3 + 0.7 * 0.5 =
        // 0.65; without one they start at 0.05.
        if (!UTProgressReport::report(progress, label,
                                      pagesFrom + (1 - pagesFrom) * double(done) / double(pageCount))) {
            if (error) *error = UTProgressReport::cancelledError();
            return finish(false);
        }
    }
    // The last pages are still being written: reports go on meanwhile.
    bool stopped = false;
    const bool written = writer.finish([&progress, &label, &stopped] {
        stopped = !UTProgressReport::report(progress, label, 1);
        return !stopped;
    });
    // Tells a stop by the user from a failed write: a stop gives the cancelled error, while a
    // failure falls through to writeFailed, which fills in the writer's reason.
    if (!written && stopped) {
        if (error) *error = UTProgressReport::cancelledError();
        return finish(false);
    }
    return finish(!writeFailed(error));
}

// Gives the template's bars the title and links of one page. Home and site map come first, then
// the links to branches, and each bar is placed after its links are in, as its layout depends on
// them. The items added here stay until getHtmlPageAsStringForNode clears them.
void IXHTMLExport::fillBars(IXBranchNode& branch, bool siteMap)
{
    const auto top = m_pageGenerator->topBar();
    const auto left = m_pageGenerator->leftBar();
    IXBranchNode* root = m_navigation->root();
    const QString rootId = root ? root->uniqueId() : QString();
    // Roles: a text first is the title; the item after it is the bar's group or list.
    const auto roles = [](const std::shared_ptr<IXBarDef>& bar, std::shared_ptr<IXTextDef>* title) {
        std::shared_ptr<IXPageItemDef> second;
        if (!bar || bar->childCount() == 0) return second;
        *title = std::dynamic_pointer_cast<IXTextDef>(bar->childItemAtIndex(0));
        return bar->childItemAtIndex(*title ? 1 : 0);
    };
    std::shared_ptr<IXTextDef> topTitle;
    std::shared_ptr<IXTextDef> leftTitle;
    const auto topGroup = std::dynamic_pointer_cast<IXPageItemGroupDef>(roles(top, &topTitle));
    const auto leftItem = roles(left, &leftTitle);
    const auto leftGroup = std::dynamic_pointer_cast<IXPageItemGroupDef>(leftItem);
    const auto tree = std::dynamic_pointer_cast<IXTreeListDef>(leftItem);
    const auto levels = std::dynamic_pointer_cast<IXLevelListDef>(leftItem);
    // Titles that the template fixes are left alone.
    for (const auto& title : {topTitle, leftTitle})
        if (title && !title->textIsFixed()) title->setText(siteMap ? localized("HTML_SITEMAP") : branch.title(), false);

    // Collects the home and site map entries meant for a list in the left bar; groups get theirs
    // directly. fillLists merges them with the branches.
    auto strings = std::make_shared<IXStringTree>();
    const bool options = m_templateOptions != nullptr;
    if (options && m_templateOptions->valueForKey(IXHTMLTemplateOption::IncludeHomeButton).toBool()) {
        const QString text = localized("HTML_HOME");
        // Both bars may carry the home link. A tree in the left bar gets none.
        if (top && top->barCanHaveHomeLink() && topGroup) topGroup->createNewChildItem(rootId, text);
        if (left && left->barCanHaveHomeLink()) {
            if (leftGroup)
                leftGroup->createNewChildItem(rootId, text);
            else if (levels)
                strings->addChildStr(text, rootId);
        }
    }
    // The link needs a site map page to lead to. A preview shows it without one, as its links only
    // give a message.
    const bool siteMapPage = m_pageNames.contains(m_siteMapId) || m_preview;
    if (options && m_includeMapOptionEnabled && siteMapPage
        && m_templateOptions->valueForKey(IXHTMLTemplateOption::IncludeSiteMapButton).toBool()) {
        const QString text = localized("HTML_SITEMAP");
        // Unlike the home link this one goes into one bar: the left bar gets it only when the top
        // bar cannot take it.
        if (top && top->barCanHaveSiteMapLink() && topGroup)
            topGroup->createNewChildItem(m_siteMapId, text);
        else if (left && left->barCanHaveSiteMapLink()) {
            if (leftGroup)
                leftGroup->createNewChildItem(m_siteMapId, text);
            else if (levels || tree)
                strings->addChildStr(text, m_siteMapId);
        }
    }
    const auto addLinks = [](const std::shared_ptr<IXPageItemGroupDef>& group, const QList<IXHTMLNavigation::Entry>& entries) {
        for (const auto& entry : entries) group->createNewChildItem(entry.linkId, entry.title);
    };
    const IXHTMLNavigation& navigation = *m_navigation;
    // The branch's own sub-branches, or its parent's when it has none.
    const auto nearLinks = [&navigation, &branch, root]() {
        // The root has no parent to fall back on, so it keeps its own list even when that is
        // empty.
        if (!navigation.subbranches(&branch).isEmpty() || &branch == root)
            return navigation.subbranchEntries(&branch, &branch);
        return navigation.subbranchEntries(branch.parentBranch(), &branch);
    };
    const auto fillLists = [&]() {
        if (tree) {
            // The root's tree comes first; the other entries are kept after it.
            auto listed = navigation.treeStrings(&branch);
            for (const auto& entry : strings->children()) listed->addChild(entry);
            tree->setTreeStrings(listed);
            tree->autoPositionChildItems();
        } else if (levels) {
            // In a level list the collected entries come before the branches, the reverse of the
            // tree. A branch without a level tree leaves just those entries.
            if (auto levelTree = navigation.levelListStrings(&branch))
                for (const auto& entry : levelTree->children()) strings->addChild(entry);
            levels->updateChildItemDefinitions();
            levels->setTreeStrings(*strings);
            levels->autoPositionChildItems();
        }
    };
    // A bar that stands alone takes the links near the branch. With two bars the top one keeps the
    // root's sub-branches on every page and the left one follows the branch.
    if (top && !left) {
        if (topGroup && top->barCanHaveRegularLinks()) addLinks(topGroup, nearLinks());
        top->autoPositionChildItems();
    } else if (top && left) {
        if (topGroup && top->barCanHaveRegularLinks() && root) addLinks(topGroup, navigation.subbranchEntries(root, &branch));
        top->autoPositionChildItems();
        if (leftGroup) {
            // Left out on the root's page, where the near links are the root's sub-branches and
            // would repeat the top bar.
            if (left->barCanHaveRegularLinks() && &branch != root) addLinks(leftGroup, nearLinks());
            left->autoPositionChildItems();
        } else {
            fillLists();
        }
    } else if (left) {
        if (leftGroup) {
            if (left->barCanHaveRegularLinks()) addLinks(leftGroup, nearLinks());
            left->autoPositionChildItems();
        } else {
            fillLists();
        }
    }
}

// Makes the page that holds the map's picture with its clickable areas. When goOn refuses, stopped
// is set and the text is empty; a picture that merely fails gives a page without one.
QString IXHTMLExport::getHtmlSiteMapPageAsString(const std::function<bool(double done)>& goOn, bool* stopped)
{
    const IXHTMLSiteMap::Picture picture = IXHTMLSiteMap::draw(
        *this, goOn ? [&goOn](double done) { return goOn(SiteMapDrawn * done); } : IXHTMLSiteMap::GoOn());
    bool encodingStopped = false;
    // goOn is not asked again once drawing was stopped.
    const bool goingOn = !picture.stopped && (!goOn || goOn(SiteMapDrawn));
    // Encoding gives no measure of its progress, so the bar stands at the same fraction while the
    // question is repeated.
    const auto encoding = goOn ? [&goOn] { return goOn(SiteMapDrawn); } : std::function<bool()>();
    const QByteArray bytes = goingOn ? pngBytesAsking(picture.image, encoding, &encodingStopped) : QByteArray();
    const auto stop = [stopped] {
        if (stopped) *stopped = true;
        return QString();
    };
    if (!goingOn || encodingStopped) return stop();
    // Kept for the page that frames this one, which is rendered later.
    m_siteMapImageWidth = picture.image.width();
    m_siteMapImageHeight = picture.image.height();
    const QString address = addEncodedImage(bytes, QStringLiteral("sitemap.jpg"), QString(), FilesFolder);
    // A large picture is written before the page, as large, joins it in the writer's queue:
    // reports go on while it is.
    bool goingOnWhileStored = true;
    // Used here to empty the queue in the middle of the export, not to end it. Its result is not
    // needed: a refusal is held in goingOnWhileStored, and a write error shows when exportToHTML
    // asks writeFailed.
    if (goOn && m_writer) m_writer->finish([&] { return goingOnWhileStored = goOn(SiteMapStored); });
    if (!goingOnWhileStored || (goOn && !goOn(SiteMapStored))) return stop();
    QString html = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n"
                                  "<head><title></title>\n"
                                  "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n</head>\n"
                                  "<body style=\"PADDING:0px; MARGIN:0px\">\n");
    // A picture that could not be made writes no picture (never an empty source).
    if (!address.isEmpty())
        html += QStringLiteral("<img usemap=\"#my_map\" alt=\"\" border=0 src=\"") + IXHTMLHelper::escaped(address)
            + QStringLiteral("\">\n<map name=\"my_map\">") + picture.areas + QStringLiteral("</map>\n");
    return html + QStringLiteral("</body>\n</HTML>\n");
}

QString IXHTMLExport::getHtmlPageAsStringForNode(IXBranchNode* branch, bool thisPageIsTheSiteMap)
{
    // A missing branch or a template without a page that can render gives an empty text, not an
    // error.
    if (!branch || !m_pageGenerator || !m_pageGenerator->page()) return QString();
    const auto page = std::dynamic_pointer_cast<IXHTMLPage>(m_pageGenerator->page());
    if (!page) return QString();
    if (const auto content = m_pageGenerator->contentArea()) {
        // The content area's own list is changed in place, so the steps of the page before have to
        // go first.
        auto& trail = content->getWhereAmILocatorLinks();
        trail.clear();
        for (const auto& step : m_navigation->trail(branch))
            trail.append(IXWhereAmILocatorLink::linkWithLinkText(step.title, step.linkId));
        if (auto rendered = std::dynamic_pointer_cast<IXHTMLContentArea>(content))
            rendered->setBranchNode(std::static_pointer_cast<IXBranchNode>(branch->shared_from_this()));
    }
    // The bars are filled before the page is placed, because their heights follow from the links
    // in them.
    fillBars(*branch, thisPageIsTheSiteMap);
    // Each page starts with a new container, so nothing recorded for the page before carries over.
    m_currentMainPage = std::make_shared<IXHTMLExportPageContainer>();
    m_currentMainPage->setPageId(branch->uniqueId());
    page->autoPositionChildItems();
    page->setSiteMap(thisPageIsTheSiteMap);
    page->setSiteMapImageWidth(m_siteMapImageWidth, m_siteMapImageHeight);
    page->setPageTitle(thisPageIsTheSiteMap ? localized("SITEMAP") : branch->title());
    const QString html = page->getHTMLAsString(*this);
    // Must follow the rendering: the next page uses the same template, and its links would
    // otherwise be added to these.
    page->clearGeneratedItems();
    // Releases the branch, so that the template does not keep it alive after the export.
    if (auto rendered = std::dynamic_pointer_cast<IXHTMLContentArea>(m_pageGenerator->contentArea()))
        rendered->setBranchNode(nullptr);
    return html;
}
