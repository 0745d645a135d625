#include "DocumentWindow/Documents/IXDocumentController.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Application/IXShellErrors.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoop.h"
#include "Utilities/UTStartupTrace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

} // namespace

IXDocumentController::IXDocumentController()
{
    PLExceptionBoundary::connect(&m_autosaveTimer, &QTimer::timeout, this, &IXDocumentController::autosaveAllDocuments);
    // The shared controller outlives the application object: its timer stops with the loop.
    if (QCoreApplication* application = QCoreApplication::instance())
        PLExceptionBoundary::connect(application, &QCoreApplication::aboutToQuit, this, [this] { m_autosaveTimer.stop(); });
}

IXDocumentController::~IXDocumentController()
{
    PLRunLoop::cancel(this);
}

IXDocumentController& IXDocumentController::shared()
{
    // Never destroyed: an exit handler would tear down the documents' windows, also when the
    // process ends from inside the event loop (the X display gone) with the windows up.
    static auto* controller = new IXDocumentController;
    return *controller;
}

QList<IXDocument*> IXDocumentController::documents() const
{
    QList<IXDocument*> result;
    for (const auto& document : m_documents) result += document.get();
    return result;
}

IXDocument* IXDocumentController::documentForPath(const QString& path) const
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& document : m_documents) {
        if (!document->fileName().isEmpty() && document->fileName() == wanted) return document.get();
    }
    return nullptr;
}

IXDocument* IXDocumentController::currentDocument() const
{
    // The main window: the last active document window, even while a panel has the focus.
    const IXApplication* application = IXApplication::instance();
    const QWidget* active = application ? application->mainWindow() : QApplication::activeWindow();
    if (!active) return nullptr;
    for (const auto& document : m_documents) {
        if (document->window() && document->window()->window() == active) return document.get();
    }
    return nullptr;
}

IXDocument* IXDocumentController::failOpening(const PLError& failure, PLError* error)
{
    PLRunLoop::perform(this, "presentOpenError", [failure] { IXDialogs::shared().presentError(failure, nullptr); }, 100ms);
    PLSetError(error, failure);
    return nullptr;
}

IXDocument* IXDocumentController::openDocument(const QString& path, bool display, PLError* error)
{
    if (IXDocument* open = documentForPath(path)) {
        if (display) open->showWindows();
        return open;
    }
    const QString fileName = QFileInfo(path).fileName();
    const auto type = IXDocumentTypes::typeForPath(path);
    if (!type) {
        return failOpening(IXShellErrors::error(tr("The document “%1” could not be opened.").arg(fileName),
                                                tr("Ideaflux cannot open files of this type.")),
                           error);
    }
    if (!QFileInfo(path).isFile()) {
        return failOpening(IXShellErrors::error(tr("The document “%1” could not be opened.").arg(fileName),
                                                tr("The file does not exist.")),
                           error);
    }
    // Read errors are shown by the document itself.
    std::unique_ptr<IXDocument> document = IXDocument::fromFile(path, type->name, error);
    if (!document) return nullptr;
    UTStartupTrace::mark("document-read");
    if (!document->fileName().isEmpty()) noteNewRecentDocument(document->fileName());
    return addDocument(std::move(document), display);
}

IXDocument* IXDocumentController::openUntitledDocument(bool display, PLError* error)
{
    std::unique_ptr<IXDocument> document = IXDocument::untitled(IXDocumentTypes::Native, error);
    if (!document) return nullptr;
    return addDocument(std::move(document), display);
}

IXDocument* IXDocumentController::addDocument(std::unique_ptr<IXDocument> document, bool display)
{
    IXDocument* added = document.get();
    PLExceptionBoundary::connect(added, &IXDocument::fileNameChanged, this, [this](const QString& path) {
        if (!path.isEmpty()) noteNewRecentDocument(path);
    });
    m_documents.push_back(std::move(document));
    if (display) added->makeWindowControllers();
    // Opening and the first layout may touch the model; what the user sees first is the
    // saved state, so the document starts clean once its windows have settled.
    const bool recovered = !added->recoveryId().isEmpty();
    PLRunLoop::perform(added, "settleAfterOpening", [added, recovered] {
        if (!recovered) added->resetChangeTracking();
    });
    emit documentsChanged();
    return added;
}

QList<IXDocument*> IXDocumentController::openDocumentsFromPanel()
{
    IXDialogs::OpenPanel panel;
    panel.allowedExtensions = IXDocumentTypes::readableExtensions();
    panel.directory = currentDirectory();
    panel.allowsMultipleSelection = true;
    QList<IXDocument*> opened;
    const std::optional<QStringList> paths = IXDialogs::shared().runOpenPanel(panel, nullptr);
    if (!paths) return opened;
    for (const QString& path : *paths) {
        if (IXDocument* document = openDocument(path, true, nullptr)) opened += document;
    }
    return opened;
}

bool IXDocumentController::closeDocument(IXDocument* document)
{
    // The box's code goes on with the document once answered (and asking would stack a
    // second box over the first).
    if (!document || document->refuseWhileBoxWaits() || !document->canClose()) return false;
    removeDocument(document);
    return true;
}

void IXDocumentController::removeDocument(IXDocument* document)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(), [document](const auto& d) { return d.get() == document; });
    if (found == m_documents.end()) return;
    std::unique_ptr<IXDocument> closing = std::move(*found);
    m_documents.erase(found);
    closing->discardAllEditing();
    IXRecoveryStore::remove(closing->recoveryId());
    closing.reset();
    emit documentsChanged();
}

bool IXDocumentController::closeAllDocuments()
{
    for (const auto& document : m_documents)
        if (document->refuseWhileBoxWaits()) return false;
    // Every question is answered before any window closes, so a Cancel leaves all of them
    // open. The questions are window-modal: a map answered while another is asked can be
    // edited again or a map opened meanwhile, and is asked (again) before anything closes.
    std::vector<IXDocument*> answered;
    std::vector<IXDocument*> dropping;  // answered "Don't Save": closes with its changes lost
    const auto contains = [](const std::vector<IXDocument*>& list, IXDocument* document) {
        return std::find(list.begin(), list.end(), document) != list.end();
    };
    for (;;) {
        IXDocument* next = nullptr;
        for (const auto& document : m_documents) {
            IXDocument* candidate = document.get();
            if (contains(dropping, candidate)) continue;
            if (!contains(answered, candidate) || candidate->isDocumentEdited()) {
                next = candidate;
                break;
            }
        }
        if (!next) break;
        if (next->refuseWhileBoxWaits() || !next->canClose()) return false;
        if (!contains(answered, next)) answered.push_back(next);
        // Saved or unchanged, it is clean now; still edited, the answer was "Don't Save".
        if (next->isDocumentEdited()) dropping.push_back(next);
    }
    while (!m_documents.empty()) removeDocument(m_documents.front().get());
    return true;
}

QStringList IXDocumentController::recentDocuments() const
{
    return IXPreferences::value(IXPreferences::RecentDocumentsKey).toStringList();
}

void IXDocumentController::noteNewRecentDocument(const QString& path)
{
    const QStringList before = recentDocuments();
    QStringList recent = before;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > MaximumRecentDocumentCount) recent.removeLast();
    // Reopening the newest document writes nothing: the settings file's flush to disk, which a
    // busy disk can make last a good part of a second, would hold up the window being made.
    if (recent == before) return;
    IXPreferences::setValue(IXPreferences::RecentDocumentsKey, recent);
    emit recentDocumentsChanged();
}

void IXDocumentController::clearRecentDocuments()
{
    IXPreferences::setValue(IXPreferences::RecentDocumentsKey, QVariant());
    emit recentDocumentsChanged();
}

QString IXDocumentController::currentDirectory() const
{
    const QString last = IXPreferences::value(IXPreferences::LastDocumentFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void IXDocumentController::setAutosavingDelay(int seconds)
{
    m_autosavingDelay = std::max(0, seconds);
    if (m_autosavingDelay == 0) {
        m_autosaveTimer.stop();
    } else {
        m_autosaveTimer.start(m_autosavingDelay * 1000);
    }
}

void IXDocumentController::autosaveAllDocuments()
{
    for (const auto& document : m_documents) document->autosaveInBackground();
}

QList<IXRecoveryEntry> IXDocumentController::recoverableDocuments() const
{
    QList<IXRecoveryEntry> entries = IXRecoveryStore::entries();
    entries.removeIf([this](const IXRecoveryEntry& entry) {
        return std::any_of(m_documents.begin(), m_documents.end(), [&](const auto& d) { return d->recoveryId() == entry.id; });
    });
    return entries;
}

IXDocument* IXDocumentController::openRecoveredDocument(const IXRecoveryEntry& entry, bool display, PLError* error)
{
    std::unique_ptr<IXDocument> document = IXDocument::fromFile(entry.copyPath, IXDocumentTypes::Native, error);
    if (!document) return nullptr;
    document->setFileName(entry.originalPath.isEmpty() ? QString() : QFileInfo(entry.originalPath).absoluteFilePath());
    if (document->documentNode()) document->documentNode()->setWorkingPath(document->fileName());
    document->adoptRecovery(entry.id);
    return addDocument(std::move(document), display);
}

void IXDocumentController::discardRecoveredDocument(const IXRecoveryEntry& entry)
{
    IXRecoveryStore::remove(entry.id);
}
