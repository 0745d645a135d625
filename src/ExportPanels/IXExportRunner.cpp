#include "ExportPanels/IXExportRunner.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "ExportPanels/IXExportTypes.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXPowerPointExport.h"
#include "Office/IXWordExport.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Utilities/IXSafeSave.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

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
    if (!services || services->openFile(path)) return;
    services->openURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace

bool IXExportRunner::run(IXWindowController& controller, int type, const std::shared_ptr<IXBranchNode>& branch,
                         const QString& path, const QVariantMap& options)
{
    const std::shared_ptr<IXDocumentNode> document = controller.documentNode();
    if (!document || !branch || !IXExportTypes::isBuilt(type)) return false;
    QWidget* window = controller.window();
    const QString typeTitle = IXExportTypes::title(type);

    UTProgressPanel progress(window);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowTitle(localized(typeTitle));
    progress.progressIndicator()->setRange(0, 1000);
    progress.labelTextField()->setText(localized(QStringLiteral("Exporting to ") + typeTitle));
    progress.show();
    const UTProgress report = [&progress](const QString& label, double fraction) {
        if (!label.isEmpty()) progress.labelTextField()->setText(label);
        progress.progressIndicator()->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
        // The window repaints and Cancel is answered between steps.
        QCoreApplication::processEvents();
        return !progress.isCancelled();
    };

    PLError error;
    std::optional<QByteArray> bytes;
    if (UTProgressReport::report(report, {}, 0)) {
        const IXMapPreview preview(&controller, controller.layoutNode());
        const auto mapPicture = [&preview](const std::shared_ptr<IXBranchNode>& root, PLSize maxPixels) {
            return preview.mapImageForRootBranch(root, maxPixels);
        };
        if (type == IXExportTypes::Word)
            bytes = IXWordExport::exportToWord(*document, branch, options, mapPicture, report, &error);
        else if (type == IXExportTypes::PowerPoint)
            bytes = IXPowerPointExport::exportToPowerPoint(*document, branch, options, mapPicture, report, &error);
    } else {
        error = UTProgressReport::cancelledError();
    }
    // A Cancel pressed during the last step still counts: nothing is written then.
    if (bytes && !UTProgressReport::report(report, {}, 1)) {
        bytes.reset();
        error = UTProgressReport::cancelledError();
    }
    QString failure;
    const bool written = bytes && IXSafeSave::write(path, *bytes, &failure);
    progress.hide();

    if (!bytes) {
        const QString message = error.localizedDescription().isEmpty() ? localized(QStringLiteral("Internal error"))
                                                                        : error.localizedDescription();
        alert(window, localized(QStringLiteral("Could not export to ") + typeTitle), message,
              PLLocalizedStrings::string(QStringLiteral("OK")));
        return false;
    }
    if (!written) {
        QString message = localized(QStringLiteral("Destination file cannot be written."));
        if (!failure.isEmpty()) message += QStringLiteral("\n\n") + failure;
        alert(window, localized(typeTitle + QStringLiteral(" Export failed")), message, QStringLiteral("Cancel"));
        return false;
    }
    offerToOpen(window, typeTitle, path);
    return true;
}
