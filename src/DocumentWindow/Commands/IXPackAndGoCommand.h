#pragma once

class IXWindowController;

// File > Pack and Go...: asks for the archive in a save panel, runs the "Pack and Go" export of
// IXExporters (the Windows project library's, installed by main) inside an application-modal
// progress panel whose Cancel stops it, and shows a failure as one alert "Failed to create
// Pack & Go file" with the exporter's reason. Without that export the command is disabled.
class IXPackAndGoCommand {
public:
    static bool isAvailable();

    // Registers the command in a window controller's context.
    static void registerIn(IXWindowController* controller);
    static void run(IXWindowController& controller);
};
