/*
 * Holds one open document: its node, undo manager, active editors and windows, and the reading,
 * saving, autosaving, reverting and closing around them. Reading builds a complete node first and
 * adoptReadNode then swaps it in, so a failed read leaves the present content alone. Saving ends
 * the active edits, packs the node and writes it, while autosave packs it without ending them.
 * Whether the document is edited follows from serial numbers given to the undo steps: the serial
 * on top of the undo stack is compared with the one at the last save. Code that replaces the
 * content must therefore reset the tracking as well.
 */
#include "DocumentWindow/Documents/IXDocument.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentWindow/Application/IXRecoveryStore.h"
#include "DocumentWindow/Application/IXShellErrors.h"
#include "DocumentWindow/Commands/IXDocumentCommands.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXDocumentPrinting.h"
#include "DocumentWindow/Documents/IXDocumentReadAhead.h"
#include "DocumentWindow/Documents/IXDocumentWindowControlling.h"
#include "DocumentWindow/Templates/IXTemplateStoring.h"
#include "Platform/Core/PLEditor.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUUID.h"
#include "Platform/System/PLOutput.h"
#include "Utilities/UTErrors.h"
#include "UtilityWidgets/UTBeep.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

using namespace std::chrono_literals;

namespace {

IXDocument::WindowControllerFactory& windowControllerFactory()
{
    // Made on first use and empty until setWindowControllerFactory fills it; makeWindowControllers
    // does nothing while it is empty.
    static IXDocument::WindowControllerFactory factory;
    return factory;
}

PLError unsupportedType()
{
    return UTErrors::errorWithFailureReason(QStringLiteral("Unsupported document type"));
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Errors of reading are shown a moment later, once the caller has unwound.
void presentLater(const PLError& error)
{
    // The callback belongs to the application and holds a copy of the error, because the document
    // that failed to open is gone by then. For the same reason there is no window to show it over.
    PLRunLoop::perform(QCoreApplication::instance(), "presentReadError",
                       [error] { IXDialogs::shared().presentError(error, nullptr); }, 100ms);
}

// What the user reads when a file does not open: the file's name, the reader's text underneath.
QString openingFailure(const QString& path)
{
    return QCoreApplication::translate("IXDocument", "The document “%1” could not be opened.")
        .arg(QFileInfo(path).fileName());
}

PLError openingError(const QString& path, const QString& readerText)
{
    return IXShellErrors::error(openingFailure(path), readerText);
}

PLError openingError(const QString& path, const PLError& readerError)
{
    return IXShellErrors::error(openingFailure(path), readerError);
}

} // namespace

IXDocument::IXDocument()
    : m_undo(std::make_unique<PLUndoManager>())
{
    observeUndoManager();
    IXDocumentCommands::registerFor(*this);
    // An ignored word is kept with the document at its next save, so it counts as a change.
    PLNotificationCenter::defaultCenter().addObserver(
        this, IXSpellCheckingNotices::IgnoreWord, nullptr, [this](const PLNotification& notice) {
            const QVariant tag = notice.userInfo.value(IXSpellCheckingNotices::TagKey);
            // The observer hears the notices of all documents, so the tag picks out this one's. An
            // absent tag would convert to 0, hence the test for validity.
            if (m_documentNode && tag.isValid() && tag.toInt() == m_documentNode->spellDocumentTag()) markEdited();
        });
}

IXDocument::~IXDocument()
{
    PLNotificationCenter::defaultCenter().removeObserver(this);
    // A call still scheduled for this object must not run once it is destroyed.
    PLRunLoop::cancel(this);
    // Windows go first: their views still look at the node.
    m_windowControllers.clear();
    // The node is shared and may outlive the document, but the undo manager dies with it, so the
    // node must let go of the pointer.
    if (m_documentNode) m_documentNode->setUndoManager(nullptr);
}

std::unique_ptr<IXDocument> IXDocument::untitled(const QString& typeName, PLError* error)
{
    if (typeName != IXDocumentTypes::Native) {
        PLSetError(error, unsupportedType());
        return nullptr;
    }
    std::unique_ptr<IXDocument> document(new IXDocument);
    document->m_fileType = typeName;
    document->m_documentNode = std::make_shared<IXDocumentNode>();
    document->m_documentNode->setUndoManager(document->m_undo.get());
    return document;
}

std::unique_ptr<IXDocument> IXDocument::fromData(const QByteArray& data, const QString& typeName, PLError* error)
{
    // Any known type can be read, including those that cannot be written; untitled accepts the
    // native type alone.
    if (!IXDocumentTypes::typeNamed(typeName)) {
        PLSetError(error, unsupportedType());
        return nullptr;
    }
    std::unique_ptr<IXDocument> document(new IXDocument);
    document->m_fileType = typeName;
    if (!document->readFromData(data, typeName, error)) return nullptr;
    return document;
}

std::unique_ptr<IXDocument> IXDocument::fromFile(const QString& path, const QString& typeName, PLError* error)
{
    // A map read ahead on a worker needs no second read; one that failed there is read here,
    // which gives its error.
    if (std::shared_ptr<IXDocumentNode> node = IXDocumentReadAhead::take(QFileInfo(path).absoluteFilePath(), typeName)) {
        std::unique_ptr<IXDocument> document(new IXDocument);
        document->m_fileName = QFileInfo(path).absoluteFilePath();
        document->m_fileType = typeName;
        // The node counts as validated, so adoptReadNode leaves out the working path and the
        // validation.
        document->adoptReadNode(std::move(node), false, true);
        return document;
    }
    QFile file(path);
    PLError failure;
    std::unique_ptr<IXDocument> document;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = openingError(path, file.errorString());
    } else {
        document.reset(new IXDocument);
        // The name must be set before the read: readFromData passes it to the reader, and
        // adoptReadNode makes it the node's working path.
        document->m_fileName = QFileInfo(path).absoluteFilePath();
        document->m_fileType = typeName;
        PLError readerError;
        if (!document->readFromData(file.readAll(), typeName, &readerError)) {
            document.reset();
            failure = openingError(path, readerError);
        }
    }
    if (!document) {
        // The failure is scheduled for display and also handed back, so a caller that presents the
        // returned error as well would show it twice.
        presentLater(failure);
        PLSetError(error, failure);
    }
    return document;
}

void IXDocument::setWindowControllerFactory(WindowControllerFactory factory)
{
    windowControllerFactory() = std::move(factory);
}

// --- Reading and writing ---

bool IXDocument::readFromData(const QByteArray& data, const QString& typeName, PLError* error)
{
    const QString path = m_fileName;
    bool imported = false;
    // The reader fills a local node, and the document changes only after it succeeded.
    // revertToContentsOfPath relies on this to keep the old content and undo steps when the file
    // cannot be read.
    std::shared_ptr<IXDocumentNode> node
        = IXDocumentReading::documentNodeFromData(data, typeName, path, error, &imported);
    if (!node) return false;
    adoptReadNode(std::move(node), imported, false);
    return true;
}

void IXDocument::adoptReadNode(std::shared_ptr<IXDocumentNode> node, bool imported, bool validated)
{
    // The path is copied because an import clears m_fileName below, while the node still needs the
    // place it was read from.
    const QString path = m_fileName;
    if (imported) {
        // The import becomes an untitled native document: its first save asks for a place.
        m_fileType = IXDocumentTypes::Native;
        setFileName(QString());
    }
    if (!validated) {
        node->setWorkingPath(path);
        node->validateContent();
    }
    // The old node is detached before it is released, since somebody else may still hold it and
    // could otherwise record into this document's undo manager.
    if (m_documentNode) m_documentNode->setUndoManager(nullptr);
    m_documentNode = std::move(node);
    m_documentNode->setUndoManager(m_undo.get());
}

bool IXDocument::commitEditors()
{
    // A committing editor ends its edit and unregisters: walk a copy.
    const std::vector<PLEditor*> editors = m_editors;
    for (PLEditor* editor : editors) {
        // Committing one editor may have ended another, whose pointer in the copy is then stale.
        // Only editors still registered are called.
        if (std::find(m_editors.begin(), m_editors.end(), editor) == m_editors.end()) continue;
        // The first refusal stops the walk; editors committed before it stay committed.
        if (!editor->commitEditing()) return false;
    }
    return true;
}

bool IXDocument::commitAllEditing()
{
    if (!commitEditors()) return false;
    // The windows are told only after every editor has given up its text, so what they do for the
    // save sees the final content.
    for (const auto& controller : m_windowControllers) controller->documentWillSave();
    return true;
}

void IXDocument::discardAllEditing()
{
    const std::vector<PLEditor*> editors = m_editors;
    for (PLEditor* editor : editors) {
        if (std::find(m_editors.begin(), m_editors.end(), editor) != m_editors.end()) editor->discardEditing();
    }
    // This also drops editors that did not unregister when they discarded their edit.
    m_editors.clear();
}

void IXDocument::objectDidBeginEditing(PLEditor* editor)
{
    // Null and an editor already listed are ignored, so one objectDidEndEditing is enough however
    // often the editing was announced.
    if (editor && std::find(m_editors.begin(), m_editors.end(), editor) == m_editors.end()) m_editors.push_back(editor);
}

bool IXDocument::canSaveInFileType() const
{
    return IXDocumentTypes::isWritable(m_fileType);
}

void IXDocument::objectDidEndEditing(PLEditor* editor)
{
    std::erase(m_editors, editor);
}

std::optional<QByteArray> IXDocument::dataOfType(const QString& typeName, PLError* error)
{
    if (typeName != IXDocumentTypes::Native || !m_documentNode) {
        PLSetError(error, unsupportedType());
        return std::nullopt;
    }
    // Open edits live in the editors until they are committed, so packing the node earlier would
    // leave them out.
    if (!commitAllEditing()) {
        PLSetError(error, UTErrors::errorWithFailureReason(tr("The text being edited could not be ended.")));
        return std::nullopt;
    }
    return packageData(error);
}

bool IXDocument::writeToPath(const QString& path, const QString& typeName, SaveOperation operation, PLError* error)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString reason = tr("The document “%1” could not be saved as “%2”.").arg(displayName(), fileName);
    PLError failure;
    // dataOfType commits the open edits, so a write that fails later has still ended them. The
    // file itself is not touched until the data is complete.
    const std::optional<QByteArray> data = dataOfType(typeName, &failure);
    if (!data) {
        PLSetError(error, IXShellErrors::error(reason, failure));
        return false;
    }
    PLError writeFailure;
    if (!PLOutput::write(path, *data, &writeFailure)) {
        PLSetError(error, IXShellErrors::error(reason, PLOutput::systemText(writeFailure)));
        return false;
    }
    // Other operations write the file but leave the document's name, type and edited state alone.
    if (operation == SaveOperation::Save || operation == SaveOperation::SaveAs) {
        setFileName(QFileInfo(path).absoluteFilePath());
        m_fileType = typeName;
        // The node gets the new absolute path, which setFileName has just stored in m_fileName.
        m_documentNode->setWorkingPath(m_fileName);
        markClean();
        // The recovery copy is removed only here, after the file has been written, so a failed
        // save still leaves it to fall back on.
        IXRecoveryStore::remove(m_recoveryId);
    }
    // The flag serves a single save. A template save refreshes the template items and does not
    // become the remembered document folder.
    if (m_template) {
        m_template = false;
        if (IXTemplateStoring* storage = IXTemplateStoring::shared()) storage->updateDynamicItems();
    } else {
        IXPreferences::setValue(IXPreferences::LastDocumentFolderKey, QFileInfo(path).absolutePath());
    }
    return true;
}

// No editor is committed here, which is why autosave can call this directly while saving goes
// through dataOfType. The node must exist.
std::optional<QByteArray> IXDocument::packageData(PLError* error) const
{
    PLError packageError;
    std::optional<QByteArray> data = m_documentNode->zipData(&packageError);
    // An empty package counts as a failure, so that it cannot replace a good file.
    if (!data || data->isEmpty()) {
        // The writer's own reason when it gave one: that is what the user can act on.
        PLSetError(error, packageError ? packageError : UTErrors::errorWithFailureReason(QStringLiteral("Failed to build document file")));
        return std::nullopt;
    }
    return data;
}

// --- User commands ---

void IXDocument::presentError(const PLError& error) const
{
    IXDialogs::shared().presentError(error, window());
}

std::optional<QString> IXDocument::askForSavePath()
{
    IXDialogs::SavePanel panel;
    panel.fileName = displayName() + QStringLiteral(".ixd");
    panel.requiredExtension = QStringLiteral("ixd");
    QString folder;
    if (m_template) {
        if (IXTemplateStoring* storage = IXTemplateStoring::shared()) folder = storage->templateUsersFolder();
        // A template has to land in the users' template folder itself, so the panel offers no new
        // folders.
        panel.canCreateDirectories = false;
    } else {
        folder = IXPreferences::value(IXPreferences::LastDocumentFolderKey).toString();
    }
    // A remembered folder that has since been removed is passed over, and the panel keeps its own
    // starting place.
    if (isFolder(folder)) panel.directory = folder;
    return IXDialogs::shared().runSavePanel(panel, window());
}

bool IXDocument::runSaveOperation(SaveOperation operation)
{
    QString path = m_fileName;
    // A plain save turns into Save As when there is no path or the type is not native. An imported
    // document has had its name cleared, so its first save comes this way.
    if (operation != SaveOperation::Save || path.isEmpty() || m_fileType != IXDocumentTypes::Native) {
        const std::optional<QString> chosen = askForSavePath();
        if (!chosen) {
            // Without this reset, the next ordinary save after a cancelled panel would be treated
            // as a template save.
            m_template = false;
            return false;
        }
        path = *chosen;
        operation = SaveOperation::SaveAs;
    }
    PLError error;
    if (!writeToPath(path, IXDocumentTypes::Native, operation, &error)) {
        m_template = false;
        presentError(error);
        return false;
    }
    return true;
}

bool IXDocument::saveDocument()
{
    return runSaveOperation(SaveOperation::Save);
}

bool IXDocument::saveDocumentAs()
{
    return runSaveOperation(SaveOperation::SaveAs);
}

bool IXDocument::saveDocumentAsTemplate()
{
    m_template = true;
    return runSaveOperation(SaveOperation::SaveAs);
}

bool IXDocument::revertDocumentToSaved()
{
    // With no file there is nothing to revert to; that case is tested first, so it returns without
    // the beep of refuseWhileBoxWaits.
    if (m_fileName.isEmpty() || refuseWhileBoxWaits()) return false;
    IXDialogs::Alert alert;
    alert.title = tr("Do you want to revert to the most recently saved version of the document “%1”?").arg(displayName());
    alert.message = tr("Your current changes will be lost.");
    alert.buttons = {tr("Revert"), tr("Cancel")};
    alert.cancelButton = 1;
    // Revert is button 0; every other answer, including a box that was closed or went with its
    // window, keeps the changes.
    if (IXDialogs::shared().runAlert(alert, window()) != 0) return false;
    PLError error;
    if (!revertToContentsOfPath(m_fileName, m_fileType, &error)) {
        presentError(error);
        return false;
    }
    return true;
}

bool IXDocument::revertToContentsOfPath(const QString& path, const QString& typeName, PLError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PLSetError(error, openingError(path, file.errorString()));
        return false;
    }
    // The caller shows the error.
    PLError readerError;
    if (!readFromData(file.readAll(), typeName, &readerError)) {
        PLSetError(error, openingError(path, readerError));
        return false;
    }
    // The old steps changed the old node.
    resetChangeTracking();
    // The windows hear of it last, when the new node is in place and the undo stacks are empty, so
    // they rebuild from a consistent document.
    for (const auto& controller : m_windowControllers) controller->documentNodeDidChange();
    emit documentNodeChanged();
    return true;
}

bool IXDocument::canClose()
{
    // An editor that cannot apply its change leaves a change in progress: the question is
    // asked all the same.
    const bool committed = commitEditors();
    if (committed && !isDocumentEdited()) return true;
    IXDialogs::Alert alert;
    alert.title = tr("Do you want to save the changes made to the document “%1”?").arg(displayName());
    alert.message = tr("Your changes will be lost if you don't save them.");
    alert.buttons = {tr("Save"), tr("Cancel"), tr("Don't Save")};
    alert.cancelButton = 1;
    switch (IXDialogs::shared().runAlert(alert, window())) {
    // The save decides about closing: a cancelled save panel or a failed write returns false and
    // the document stays open.
    case 0: return saveDocument();
    case 2: return true;
    default: return false;
    }
}

// --- Autosave ---

QString IXDocument::autosavingFileType() const
{
    return IXDocumentTypes::isWritable(m_fileType) ? m_fileType : QString();
}

bool IXDocument::autosave(PLError* error)
{
    // Having nothing to protect counts as success, which also lets autosaveInBackground take down
    // an earlier notice.
    if (autosavingFileType().isEmpty() || !isDocumentEdited() || !m_documentNode) return true;
    // A step still open has no serial yet, so -1 marks a state that cannot be recognised again.
    // Such content is written at every autosave, while a settled state is written once.
    const int serial = m_pendingChange ? -1 : currentSerial();
    if (serial >= 0 && serial == m_autosavedSerial) return true;
    // No editor is ended and no preview is drawn: autosave must not disturb typing.
    PLError failure;
    const std::optional<QByteArray> data = packageData(&failure);
    if (!data) {
        PLSetError(error, IXShellErrors::error(tr("The recovery copy of “%1” could not be written.").arg(displayName()), failure));
        return false;
    }
    // The id is made once and kept, so later autosaves of this document write under the same one.
    if (m_recoveryId.isEmpty()) m_recoveryId = PLUUID::newIdString();
    // The store's error has the same shape already.
    if (!IXRecoveryStore::write(m_recoveryId, *data, m_fileName, displayName(), error)) return false;
    // Recorded only after the write succeeded, so a failed autosave is tried again with the same
    // content.
    if (serial >= 0) m_autosavedSerial = serial;
    return true;
}

void IXDocument::autosaveInBackground()
{
    PLError error;
    if (autosave(&error)) {
        if (m_autosaveNoticeShown) {
            m_autosaveNoticeShown = false;
            for (const auto& controller : m_windowControllers) controller->hideNotice();
        }
        return;
    }
    QString text = error.localizedDescription();
    const QString underlying = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
    if (!underlying.isEmpty()) text += QLatin1Char(' ') + underlying;
    PLLog::write(text);
    // The notice stays up until an autosave succeeds; later failures add nothing to it.
    if (m_autosaveNoticeShown) return;
    m_autosaveNoticeShown = true;
    text += QLatin1Char(' ') + tr("Ideaflux will try again at the next autosave.");
    for (const auto& controller : m_windowControllers) controller->showNotice(text);
}

void IXDocument::adoptRecovery(const QString& recoveryId)
{
    // Taking over the id ties the document to the existing copy: later autosaves write to it and a
    // save removes it. The content differs from any saved file, hence the edited mark.
    m_recoveryId = recoveryId;
    markEdited();
}

// --- State ---

void IXDocument::setFileName(const QString& path)
{
    if (m_fileName == path) return;
    m_fileName = path;
    emit fileNameChanged(path);
}

QString IXDocument::displayName() const
{
    // Only the last suffix is cut: "Plan.v2.ixd" is shown as "Plan.v2".
    if (!m_fileName.isEmpty()) return QFileInfo(m_fileName).completeBaseName();
    if (m_documentNode) {
        const QString name = m_documentNode->documentName();
        if (!name.isEmpty()) return name;
    }
    return tr("Untitled");
}

int IXDocument::currentSerial() const
{
    // 0 stands for the state before any step.
    return m_undoSerials.empty() ? 0 : m_undoSerials.back();
}

bool IXDocument::isDocumentEdited() const
{
    // A change in an open step has no serial yet and counts through m_pendingChange, unless the
    // save was made during that step.
    return (m_pendingChange && !m_savedOpenStep) || currentSerial() != m_savedSerial;
}

void IXDocument::markEdited()
{
    // No step carries -1, so undoing cannot make the document look saved; only markClean can.
    m_savedSerial = -1;
    m_savedOpenStep = false;
    announceEdited();
}

void IXDocument::markClean()
{
    m_savedSerial = currentSerial();
    m_autosavedSerial = m_savedSerial;
    // A save in the middle of a step cannot note the step's serial, because it is given at
    // closing. The flag lets changeDone fill it in.
    m_savedOpenStep = m_pendingChange;
    announceEdited();
}

void IXDocument::resetChangeTracking()
{
    // The manager is emptied first, so that whatever its signals set meanwhile is overwritten by
    // the lines below.
    m_undo->removeAllActions();
    m_undoSerials.clear();
    m_redoSerials.clear();
    m_pendingChange = m_groupClosing = false;
    markClean();
}

void IXDocument::announceEdited()
{
    const bool edited = isDocumentEdited();
    // Called after every event that may matter, this passes on real changes only, so listeners are
    // not told the same state twice.
    if (edited == m_lastEdited) return;
    m_lastEdited = edited;
    emit editedChanged(edited);
}

void IXDocument::observeUndoManager()
{
    PLUndoManager* undo = m_undo.get();
    // The manager says when a step opens and closes and when its stacks change, but not
    // whether a closing step held anything: a change recorded into an open step shows as a
    // stack change while a group is open; such a step, once closed, is one change.
    PLExceptionBoundary::connect(undo, &PLUndoManager::didOpenUndoGroup, this, [this] { m_groupClosing = false; });
    PLExceptionBoundary::connect(undo, &PLUndoManager::willCloseUndoGroup, this, [this, undo] {
        // Groups opened and closed by an undo or redo are not new changes; changeUndone and
        // changeRedone move their serials instead.
        if (undo->isUndoing() || undo->isRedoing()) return;
        // The step is not yet on the stack here. The mark is carried over to the stacksChanged
        // signal that follows at level 0, where changeDone counts it; an empty step carries false
        // and is not counted.
        m_groupClosing = m_pendingChange;
        m_pendingChange = false;
    });
    PLExceptionBoundary::connect(undo, &PLUndoManager::stacksChanged, this, [this, undo] {
        if (undo->isUndoing() || undo->isRedoing()) return;
        if (undo->groupingLevel() > 0) {
            // With registration disabled nothing is being recorded, so a stack signal is not taken
            // as a change.
            if (undo->isUndoRegistrationEnabled()) m_pendingChange = true;
        } else if (m_groupClosing) {
            m_groupClosing = false;
            changeDone();
        }
        announceEdited();
    });
    PLExceptionBoundary::connect(undo, &PLUndoManager::didUndo, this, &IXDocument::changeUndone);
    PLExceptionBoundary::connect(undo, &PLUndoManager::didRedo, this, &IXDocument::changeRedone);
}

void IXDocument::changeDone()
{
    // Say two changes got 1 and 2 and the document was saved at 2. Undo puts 1 on top, so it is
    // edited; redo brings back 2 and it is clean. Undo followed by a new change gives 3 and drops
    // 2 from the redo list, so the saved state is out of reach. A plain count of steps would read
    // 2 again and wrongly match.
    m_undoSerials.push_back(++m_nextSerial);
    m_redoSerials.clear();
    if (m_savedOpenStep) {
        // The save was made while this step was open, so the step's serial becomes the saved and
        // the autosaved one.
        m_savedSerial = m_autosavedSerial = m_nextSerial;
        m_savedOpenStep = false;
    }
    announceEdited();
}

void IXDocument::changeUndone()
{
    // The serials mirror the manager's own stacks. The test for empty covers an undo of a step
    // that was never counted.
    if (!m_undoSerials.empty()) {
        m_redoSerials.push_back(m_undoSerials.back());
        m_undoSerials.pop_back();
    }
    announceEdited();
}

void IXDocument::changeRedone()
{
    if (!m_redoSerials.empty()) {
        m_undoSerials.push_back(m_redoSerials.back());
        m_redoSerials.pop_back();
    }
    announceEdited();
}

// --- Windows ---

void IXDocument::makeWindowControllers()
{
    if (!windowControllerFactory()) return;
    std::unique_ptr<IXDocumentWindowControlling> controller = windowControllerFactory()(*this);
    if (!controller) return;
    // The plain pointer is kept because ownership moves away in the next line. The window is shown
    // only once the document lists its controller, so window() can already find it.
    IXDocumentWindowControlling* made = controller.get();
    addWindowController(std::move(controller));
    made->showWindow();
}

void IXDocument::addWindowController(std::unique_ptr<IXDocumentWindowControlling> controller)
{
    if (controller) m_windowControllers.push_back(std::move(controller));
}

std::vector<IXDocumentWindowControlling*> IXDocument::windowControllers() const
{
    std::vector<IXDocumentWindowControlling*> result;
    for (const auto& controller : m_windowControllers) result.push_back(controller.get());
    return result;
}

QWidget* IXDocument::window() const
{
    // The first controller's window is the parent of the document's dialogs, whereas
    // lastWindowController gives the newest one.
    return m_windowControllers.empty() ? nullptr : m_windowControllers.front()->window();
}

QWidget* IXDocument::waitingBox() const
{
    QWidget* box = nullptr;
    for (const auto& controller : m_windowControllers) {
        const QWidget* window = controller->window();
        // A controller without a window has no dialogs to search. When several boxes wait, the
        // last one found is returned.
        if (!window) continue;
        // A native file panel counts as shown too: Qt shows its dialog off screen meanwhile.
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->isModal()) box = dialog;
    }
    return box;
}

bool IXDocument::refuseWhileBoxWaits() const
{
    QWidget* box = waitingBox();
    if (!box) return false;
    // The box is brought forward as well, since it may be hidden behind another window.
    UTBeep::beep();
    box->raise();
    box->activateWindow();
    return true;
}

IXWindowControlling* IXDocument::lastWindowController() const
{
    return m_windowControllers.empty() ? nullptr : m_windowControllers.back()->modelController();
}

void IXDocument::showWindows()
{
    for (const auto& controller : m_windowControllers) controller->showWindow();
}

// --- Printing ---

bool IXDocument::canPrint() const
{
    return !m_windowControllers.empty() && m_windowControllers.front()->documentPrinting();
}

bool IXDocument::printDocument(const QVariantMap& settings, bool showPrintPanel, PLError* error)
{
    // This repeats the test of canPrint, so a call made without asking first gets an error instead
    // of following a null pointer.
    IXDocumentPrinting* view = m_windowControllers.empty() ? nullptr : m_windowControllers.front()->documentPrinting();
    if (!view) {
        PLSetError(error, UTErrors::errorWithFailureReason(tr("This document cannot be printed from this window.")));
        return false;
    }
    return view->print(settings, showPrintPanel, error);
}
