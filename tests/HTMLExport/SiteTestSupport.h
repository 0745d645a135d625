/*
 * Exports a map full of awkward titles and content to a folder of HTML pages and inspects what
 * lands on disk. The map from makeMap goes with a LoadedTemplate into exportSite, and the folder
 * it returns feeds pages and unresolved, which reads each page through addresses. The functions
 * share no state except the files, so the export has to finish before a check runs. The page
 * checks start xmllint and tidy as separate programs, which must be installed where the tests run.
 */
#pragma once

// A map for site exports and the checks every exported site must pass: local addresses that
// resolve inside the folder (read with xmllint's HTML parser) and pages tidy accepts.

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "TemplateFixtures.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"
#include "TestSupport/TestPatience.h"

#include <QBuffer>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace SiteTest {

// A null parent leaves the branch unattached, as makeMap needs for the root, which it gives to the
// document instead.
inline std::shared_ptr<IXBranchNode> branch(const QString& title, const std::shared_ptr<IXBranchNode>& parent)
{
    auto made = std::make_shared<IXBranchNode>();
    made->setTitle(title);
    if (parent) parent->insertBranch(made, -1);
    return made;
}

inline QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without the fill the PNG could differ from run
    // to run.
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Map {
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    std::shared_ptr<IXBranchNode> root;
    std::shared_ptr<IXBranchNode> deep;
    std::shared_ptr<IXBranchNode> excluded;
};

// Titles the naming and the escaping must survive, an excluded subtree, a note with script
// text and a script link, a picture, and an attached file in a folder.
inline Map makeMap(const QString& filesFolder)
{
    Map map;
    map.root = branch(QStringLiteral("Root <b>&\"x"), nullptr);
    map.document->addRootBranch(map.root);
    // Two siblings share this title, so file names made from titles collide; the first is kept
    // because Middle goes below it.
    auto plan1 = branch(QStringLiteral("Plan"), map.root);
    branch(QStringLiteral("Plan"), map.root);
    // The slash would split a file name and the colon would read as a scheme in a relative
    // address.
    branch(QStringLiteral("one: two/three"), map.root);
    // An unescaped # would end the path of an address there.
    branch(QStringLiteral("C#"), map.root);
    branch(QStringLiteral("_sitemap"), map.root);
    branch(QStringLiteral("sitemap"), map.root);
    // Each of the 200 characters takes two bytes in UTF-8, so the title needs 400 bytes where
    // common file systems allow 255 for a name.
    branch(QString(200, QChar(0x00e9)), map.root);
    branch(QString(10000, QLatin1Char('w')), map.root);
    map.excluded = branch(QStringLiteral("Hidden"), map.root);
    // The flag is set on Hidden alone, so its child stays out of the site just when the export
    // skips the whole subtree.
    map.excluded->setIncludeInExport(false);
    branch(QStringLiteral("Hidden child"), map.excluded);
    map.deep = branch(QStringLiteral("Deep <i>"), branch(QStringLiteral("Middle"), plan1));
    auto note = map.deep->addTextnote();
    note->setText(PLAttributedString(QStringLiteral("<script>alert('note')</script> & \"quoted\"")));
    map.deep->addComment()->setText(PLAttributedString(QStringLiteral("comment <b>not bold</b>")));
    map.deep->addPicture()->addPictureData(png(800, 600), QStringLiteral("wide.png"));
    auto link = std::make_shared<IXReferenceNode>();
    link->setSubtype(IXReferenceNode::SubtypeWeb);
    link->setTitle(QStringLiteral("click <me>"));
    // Without a quote after the bracket this address misses the alert exception in unresolved, so
    // it is reported if it reaches a page.
    link->setTargetRef(QStringLiteral("javascript:alert(document.cookie)"));
    map.deep->addReference(link);
    QDir().mkpath(filesFolder);
    // Needs escaping as read%20me%231.txt in an address, which unresolved decodes before it looks
    // for the file.
    QFile readme(QDir(filesFolder).filePath(QStringLiteral("read me#1.txt")));
    if (readme.open(QIODevice::WriteOnly)) readme.write("attached");
    readme.close();
    auto file = std::make_shared<IXReferenceNode>();
    file->setSubtype(IXReferenceNode::SubtypeFile);
    file->setTitle(QStringLiteral("read me"));
    file->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationFile, readme.fileName()));
    map.deep->addReference(file);
    return map;
}

// The export of the map's root with a fixture template into the folder "site" of the parent;
// the folder, or empty on failure.
inline QString exportSite(const Map& map, const LoadedTemplate& pageTemplate, const QString& parent, bool preview = false,
                          PLError* error = nullptr)
{
    IXStartupServices::install();
    IXHTMLExport htmlExport;
    htmlExport.setPageGenerator(pageTemplate.generator);
    htmlExport.templateOptions()->setValue(true, IXHTMLTemplateOption::IncludeSiteMapButton);
    htmlExport.templateOptions()->setValue(true, IXHTMLTemplateOption::IncludeHomeButton);
    // IX_KEEP_SITES names a folder where the sites are left for a look (a folder per export).
    const QString keep = qEnvironmentVariable("IX_KEEP_SITES");
    // With the variable set, parent goes unused and the name ends in milliseconds, so callers have
    // to use the returned path.
    const QString target = keep.isEmpty() ? QDir(parent).filePath(QStringLiteral("site"))
                                          : QDir(keep).filePath(QStringLiteral("site-%1").arg(QDateTime::currentMSecsSinceEpoch()));
    IXHTMLSiteWriter writer(target);
    // A failed export returns quietly with the reason in error, so a test can expect it, while a
    // failed move below counts as a test failure.
    if (!htmlExport.exportToHTML(nullptr, map.root, writer, preview, {}, error)) return QString();
    QString problem;
    if (!writer.moveTo(target, &problem)) {
        ADD_FAILURE() << problem.toStdString();
        return QString();
    }
    return target;
}

inline QStringList pages(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found.append(it.next());
    // The iterator promises no order, so sorting keeps reports alike between runs.
    found.sort();
    return found;
}

inline QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every href and src of the page, as libxml2's HTML parser reads them.
inline QStringList addresses(const QString& page)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--html"), QStringLiteral("--nowarning"), QStringLiteral("--xpath"),
                   QStringLiteral("//@href | //@src | //@SRC | //@HREF"), page});
    xmllint.waitForFinished(TestPatience::Milliseconds);
    const QString out = QString::fromUtf8(xmllint.readAllStandardOutput());
    QStringList values;
    static const QRegularExpression attribute(QStringLiteral("(?:href|src)=\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    for (auto match = attribute.globalMatch(out); match.hasNext();) {
        QString value = match.next().captured(1);
        value.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"));
        // The ampersand comes last: &amp;lt; has to end as &lt;, and decoding it first would turn
        // that into a bare angle bracket.
        value.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        values.append(value);
    }
    return values;
}

// The local addresses of the site's pages that do not name a file inside the folder.
inline QStringList unresolved(const QString& folder)
{
    QStringList problems;
    // Canonical on both sides, because a temporary folder may be reached through a symbolic link.
    const QString root = QFileInfo(folder).canonicalFilePath();
    for (const QString& page : pages(folder))
        for (const QString& address : addresses(page)) {
            if (address.startsWith(QLatin1String("http:")) || address.startsWith(QLatin1String("https:"))
                || address.startsWith(QLatin1String("mailto:")) || address.startsWith(QLatin1String("javascript:alert('"))
                || address.startsWith(QLatin1Char('#')))
                continue;
            // A local name with a colon has to carry it as %3A, so a bare one marks an unexpected
            // scheme.
            if (address.isEmpty() || address.contains(QLatin1Char(':'))) {
                problems.append(QFileInfo(page).fileName() + QStringLiteral(": \"") + address + QLatin1Char('"'));
                continue;
            }
            const QString decoded = QUrl::fromPercentEncoding(address.toUtf8());
            const QFileInfo target(QFileInfo(page).dir().filePath(decoded));
            const QString canonical = target.canonicalFilePath();
            // The added slash keeps a neighbour such as site-2 from passing as inside site; a
            // missing file has an empty canonical path.
            if (!target.isFile() || !canonical.startsWith(root + QLatin1Char('/')))
                problems.append(QFileInfo(page).fileName() + QStringLiteral(": ") + address);
        }
    return problems;
}

// tidy's exit code for the page: 0 clean, 1 warnings, 2 errors.
inline int tidyExitCode(const QString& page)
{
    QProcess tidy;
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), page});
    tidy.waitForFinished(TestPatience::Milliseconds);
    // 99 lies outside tidy's own codes, so a crash cannot pass for a result.
    return tidy.exitStatus() == QProcess::NormalExit ? tidy.exitCode() : 99;
}

}  // namespace SiteTest
