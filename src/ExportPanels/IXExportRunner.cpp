#include "ExportPanels/IXExportRunner.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXExportFileWriter.h"
#include "Office/IXOfficeExportSupport.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLOutput.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {

QString localized(const QString& text)
{
    return PLLocalizedStrings::string(text);
}

void alert(QWidget* window, const QString& title, const QString& message, const QString& button,
           IXDialogs::AlertStyle style = IXDialogs::AlertStyle::Critical)
{
    IXDialogs::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = {button};
    alert.cancelButton = 0;
    alert.style = style;
    IXDialogs::shared().runAlert(alert, window);
}

// The message with the lower layer's reason beneath it.
QString withReason(QString message, const PLError& error)
{
    const QString underlying = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
    if (!underlying.isEmpty()) message += QStringLiteral("\n\n") + underlying;
    return message;
}

// The question after a success; Yes opens the file, else its folder.
void offerToOpen(QWidget* window, const QString& typeTitle, const QString& path)
{
    IXDialogs::Alert question;
    question.title = localized(typeTitle + QStringLiteral(" Export has completed successfully"));
    question.message = localized(QStringLiteral("Do you want to open the exported project?"));
    question.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    question.cancelButton = 1;
    question.style = IXDialogs::AlertStyle::Informational;
    if (IXDialogs::shared().runAlert(question, window) != 0) return;
    IXApplicationServices* services = IXApplicationServices::shared();
    if (!services) return;
    // Known only once the desktop's opener ends: the folder when no program takes the file,
    // and a word when none shows the folder either.
    services->openFile(path, [path] {
        IXApplicationServices* services = IXApplicationServices::shared();
        if (!services) return;
        services->openURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), [path] {
            if (IXApplicationServices* services = IXApplicationServices::shared()) services->alertNothingOpens(path);
        });
    });
}

// Writes what the export made (or swaps it in) through PLOutput.
bool write(const IXExportOutput& output, const QString& path, const UTProgress& progress, PLError* error)
{
    if (output.bytes) return PLOutput::write(path, *output.bytes, error);
    if (output.file) return output.file->commit(error);
    // Removing the old site reports, so that the window repaints meanwhile.
    if (output.builtFolder) {
        QString failure;
        if (output.builtFolder->swapIn(progress, &failure)) return true;
        PLSetError(error, PLError(QStringLiteral("Ideaflux"), 1, {{PLError::FailureReasonKey, failure}}));
        return false;
    }
    if (output.writtenInPlace) return true;
    return IXExportFileWriter::writeFolder(path, *output.folder, error);
}

// Runs the type's exporter; nothing and the error when it fails or is cancelled.
IXExportOutput make(IXWindowController& controller, IXDocumentNode& document, const IXExporter& exporter,
                    const std::shared_ptr<IXBranchNode>& branch, const QVariantMap& options, const QString& path,
                    const UTProgress& report, PLError* error)
{
    // Pictures and the site map show the layout the window shows.
    const IXMapPreview preview(controller.documentNode(), controller.layoutNode());
    IXExporter::Request request;
    request.document = &document;
    request.root = branch;
    request.options = options;
    request.mapPicture = &preview;
    request.layoutContext = controller.layoutContext();
    request.path = path;
    request.progress = report;
    IXExportOutput output;
    if (!exporter.write(request, &output, error)) return {};
    return output;
}

// Whether an existing site folder may be replaced; true when there is none.
bool confirmReplacing(QWidget* window, const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) return true;
    IXDialogs::Alert question;
    question.title = localized(QStringLiteral("\u201c%@\u201d already exists. Do you want to replace it?"))
                         .replace(QStringLiteral("%@"), info.fileName());
    question.message = localized(QStringLiteral("The site's folder \u201c%@\u201d and everything in it will be replaced."))
                           .replace(QStringLiteral("%@"), info.absoluteFilePath());
    question.buttons = {localized(QStringLiteral("Replace")), QStringLiteral("Cancel")};
    question.cancelButton = 1;
    question.style = IXDialogs::AlertStyle::Warning;
    return IXDialogs::shared().runAlert(question, window) == 0;
}

}  // namespace

bool IXExportRunner::run(IXWindowController& controller, int type, const std::shared_ptr<IXBranchNode>& branch,
                         const QString& path, const QVariantMap& options)
{
    const std::shared_ptr<IXDocumentNode> document = controller.documentNode();
    const IXExporter* exporter = IXExporters::forPanelType(type);
    if (!document || !branch || !exporter) return false;
    QWidget* window = controller.window();
    const QString typeTitle = exporter->name;
    // A site replaces its folder only when the user confirms that folder.
    const QString site = exporter->writesFolder ? IXSiteExport::folderForPath(path) : QString();
    if (!site.isEmpty() && !confirmReplacing(window, site)) return false;

    UTProgressPanel progress(window);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowTitle(localized(typeTitle));
    progress.labelTextField()->setText(localized(QStringLiteral("Exporting to ") + typeTitle));
    const UTProgress report = progress.progress();
    progress.show();

    PLError error;
    IXExportOutput output;
    if (UTProgressReport::report(report, {}, 0))
        output = make(controller, *document, *exporter, branch, options, path, report, &error);
    else
        error = UTProgressReport::cancelledError();
    // A Cancel pressed during the last step still counts: nothing is written then.
    if (output.isMade() && !UTProgressReport::report(report, {}, 1)) {
        if (output.builtFolder) output.builtFolder->discard(report);
        output = IXExportOutput();
        error = UTProgressReport::cancelledError();
    }
    PLError failure;
    const bool written = output.isMade() && write(output, path, report, &failure);
    progress.hide();

    const QString templateFile = error.userInfo().value(IXOfficeExportSupport::TemplateFileKey).toString();
    if (!output.isMade() && !templateFile.isEmpty()) {
        // The exporter's own alert for a template that does not open, as the sheet gives for
        // one that is missing; the package's reason beneath.
        const QString message
            = localized(QStringLiteral("Failed to open ") + typeTitle + QStringLiteral(" template file %@"))
                  .replace(QStringLiteral("%@"), templateFile);
        alert(window, localized(typeTitle + QStringLiteral(" Export")), withReason(message, error),
              localized(QStringLiteral("Close")));
        return false;
    }
    if (!output.isMade()) {
        const QString message = error.localizedDescription().isEmpty() ? localized(QStringLiteral("Internal error"))
                                                                       : error.localizedDescription();
        alert(window, localized(QStringLiteral("Could not export to ") + typeTitle), withReason(message, error),
              PLLocalizedStrings::string(QStringLiteral("OK")));
        return false;
    }
    if (!written) {
        QString message = localized(QStringLiteral("Destination file cannot be written."));
        if (!failure.failureReason().isEmpty()) message += QStringLiteral("\n\n") + failure.failureReason();
        alert(window, localized(typeTitle + QStringLiteral(" Export failed")), withReason(message, failure),
              QStringLiteral("Cancel"));
        return false;
    }
    // A site opens its first page in the default browser.
    offerToOpen(window, typeTitle, output.builtFolder ? output.builtFolder->openingPath() : path);
    return true;
}
