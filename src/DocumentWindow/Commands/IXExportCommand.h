#pragma once

#include <functional>

class IXWindowController;

// File > Export... (Ctrl+E) and Quick Export...: the window's entries of the export panel,
// which lives in a library above this one and is installed by main. Without an installed
// panel, or when the window's view offers no export type, both commands are disabled.
class IXExportCommand {
public:
    // Opens the panel on the window: the option sheet, or the save panel at once (quick).
    using Panel = std::function<void(IXWindowController& controller, bool quick)>;
    // Whether the window's view offers at least one type.
    using Offers = std::function<bool(IXWindowController& controller)>;
    // Empty functions take the commands away again.
    static void installPanel(Panel panel, Offers offers);
    static bool isAvailable(IXWindowController& controller);

    // Registers both commands in a window controller's context.
    static void registerIn(IXWindowController* controller);
};
