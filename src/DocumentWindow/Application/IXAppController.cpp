/*
 * Runs what belongs to the application rather than to one document: start-up, shared inspectors, a
 * buffer of copied nodes, and the application-wide commands with their enable rules. Start-up is a
 * chain of delayed calls: the splash shows, its fade begins after a delay, the start of the fade
 * schedules the first document, and opening that leads to the offer of recovered ones. Closing the
 * splash early joins the same chain. Commands are registered by name in the constructor and
 * receive the object that sent them. Quitting closes the documents first, then stores the
 * application's state.
 */
#include "DocumentWindow/Application/IXAppController.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Application/IXHelpBook.h"
#include "DocumentWindow/Application/IXMediaBrowsing.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Dialogs/IXPreferencesWindow.h"
#include "DocumentWindow/Application/IXRecoveryStore.h"
#include "DocumentWindow/Templates/IXTemplateController.h"
#include "DocumentWindow/Application/IXUpdateCheck.h"
#include "DocumentWindow/Commands/IXViewCommands.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/Overview/IXOverviewInspector.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QVariantAnimation>

#include <cmath>

namespace {
// The instance constructed first, whether by sharedController() or elsewhere. It is cleared when
// that same instance is destroyed, so a second controller coming and going leaves it alone.
IXAppController* s_shared = nullptr;
}

IXAppController::IXAppController()
{
    if (!s_shared) s_shared = this;
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::NewDocument, &IXAppController::newDocument},
                               {IXCommands::NewFromTemplate, &IXAppController::newFromTemplate},
                               {IXCommands::CheckAvailaibleUpdate, &IXAppController::checkAvailaibleUpdate},
                               {IXCommands::OpenDocument, &IXAppController::openDocument},
                               {IXCommands::Terminate, &IXAppController::terminate},
                               {IXCommands::ToggleFullScreenMode, &IXAppController::toggleFullScreenMode},
                               {IXCommands::ShowPreferences, &IXAppController::showPreferences},
                               {IXCommands::HelpForItem, &IXAppController::helpForItem},
                               {IXCommands::HelpByTagFor, &IXAppController::helpByTagFor},
                               {IXCommands::GotoOnlineSupport, &IXAppController::gotoOnlineSupport},
                               {IXCommands::GotoHomePage, &IXAppController::gotoHomePage},
                               {IXCommands::ToggleMedia, &IXAppController::toggleMedia},
                               {IXCommands::ResetMediaCatalog, &IXAppController::resetMediaCatalog}},
                              [this](QAction* item) { return validateMenuItem(item); });
    // Toolbar items have a separate rule because they show the full screen state by their icon,
    // where the menu item changes its text.
    IXCommandRegistry::setToolbarRule(this, [this](QAction* item) { return validateToolbarItem(item); });
}

IXAppController::~IXAppController()
{
    // Delayed calls capture this, so those still pending must be dropped before the object goes.
    PLRunLoop::cancel(this);
    // The splash is a window without a parent, so no parent deletes it. The pointer is null once
    // the splash has closed, and deleting null does nothing.
    delete m_splashWindow.data();
    if (s_shared == this) s_shared = nullptr;
}

IXAppController& IXAppController::sharedController()
{
    if (!s_shared) s_shared = new IXAppController;
    return *s_shared;
}

IXTextNoteInspector* IXAppController::textNoteEditor()
{
    // Created on first request. A null m_noteEditor is also how applicationWillTerminate() knows
    // that there is no editor state to save.
    if (!m_noteEditor) {
        m_noteEditor = std::make_unique<IXTextNoteInspector>();
        m_noteEditor->setTracksActiveController(true);
    }
    return m_noteEditor.get();
}

IXOverviewInspector* IXAppController::overviewInspector()
{
    if (!m_overview) {
        m_overview = std::make_unique<IXOverviewInspector>();
        m_overview->setTracksActiveController(true);
    }
    return m_overview.get();
}

bool IXAppController::allInOneUI()
{
    // In layout mode 0 the note editor is glued to its document window. In other modes it is a
    // window of its own, whose visibility is stored at quit and restored by openNewDocument().
    return sharedController().applicationLayoutMode() == 0;
}

// --- Start-up ---

void IXAppController::applicationWillFinishLaunching()
{
    showSplash();
    PLRunLoop::perform(this, "hideSplash", [this] { hideSplash(); }, std::chrono::milliseconds(SplashDelayMilliseconds),
                       PLRunLoop::commonModes());
    // The reset has to come before the layout mode is read, so that the mode kept for this run is
    // the one left after it.
    IXPreferences::resetWhenBuildChanged(IXPreferences::bundleBuildNumber());
    m_layoutMode = IXPreferences::applicationLayoutMode();
}

void IXAppController::applicationDidFinishLaunching()
{
    IXPreferences::updateSettings();
    // Passing this as the sender marks the check as started by the application, not by a menu
    // item; checkAvailaibleUpdate() compares the two.
    if (IXPreferences::checkForUpdateOnStart() != 0) checkAvailaibleUpdate(this);
}

void IXAppController::applicationWillTerminate()
{
    IXInspectorManager::storeSharedPanels();
    // Only the floating editor is a window of its own to bring back; the glued one follows its
    // document window.
    if (!allInOneUI())
        IXPreferences::setValue(IXPreferences::TextNoteEditorVisibleKey, m_noteEditor && m_noteEditor->isVisible());
    // The editor is saved and destroyed only after its visibility was read above. If no editor was
    // ever made, the stored visibility is false.
    if (m_noteEditor) {
        m_noteEditor->save();
        m_noteEditor->saveUIState();
        m_noteEditor.reset();
    }
    // Comes last so that the values written during the steps above are included in what is flushed
    // to storage.
    IXPreferences::settings()->sync();
}

void IXAppController::showSplash()
{
    if (!m_splashWindow) {
        const QImage picture = PLNamedImages::imageNamed(QStringLiteral("ix_splash"));
        // A picture only: a click on it must not take the keyboard, which on an X server
        // without a window manager nobody would give back to the map when the splash closes.
        auto* splash = new QLabel(nullptr,
                                  Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                      | Qt::WindowDoesNotAcceptFocus);
        splash->setAttribute(Qt::WA_TranslucentBackground);
        splash->setAttribute(Qt::WA_ShowWithoutActivating);
        splash->setPixmap(QPixmap::fromImage(picture));
        // The pixmap is measured in device pixels and the widget in logical ones: an 800 by 600
        // picture with ratio 2 gives a 400 by 300 splash. The lower bound of 1 keeps a smaller
        // ratio from enlarging it.
        splash->setFixedSize(picture.size() / std::max(1.0, picture.devicePixelRatio()));
        m_splashWindow = splash;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        const QSize size = m_splashWindow->size();
        // Centred across, a little above the middle (measured from the bottom, 70% up).
        const int x = int(std::ceil((visible.width() - size.width()) * 0.5));
        // For a 400 by 300 splash in an area 1920 by 1040 at the origin, x is 760 and yUp is 740 *
        // 0.7 = 518. The top edge lands at 1040 - 518 - 300 = 222, so more space is left below
        // than above.
        const int yUp = int(std::ceil((visible.height() - size.height()) * 0.7));
        m_splashWindow->move(visible.left() + x, visible.top() + visible.height() - yUp - size.height());
    }
    m_splashWindow->show();
    m_splashWindow->raise();
}

void IXAppController::hideSplash()
{
    // Does nothing once the splash is gone or while a fade is running, so a repeated call neither
    // starts a second animation nor schedules the first document twice.
    if (!m_splashWindow || m_fade) return;
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(SplashFadeMilliseconds);
    // Window systems without window opacity (offscreen, some Wayland compositors) keep the
    // picture until the fade ends.
    static const bool hasOpacity = !QGuiApplication::platformName().startsWith(QLatin1String("offscreen"));
    PLExceptionBoundary::connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_splashWindow && hasOpacity) m_splashWindow->setWindowOpacity(value.toDouble());
    });
    PLExceptionBoundary::connect(m_fade, &QVariantAnimation::finished, this, [this] { splashFadeDidEnd(); });
    m_fade->start();
    // The delay counts from the start of the fade, not from its end, so the first document does
    // not wait for the finished signal.
    scheduleFirstDocument(FirstDocumentDelayMilliseconds);
}

void IXAppController::scheduleFirstDocument(int delayMilliseconds)
{
    PLRunLoop::perform(
        this, "openNewDocument", [this] { openNewDocument(); }, std::chrono::milliseconds(delayMilliseconds),
        PLRunLoop::commonModes());
}

void IXAppController::closeSplash()
{
    // After the splash is gone a further call returns here, and so does not ask for the first
    // document again.
    if (!m_splashWindow) return;
    // Must be read before splashFadeDidEnd(), which clears m_fade.
    const bool fading = m_fade != nullptr;
    PLRunLoop::cancel(this, "hideSplash");
    if (m_fade) m_fade->stop();
    // Stopping an animation before its end does not emit finished, so the clean-up has to be
    // called directly.
    splashFadeDidEnd();
    // As when the fade starts; a fade under way has asked for the first document already.
    if (!fading) scheduleFirstDocument(FirstDocumentDelayMilliseconds);
}

void IXAppController::splashFadeDidEnd()
{
    if (m_splashWindow) {
        m_splashWindow->hide();
        // Deletion is deferred because this can run inside the animation's own finished signal.
        // The fields below are cleared at once, so hideSplash() and closeSplash() already see the
        // splash as gone.
        m_splashWindow->deleteLater();
    }
    m_splashWindow = nullptr;
    if (m_fade) m_fade->deleteLater();
    m_fade = nullptr;
}

void IXAppController::openNewDocument()
{
    // A window opened under an alert would take the keys meant for it.
    if (QApplication::activeModalWidget()) {
        // Tries again every 100 milliseconds until no modal window is active; nothing below,
        // including the recovery offer, happens before that.
        scheduleFirstDocument(100);
        return;
    }
    // If a document is already open by now, neither the default one nor the welcome panel appears.
    // The note editor and the recovery offer below do not depend on this.
    if (IXDocumentController::shared().documents().isEmpty()) {
        IXTemplateController& templates = IXTemplateController::sharedController();
        templates.openNewDocumentWithDefaultTemplate();
        if (!IXPreferences::value(IXPreferences::DontShowTemplateChooserKey).toBool()) templates.showWelcomePanel();
    }
    if (!allInOneUI() && IXPreferences::value(IXPreferences::TextNoteEditorVisibleKey).toBool())
        textNoteEditor()->show();
    offerRecoveredDocuments();
}

IXDocument* IXAppController::newEmptyDocument()
{
    PLError error;
    IXDocument* document = IXDocumentController::shared().openUntitledDocument(false, &error);
    if (!document) return nullptr;
    // One root branch under the default title.
    const auto node = document->documentNode();
    // Undo is off while the root branch is put in, so that inserting it is not a step the user
    // could undo. The change tracking is then reset, so the new document does not count as edited,
    // and the windows are made last, over the finished tree.
    node->disableUndo();
    node->setBranches({std::make_shared<IXBranchNode>()});
    node->enableUndo();
    document->resetChangeTracking();
    document->makeWindowControllers();
    return document;
}

void IXAppController::offerRecoveredDocuments()
{
    IXDocumentController& controller = IXDocumentController::shared();
    for (const IXRecoveryEntry& entry : controller.recoverableDocuments()) {
        IXDialogs::Alert alert;
        alert.title = PLLocalizedStrings::string(QStringLiteral("Recover the unsaved changes of \"%1\"?")).arg(entry.displayName);
        alert.message = PLLocalizedStrings::string(
            QStringLiteral("Ideaflux quit before these changes were saved. A copy was kept on %1."))
                            .arg(QLocale().toString(entry.date, QLocale::ShortFormat));
        alert.buttons = {PLLocalizedStrings::string(QStringLiteral("Recover")),
                         PLLocalizedStrings::string(QStringLiteral("Discard")),
                         PLLocalizedStrings::string(QStringLiteral("Not Now"))};
        // The answer is an index into the buttons, so cancelling the alert equals "Not Now". That
        // answer matches neither branch below and leaves the kept copy as it is.
        alert.cancelButton = 2;
        const int answer = IXDialogs::shared().runAlert(alert, nullptr);
        if (answer == 0) {
            PLError error;
            controller.openRecoveredDocument(entry, true, &error);
        } else if (answer == 1) {
            controller.discardRecoveredDocument(entry);
        }
    }
}

// --- Local node buffer ---

void IXAppController::saveNodes(const QList<std::shared_ptr<IXNode>>& nodes)
{
    // Saving replaces the previous buffer, so an empty list empties it. Nodes are copied here and
    // again in restoreNodes(): later edits to the originals do not reach the buffer, and it can be
    // restored repeatedly, giving new nodes each time. Null entries are dropped here, which lets
    // restoreNodes() copy without checking.
    m_savedNodes.clear();
    for (const auto& node : nodes)
        if (node) m_savedNodes.append(node->copy());
}

QList<std::shared_ptr<IXNode>> IXAppController::restoreNodes() const
{
    QList<std::shared_ptr<IXNode>> nodes;
    for (const auto& node : m_savedNodes) nodes.append(node->copy());
    return nodes;
}

// --- Commands ---

void IXAppController::newDocument(QObject*)
try {
    IXTemplateController& templates = IXTemplateController::sharedController();
    // The preference skips the chooser for this command only; newFromTemplate() shows it
    // regardless.
    if (IXPreferences::value(IXPreferences::DontShowTemplateChooserKey).toBool())
        templates.openNewDocumentWithDefaultTemplate();
    else
        templates.showChoosePanel();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::newFromTemplate(QObject*)
try {
    IXTemplateController::sharedController().showChoosePanel();
} catch (...) {
    PLExceptionBoundary::caught();
}

IXUpdateCheck& IXAppController::updateCheck()
{
    // Made on first use and parented to the controller, which deletes it with itself.
    if (!m_updateCheck) m_updateCheck = new IXUpdateCheck(this);
    return *m_updateCheck;
}

void IXAppController::checkAvailaibleUpdate(QObject* sender)
try {
    // The argument is true for a check asked for by a menu item and false for the one at start-up,
    // where the controller passes itself as sender.
    updateCheck().checkAvailaibleUpdate(sender != this);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::openDocument(QObject*)
try {
    IXDocumentController::shared().openDocumentsFromPanel();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::terminate(QObject*)
try {
    // When the documents are not all closed, quitting stops here, before application state is
    // stored or the shared editor destroyed.
    if (!IXDocumentController::shared().closeAllDocuments()) return;
    applicationWillTerminate();
    QCoreApplication::quit();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::toggleFullScreenMode(QObject*)
try {
    // The switch runs later from the run loop, and a window may close before then, so guarded
    // pointers are kept and tested again inside the call.
    QList<QPointer<IXWindowController>> controllers;
    for (IXDocument* document : IXDocumentController::shared().documents()) {
        const auto list = document->windowControllers();
        // Only the first window controller of a document takes part, and only if it is an
        // IXWindowController.
        if (!list.empty())
            if (auto* controller = dynamic_cast<IXWindowController*>(list.front())) controllers.append(controller);
    }
    // With no window to switch, the mode flag stays as it was.
    if (controllers.isEmpty()) return;
    const bool on = !m_fullScreenMode;
    for (const QPointer<IXWindowController>& controller : controllers)
        PLRunLoop::perform(this, "fullScreen", [controller, on] {
            if (!controller) return;
            if (on)
                controller->viewCommands().adaptToFullScreenMode();
            else
                controller->viewCommands().restoreAfterFullScreenMode();
        });
    // Set without waiting for the posted switches, so the next validation already shows the new
    // state. The calls captured their own value of on and are not affected.
    m_fullScreenMode = on;
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::showPreferences(QObject*)
try {
    IXPreferencesWindow::showPreferences();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::helpForItem(QObject* sender)
try {
    const auto* item = qobject_cast<QAction*>(sender);
    // Only a string in the item's data counts as an anchor; other data, or a sender that is not an
    // action, gives an empty one.
    const QString anchor = item && item->data().typeId() == QMetaType::QString ? item->data().toString() : QString();
    openURL(IXHelpBook::urlForAnchor(anchor));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::helpByTagFor(QObject* sender)
try {
    const auto* item = qobject_cast<QAction*>(sender);
    // Here the item's data is a number that is mapped to an anchor. A sender that is not an action
    // is treated as tag 0.
    openURL(IXHelpBook::urlForAnchor(IXHelpBook::anchorForTag(item ? item->data().toInt() : 0)));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::gotoOnlineSupport(QObject*)
try {
    openURL(IXHelpBook::addressFor(IXHelpBook::SupportPageAddress));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::gotoHomePage(QObject*)
try {
    openURL(IXHelpBook::addressFor(IXHelpBook::HomePageAddress));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXAppController::openURL(const QUrl& url)
{
    // A Help item that opens nothing must say so; silence looks like a dead menu. The desktop's
    // opener tells only when it ends whether a program took the page, so it is asked itself
    // rather than trusted to have started.
    const auto alert = [](const QString& message) {
        IXDialogs::Alert alert;
        alert.title = tr("The help page could not be opened.");
        alert.message = message;
        alert.buttons = {tr("OK")};
        alert.cancelButton = 0;
        IXDialogs::shared().runAlert(alert, nullptr);
    };
    // An invalid address gets its own message and is never passed to the desktop.
    if (!url.isValid()) {
        alert(tr("The help pages were not found where Ideaflux is installed."));
        return;
    }
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    // The failure callback may run after this function has returned, so it holds its own copies of
    // the address and the alert.
    PLWorkspace::openURL(url, [alert, address] { alert(tr("No program is set up to open “%1”.").arg(address)); });
}

void IXAppController::toggleMedia(QObject*)
{
    // Without a media browser the command does nothing. The same null test in the two validation
    // rules disables its items.
    if (IXMediaBrowsing* browsing = IXMediaBrowsing::shared()) browsing->toggleMedia();
}

void IXAppController::resetMediaCatalog(QObject*)
{
    if (IXMediaBrowsing* browsing = IXMediaBrowsing::shared()) browsing->resetMediaCatalog();
}

bool IXAppController::validateToolbarItem(QAction* item)
try {
    if (IXActionItem::actionOf(item) == IXCommands::ToggleMedia) return IXMediaBrowsing::shared() != nullptr;
    if (IXActionItem::actionOf(item) != IXCommands::ToggleFullScreenMode) return true;
    // Validation also updates the item: the icon stands for what the next click does, so it is the
    // "off" picture while full screen mode is on.
    item->setIcon(IXWindowToolbar::namedIcon(m_fullScreenMode ? QStringLiteral("toolbar_fullscreen_off")
                                                              : QStringLiteral("toolbar_fullscreen_on")));
    return !IXDocumentController::shared().documents().isEmpty();
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

bool IXAppController::validateMenuItem(QAction* item)
try {
    const QByteArray action = IXActionItem::actionOf(item);
    if (action == IXCommands::ToggleMedia || action == IXCommands::ResetMediaCatalog)
        return IXMediaBrowsing::shared() != nullptr;
    if (action == IXCommands::ToggleFullScreenMode) {
        // As with the toolbar icon, the text names the coming change, not the present state. It is
        // set even when the item ends up disabled for want of an open document.
        item->setText(PLLocalizedStrings::string(m_fullScreenMode ? QStringLiteral("Full Screen Mode Off")
                                                                   : QStringLiteral("Full Screen Mode On")));
        return !IXDocumentController::shared().documents().isEmpty();
    }
    return true;
} catch (...) {
    // A rule that throws counts as a refusal, so the item is disabled.
    PLExceptionBoundary::caught();
    return false;
}
