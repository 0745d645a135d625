#include "ExportPanels/IXHTMLPreviewModule.h"

#include "ExportPanels/IXHTMLPreviewNotice.h"
#include "ExportPanels/IXWebEngineStart.h"
#include "Platform/Core/PLLog.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <utility>

#include <unistd.h>

QStringList IXHTMLPreviewModule::defaultFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/../lib/ideaflux"))};
}

IXHTMLPreviewModule::MakeView IXHTMLPreviewModule::load(const QStringList& folders, QString* failure)
{
    return reinterpret_cast<MakeView>(resolve(folders, "ixMakeWebPreviewView", failure));
}

void* IXHTMLPreviewModule::resolve(const QStringList& folders, const char* symbol, QString* failure)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(FileName);
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded (the engine keeps threads of its own). Every symbol is resolved now,
        // so that a module wanting what the program does not give fails here, not when called.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        void* function = reinterpret_cast<void*>(library.resolve(symbol));
        if (failure) *failure = function ? QString() : library.errorString();
        return function;
    }
    if (failure) *failure = QStringLiteral("no %1 in %2").arg(QLatin1String(FileName), folders.join(QStringLiteral(", ")));
    return nullptr;
}

void IXHTMLPreviewModule::install(const QStringList& folders, const QStringList& probeCommand)
{
    IXHTMLPreviewView::installFactory([folders, probeCommand, tried = false, make = MakeView()](
                                          QWidget* parent) mutable -> std::unique_ptr<IXHTMLPreviewView> {
        if (!std::exchange(tried, true)) {
            IXWebEngineStart::prepareEnvironment(geteuid() == 0);
            QString failure;
            if (probeCommand.isEmpty() || IXWebEngineStart::probe(probeCommand, &failure))
                make = load(folders, &failure);
            if (!make) PLLog::write(QStringLiteral("The web engine cannot show previews: %1").arg(failure));
        }
        if (!make)
            return std::make_unique<IXHTMLPreviewNotice>(
                parent,
                PLLocalizedStrings::string(QStringLiteral("The web engine could not start, so the preview cannot be "
                                                          "shown here.")));
        return std::unique_ptr<IXHTMLPreviewView>(make(parent));
    });
}
