/*
 * Turns the controller's map into an archive by way of an exporter looked up by name. The same
 * lookup decides whether the menu item is enabled and is made again when the command runs, so a
 * run without exporter or document ends before any panel opens. A run goes from the save panel to
 * a layout context, then to the exporter with a request that holds plain pointers, and last to an
 * alert if writing fails. Between runs only the last folder is kept, in the preferences.
 */
#include "DocumentWindow/Commands/IXPackAndGoCommand.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace {

// The archive's name: the map's name, on one line.
QString suggestedName(IXWindowController& controller)
{
    // Only the last suffix goes: "Plan.v2.map" gives "Plan.v2". A name like ".map" has an empty
    // base, so it is used whole.
    QString name = controller.shellDocument().displayName();
    name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QFileInfo(name).completeBaseName().isEmpty() ? name : QFileInfo(name).completeBaseName();
}

}  // namespace

bool IXPackAndGoCommand::isAvailable()
{
    return IXExporters::named(IXExporters::PackAndGoName) != nullptr;
}

void IXPackAndGoCommand::registerIn(IXWindowController* controller)
{
    IXCommandRegistry::add(
        controller, IXCommands::PackAndGo, [controller](QObject*) { run(*controller); },
        [controller](QAction*) { return isAvailable() && controller->documentNode() != nullptr; });
}

void IXPackAndGoCommand::run(IXWindowController& controller)
try {
    // The shared pointer keeps the document alive through the export, as the request carries only
    // its raw address.
    const std::shared_ptr<IXDocumentNode> document = controller.documentNode();
    const IXExporter* exporter = IXExporters::named(IXExporters::PackAndGoName);
    if (!document || !exporter) return;
    QWidget* window = controller.window();
    IXDialogs::SavePanel panel;
    panel.title = PLLocalizedStrings::string(QStringLiteral("Pack and Go"));
    panel.directory = IXPreferences::value(IXPreferences::LastPackAndGoFolderKey).toString();
    panel.fileName = suggestedName(controller);
    panel.requiredExtension = exporter->extension();
    const std::optional<QString> target = IXDialogs::shared().runSavePanel(panel, window);
    if (!target) return;
    // Stored before the export, so the folder is remembered even when writing fails; a cancelled
    // panel leaves the old one.
    IXPreferences::setValue(IXPreferences::LastPackAndGoFolderKey, QFileInfo(*target).absolutePath());

    // The project file is laid out from the window's map; the outline has no map of its own,
    // so a context of the mind map stands in for it.
    std::unique_ptr<IXLayoutContext> standIn;
    IXLayoutContext* context = controller.layoutContext();
    if (!context) {
        standIn = std::make_unique<IXLayoutContext>(&controller, document->layoutForName(IXLayoutMindMapName).get());
        context = standIn.get();
    }

    UTProgressPanel progress(window);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowTitle(panel.title);
    const UTProgress report = progress.progress();
    progress.show();
    IXExporter::Request request;
    request.document = document.get();
    request.layoutContext = context;
    request.path = *target;
    request.progress = report;
    IXExportOutput output;
    PLError error;
    // The archive is written in place, replaced only once whole.
    const bool done = exporter->write(request, &output, &error);
    // Only the context made here is invalidated, before its owner goes out of scope; the window's
    // own is left alone.
    if (standIn) standIn->invalidate();
    progress.hide();
    if (done) return;
    IXDialogs::Alert alert;
    alert.title = PLLocalizedStrings::string(QStringLiteral("Failed to create Pack & Go file"));
    alert.message = error.localizedDescription();
    // The cause goes below the message only when it says something else, so the alert does not
    // show one sentence twice.
    const QString underlying = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
    if (!underlying.isEmpty() && underlying != alert.message) alert.message += QStringLiteral("\n\n") + underlying;
    alert.buttons = {PLLocalizedStrings::string(QStringLiteral("OK"))};
    alert.style = IXDialogs::AlertStyle::Critical;
    IXDialogs::shared().runAlert(alert, window);
} catch (...) {
    // This handler covers the whole function body; when it runs, the locals, progress panel
    // included, are already destroyed.
    PLExceptionBoundary::caught();
}
