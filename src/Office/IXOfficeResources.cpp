/*
 * Resolves shipped file names to paths, trying the installed resources first and, in builds that
 * define IX_BUILD_OFFICE_DIR, that folder second.
 */
#include "Office/IXOfficeResources.h"

#include "Platform/System/PLResources.h"

#include <QFileInfo>

namespace {
const QString Subfolder = QStringLiteral("Office");
}  // namespace

QString IXOfficeResources::folder()
{
    const QString base = PLResources::directory();
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + Subfolder;
}

QString IXOfficeResources::pathFor(const QString& fileName)
{
    if (const QString shipped = PLResources::pathFor(fileName, Subfolder); !shipped.isEmpty()) return shipped;
#ifdef IX_BUILD_OFFICE_DIR
    // Only a plain name is joined to the build folder: "a/b" or ".." would lead to some other
    // folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..")) return QString();
    const QString built = QStringLiteral(IX_BUILD_OFFICE_DIR "/") + fileName;
    if (QFileInfo(built).isFile()) return built;
#endif
    return QString();
}
