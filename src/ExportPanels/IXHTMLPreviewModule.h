#pragma once

#include "ExportPanels/IXHTMLPreviewView.h"

#include <QString>
#include <QStringList>

class QWidget;

// The web engine's preview view from the module built beside the program
// ("ideaflux-webpreview.so", installed in <prefix>/lib/ideaflux): loaded when the first preview
// is made, so that no start loads and relocates the engine's libraries (some 20 MB of them).
// Before the engine starts in this process a probe process checks that it can
// (IXWebEngineStart); when it cannot, or the module cannot be loaded, the pane shows a notice
// in the preview's place and the reason goes to the log.
// The module takes from the program only the symbols cmake/WebPreviewModule.cmake exports.
// Main thread only.
class IXHTMLPreviewModule {
public:
    using MakeView = IXHTMLPreviewView* (*)(QWidget* parent);

    static constexpr const char* FileName = "ideaflux-webpreview.so";

    // Installs the factory over the module in the first of the folders that has it, loaded
    // once, when the factory is first used, after the probe command (none: no probe) showed
    // that the engine starts.
    static void install(const QStringList& folders = defaultFolders(), const QStringList& probeCommand = {});
    // Beside the program, then <prefix>/lib/ideaflux.
    static QStringList defaultFolders();
    // The module's maker of views from the first of the folders that has the module, which
    // stays loaded; null with the reason when there is none or it cannot be loaded.
    static MakeView load(const QStringList& folders, QString* failure = nullptr);
    // The module's function of that name, as load() finds it.
    static void* resolve(const QStringList& folders, const char* symbol, QString* failure = nullptr);
};
