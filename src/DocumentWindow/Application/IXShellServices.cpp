/*
 * Answers the application services interface by passing requests on to the document controller,
 * the dialogs, the workspace and the preferences. It holds no state of its own: each call asks the
 * shared objects afresh. Its own work is translating between the two sides' option and result
 * types, and turning input that cannot be used into an error, a null or a failure callback.
 */
#include "DocumentWindow/Application/IXShellServices.h"

#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Application/IXShellErrors.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLWorkspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

QList<IXOpenDocument*> IXShellServices::documents() const
{
    QList<IXOpenDocument*> result;
    // Added one by one because a list of IXDocument pointers does not convert to a list of base
    // class pointers.
    for (IXDocument* document : IXDocumentController::shared().documents()) result += document;
    return result;
}

IXOpenDocument* IXShellServices::openDocumentWithContentsOfURL(const QUrl& url, bool display, PLError* error)
{
    // Web addresses and URLs without the file scheme stop here with an error, since toLocalFile
    // below yields an empty path for them.
    if (!url.isLocalFile()) {
        PLSetError(error, IXShellErrors::error(
                              QCoreApplication::translate("IXDocumentController", "The document “%1” could not be opened.").arg(url.toDisplayString()),
                              QCoreApplication::translate("IXDocumentController", "Only documents on this computer can be opened.")));
        return nullptr;
    }
    return IXDocumentController::shared().openDocument(url.toLocalFile(), display, error);
}

IXWindowControlling* IXShellServices::mainWindowController() const
{
    IXDocument* document = IXDocumentController::shared().currentDocument();
    // Null when no document is current, so callers must check the result.
    return document ? document->lastWindowController() : nullptr;
}

void IXShellServices::runAlert(const QString& title, const QString& message, const QString& button)
{
    IXDialogs::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = {button};
    alert.cancelButton = 0;
    IXDialogs::shared().runAlert(alert, nullptr);
}

bool IXShellServices::runConfirmation(const QString& title, const QString& message, const QString& defaultButton,
                                      const QString& alternateButton)
{
    IXDialogs::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = {defaultButton, alternateButton};
    alert.cancelButton = 1;
    alert.style = IXDialogs::AlertStyle::Critical;
    // The result is a position in the buttons list: 0 is the default button and the only answer
    // that counts as consent; anything else returns false.
    return IXDialogs::shared().runAlert(alert, nullptr) == 0;
}

void IXShellServices::openURL(const QUrl& url, std::function<void()> failed)
{
    if (url.isValid() && !url.isEmpty()) {
        PLWorkspace::openURL(url, std::move(failed));
        return;
    }
    // Reported as the opener reports: on a later turn, never inside the caller.
    if (failed) QTimer::singleShot(0, qApp, PLExceptionBoundary::guard(std::move(failed)));
}

void IXShellServices::openFile(const QString& path, std::function<void()> failed)
{
    // An empty or missing path becomes an empty URL, which sends it down openURL's failure path,
    // so the callback still comes later and not during this call.
    openURL(!path.isEmpty() && QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl(), std::move(failed));
}

std::optional<IXApplicationServices::OpenPanelResult> IXShellServices::runOpenPanel(const OpenPanelOptions& options)
{
    IXDialogs::OpenPanel panel;
    panel.title = options.title;
    panel.allowedExtensions = options.allowedFileTypes;
    panel.directory = options.directory;
    panel.canChooseDirectories = options.canChooseDirectories;
    panel.allowsMultipleSelection = options.allowsMultipleSelection;
    const std::optional<QStringList> paths = IXDialogs::shared().runOpenPanel(panel, nullptr);
    // A cancelled panel and an empty selection give the same answer, and first() below is never
    // called on an empty list.
    if (!paths || paths->isEmpty()) return std::nullopt;
    OpenPanelResult result;
    result.paths = *paths;
    // The folder comes from the first path alone: "/maps/a.ixd" gives "/maps".
    result.directory = QFileInfo(paths->first()).absolutePath();
    return result;
}

QVariant IXShellServices::userDefault(const QString& key) const
{
    return IXPreferences::value(key);
}

void IXShellServices::setUserDefault(const QString& key, const QVariant& value)
{
    IXPreferences::setValue(key, value);
}
