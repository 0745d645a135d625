/*
 * Works out the catalog's places from the desktop's standard locations, the environment and the
 * program's resource folder. It only composes paths: the catalog folders are neither created nor
 * checked for existence, so users of the result must cope with missing ones.
 */
#include "MediaCatalog/IXMCFolders.h"

#include "Platform/System/PLResources.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

IXMCFolders IXMCFolders::standard()
{
    IXMCFolders folders;
    // The editor's application data and cache folders, also when a tool (the map renderer)
    // runs under another name.
    const QString editor = QStringLiteral("/Ideaflux/Ideaflux");
    folders.user
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + editor + QStringLiteral("/mmc");
    const QString resources = PLResources::directory();
    const QString canonicalResources = QFileInfo(resources).canonicalFilePath();
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An unset and an empty variable both lead to these defaults.
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString base = dir + QStringLiteral("/ideaflux");
        // Canonical paths see through symbolic links, so the resource folder is not listed a
        // second time beside the shipped one. A folder that does not exist has an empty canonical
        // path, hence the test for empty, without which missing folders would match missing
        // resources.
        if (!canonicalResources.isEmpty() && QFileInfo(base).canonicalFilePath() == canonicalResources) continue;
        folders.application += base + QStringLiteral("/mmc");
    }
    folders.shipped = resources.isEmpty() ? QString() : resources + QStringLiteral("/mmc");
    folders.shippedRoot = PLResources::pathFor(QStringLiteral("ixmcroot.plist"));
    folders.fileTypes = PLResources::pathFor(QStringLiteral("RefFileTypes.plist"));
    folders.cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + editor;
    return folders;
}
