/*
 * Ties one document to one window: the constructor builds the window, inspectors, menus, toolbar
 * and commands, and attachDocument then starts observing the document's node and schedules the
 * opening selection. Selections are set through the current layout context, and
 * notifySelectionChange brings the font panel, brainstorm run and toolbar up to date before it
 * posts the change to other listeners. When the node is replaced, documentNodeDidChange cancels
 * deferred work, tears down the views and repeats the opening steps. Notes, overview, brainstorm
 * mode and many commands are left to helper objects owned here that refer back to this controller.
 */
#include "DocumentWindow/Window/IXWindowController.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXOpenDocument.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXPrintLayoutView.h"
#include "DocumentViews/IXPrintingView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Commands/IXClipboardCommands.h"
#include "DocumentWindow/Commands/IXContextMenus.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Commands/IXFindAndSpellingCommands.h"
#include "DocumentWindow/Dialogs/IXFontPanel.h"
#include "DocumentWindow/Application/IXMainMenu.h"
#include "DocumentWindow/Commands/IXNodeCommands.h"
#include "DocumentWindow/Commands/IXExportCommand.h"
#include "DocumentWindow/Commands/IXPackAndGoCommand.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXPrintOperation.h"
#include "DocumentWindow/Commands/IXViewCommands.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "DocumentWindow/Window/IXWindowOverview.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "Inspectors/Inspectors/IXAdditionalFoldersController.h"
#include "Inspectors/Inspectors/IXBranchInspector.h"
#include "Inspectors/Inspectors/IXCommentInspector.h"
#include "Inspectors/Inspectors/IXConnectionInspector.h"
#include "Inspectors/Inspectors/IXIconsInspector.h"
#include "Inspectors/Panels/IXInspectorController.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/Inspectors/IXMindMapInspector.h"
#include "Inspectors/ObjectList/IXObjectListInspector.h"
#include "Inspectors/Inspectors/IXPictureInspector.h"
#include "Inspectors/Search/IXSpellCheckingController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPreview.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/System/PLKeyboard.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTFirstExposure.h"
#include "UtilityWidgets/UTFirstInput.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

const QString IXSelectionChangedNotification = QStringLiteral("IXSelectionChanged");
// Posted with IXDocumentDidChange as a pair around a change of node: the first goes out while the
// old views still exist, the second once cleanup has removed them.
const QString IXDocumentWillChangeNotification = QStringLiteral("IXDocumentWillChange");
const QString IXDocumentDidChangeNotification = QStringLiteral("IXDocumentDidChange");

namespace {

// Followed links show their target: every collapsed branch above it opens.
void expandBranchesAbove(const IXNode& node)
{
    // The walk starts at the parent, so a collapsed target stays collapsed itself, and it stops at
    // the first ancestor that is not a branch. For A > B > C with C as the target, B and A are
    // opened.
    for (IXNode* parent = node.parentNode(); parent && parent->isBranch(); parent = parent->parentNode()) {
        if (const std::shared_ptr<IXStyleNode> style = parent->style())
            style->setValue(IXStyle::BranchCollapsed, false);
    }
}

void selectTarget(IXWindowControlling* controller, const std::shared_ptr<IXNode>& target, bool expand)
{
    if (expand && target && target->isBranch()) expandBranchesAbove(*target);
    if (controller) controller->setSelection(IXSelection::selectionWithNode(target));
}

// The window controller of a window, or null.
IXWindowController* controllerForWindow(const QWidget* window)
{
    const auto* documentWindow = qobject_cast<const IXDocumentWindow*>(window);
    return documentWindow ? qobject_cast<IXWindowController*>(documentWindow->windowController()) : nullptr;
}

// Answers questions that other modules ask about windows, by turning a window or a layout context
// back into its IXWindowController. It has no state of its own, so one instance serves all
// windows.
class ShellControllerLookup : public IXWindowControllerLookup, public IXToolEnvironment {
public:
    IXWindowControlling* windowControllerForWindow(const QWidget* window) override
    {
        return controllerForWindow(window);
    }
    // No inspector exists yet that could lend its context.
    IXLayoutContext* activeInspectorContext() override { return nullptr; }
    void focusDocumentView(IXLayoutContext* context) override
    {
        if (!context) return;
        auto* controller = dynamic_cast<IXWindowController*>(context->controller());
        if (QWidget* view = controller ? controller->documentView() : nullptr) view->setFocus(Qt::OtherFocusReason);
    }
    void copyAttachments(const QList<std::shared_ptr<IXNode>>& attachments) override
    {
        IXClipboardCommands::copyAttachments(attachments);
    }
    bool canEditReferences() const override
    {
        return IXInspectorManager::isInspectorClassRegistered(QStringLiteral("IXObjectListInspector"));
    }
    void editReference(IXLayoutContext* context, const std::shared_ptr<IXNode>& reference) override
    {
        auto* controller = context ? dynamic_cast<IXWindowController*>(context->controller()) : nullptr;
        if (controller) controller->editReferenceInObjectList(std::dynamic_pointer_cast<IXReferenceNode>(reference));
    }
};

}  // namespace

// The helpers are created in the initializer list, before the window exists, and get just a
// reference to this controller. In the body the order counts: the inspectors must exist before
// buildMenus, which asks them for their menu, and attachDocument comes last because it posts
// notifications and restores the UI state, for which the window has to be complete.
IXWindowController::IXWindowController(IXDocument& document)
    : m_document(document)
    , m_nodeCommands(std::make_unique<IXNodeCommands>(*this))
    , m_clipboardCommands(std::make_unique<IXClipboardCommands>(*this))
    , m_viewCommands(std::make_unique<IXViewCommands>(*this))
    , m_noteEditor(std::make_unique<IXWindowNoteEditor>(*this))
    , m_overview(std::make_unique<IXWindowOverview>(*this))
    , m_brainStorm(std::make_unique<IXWindowBrainStorm>(*this))
{
    m_window = new IXDocumentWindow;
    // Closing must not free the window, because the destructor here deletes it after its
    // inspectors and note editor.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setWindowController(this);
    m_window->installEventFilter(this);
    m_window->resize(1000, 700);
    // A new window is zoomed: its frame takes the screen's available area.
    m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    m_inspectors = std::make_unique<IXWindowInspectors>(*this, *m_window);
    buildMenus();
    m_toolbar = std::make_unique<IXWindowToolbar>(*this, *m_window);
    registerCommands();
    PLExceptionBoundary::connect(&m_document, &IXDocument::editedChanged, this, [this] { synchronizeWindowTitleWithDocumentName(); });
    PLExceptionBoundary::connect(&m_document, &IXDocument::fileNameChanged, this, [this] { synchronizeWindowTitleWithDocumentName(); });
    attachDocument();
}

void IXWindowController::registerCommands()
{
    // The document's commands (IXDocumentCommands) come after this window's.
    IXCommandRegistry::setNextContext(this, &m_document);
    IXFindAndSpellingCommands::registerIn(this);
    IXPackAndGoCommand::registerIn(this);
    IXExportCommand::registerIn(this);
    const IXCommandRegistry::EnableRule hasDocument = [this](QAction*) { return documentNode() != nullptr; };
    const auto add = [this](IXCommand command, auto&& run, IXCommandRegistry::EnableRule rule) {
        IXCommandRegistry::add(this, command, std::forward<decltype(run)>(run), std::move(rule));
    };
    add(
        IXCommands::PrintDocument, [this](QObject*) { printDocument(); }, hasDocument);
    add(
        IXCommands::ExportAsPDF, [this](QObject*) { exportAsPDF(); }, hasDocument);
    add(
        IXCommands::ShowDocumentWarnings, [this](QObject*) { showDocumentWarnings(); }, hasDocument);
    add(
        IXCommands::ShowAdditionalFoldersPanel, [this](QObject*) { showAdditionalFoldersPanel(); }, hasDocument);
    const IXCommandRegistry::EnableRule byLayout
        = [this](QAction* item) { return m_viewCommands->validateMenuItem(item); };
    add(
        IXCommands::SwitchToView, [this](QObject* sender) { switchToView(sender); }, byLayout);
    add(
        IXCommands::TogglePrintView, [this](QObject*) { togglePrintView(); }, byLayout);
    add(
        IXCommands::BrainStorm, [this](QObject*) { m_brainStorm->toggle(); }, byLayout);
    add(IXCommands::OpenReference, [this](QObject* sender) { openReference(sender); }, {});
}

IXWindowController::~IXWindowController()
{
    // Deferred calls and watches capture this, so they are withdrawn before anything they use is
    // taken apart.
    PLRunLoop::cancel(this);
    delete m_firstFrameWatch.data();
    delete m_firstInputWatch.data();
    // A closing window leaves full-screen mode (the other windows come back with it).
    if (IXAppController::sharedController().isFullScreenMode()) IXAppController::sharedController().toggleFullScreenMode(nullptr);
    // Ending with apply set keeps the branch being typed. This also discards the title tool, which
    // has to happen while the views that cleanup deletes are still there.
    m_brainStorm->endAndApplyLastChange(true);
    cleanup();
    // The node is held weakly, so it may be gone already; a living one must drop this observer or
    // it would notify a deleted controller.
    if (const auto node = m_observedNode.lock()) node->removeFromObservers(this);
    // The window sends events to its filters while it is taken apart, when it is no longer a
    // document window: comparing them with m_window would cast it to one.
    if (m_window) m_window->removeEventFilter(this);
    IXInspectorController::windowWillClose(m_window);
    m_inspectors.reset();
    // The glued note editor lives in the window: it goes first, with its views.
    m_noteEditor.reset();
    m_overview.reset();
    delete m_window.data();
}

// Connects the process-wide hooks through which other modules reach windows and inspectors. It has
// to run before a document makes its window, since the factory set at the end is what gives
// IXDocument this controller class.
void IXWindowController::installAsShellControllers()
{
    // Static, because its address is handed out below and has to stay valid after this function
    // returns.
    static ShellControllerLookup lookup;
    IXWindowControllerLookup::install(&lookup);
    IXToolEnvironment::install(&lookup);
    IXInspectorManager::installSettings([] { return IXPreferences::settings(); });
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXMindMapInspector"),
                                               [] { return std::make_unique<IXMindMapInspector>(); });
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXBranchInspector"),
                                               [] { return std::make_unique<IXBranchInspector>(); });
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXPictureInspector"),
                                               [] { return std::make_unique<IXPictureInspector>(); });
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXCommentInspector"),
                                               [] { return std::make_unique<IXCommentInspector>(); });
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXConnectionInspector"),
                                               [] { return std::make_unique<IXConnectionInspector>(); });
    // The name is a lookup key: canEditReferences and editReferenceInObjectList ask for this
    // inspector by the same text, so the three must stay equal.
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXObjectListInspector"),
                                               [] { return std::make_unique<IXObjectListInspector>(); });
    IXInspectorManager::registerInspectorClass(QStringLiteral("IXIconsInspector"),
                                               [] { return std::make_unique<IXIconsInspector>(); });
    IXFindAndSpellingCommands::install();
    IXWindowNoteEditor::installServices();
    IXWindowOverview::installServices();
    IXInspectorController::installControllerLookup(
        [](const QWidget* window) -> IXInspectedController* { return controllerForWindow(window); });
    IXDocument::setWindowControllerFactory(
        [](IXDocument& document) { return std::make_unique<IXWindowController>(document); });
}

// --- Document ---

void IXWindowController::attachDocument()
{
    // Nothing is torn down here, so the pair goes out back to back, and listeners see the same
    // sequence as for a replaced node.
    PLNotificationCenter::defaultCenter().post(IXDocumentWillChangeNotification, this);
    PLNotificationCenter::defaultCenter().post(IXDocumentDidChangeNotification, this);
    // documentNodeDidChange does not repeat this connection: a second one would register the
    // selection twice for a group.
    if (PLUndoManager* undo = m_document.undoManager())
        PLExceptionBoundary::connect(undo, &PLUndoManager::didOpenUndoGroup, this, [this] { undoDidOpenGroup(); });
    restoreUIState();
    observeDocumentNode();
    synchronizeWindowTitleWithDocumentName();
    scheduleOpening();
}

// Deletes the views but not the window. It is used both by the destructor and when the node is
// replaced, and skips a view that is not there. A view is detached first, so that it does not
// reach for the controller while it is being destroyed.
void IXWindowController::cleanup()
{
    // The printing view lets the outline go before the outline view goes.
    if (m_printLayoutView) {
        m_printLayoutView->detachFromController();
        delete m_printLayoutView.data();
        m_printLayoutView = nullptr;
    }
    if (m_printingView) {
        m_printingView->setController(nullptr);
        m_printingView.reset();
    }
    for (QPointer<IXMapView>& view : m_mapViews) {
        if (!view) continue;
        view->detachFromController();
        delete view.data();
        view = nullptr;
    }
    if (m_outlineView) {
        m_outlineView->detachFromController();
        delete m_outlineView.data();
        m_outlineView = nullptr;
    }
}

void IXWindowController::documentNodeDidChange()
{
    // Cancels the work deferred for this object, whichever part asked for it: the brainstorm steps
    // are scheduled under the controller too, and none of it should meet the new node.
    PLRunLoop::cancel(this);
    delete m_firstFrameWatch.data();
    delete m_firstInputWatch.data();
    m_pendingSelectionChange = false;
    m_brainStorm->reset();
    PLNotificationCenter::defaultCenter().post(IXDocumentWillChangeNotification, this);
    // takeCentralWidget hands ownership to the caller. The container is freed later from the event
    // loop, after cleanup has detached and deleted the map and outline views.
    if (QWidget* central = m_window ? m_window->takeCentralWidget() : nullptr) central->deleteLater();
    cleanup();
    // The layout belonged to the views just deleted, so it is forgotten before restoreUIState sets
    // the window up again.
    m_documentLayout = -1;
    PLNotificationCenter::defaultCenter().post(IXDocumentDidChangeNotification, this);
    restoreUIState();
    observeDocumentNode();
    scheduleOpening();
}

void IXWindowController::observeDocumentNode()
{
    const std::shared_ptr<IXDocumentNode> node = documentNode();
    const std::shared_ptr<IXDocumentNode> observed = m_observedNode.lock();
    // Comparing first keeps a repeated call from registering this observer twice. If the old node
    // has been destroyed, the weak pointer gives null and there is nothing to unregister.
    if (node == observed) return;
    if (observed) observed->removeFromObservers(this);
    m_observedNode = node;
    if (node) node->addToObservers(this);
}

void IXWindowController::documentOpenDelayed()
{
    // Waits for the window's first frame, which it would delay: on a large map selecting the
    // last root (its inspectors filled, the view scrolled to it) costs a fifth of a second.
    QWindow* surface = m_window && m_window->isVisible() ? m_window->windowHandle() : nullptr;
    // A window that is not visible, has no native surface or is exposed already goes straight on.
    // Otherwise the rest waits for the exposure, and a watch from an earlier call is removed so
    // that documentOpened does not run twice.
    if (surface && !surface->isExposed()) {
        delete m_firstFrameWatch.data();
        m_firstFrameWatch = UTFirstExposure::afterFirstFrame(surface, [this] { documentOpened(); });
        return;
    }
    documentOpened();
}

void IXWindowController::scheduleOpening()
{
    // The user's first key or click may come before the first frame: the opening selection is
    // then made just before it is handled, so that it acts on that selection and nothing
    // selected later replaces what it did.
    delete m_firstInputWatch.data();
    // Both the input watch and documentOpened lead to selectOpeningBranch; this flag lets
    // whichever comes first make the selection and turns the other into a no-op.
    m_openingSelectionPending = true;
    m_firstInputWatch = UTFirstInput::beforeNextInput(m_window, [this] { selectOpeningBranch(); });
    PLRunLoop::perform(
        this, "documentOpen", [this] { documentOpenDelayed(); },
        std::chrono::milliseconds(DocumentOpenDelayMilliseconds));
}

// Clears the flag even when nothing gets selected, so a document without roots is not tried again.
// With roots A, B and C it selects C, except in layout 9, where the selection is left alone.
void IXWindowController::selectOpeningBranch()
{
    if (!m_openingSelectionPending) return;
    m_openingSelectionPending = false;
    const auto node = documentNode();
    if (node && !node->rootBranches().isEmpty() && m_documentLayout != 9)
        setSelection(IXSelection::selectionWithNode(node->rootBranches().last()));
}

void IXWindowController::documentOpened()
{
    delete m_firstInputWatch.data();
    selectOpeningBranch();
    const auto node = documentNode();
    if (!node) return;
    m_noteEditor->restoreVisibility();
    if (node->warnings().isEmpty()) return;
    IXDialogs::Alert alert;
    alert.title = PLLocalizedStrings::string(QStringLiteral("Some warnings occured. Would you like to review them now?"));
    alert.message = PLLocalizedStrings::string(
        QStringLiteral("You can review warnings at any time by choosing\nView > Show Document Warnings."));
    alert.buttons = {PLLocalizedStrings::string(QStringLiteral("Review")),
                     PLLocalizedStrings::string(QStringLiteral("Don't Review"))};
    alert.cancelButton = 1;
    alert.style = IXDialogs::AlertStyle::Informational;
    // runAlert returns the index of the button pressed: 0 is Review, 1 the cancel button set
    // above.
    if (IXDialogs::shared().runAlert(alert, m_window) == 0) showDocumentWarnings();
}

IXOpenDocument* IXWindowController::document() const
{
    return &m_document;
}

std::shared_ptr<IXDocumentNode> IXWindowController::documentNode() const
{
    return m_document.documentNode();
}

// --- Window ---

QWidget* IXWindowController::window() const
{
    return m_window;
}

void IXWindowController::showWindow()
{
    if (!m_window) return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_inspectors->windowDidShow();
}

void IXWindowController::showNotice(const QString& text)
{
    if (!m_window) return;
    QStatusBar* bar = m_window->statusBar();
    bar->showMessage(text);
    bar->show();
}

void IXWindowController::hideNotice()
{
    if (!m_window) return;
    // A window that never showed a notice gets no status bar now.
    if (auto* bar = m_window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->clearMessage();
        bar->hide();
    }
}

QString IXWindowController::notice() const
{
    // Looks the bar up with findChild, as statusBar would create one. isVisibleTo ignores whether
    // the window itself is shown, so a notice set before showWindow is reported too.
    const auto* bar = m_window ? m_window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return bar && bar->isVisibleTo(m_window) ? bar->currentMessage() : QString();
}

void IXWindowController::synchronizeWindowTitleWithDocumentName()
{
    if (!m_window) return;
    // Qt puts the modified mark where [*] stands and hides the placeholder otherwise, so the title
    // has to contain it before setWindowModified is called.
    m_window->setWindowTitle(m_document.displayName() + QStringLiteral("[*]"));
    m_window->setWindowModified(m_document.isDocumentEdited());
    m_window->setWindowFilePath(m_document.fileName());
}

bool IXWindowController::eventFilter(QObject* watched, QEvent* event)
try {
    // With m_closing set the close event passes; until then the window stays open and the request
    // becomes a PerformClose command.
    if (event->type() == QEvent::Close && !m_closing && watched == m_window) {
        // The document decides (it may ask about changes); closing it deletes this controller
        // and its window, which must not happen inside the window's own close event.
        event->ignore();
        // The zero timer runs after this event has been handled. With this as its context object,
        // Qt drops the call if the controller is destroyed before then.
        QTimer::singleShot(0, this, PLExceptionBoundary::guard([this] {
                               IXCommandRegistry::send(this, IXCommands::PerformClose, nullptr);
                           }));
        return true;
    }
    return QObject::eventFilter(watched, event);
} catch (...) {
    // Qt does not support exceptions thrown through its event delivery, so they stop here and the
    // event is treated as not filtered.
    PLExceptionBoundary::caught();
    return false;
}

void IXWindowController::buildMenus()
{
    IXMainMenu::installWindowMenus(m_window);
    m_contextMenus = std::make_unique<IXContextMenus>();
    m_inspectors->addMenu(m_window->menuBar());
}

QMenu* IXWindowController::contextMenu(Menu menu)
{
    return m_contextMenus ? m_contextMenus->menu(menu) : nullptr;
}

QAction* IXWindowController::makeMenuItem(const QString& title, IXCommand command, QObject* target, QObject* parent)
{
    return IXContextMenus::makeItem(title, command, target, parent);
}

void IXWindowController::validateBeforeShowing(QMenu* menu)
{
    IXContextMenus::validateBeforeShowing(menu);
}

// --- Selection ---

IXSelection IXWindowController::selection() const
{
    IXLayoutContext* context = layoutContext();
    return context ? context->selection() : IXSelection();
}

std::shared_ptr<IXBranchNode> IXWindowController::selectedBranch() const
{
    return selection().topmostBranchNode();
}

// Normalizes a selection so that the document node stands for nothing selected and is not mixed
// with other nodes. An empty selection becomes the document node; {document, A, B} becomes {A, B};
// {document} alone stays as it is. Without a layout context the request is dropped, so a caller
// has to have a view set up first.
void IXWindowController::setSelection(const IXSelection& selection)
{
    IXLayoutContext* context = layoutContext();
    if (!context) return;
    const auto node = documentNode();
    if (selection.isEmpty()) {
        context->setSelection(node ? IXSelection::selectionWithNode(node) : IXSelection());
        return;
    }
    if (selection.count() >= 2 && node && selection.containsNode(node.get())) {
        IXSelection::NodeList nodes;
        for (const auto& each : selection.nodes())
            if (each != node) nodes.append(each);
        context->setSelection(IXSelection::selectionWithArray(nodes));
        return;
    }
    context->setSelection(selection);
}

bool IXWindowController::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXLayoutContextDidChangeSelection, IXBranchNodeDidChangeProperty});
}

void IXWindowController::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    if (property != IXProperties::Title) return;
    m_brainStorm->branchTitleDidChange(branch);
    const auto node = documentNode();
    if (node && !node->rootBranches().isEmpty() && node->rootBranches().first().get() == branch)
        synchronizeWindowTitleWithDocumentName();
}

void IXWindowController::notifySelectionChange()
{
    // Cleared before the work below, since the brainstorm run may select a new branch and that
    // change needs a notice of its own.
    m_pendingSelectionChange = false;
    // The open font panel follows the selection (nothing while it is hidden).
    updateFontPanel();
    m_brainStorm->selectionDidChange();
    if (m_toolbar && m_toolbar->isShown()) m_toolbar->validateVisibleItems();
    PLNotificationCenter::defaultCenter().post(IXSelectionChangedNotification, this);
}

// Runs as an undo group opens, so the selection captured is the one from before the group's
// changes. The registered step holds it by value, whatever is selected later.
void IXWindowController::undoDidOpenGroup()
{
    PLUndoManager* undo = m_document.undoManager();
    IXLayoutContext* context = layoutContext();
    if (!undo || !context) return;
    // Undoing a change also brings back the selection it was made in.
    undo->registerUndo(this, [this, before = context->selection()] { setSelection(before); });
}

// --- Brainstorm ---

void IXWindowController::currentToolDiscardedWithKeyCode(int keyCode)
{
    m_brainStorm->toolDiscardedWithKeyCode(keyCode);
}

// Returns false for a null reference, an unregistered inspector class or an inspector that could
// not be found. The window's own inspector manager is preferred; without one the shared manager
// brings its pane to the front instead. Either way the pane is asked for before the inspector is
// given the reference.
bool IXWindowController::editReferenceInObjectList(const std::shared_ptr<IXReferenceNode>& reference)
{
    const QString name = QStringLiteral("IXObjectListInspector");
    if (!reference || !IXInspectorManager::isInspectorClassRegistered(name)) return false;
    IXInspectorManager* manager = m_inspectors->manager();
    if (manager) {
        if (QDockWidget* pane = m_inspectors->sidePane()) pane->show();
    } else {
        manager = &IXInspectorManager::shared();
        manager->bringToFrontPaneForName(name);
    }
    auto* objectList = dynamic_cast<IXObjectListInspector*>(manager->inspectorForName(name));
    if (!objectList) return false;
    objectList->activateViewForReference(reference, true);
    return true;
}

void IXWindowController::openReference(QObject* sender)
try {
    // The menu item carries its prepared IXReferenceOpening as data. A sender that is not an
    // action, or has no such data, yields a default-constructed one.
    auto* item = qobject_cast<QAction*>(sender);
    const auto opening = item ? item->data().value<IXReferenceOpening>() : IXReferenceOpening();
    IXApplicationServices* services = IXApplicationServices::shared();
    using Kind = IXReferenceOpening::Kind;
    switch (opening.kind) {
    case Kind::TextNote:
        openTextNoteEditorWithReference(opening.reference);
        break;
    case Kind::WebAddress:
        // The desktop's opener tells when it ends whether a program took the address.
        if (services)
            services->openURL(opening.url, [address = opening.url.toDisplayString()] {
                // Runs when the opener ends, possibly much later, so the address is held by value
                // and the services are looked up anew.
                if (IXApplicationServices* services = IXApplicationServices::shared()) services->alertNothingOpens(address);
            });
        break;
    case Kind::File:
        // Three cases in order: a path that is empty or missing on disk, no services to open files
        // with, and a file that is handed over, whose callback shows the same alert as the second
        // case. That callback holds the window and not this controller, which may be gone by then.
        if (opening.path.isEmpty() || !QFileInfo::exists(opening.path))
            alertAboutReference(m_window, "AttachedFileNotFoundTitle", "AttachedFileNotFoundMsg");
        else if (!services)
            alertAboutReference(m_window, "ApplicationNotFoundTitle", "ApplicationNotFoundMsg");
        else
            services->openFile(opening.path, [window = m_window] {
                alertAboutReference(window, "ApplicationNotFoundTitle", "ApplicationNotFoundMsg");
            });
        break;
    case Kind::Branch:
        selectTarget(this, opening.branch, opening.expandsBranchesAbove);
        break;
    case Kind::BranchInDocument:
        openBranchInDocument(opening);
        break;
    case Kind::Nothing:
        break;
    }
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXWindowController::openBranchInDocument(const IXReferenceOpening& opening)
{
    IXApplicationServices* services = IXApplicationServices::shared();
    if (!services || !opening.reference) return;
    PLError error;
    IXOpenDocument* opened = services->openDocumentWithContentsOfURL(QUrl::fromLocalFile(opening.path), true, &error);
    if (!opened) {
        if (error) IXDialogs::shared().presentError(error, m_window);
        return;
    }
    opened->showWindows();
    const std::shared_ptr<IXDocumentNode> node = opened->documentNode();
    // The target is resolved against the opened document's node, because the reference itself
    // belongs to the document that was left. selectTarget accepts a null window controller and
    // then selects nothing.
    selectTarget(opened->lastWindowController(), opening.reference->targetValueWithDocumentNode(node.get()).node(),
                 opening.expandsBranchesAbove);
}

// Takes the window as an argument so that a delayed callback can use it without the controller.
// The one button is also the cancel button, so closing the alert counts as pressing it.
void IXWindowController::alertAboutReference(QWidget* window, const char* titleKey, const char* messageKey)
{
    IXDialogs::Alert alert;
    alert.title = PLLocalizedStrings::string(QString::fromLatin1(titleKey));
    alert.message = PLLocalizedStrings::string(QString::fromLatin1(messageKey));
    alert.buttons = {PLLocalizedStrings::string(QStringLiteral("OK"))};
    alert.cancelButton = 0;
    IXDialogs::shared().runAlert(alert, window);
}

// --- Saving ---

void IXWindowController::documentWillSave()
{
    m_noteEditor->documentWillSave();
    saveUIState();
    if (layoutNode()) savePreviewImages();
    if (const auto node = documentNode()) {
        // Flushed before the node saves its list, or words still held by the spell checker would
        // be left out of this save.
        IXSpellCheckingController::sharedController().flushIgnoredWords(*node);
        node->saveIgnoredWords();
    }
}

void IXWindowController::savePreviewImages()
{
    const auto node = documentNode();
    if (!node) return;
    IXMapPreview(node, layoutNode()).storePreviewParts();
}

// --- Model requests ---

void IXWindowController::openTextNoteEditorWithReference(const std::shared_ptr<IXReferenceNode>& reference)
{
    m_noteEditor->openNote(reference, std::nullopt);
}

void IXWindowController::openTextNoteEditorSelectingRange(const std::shared_ptr<IXReferenceNode>& reference,
                                                          PLRange range)
{
    m_noteEditor->openNote(reference, range);
}

// Finds the widget that shows the visible part of the document. A view that scrolls itself gives
// its own viewport, a view placed inside a scaling scroller gives that one's, and a view that does
// neither is returned itself. Without a view the result is null.
QWidget* IXWindowController::workAreaWidget() const
{
    QWidget* view = documentView();
    if (!view) return nullptr;
    if (auto* scroller = qobject_cast<QAbstractScrollArea*>(view)) return scroller->viewport();
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view)) return scroller->viewport();
    return view;
}

void IXWindowController::addSubbranch()
{
    m_nodeCommands->addSubbranch(nullptr);
}

// --- Full screen ---

// --- Commands ---

bool IXWindowController::validateToolbarItem(UTToolbarItem* item)
{
    return m_toolbar->validateToolbarItem(item);
}

// --- Fonts ---

namespace {

// For a window, focusWidget is the child that has the focus or would regain it on activation. The
// test therefore still holds while another window, such as the font panel, is the active one.
bool isFirstResponder(const QWidget* view)
{
    return view && view->window() && view->window()->focusWidget() == view;
}

}  // namespace

// Shows in the font panel the font of the last node in the selection: for a branch followed by a
// comment, the comment's floating text font. Any other kind of node leaves the panel as it was,
// and so does a document view that does not hold its window's focus.
void IXWindowController::updateFontPanel()
{
    IXLayoutContext* context = layoutContext();
    if (!context || context->selection().nodes().isEmpty() || !isFirstResponder(documentView())
        || !IXFontPanel::isVisible())
        return;
    IXNode* node = context->selection().nodes().back().get();
    const std::shared_ptr<const IXStyleNode> style = context->styleForReading(node);
    std::optional<QFont> font;
    if (dynamic_cast<IXBranchNode*>(node))
        font = style->font(IXStyle::BranchText);
    else if (dynamic_cast<IXCommentNode*>(node))
        font = style->font(IXStyle::FloatingText);
    if (font) IXFontPanel::setPanelFont(*font, documentView()->window());
}

bool IXWindowController::canShowFontPanel() const
{
    return documentView() != nullptr;
}

void IXWindowController::showFontPanel()
{
    QWidget* view = documentView();
    if (!view) return;
    // updateFontPanel does nothing unless the view has the focus and the panel is visible, so both
    // are seen to before it is called.
    view->setFocus(Qt::OtherFocusReason);
    IXFontPanel::orderFront(view->window());
    updateFontPanel();
}
