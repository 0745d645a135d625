/*
 * Keeps one pair of export functions for the whole process and opens the panel from two window
 * commands that differ only in the quick flag. Availability is tested against that pair when an
 * item is validated and again when the command runs, so installing or clearing the functions takes
 * effect without registering again.
 */
#include "DocumentWindow/Commands/IXExportCommand.h"

#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "Platform/Core/PLExceptionBoundary.h"

namespace {

struct Installed {
    IXExportCommand::Panel panel;
    IXExportCommand::Offers offers;
};

// Built on first use, so a caller does not depend on the order of static initialisation.
Installed& installed()
{
    static Installed panel;
    return panel;
}

}  // namespace

void IXExportCommand::installPanel(Panel panel, Offers offers)
{
    installed() = {std::move(panel), std::move(offers)};
}

bool IXExportCommand::isAvailable(IXWindowController& controller)
{
    const Installed& panel = installed();
    return panel.panel && panel.offers && controller.documentNode() && panel.offers(controller);
}

void IXExportCommand::registerIn(IXWindowController* controller)
{
    const auto open = [controller](bool quick) {
        try {
            if (!isAvailable(*controller)) return;
            installed().panel(*controller, quick);
        } catch (...) {
            PLExceptionBoundary::caught();
        }
    };
    const auto rule = [controller](QAction*) { return isAvailable(*controller); };
    IXCommandRegistry::add(controller, IXCommands::Export, [open](QObject*) { open(false); }, rule);
    IXCommandRegistry::add(controller, IXCommands::QuickExport, [open](QObject*) { open(true); }, rule);
}
