#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"

#include <QString>

#include <functional>

class IXDocumentNode;
class IXLayoutContext;
class IXWindowController;
class QObject;

// File > Pack and Go...: asks for the archive in a save panel, runs the installed exporter
// (the Windows project library's, installed by main) inside an application-modal progress
// panel whose Cancel stops it, and shows a failure as one alert "Failed to create Pack & Go
// file" with the exporter's reason. Without an installed exporter the command is disabled.
class IXPackAndGoCommand {
public:
    using Exporter = std::function<bool(IXDocumentNode& document, const QString& targetPath, IXLayoutContext* context,
                                        const UTProgress& progress, PLError* error)>;
    // An empty exporter takes the command away again.
    static void installExporter(Exporter exporter);
    static bool isAvailable();

    // Registers the command in a window controller's context.
    static void registerIn(IXWindowController* controller);
    static void run(IXWindowController& controller);
};
