/*
 * Ties a document window to the text-note editor: it chooses the editor, gives it the window's
 * controller and selection, and registers the commands that open it. In the all-in-one UI the
 * window owns its editor; otherwise it borrows the application's, which may be serving another
 * window and is then pointed at this one first. Commands that open the editor go through editor(),
 * which may create it, while queries and saving use what already exists. installServices()
 * supplies the functions through which the editor reaches actions, preferences and dialogs.
 */
#include "DocumentWindow/Window/IXWindowNoteEditor.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Dialogs/IXFontPanel.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLValueTransformer.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTBeep.h"
#include "UtilityWidgets/UTColorToStringTransformer.h"
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"

#include <QAction>
#include <QApplication>
#include <QImageWriter>

namespace {

// A sender that is no action, or an action without numeric data, counts as tag 0.
int tagOf(const QObject* sender)
{
    const auto* item = qobject_cast<const QAction*>(sender);
    return item ? item->data().toInt() : 0;
}

// The default font and colour of a new note, from the preferences; only what is set.
QTextCharFormat defaultNoteFormat()
{
    QTextCharFormat format;
    const QVariant attributes = IXPreferences::value(IXPreferences::TextNoteEditorFontAttributesKey);
    if (attributes.isValid()) {
        const QFont font = IXPreferences::fontFromAttributes(attributes.toMap());
        format.setFontFamilies(QStringList {font.family()});
        // QFont::pointSize() is -1 for a font sized in pixels, so such a size is left out. Normal
        // weight and upright style are left unset too, and the format carries only what differs.
        if (font.pointSize() > 0) format.setFontPointSize(font.pointSize());
        if (font.weight() != QFont::Normal) format.setFontWeight(font.weight());
        if (font.italic()) format.setFontItalic(true);
    }
    const QVariant stored = IXPreferences::value(IXPreferences::TextNoteEditorFontColorKey);
    if (stored.isValid()) {
        // The transformers are registered on demand and the lookup is then repeated. If it still
        // finds none, or the stored value gives a null colour, the note simply gets no colour of
        // its own.
        if (!PLValueTransformer::valueTransformerForName(UTColorToStringTransformer::Name))
            UTFontAttributesToStringTransformer::registerTransformers();
        if (const auto transformer = PLValueTransformer::valueTransformerForName(UTColorToStringTransformer::Name)) {
            const PLColor color = transformer->transformedValue(stored).value<PLColor>();
            if (!color.isNull()) format.setForeground(color.toQColor());
        }
    }
    return format;
}

std::optional<QString> choosePicture(const QString& folder, QWidget* window)
{
    IXDialogs::OpenPanel panel;
    panel.title = PLLocalizedStrings::string(QStringLiteral("Select File"));
    panel.directory = folder;
    // The filter lists the formats Qt can write, which depend on the image plugins installed.
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        panel.allowedExtensions.append(QString::fromLatin1(format));
    const std::optional<QStringList> paths = IXDialogs::shared().runOpenPanel(panel, window);
    // No answer and an empty list are treated alike; of several paths the first is taken.
    if (!paths || paths->isEmpty()) return std::nullopt;
    return paths->first();
}

}  // namespace

IXWindowNoteEditor::IXWindowNoteEditor(IXWindowController& controller)
    : m_controller(controller)
{
    // validate() has no opinion on actions it does not know, and those stay enabled; the font
    // panel command takes this path. The rule and the handlers below keep this object's address,
    // so it must live as long as the controller's commands can run.
    const IXCommandRegistry::EnableRule rule = [this](QAction* item) { return validate(item).value_or(true); };
    IXCommandRegistry::add(
        &controller, IXCommands::EditTextNote, [this](QObject* sender) { editTextNote(sender); }, rule);
    IXCommandRegistry::add(
        &controller, IXCommands::ToggleTextEditor, [this](QObject*) { toggleTextEditor(); }, rule);
    IXCommandRegistry::add(
        &controller, IXCommands::OrderFrontFontPanel, [this](QObject*) { orderFrontFontPanel(); }, rule);
}

IXWindowNoteEditor::~IXWindowNoteEditor() = default;

void IXWindowNoteEditor::installServices()
{
    IXTextNoteInspector::Services services;
    // Without an application object the action counts as not sent.
    services.sendAction = [](const QByteArray& action, QObject* sender) {
        IXApplication* application = IXApplication::instance();
        return application && application->sendAction(action, nullptr, sender);
    };
    services.preference = [](const QString& key) { return IXPreferences::value(key); };
    services.setPreference = [](const QString& key, const QVariant& value) { IXPreferences::setValue(key, value); };
    services.defaultNoteFormat = defaultNoteFormat;
    services.choosePicture = choosePicture;
    IXTextNoteInspector::installServices(std::move(services));
}

IXTextNoteInspector* IXWindowNoteEditor::editor()
{
    // The layout is asked at each call, and a window's own editor is made only in the all-in-one
    // UI.
    if (!IXAppController::allInOneUI()) return IXAppController::sharedController().textNoteEditor();
    if (!m_editor) m_editor = std::make_unique<IXTextNoteInspector>(&m_controller);
    return m_editor.get();
}

IXTextNoteInspector* IXWindowNoteEditor::existingEditor() const
{
    // The shared editor counts only while it has this window's controller. If window B has taken
    // it over, window A gets null here and shows its toggle unchecked.
    if (m_editor) return m_editor.get();
    IXTextNoteInspector* shared = IXAppController::sharedController().existingTextNoteEditor();
    return shared && shared->controller() == &m_controller ? shared : nullptr;
}

void IXWindowNoteEditor::editTextNote(QObject* sender)
{
    const std::shared_ptr<IXBranchNode> branch = m_controller.selectedBranch();
    if (!branch) {
        UTBeep::beep();
        return;
    }
    const int tag = tagOf(sender);
    // Tag 1 adds a note in any case, other tags only to a branch that has none: a branch with two
    // notes gets a third with tag 1 and keeps its two with tag 0.
    if (tag == 1 || branch->textnotes().isEmpty()) branch->addTextnote();
    IXTextNoteInspector* noteEditor = editor();
    // The shared editor may still belong to another window, so it changes controller before it
    // receives this window's selection.
    if (noteEditor->controller() != &m_controller) noteEditor->setController(&m_controller);
    // The selection notice comes on the next turn; the editor needs it now.
    noteEditor->setSelection(m_controller.selection());
    noteEditor->reloadSelection();
    // Chosen after the reload, because the branch may have gained a note above.
    if (tag == 1)
        noteEditor->lastNoteAction();
    else
        noteEditor->firstNoteAction();
    noteEditor->show();
    // The one command that opens the note to write in: the keys go there (showing the panel
    // alone leaves them where they were).
    noteEditor->focusText();
}

void IXWindowNoteEditor::toggleTextEditor()
{
    IXTextNoteInspector* noteEditor = editor();
    if (noteEditor->isVisible()) {
        noteEditor->hide();
        return;
    }
    if (noteEditor->controller() != &m_controller) noteEditor->setController(&m_controller);
    // Unlike editTextNote(), toggling adds no note and does not ask for the keyboard focus.
    noteEditor->setSelection(m_controller.selection());
    noteEditor->show();
}

bool IXWindowNoteEditor::isEditorVisible() const
{
    const IXTextNoteInspector* noteEditor = existingEditor();
    return noteEditor && noteEditor->isVisible();
}

void IXWindowNoteEditor::openNote(const std::shared_ptr<IXReferenceNode>& reference, std::optional<PLRange> range)
{
    const auto note = std::dynamic_pointer_cast<IXCommentNode>(reference);
    // A null reference, another kind of node and a comment that is not a text note are all
    // ignored, and no editor is created for them.
    if (!note || !note->isTextNote()) return;
    IXTextNoteInspector* noteEditor = editor();
    if (noteEditor->controller() != &m_controller) noteEditor->setController(&m_controller);
    noteEditor->setSelection(m_controller.selection());
    noteEditor->editNote(note);
    noteEditor->showImmediately();
    // The editor may not have taken the note, for instance when the selection does not hold it.
    // The range was measured in this note's text and would mark the wrong words in another.
    if (range && noteEditor->currentNote() == note) noteEditor->selectTextRange(range->location, range->length);
}

bool IXWindowNoteEditor::orderFrontFontPanel()
{
    // The focus is read before the panel comes up, since showing it may move the focus. Without a
    // note text view the panel still opens, but keeps the font it has.
    auto* textView = qobject_cast<IXNoteTextView*>(QApplication::focusWidget());
    IXFontPanel::orderFront();
    if (textView) IXFontPanel::setPanelFont(textView->currentFont());
    return true;
}

std::optional<bool> IXWindowNoteEditor::validate(QAction* item) const
{
    const QByteArray action = IXActionItem::actionOf(item);
    if (action == IXCommands::EditTextNote) {
        const std::shared_ptr<IXBranchNode> branch = m_controller.selectedBranch();
        // This is stricter than the command itself: without tag 1 the item is enabled only on a
        // branch that has notes, while editTextNote() would also create the first one.
        return branch && (tagOf(item) == 1 || !branch->textnotes().isEmpty());
    }
    if (action == IXCommands::ToggleTextEditor) {
        // Validating also sets the check mark, so it follows the editor even when that was opened
        // or closed by other means.
        item->setCheckable(true);
        item->setChecked(isEditorVisible());
        return true;
    }
    // No value means the action is not handled here, which differs from false, "disabled".
    return std::nullopt;
}

void IXWindowNoteEditor::documentWillSave()
{
    // The note being typed is committed first and the editor's state stored after it.
    if (IXTextNoteInspector* noteEditor = existingEditor()) noteEditor->documentWillSave();
    saveUIState();
}

void IXWindowNoteEditor::saveUIState()
{
    // Only the window's own editor is stored; the shared one is left alone.
    if (m_editor) m_editor->saveUIState();
}

void IXWindowNoteEditor::restoreVisibility()
{
    if (!IXAppController::allInOneUI()) return;
    const auto node = m_controller.documentNode();
    // A document that never stored the key yields an invalid variant, which reads as false, so the
    // editor stays closed.
    if (!node || !node->userInterfaceOptions().value(IXTextNoteInspector::VisibleKey).toBool()) return;
    editor()->show();
}
