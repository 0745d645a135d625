#include "ExportPanels/IXHTMLPreviewModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <utility>

QStringList IXHTMLPreviewModule::defaultFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/../lib/ideaflux"))};
}

IXHTMLPreviewModule::MakeView IXHTMLPreviewModule::load(const QStringList& folders, QString* failure)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(FileName);
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded (the engine keeps threads of its own). Every symbol is resolved now,
        // so that a module wanting what the program does not give fails here, not when called.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto make = reinterpret_cast<MakeView>(library.resolve("ixMakeWebPreviewView"));
        if (failure) *failure = make ? QString() : library.errorString();
        return make;
    }
    if (failure) *failure = QStringLiteral("no %1 in %2").arg(QLatin1String(FileName), folders.join(QStringLiteral(", ")));
    return nullptr;
}

void IXHTMLPreviewModule::install(const QStringList& folders)
{
    IXHTMLPreviewView::installFactory([folders, tried = false, make = MakeView()](QWidget* parent) mutable
                                          -> std::unique_ptr<IXHTMLPreviewView> {
        if (!std::exchange(tried, true)) make = load(folders);
        if (!make) return nullptr;
        return std::unique_ptr<IXHTMLPreviewView>(make(parent));
    });
}
