#include "ExportPanels/IXHTMLPreviewModule.h"

#include "ExportPanels/IXHTMLPreviewNotice.h"
#include "ExportPanels/IXHTMLPreviewStarting.h"
#include "ExportPanels/IXWebEngineStart.h"
#include "Platform/Core/PLExitGuard.h"
#include "Platform/Core/PLLog.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <utility>
#include <vector>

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

namespace {

// Starts the engine once for the session: the first views wait while the probe runs, and each
// view asked for later gets the answer at once.
struct EngineStart : std::enable_shared_from_this<EngineStart> {
    QStringList folders;
    QStringList probeCommand;
    bool answered = false;
    IXHTMLPreviewModule::MakeView make = nullptr;
    bool engineMadeAView = false;
    std::unique_ptr<IXWebEngineStart> probe;
    std::vector<IXHTMLPreviewStarting*> waiting;

    std::unique_ptr<IXHTMLPreviewView> viewFor(QWidget* parent)
    {
        if (!make)
            return std::make_unique<IXHTMLPreviewNotice>(
                parent,
                PLLocalizedStrings::string(QStringLiteral("The web engine could not start, so the preview cannot be "
                                                          "shown here.")));
        std::unique_ptr<IXHTMLPreviewView> view(make(parent));
        // The engine's libraries and its first view leave exit handlers of their own (statics
        // that the engine's threads go on using); an exit from inside the program skips them.
        if (!engineMadeAView) PLExitGuard::rearm();
        engineMadeAView = true;
        return view;
    }

    void answer(bool started, QString failure)
    {
        if (started) make = IXHTMLPreviewModule::load(folders, &failure);
        if (!make) PLLog::write(QStringLiteral("The web engine cannot show previews: %1").arg(failure));
        answered = true;
        for (IXHTMLPreviewStarting* view : std::exchange(waiting, {})) view->setView(viewFor(view->holder()));
    }

    std::unique_ptr<IXHTMLPreviewView> view(QWidget* parent)
    {
        if (answered) return viewFor(parent);
        if (probeCommand.isEmpty()) {
            answer(true, {});
            return viewFor(parent);
        }
        auto view
            = std::make_unique<IXHTMLPreviewStarting>(parent, [weak = weak_from_this()](IXHTMLPreviewStarting* gone) {
                  if (const auto start = weak.lock()) start->forget(gone);
              });
        waiting.push_back(view.get());
        if (!probe) {
            IXWebEngineStart::prepareEnvironment(geteuid() == 0);
            probe = std::make_unique<IXWebEngineStart>(
                probeCommand, [this](bool started, const QString& failure) { answer(started, failure); });
        }
        return view;
    }

    // A view that goes waits no more; a probe nobody waits for is ended (the next preview
    // starts it again).
    void forget(IXHTMLPreviewStarting* view)
    {
        std::erase(waiting, view);
        if (waiting.empty() && !answered) probe.reset();
    }
};

}  // namespace

void IXHTMLPreviewModule::install(const QStringList& folders, const QStringList& probeCommand)
{
    auto start = std::make_shared<EngineStart>();
    start->folders = folders;
    start->probeCommand = probeCommand;
    IXHTMLPreviewView::installFactory([start](QWidget* parent) { return start->view(parent); });
}
