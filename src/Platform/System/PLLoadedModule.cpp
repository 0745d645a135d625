#include "Platform/System/PLLoadedModule.h"

#include "Platform/Core/PLExitGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QStringList PLLoadedModule::defaultFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << program << QDir::cleanPath(program + QStringLiteral("/../lib/ideaflux"));
    }
#ifdef IX_BUILD_MODULES_DIR
    folders << QStringLiteral(IX_BUILD_MODULES_DIR);
#endif
    return folders;
}

void* PLLoadedModule::entry(const QString& fileName, const char* entryName, const QStringList& folders,
                            QString* failure)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: what the module made may live as long as the program. A module
        // wanting what the process lacks fails here, not when first called.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        void* const address = reinterpret_cast<void*>(library.resolve(entryName));
        // The module's libraries registered exit handlers as they loaded.
        PLExitGuard::rearm();
        if (failure) *failure = address ? QString() : library.errorString();
        return address;
    }
    if (failure) *failure = QStringLiteral("no %1 in %2").arg(fileName, folders.join(QStringLiteral(", ")));
    return nullptr;
}
