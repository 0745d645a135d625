/*
 * Shows and edits the text notes of the selected branch, either in a panel attached to the
 * controller's window (m_slave) or in a floating tool window. The selection feeds m_notes, which
 * yields the current branch, its list of notes and the index shown. updateControls loads the
 * current note into the text view and records it in m_loadedNote and m_loadedBranch; save writes
 * typed text back, or creates a note for it, only while these still match. Moving to another note
 * therefore runs save, then the move, then updateControls. The text document's modified flag
 * starts and ends an editing session with the open document.
 */
#include "Inspectors/Notes/IXTextNoteInspector.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOpenDocument.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXContinuousSpellChecking.h"
#include "DocumentViews/IXSpellingHighlighter.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Notes/IXNoteFormatPanel.h"
#include "Inspectors/Notes/IXHostedFrame.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Panels/IXPanelFade.h"
#include "Inspectors/Panels/IXSlaveFrameView.h"
#include "Inspectors/Panels/IXSlavePanel.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLSpellChecker.h"
#include "UtilityWidgets/UTBeep.h"
#include "UtilityWidgets/UTControlsFrameBox.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

// The attached panel keeps its frame, toolbar, ruler and visible state in the document's interface
// options. The floating editor uses the same toolbar and ruler keys for preferences, but has its
// own key for the window frame.
const QString IXTextNoteInspector::FrameKey = QStringLiteral("IXTextEditorFrame");
const QString IXTextNoteInspector::ToolbarVisibleKey = QStringLiteral("IXTextEditorToolbarVisible");
const QString IXTextNoteInspector::RulerVisibleKey = QStringLiteral("IXTextEditorRulerVisible");
const QString IXTextNoteInspector::VisibleKey = QStringLiteral("IXTextEditorVisible");
const QString IXTextNoteInspector::WindowFrameKey = QStringLiteral("IXNoteEditorWindow");
const QString IXTextNoteInspector::LastPictureFolderKey = QStringLiteral("IXLastPictureFolder");

namespace {

// The size of a newly built window. It lasts until a stored frame replaces it, since show passes
// the panel's current size when the document holds no frame.
constexpr int DefaultWidth = 440;
constexpr int DefaultHeight = 260;

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key));
}

// A localized format with "%i" placeholders, numbered for QString::arg in their order.
QString numbered(QString format)
{
    // "%i of %i" becomes "%1 of %2". The search goes on from the place just replaced, and as "%1"
    // holds no "%i" the loop moves forward each time.
    int number = 1;
    for (qsizetype at = format.indexOf(QLatin1String("%i")); at >= 0; at = format.indexOf(QLatin1String("%i"), at))
        format.replace(at, 2, QStringLiteral("%%1").arg(number++));
    return format;
}

IXTextNoteInspector::Services& installedServices()
{
    // A local static is built at the first call, so the services can be installed during start-up
    // whatever the order in which other statics are initialized.
    static IXTextNoteInspector::Services services;
    return services;
}

}  // namespace

// Replaces the whole set. Install before the first window is loaded: loadWindow and connectViews
// look once at sendAction and choosePicture to decide what is offered, while preferences are
// looked up at each use.
void IXTextNoteInspector::installServices(Services services)
{
    installedServices() = std::move(services);
}

const IXTextNoteInspector::Services& IXTextNoteInspector::services()
{
    return installedServices();
}

// The form without a controller. Until setController supplies one, a call to show is only
// remembered.
IXTextNoteInspector::IXTextNoteInspector()
{
    // The handler captures this, so the registration must not outlive the object; the destructor
    // removes it.
    PLNotificationCenter::defaultCenter().addObserver(this, IXSpellCheckingNotices::ContinuousSpellCheckingChanged,
                                                      nullptr, [this](const PLNotification&) { spellingSwitched(); });
}

// Constructing this form also builds the widgets, because selectionDidChange reaches
// updateControls, which calls loadWindow.
IXTextNoteInspector::IXTextNoteInspector(IXInspectedController* controller)
    : IXInspectorController(controller)
    , m_slave(true)
{
    PLNotificationCenter::defaultCenter().addObserver(this, IXSpellCheckingNotices::ContinuousSpellCheckingChanged,
                                                      nullptr, [this](const PLNotification&) { spellingSwitched(); });
    // The base took the controller's selection before this part existed, so its hooks ran
    // without it: the editor must show that selection's note, not wait for the next one.
    selectionDidChange();
}

IXTextNoteInspector::~IXTextNoteInspector()
{
    // The document, the notification centre and the observed node all refer to this object, so
    // each is told to let go first. The animation stops before the window it fades is deleted.
    // Deleting a null pointer does nothing, which covers an editor whose window was never loaded.
    endEditing();
    PLNotificationCenter::defaultCenter().removeObserver(this);
    stopObserving();
    if (m_animation) m_animation->stop();
    delete m_window.data();
}

QString IXTextNoteInspector::inspectorTitle() const
{
    return localized("Text Notes");
}

QWidget* IXTextNoteInspector::inspectorView()
{
    loadWindow();
    return m_views.container;
}

QWidget* IXTextNoteInspector::window()
{
    loadWindow();
    return m_window;
}

// Null before the window is loaded and for the floating editor, whose window is a plain widget.
// Callers rely on that null to tell the two forms apart.
IXSlavePanel* IXTextNoteInspector::slavePanel() const
{
    return qobject_cast<IXSlavePanel*>(m_window.data());
}

std::shared_ptr<IXDocumentNode> IXTextNoteInspector::document() const
{
    return controller() ? controller()->documentNode() : nullptr;
}

// Points into the document node's own map, so it is good only as long as the node. Each method
// fetches it anew instead of keeping it; null without a document.
QVariantMap* IXTextNoteInspector::interfaceOptions() const
{
    const auto node = document();
    return node ? &node->userInterfaceOptions() : nullptr;
}

void IXTextNoteInspector::setController(IXInspectedController* newController)
{
    if (newController == controller()) return;
    // Must come before the base switches controllers: save still needs the old selection, and
    // saveUIState writes into the old document's options while the panel is still on screen, so
    // that document remembers it as visible.
    save();
    endEditing();
    if (m_slave && slavePanel() && slavePanel()->isAttached()) {
        slavePanel()->hide();
        // Forgetting the host makes the next attachToHost attach again, even to the same window.
        m_attachedHost = nullptr;
    }
    IXInspectorController::setController(newController);
    // Completes a show asked for while there was no controller. It fades in, even if the earlier
    // call was showImmediately.
    if (m_showPending && newController) show();
}

// --- Window ---

void IXTextNoteInspector::loadWindow()
{
    if (m_loaded) return;
    // Set before anything is built, so that a call coming back here meanwhile returns at once
    // instead of building a second set of widgets.
    m_loaded = true;
    m_views.make(!m_slave, {bool(services().sendAction), bool(services().choosePicture)});
    connectViews();
    PL_ASSERT_PARAM(m_views.textView, "textView");
    PL_ASSERT_PARAM(m_views.container.data(), "containerView");
    if (m_slave) {
        auto* panel = new IXSlavePanel;
        panel->setMinimumFrameSize(QSize(MinimumWidth, MinimumHeight));
        panel->resize(DefaultWidth, DefaultHeight);
        panel->setContentWidget(m_views.container);
        panel->hide();
        // The attached panel's moment to commit, as losing activation is for the floating window
        // in eventFilter.
        PLExceptionBoundary::connect(panel, &IXSlavePanel::focusLeft, this, [this] { save(); });
        m_window = panel;
    } else {
        auto* window = new QWidget(nullptr, Qt::Tool);
        // Keeps this tool window out of Qt's count of open windows when it decides whether closing
        // the last one ends the application.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(localized("Text Note Editor"));
        window->setMinimumSize(MinimumWidth, MinimumHeight);
        window->resize(DefaultWidth, DefaultHeight);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_views.container);
        window->installEventFilter(this);
        m_window = window;
    }
    // Nothing can be typed until updateControls finds a branch to hold the text; with no branch it
    // returns to this state.
    m_views.textView->setReadOnly(true);
    m_views.textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_views.updateLayout();
}

void IXTextNoteInspector::connectViews()
{
    m_views.captionLabels->installEventFilter(this);
    PLExceptionBoundary::connect(m_views.prevNoteButton, &QToolButton::clicked, this, [this] { prevNoteAction(); });
    PLExceptionBoundary::connect(m_views.nextNoteButton, &QToolButton::clicked, this, [this] { nextNoteAction(); });
    PLExceptionBoundary::connect(m_views.addNoteButton, &QToolButton::clicked, this, [this] { addNoteAction(); });
    PLExceptionBoundary::connect(m_views.removeNoteButton, &QToolButton::clicked, this, [this] { removeNoteAction(); });
    // toggled also fires when the state is set from code, which is why show blocks these buttons'
    // signals while it restores them.
    PLExceptionBoundary::connect(m_views.showToolbarButton, &QToolButton::toggled, this, [this] { m_views.updateLayout(); });
    PLExceptionBoundary::connect(m_views.showRulerButton, &QToolButton::toggled, this, [this] { m_views.updateLayout(); });
    PLExceptionBoundary::connect(m_views.closeButton, &QToolButton::clicked, this, [this] { hide(); });
    for (IXColorWell* well : {m_views.textForeColorWell, m_views.textBackColorWell})
        PLExceptionBoundary::connect(well, &IXColorWell::colorChosen, this, [this](const PLColor& color) {
            if (m_views.textView) m_views.textView->changeColor(color.toQColor());
        });
    for (QToolButton* button : m_views.toolbarBox->findChildren<QToolButton*>()) {
        // The tag is read once and captured by value, so one handler serves every toolbar button.
        // A button without the property gets tag 0.
        const int tag = button->property("tag").toInt();
        PLExceptionBoundary::connect(button, &QToolButton::clicked, this, [this, tag] { toolbarAction(tag); });
    }
    PLExceptionBoundary::connect(m_views.textView, &IXNoteTextView::selectionAttributesChanged, this,
                                 [this] { m_views.showSelectionColors(); });
    // The signal comes when the modified flag flips, not at each keystroke, so a run of typing
    // opens one editing session.
    PLExceptionBoundary::connect(m_views.textView->document(), &QTextDocument::modificationChanged, this,
                                 [this](bool changed) { textModificationChanged(changed); });
    IXNoteTextView::Panels panels;
    // Makes the callback for one kind of panel. Whether the text may be edited is checked when the
    // entry is chosen, since the selection can change after the callbacks are set.
    const auto panel = [this](IXNoteFormatPanel::Kind kind) {
        return [this, kind] {
            if (m_views.textView && !m_views.textView->isReadOnly()) IXNoteFormatPanel::open(kind, m_views.textView);
        };
    };
    panels.spacing = panel(IXNoteFormatPanel::Kind::Spacing);
    panels.list = panel(IXNoteFormatPanel::Kind::List);
    panels.link = panel(IXNoteFormatPanel::Kind::Link);
    panels.table = panel(IXNoteFormatPanel::Kind::Table);
    // Left empty without a picture chooser, and the view then leaves the entry out of its menu.
    if (services().choosePicture) panels.insertPicture = [this] { insertPicture(); };
    m_views.textView->setPanels(std::move(panels));
}

QRect IXTextNoteInspector::hostFrame() const
{
    return controller() ? IXHostedFrame::hostFrame(controller()->window(), controller()->workAreaWidget()) : QRect();
}

// The counterpart of setFrameInHost: saveUIState stores this value, and show hands it back through
// the other. Gives an empty rectangle before the window is loaded.
QRect IXTextNoteInspector::frameInHost() const
{
    return m_window ? IXHostedFrame::frameInHost(m_window->geometry(), hostFrame()) : QRect();
}

void IXTextNoteInspector::setFrameInHost(const QRect& frame)
{
    if (m_window)
        m_window->setGeometry(IXHostedFrame::frameFromHost(frame, hostFrame(), QSize(MinimumWidth, MinimumHeight)));
}

void IXTextNoteInspector::attachToHost()
{
    IXSlavePanel* panel = slavePanel();
    QWidget* host = controller() ? controller()->window() : nullptr;
    if (!panel || !host) return;
    // Repeated shows in the same window keep the existing attachment. Both tests are needed: the
    // host may have changed, or the panel may have been detached from it.
    if (m_attachedHost == host && panel->isAttached()) return;
    m_attachedHost = host;
    panel->setFocusHome(controller()->documentView());
    // The frame is passed as a callback, so the panel can ask for the host's area as it is at that
    // moment rather than as it was when attached.
    panel->attach(
        host, [this] { return hostFrame(); }, controller()->workAreaWidget());
}

void IXTextNoteInspector::show()
{
    show(false);
}

void IXTextNoteInspector::showImmediately()
{
    show(true);
}

void IXTextNoteInspector::show(bool immediately)
{
    // Only the floating editor remembers a show it cannot carry out yet; setController finishes
    // it. A show with a controller clears the memory.
    m_showPending = !controller() && !m_slave;
    if (!controller()) return;
    loadWindow();
    bool toolbar = false;
    bool ruler = false;
    if (m_slave) {
        IXSlavePanel* panel = slavePanel();
        // A child's geometry is in its parent's coordinates, so the panel gets its parent before a
        // frame is set.
        panel->setParent(controller()->window());
        const QVariantMap* options = interfaceOptions();
        std::optional<QRect> frame;
        if (options) frame = IXHostedFrame::fromString(options->value(FrameKey).toString());
        if (frame)
            setFrameInHost(*frame);
        else
            setFrameInHost(QRect(0, 0, panel->width(), panel->height()));
        if (options) {
            toolbar = options->value(ToolbarVisibleKey).toBool();
            ruler = options->value(RulerVisibleKey).toBool();
        }
    } else {
        const Services& shell = services();
        const QRect frame = shell.preference ? shell.preference(WindowFrameKey).toRect() : QRect();
        // A missing preference gives an invalid rectangle, and one narrower than the minimum is
        // refused too. The window is then set at the left edge of the host's area with its foot at
        // the area's bottom: with the bottom at 800 and a height of 260, its top is at 540.
        if (frame.isValid() && frame.width() >= MinimumWidth) {
            m_window->setGeometry(frame);
        } else if (QWidget* host = controller()->window()) {
            const QRect area = hostFrame();
            m_window->move(host->mapToGlobal(QPoint(area.left(), area.bottom() - m_window->height())));
        }
        if (shell.preference) {
            toolbar = shell.preference(ToolbarVisibleKey).toBool();
            ruler = shell.preference(RulerVisibleKey).toBool();
        }
    }
    {
        // Without the blockers each button that changes would lay the views out by itself, the
        // first time with only one of the two restored. One updateLayout follows for both.
        const QSignalBlocker toolbarBlocker(m_views.showToolbarButton);
        const QSignalBlocker rulerBlocker(m_views.showRulerButton);
        m_views.showToolbarButton->setChecked(toolbar);
        m_views.showRulerButton->setChecked(ruler);
    }
    m_views.updateLayout();
    // Cancels the meaning of a fade-out still running: isVisible would go on answering false, and
    // fadeEnded would finish as for a hide.
    m_hideAnimation = false;
    if (m_slave) {
        m_window->show();
        attachToHost();
        m_window->raise();
    } else {
        if (QWidget* host = controller()->window(); host && m_window->parentWidget() != host) {
            // Changing the parent hides a widget and may move it, so the frame is kept and put
            // back before the window is shown. Qt::Tool has to be passed again or the window would
            // become a child inside the host.
            const QRect frame = m_window->geometry();
            m_window->setParent(host, Qt::Tool);
            m_window->setGeometry(frame);
        }
        m_window->show();
        m_window->raise();
    }
    if (immediately) {
        // A fade interrupted midway would leave the window partly transparent, so its animation,
        // effect and opacity are all reset.
        if (m_animation) m_animation->stop();
        m_window->setGraphicsEffect(nullptr);
        m_window->setWindowOpacity(1.0);
    } else {
        fade(true);
    }
}

void IXTextNoteInspector::hide()
{
    m_showPending = false;
    // During a fade-out the widget is still visible, so a second call gets past this test;
    // saveUIState then finds isVisible false and leaves the stored frame alone.
    if (!m_window || !m_window->isVisible()) return;
    save();
    saveUIState();
    giveFocusToMap();
    // The state above is the shown editor's; from now on it is hidden.
    if (QVariantMap* options = m_slave ? interfaceOptions() : nullptr) options->insert(VisibleKey, false);
    // Set only after the state is stored: isVisible answers false from here on, and saveUIState
    // would have skipped the frame. The window itself stays on screen until the fade ends.
    m_hideAnimation = true;
    fade(false);
}

void IXTextNoteInspector::giveFocusToMap()
{
    // At once, not when the fade ends: the next key is the map's, and never a field's that Qt
    // would pick as the next in the window (a line edit focused so selects its text).
    QWidget* map = controller() ? controller()->documentView() : nullptr;
    if (IXSlavePanel* panel = slavePanel()) {
        panel->setFocusHome(map);
        panel->giveUpFocus();
        return;
    }
    // The floating editor hands over the keyboard only if it has it; otherwise another window is
    // in use and must not lose it.
    if (!map || !m_window->isActiveWindow()) return;
    map->activateWindow();
    map->setFocus(Qt::OtherFocusReason);
}

// Answers for the state asked for, not for what is on screen: an editor fading out already counts
// as hidden.
bool IXTextNoteInspector::isVisible() const
{
    return m_window && m_window->isVisible() && !m_hideAnimation;
}

void IXTextNoteInspector::fade(bool in)
{
    IXPanelFade::start(m_animation, m_window, in, FadeMilliseconds, this, [this] { fadeEnded(); });
}

void IXTextNoteInspector::fadeEnded()
{
    // The flag tells finish whether the fade was a hide, so it is cleared only afterwards.
    IXPanelFade::finish(m_window, m_hideAnimation);
    m_hideAnimation = false;
}

// Stores the state in the document's options for the attached panel, in the preferences for the
// floating editor. A frame is stored only while the editor is visible, so a hidden one keeps the
// last frame it was shown with.
void IXTextNoteInspector::saveUIState()
{
    if (!m_loaded) return;
    const bool visible = isVisible();
    if (m_slave) {
        QVariantMap* options = interfaceOptions();
        if (!options) return;
        if (visible) {
            options->insert(FrameKey, IXHostedFrame::toString(frameInHost()));
            options->insert(ToolbarVisibleKey, m_views.showToolbarButton->isChecked());
            options->insert(RulerVisibleKey, m_views.showRulerButton->isChecked());
        }
        options->insert(VisibleKey, visible);
        return;
    }
    const Services& shell = services();
    if (!shell.setPreference) return;
    shell.setPreference(ToolbarVisibleKey, m_views.showToolbarButton->isChecked());
    shell.setPreference(RulerVisibleKey, m_views.showRulerButton->isChecked());
    if (visible) shell.setPreference(WindowFrameKey, m_window->geometry());
}

// Brings typed text into the model before the document is written. As save leaves the text marked
// unchanged, updateControls then loads it again from the model.
void IXTextNoteInspector::documentWillSave()
{
    save();
    updateControls();
}

// --- Selection ---

void IXTextNoteInspector::updateSelection()
{
    // To be called after any change to the selection, the branch's notes or the reference index,
    // before currentNote or the list is used again.
    m_notes.update(selection());
}

std::shared_ptr<IXCommentNode> IXTextNoteInspector::currentNote() const
{
    return m_notes.currentNote();
}

// Runs while m_notes still describes the old selection, so typed text reaches the note it was
// typed in.
void IXTextNoteInspector::selectionWillChange()
{
    save();
    if (m_views.textView) {
        // Tag 0 stands for no spelling session. Setting it after closing keeps the same tag from
        // being closed twice.
        const int tag = m_views.textView->spellingHighlighter()->spellDocumentTag();
        if (tag) PLSpellChecker::sharedChecker().closeSpellDocument(tag);
        m_views.textView->spellingHighlighter()->setSpellDocumentTag(0);
    }
    stopObserving();
}

// m_notes is reset first so that no index from the old selection carries over. The text view is
// tested only after updateControls, which builds the window when needed.
void IXTextNoteInspector::selectionDidChange()
{
    m_notes.reset();
    updateSelection();
    observeDocument();
    updateControls();
    if (!m_views.textView) return;
    IXSpellingHighlighter* spelling = m_views.textView->spellingHighlighter();
    const int tag = PLSpellChecker::uniqueSpellDocumentTag();
    spelling->setSpellDocumentTag(tag);
    if (const auto node = document()) {
        PLSpellChecker& checker = PLSpellChecker::sharedChecker();
        // Each selection gets a new spelling tag, which knows no ignored words. They are copied
        // from the checker's list for the document's tag or, if that is empty, from the list kept
        // in the document node.
        QStringList words = checker.ignoredWords(node->spellDocumentTag());
        if (words.isEmpty()) words = node->ignoredWords();
        if (!words.isEmpty()) checker.setIgnoredWords(words, tag);
    }
    spellingSwitched();
}

void IXTextNoteInspector::spellingSwitched()
{
    if (!m_views.textView) return;
    IXSpellingHighlighter* spelling = m_views.textView->spellingHighlighter();
    const bool on = IXContinuousSpellChecking::isOn();
    // Compared first because this runs at each change of selection too, where the setting is
    // usually already right.
    if (spelling->isEnabled() != on) spelling->setEnabled(on);
}

void IXTextNoteInspector::observeDocument()
{
    const auto node = document();
    // An unchanged document keeps its registration, so this object is not added twice. The
    // document is held weakly and is not kept alive by being observed.
    if (!node || node == m_observedDocument.lock()) return;
    stopObserving();
    if (UTBroadcaster* broadcaster = node->observers()) {
        broadcaster->addObserver(this);
        m_observedDocument = node;
    }
}

void IXTextNoteInspector::stopObserving()
{
    // When the document is already gone there is no broadcaster to leave, and only the stale
    // reference is dropped.
    if (const auto node = m_observedDocument.lock())
        if (UTBroadcaster* broadcaster = node->observers()) broadcaster->removeObserver(this);
    m_observedDocument.reset();
}

// --- Committing ---

void IXTextNoteInspector::textModificationChanged(bool changed)
{
    // The flag falls when text is loaded, saved or discarded, and each of these ends the session.
    if (!changed) {
        endEditing();
        return;
    }
    // The cast gives null for no controller and for one that controls no window; typing then opens
    // no session.
    auto* window = dynamic_cast<IXWindowControlling*>(controller());
    IXOpenDocument* document = window ? window->document() : nullptr;
    if (!document || document == m_editingDocument) return;
    // A session with another document is closed first, so that each begin is matched by an end.
    endEditing();
    m_editingDocument = document;
    document->objectDidBeginEditing(this);
}

void IXTextNoteInspector::endEditing()
{
    // The member is cleared before the call, so a call back into endEditing finds nothing left to
    // end.
    IXOpenDocument* document = m_editingDocument;
    m_editingDocument = nullptr;
    if (document) document->objectDidEndEditing(this);
}

// Reports success in every case. Clearing the modified flag in save normally ends the session
// already; the explicit call covers a flag that was already clear.
bool IXTextNoteInspector::commitEditing()
{
    save();
    endEditing();
    return true;
}

void IXTextNoteInspector::discardEditing()
{
    // The document forgets its editors itself.
    m_editingDocument = nullptr;
    // Clearing the flag leads to endEditing through the signal. With m_editingDocument already
    // null, the document is not told of an end it has dealt with. The typed text stays in the view
    // until the next updateControls.
    if (m_views.textView) m_views.textView->setTextChanged(false);
}

void IXTextNoteInspector::save()
{
    // Before loading there is no text to save. m_saving stops re-entry and also silences the
    // branch and text notices that the writes below set off.
    if (!m_loaded || m_saving) return;
    m_saving = true;
    const std::shared_ptr<IXBranchNode> branch = m_notes.currentBranch();
    const std::shared_ptr<IXCommentNode> note = currentNote();
    std::shared_ptr<IXCommentNode> created;
    if (note) {
        // Only a changed text is written: an untouched note keeps its stored form.
        if (m_views.textView->isTextChanged() && m_loadedNote == note.get()) note->setText(m_views.textView->noteText());
    } else if (branch && m_loadedBranch == branch.get() && m_loadedNote == nullptr
               && !m_views.textView->document()->isEmpty()) {
        // There is a branch but no current note, so a note is created only now that there is text
        // for it; a new note left blank adds nothing to the branch.
        const PLAttributedString text = m_views.textView->noteText();
        if (!text.isEmpty()) {
            created = branch->addTextnote();
            created->setText(text);
            created->setTitle(IXCommentNode::titleFromString(m_views.textView->document()->toPlainText()));
        }
    }
    // Done even if nothing was written. Through modificationChanged it also ends the editing
    // session.
    m_views.textView->setTextChanged(false);
    if (m_slave) saveUIState();
    // Brings a created note into the list, so that its index can be looked up below.
    updateSelection();
    if (created) {
        // The composed text goes on in its own note, never in the note that happens to come
        // first.
        const int index = int(m_notes.notes().indexOf(created));
        if (index >= 0) {
            m_notes.setReferenceIndex(index);
            updateSelection();
            // The view already shows this note's text. Without this, the next save would find a
            // note other than the loaded one and would not write what was typed since.
            m_loadedNote = created.get();
        }
    }
    m_saving = false;
}

void IXTextNoteInspector::remove()
{
    // Held by shared pointers so that both objects live through the removal and the notices it
    // causes.
    const std::shared_ptr<IXBranchNode> branch = m_notes.currentBranch();
    const std::shared_ptr<IXCommentNode> note = currentNote();
    // Drops unsaved typing together with the note, so that no later save takes it for a change to
    // be written.
    if (m_views.textView) m_views.textView->setTextChanged(false);
    if (branch && note) branch->removeReference(note);
    updateSelection();
}

// --- Navigation ---

void IXTextNoteInspector::editNoteAtIndex(int index)
{
    if (index < 0 || index >= m_notes.notes().size()) return;
    save();
    // Checked again because save refreshes the list, which may have changed in length.
    if (index >= m_notes.notes().size()) return;
    if (index != m_notes.referenceIndex()) {
        m_notes.setReferenceIndex(index);
        updateSelection();
    }
    updateControls();
}

// False when the note is not among those of the current selection; the editor is then left as it
// is.
bool IXTextNoteInspector::editNote(const std::shared_ptr<IXCommentNode>& note)
{
    const int index = int(m_notes.notes().indexOf(note));
    if (index < 0) return false;
    editNoteAtIndex(index);
    return true;
}

void IXTextNoteInspector::selectTextRange(int location, int length)
{
    if (!m_views.textView) return;
    QTextDocument* doc = m_views.textView->document();
    // characterCount includes the final paragraph mark, so "hello" counts 6 and end is 5. Location
    // 2 with length 3 is accepted; length 4 reaches 6 and is ignored as a whole rather than
    // clipped. Length 0 just places the cursor.
    const int end = doc->characterCount() - 1;
    if (location < 0 || length < 0 || location + length > end) return;
    QTextCursor cursor(doc);
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    m_views.textView->setTextCursor(cursor);
    m_views.textView->ensureCursorVisible();
}

// Typed text is saved to the old note before the new one starts. Creating the note in the model is
// left to save, once there is text.
void IXTextNoteInspector::addNoteAction()
{
    save();
    if (m_notes.startNewNote()) updateControls();
}

void IXTextNoteInspector::removeNoteAction()
{
    remove();
    updateSelection();
    updateControls();
}

// Saves before stepping, as the other three steps do: the text belongs to the note being left, and
// save may add a note, so the step must count from the refreshed list. With nowhere to go the
// controls stay as they are.
void IXTextNoteInspector::nextNoteAction()
{
    save();
    if (m_notes.stepNext()) showStep();
}

void IXTextNoteInspector::prevNoteAction()
{
    save();
    if (m_notes.stepPrevious()) showStep();
}

void IXTextNoteInspector::firstNoteAction()
{
    save();
    if (m_notes.stepFirst()) showStep();
}

void IXTextNoteInspector::lastNoteAction()
{
    save();
    if (m_notes.stepLast()) showStep();
}

void IXTextNoteInspector::showStep()
{
    updateSelection();
    updateControls();
}

// --- Controls ---

void IXTextNoteInspector::updateControls()
{
    loadWindow();
    const std::shared_ptr<IXBranchNode> branch = m_notes.currentBranch();
    const std::shared_ptr<IXCommentNode> note = currentNote();
    // Both are compared because every branch without a current note has the same null note; the
    // note alone could not tell two such branches apart.
    const bool sameTarget = m_loadedNote == note.get() && m_loadedBranch == branch.get();
    // Typing in the note shown is kept; anything else shows the model's text.
    if (!sameTarget || !m_views.textView->isTextChanged() || m_reloadText) {
        m_reloadText = false;
        // Kept for comparison only. notifiedOfNodeDetach clears both, so they do not go on naming
        // a node that has left the document.
        m_loadedNote = note.get();
        m_loadedBranch = branch.get();
        const PLAttributedString text = note ? note->text() : PLAttributedString();
        // The default format applies only to an empty note; existing text brings its own
        // attributes.
        const QTextCharFormat typing
            = !text.isEmpty() || !services().defaultNoteFormat ? QTextCharFormat() : services().defaultNoteFormat();
        m_views.textView->setNoteText(text, typing);
        m_views.textView->verticalScrollBar()->setValue(0);
    }
    m_views.textForeColorWell->deactivate();
    m_views.textBackColorWell->deactivate();
    // Everything is switched off and blanked first, so the case without a branch has only its own
    // few settings to make.
    for (QToolButton* button : {m_views.addNoteButton, m_views.removeNoteButton, m_views.nextNoteButton, m_views.prevNoteButton})
        button->setEnabled(false);
    m_views.branchTitleField->clear();
    m_views.noteNameField->clear();
    m_views.noteCountField->clear();
    IXSlaveFrameView* frame = m_slave && slavePanel() ? slavePanel()->frameView() : nullptr;
    const int count = int(m_notes.notes().size());
    const int shown = m_notes.referenceIndex();
    if (branch) {
        m_views.textView->setReadOnly(false);
        m_views.textView->setTextInteractionFlags(Qt::TextEditorInteraction);
        m_views.addNoteButton->setEnabled(true);
        m_views.removeNoteButton->setEnabled(note != nullptr);
        // With three notes and the third shown, shown is 2: next is off, since 2 is not below 2,
        // and previous is on. A note still being composed has no next.
        m_views.nextNoteButton->setEnabled(note && shown < count - 1);
        m_views.prevNoteButton->setEnabled(count > 0 && shown != 0);
        const QString title = branch->title() + QStringLiteral(": ");
        m_views.branchTitleField->setText(title);
        m_views.branchTitleField->setProperty("fullText", title);
        m_views.noteNameField->setText(note ? note->title() : localized("(Untitled)"));
        // With three notes and the second shown this reads "2 of 3". A note being composed counts
        // as one more: after three notes it reads "4 of 4", after one "2 of 2". A single note gets
        // no count.
        if (count >= 2 || (count == 1 && !note)) {
            const int index = note ? shown + 1 : count + 1;
            const int total = note ? count : count + 1;
            m_views.noteCountField->setText(numbered(localized("%i of %i")).arg(index).arg(total));
        }
        // The panel's opacity tells the state: 1.0 with a note, 0.9 for a branch with no note yet,
        // 0.8 below when there is no branch.
        if (frame) frame->setAlphaValue(note ? 1.0 : 0.9);
        m_window->setWindowTitle(localized("Text Note Editor"));
    } else {
        m_views.textView->setReadOnly(true);
        m_views.textView->setTextInteractionFlags(Qt::NoTextInteraction);
        m_window->setWindowTitle(localized("Text Note Editor"));
        m_views.noteNameField->setText(localized("(Not Applicable)"));
        if (frame) frame->setAlphaValue(0.8);
    }
    m_views.updateLayout();
    // The text is the panel's own focus, never taken from elsewhere in the window: a click on
    // the map or a new floating text keeps the keyboard. A floating panel only remembers it
    // for when it is next activated.
    const IXSlavePanel* panel = slavePanel();
    if (m_window->isVisible() && branch && (!panel || panel->hasFocusInside()))
        m_views.textView->setFocus(Qt::OtherFocusReason);
}

// Takes the keyboard on request, unlike updateControls, which leaves it where it is. The floating
// window is activated first, because focus set in an inactive window waits for its activation.
void IXTextNoteInspector::focusText()
{
    if (!m_window || !m_window->isVisible() || !m_views.textView || m_views.textView->isReadOnly()) return;
    if (!m_slave) m_window->activateWindow();
    m_views.textView->setFocus(Qt::OtherFocusReason);
}

// --- Actions ---

void IXTextNoteInspector::toolbarAction(int tag)
{
    if (!m_views.textView || m_views.textView->isReadOnly()) return;
    // A click on the toolbar may have moved the focus; it goes back to the text before the command
    // runs.
    m_views.textView->setFocus(Qt::OtherFocusReason);
    if (m_views.performToolbarItem(tag)) return;
    if (tag == IXTextNoteViews::InsertPictureTag) {
        insertPicture();
        return;
    }
    // Only these two tags are passed on as application actions. Any other tag left over gives an
    // empty name, and nothing is sent.
    const QByteArray action = tag == IXTextNoteViews::FontPanelTag ? QByteArrayLiteral("orderFrontFontPanel:")
        : tag == IXTextNoteViews::SpellingTag                     ? QByteArrayLiteral("showGuessPanel:")
                                                                  : QByteArray();
    if (!action.isEmpty() && services().sendAction) services().sendAction(action, m_views.textView);
}

void IXTextNoteInspector::insertPicture()
{
    const Services& shell = services();
    if (!shell.choosePicture || !m_views.textView || m_views.textView->isReadOnly()) return;
    QString folder = shell.preference ? shell.preference(LastPictureFolderKey).toString() : QString();
    // The remembered folder may have been deleted or be on a volume no longer mounted; the chooser
    // then gets an empty path.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    const std::optional<QString> path = shell.choosePicture(folder, m_window);
    if (!path || path->isEmpty()) return;
    const QFileInfo info(*path);
    // Remembered once a file is chosen, even if it turns out to be no picture.
    if (shell.setPreference) shell.setPreference(LastPictureFolderKey, info.absolutePath());
    QFile file(*path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // An unreadable file leaves bytes empty, so it ends in the same beep as an empty file or one
    // that is no picture.
    if (bytes.isEmpty() || !m_views.textView->insertPicture(info.fileName(), bytes)) UTBeep::beep();
}

// --- Events ---

bool IXTextNoteInspector::eventFilter(QObject* watched, QEvent* event)
try {
    if (watched == m_views.captionLabels && event->type() == QEvent::Resize) m_views.layoutCaption();
    if (watched == m_window && !m_slave) {
        // The floating panel commits when it stops being the active window and when closed.
        if (event->type() == QEvent::WindowDeactivate) save();
        if (event->type() == QEvent::Close) {
            // The window is still visible while the close event is handled, so its frame can be
            // stored here; afterwards isVisible would be false.
            saveUIState();
            save();
        }
    }
    // Events are only watched here; the base decides whether one is filtered out.
    return IXInspectorController::eventFilter(watched, event);
} catch (...) {
    // An exception must not travel through Qt's event dispatch, so it ends here and the event goes
    // on to its widget.
    PLExceptionBoundary::caught();
    return false;
}

// --- Model notices ---

bool IXTextNoteInspector::respondsToSelector(std::string_view selector) const
{
    // The four notices that the handlers below deal with.
    return isAnyOf(selector,
                   {IXBranchNodeDidChangeProperty, IXReferenceNodeDidChangeProperty, IXCommentNodeDidChangeProperty,
                    IXNodeDetach});
}

void IXTextNoteInspector::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    // save changes the branch itself and refreshes the selection when it is done.
    if (m_saving) {
        return;
    }
    // The list is refreshed at once, so that indexes fit the model again; the widgets follow
    // through postUpdateControls.
    if (property == IXProperties::References && m_notes.containsBranch(branch)) {
        updateSelection();
        postUpdateControls();
    } else if (property == IXProperties::Title && m_notes.currentBranch().get() == branch) {
        postUpdateControls();
    }
}

void IXTextNoteInspector::notifiedOfReferenceNode(IXReferenceNode* node, const QString& property)
{
    if (property == IXProperties::Title && currentNote().get() == node) postUpdateControls();
}

void IXTextNoteInspector::notifiedOfCommentNode(IXCommentNode* node, const QString& property)
{
    // During save the text came from the view, and loading it back would restart its undo. For a
    // change from elsewhere m_reloadText makes updateControls load the model's text even over
    // unsaved typing.
    if (m_saving || property != IXProperties::Text || currentNote().get() != node) return;
    // The text changed elsewhere (undo, replace): it is shown again.
    m_reloadText = true;
    postUpdateControls();
}

void IXTextNoteInspector::notifiedOfNodeDetach(IXNode* node)
{
    // With both forgotten, save can neither write into the detached note nor create one in the
    // detached branch, and the next updateControls loads afresh.
    if (currentNote().get() == node || m_notes.currentBranch().get() == node) {
        m_loadedNote = nullptr;
        m_loadedBranch = nullptr;
    }
}
