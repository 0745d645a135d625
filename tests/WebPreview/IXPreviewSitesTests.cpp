// What the preview may load: the files of the site it shows and the pages a page makes of
// itself; the network, other schemes and files outside the site (also through a link or "..")
// are refused, and a site let go of is refused again.
#include "WebPreview/IXPreviewSites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs one table of addresses twice, before and after a site is held, then releases the site step
// by step. The folders, files and links are real because the answers depend on where a path leads
// on disk, not only on how it is spelled.
TEST(IXPreviewSites, AllowsOnlyTheFilesOfTheSitesHeldAndPagesOfTheirOwn)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Made canonical so that the paths built from it can be compared with what hold() returns,
    // even when the temporary folder is itself reached through a link.
    const QString root = QDir(scratch.path()).canonicalPath();
    const QString site = root + QStringLiteral("/site");
    // "site-other" begins with the same characters as "site", so a bare prefix comparison of paths
    // would wrongly take its files for the site's.
    for (const QString& folder :
         {site + QStringLiteral("/pages"), root + QStringLiteral("/outside"), root + QStringLiteral("/site-other")})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path :
         {site + QStringLiteral("/index.htm"), site + QStringLiteral("/pages/p 1.htm"),
          root + QStringLiteral("/outside/secret.txt"), root + QStringLiteral("/site-other/index.htm")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Two links lead out of the site, one by folder and one by file, and must be refused although
    // their own paths lie inside it. The third leads to the site from outside and must be
    // accepted.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), site + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside/secret.txt"), site + QStringLiteral("/secret.txt")));
    ASSERT_TRUE(QFile::link(site, root + QStringLiteral("/site-link")));

    IXPreviewSites sites;
    const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };
    const struct {
        QUrl url;
        // The answer while the site is held. Before that, the first loop expects true only for
        // allowed addresses that are not local files, which leaves the data, blob and about rows.
        // A file must also exist: missing.htm lies within the site and is still refused.
        bool allowed;
    } cases[] = {
        {file(site + QStringLiteral("/index.htm")), true},
        {file(site + QStringLiteral("/pages/p 1.htm")), true},
        {QUrl(QStringLiteral("file://") + site + QStringLiteral("/pages/../index.htm")), true},
        {file(root + QStringLiteral("/site-link/index.htm")), true},  // the site through a link
        {QUrl(QStringLiteral("data:text/html,<p>made</p>")), true},
        {QUrl(QStringLiteral("blob:file:///0c4d2e7a-2b4f-4c55-9d3a-6f1b1c2d3e4f")), true},
        {QUrl(QStringLiteral("about:blank")), true},
        {file(site + QStringLiteral("/escape/secret.txt")), false},
        {file(site + QStringLiteral("/secret.txt")), false},
        {QUrl(QStringLiteral("file://") + site + QStringLiteral("/../outside/secret.txt")), false},
        {file(root + QStringLiteral("/outside/secret.txt")), false},
        {file(root + QStringLiteral("/site-other/index.htm")), false},  // a name that begins alike
        {file(site + QStringLiteral("/missing.htm")), false},
        {file(QStringLiteral("/etc/passwd")), false},
        {QUrl(QStringLiteral("file://server") + site + QStringLiteral("/index.htm")), false},
        {QUrl(QStringLiteral("http://127.0.0.1:8000/")), false},
        {QUrl(QStringLiteral("https://example.org/page")), false},
        {QUrl(QStringLiteral("ftp://example.org/file")), false},
        {QUrl(QStringLiteral("ws://127.0.0.1:8000/socket")), false},
        {QUrl(QStringLiteral("wss://example.org/socket")), false},
        {QUrl(QStringLiteral("mailto:someone@example.org")), false},
        {QUrl(QStringLiteral("qrc:/index.htm")), false},
        {QUrl(QStringLiteral("view-source:file://") + site + QStringLiteral("/index.htm")), false},
        {QUrl(QStringLiteral("chrome://settings")), false},
        {QUrl(QStringLiteral("index.htm")), false},  // no scheme
    };
    // No file before a site is held.
    for (const auto& c : cases)
        EXPECT_EQ(sites.allows(c.url), c.allowed && !c.url.isLocalFile()) << qPrintable(c.url.toString());

    // Holding through the link gives back the canonical folder, so the link and the real path
    // count as the same site.
    const QString held = sites.hold(root + QStringLiteral("/site-link"));
    EXPECT_EQ(held, site);
    EXPECT_EQ(sites.hold(site), site);  // a second view of the same site
    for (const auto& c : cases) EXPECT_EQ(sites.allows(c.url), c.allowed) << qPrintable(c.url.toString());

    // Holds are counted: two were taken, so the first release leaves the site open and only the
    // second closes it. The string hold() returned is what release() is given, not the link's
    // path.
    sites.release(held);
    EXPECT_TRUE(sites.allows(file(site + QStringLiteral("/index.htm")))) << "still held by the second view";
    sites.release(held);
    EXPECT_FALSE(sites.allows(file(site + QStringLiteral("/index.htm"))));
    // A folder that does not exist cannot be held, and the empty result tells the caller so.
    EXPECT_TRUE(sites.hold(root + QStringLiteral("/missing")).isEmpty());
}
