#pragma once

#include "DocumentModel/IXBranchNodeObserver.h"
#include "DocumentModel/IXCommentNodeObserver.h"
#include "DocumentModel/IXNodeObserver.h"
#include "DocumentModel/IXReferenceNodeObserver.h"
#include "Inspectors/Notes/IXTextNoteList.h"
#include "Inspectors/Notes/IXTextNoteViews.h"
#include "Inspectors/Panels/IXInspectorController.h"
#include "Platform/Core/PLEditor.h"

#include <QPointer>
#include <QRect>
#include <QTextCharFormat>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class IXBranchNode;
class IXCommentNode;
class IXDocumentNode;
class IXNoteTextView;
class IXOpenDocument;
class IXSlavePanel;
class QLabel;
class QToolButton;
class QVariantAnimation;

// The editor of the text notes of the selected branches, one note shown at a time. A text is
// written into the model only when changed, on commit (new selection, navigation, focus out,
// hiding, before a save); a new note is made only for a non-empty text and becomes the one shown.
// Its window is glued over one document window's map area (an IXSlavePanel, state in the
// document's "ui-state") or, made without one, a floating tool window (state in the preferences).
class IXTextNoteInspector : public IXInspectorController,
                            public IXBranchNodeObserver,
                            public IXReferenceNodeObserver,
                            public IXCommentNodeObserver,
                            public IXNodeObserver,
                            public PLEditor {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 300;
    static constexpr int MinimumHeight = 100;
    static constexpr int FadeMilliseconds = 200;

    static const QString FrameKey;  // "IXTextEditorFrame"
    static const QString ToolbarVisibleKey;  // "IXTextEditorToolbarVisible"
    static const QString RulerVisibleKey;  // "IXTextEditorRulerVisible"
    static const QString VisibleKey;  // "IXTextEditorVisible"
    static const QString WindowFrameKey;  // "IXNoteEditorWindow"
    static const QString LastPictureFolderKey;  // "IXLastPictureFolder"

    // What the application gives the editor; each may be missing (tests).
    struct Services {
        // Sends an action along the responder chain from the sender; false when nothing took it.
        std::function<bool(const QByteArray& action, QObject* sender)> sendAction;
        // The preferences.
        std::function<QVariant(const QString& key)> preference;
        std::function<void(const QString& key, const QVariant& value)> setPreference;
        // The typing format of a new note (default font and colour).
        std::function<QTextCharFormat()> defaultNoteFormat;
        // Asks for one picture file, starting in the folder; the path or nothing.
        std::function<std::optional<QString>(const QString& folder, QWidget* window)> choosePicture;
    };
    static void installServices(Services services);
    static const Services& services();

    // The floating panel shared by all windows.
    IXTextNoteInspector();
    // The glued panel of one document window.
    explicit IXTextNoteInspector(IXInspectedController* controller);
    ~IXTextNoteInspector() override;

    bool isApplicable() const override { return !selection().isEmpty(); }
    QString inspectorTitle() const override;
    QWidget* inspectorView() override;
    void setController(IXInspectedController* controller) override;

    // --- Window ---
    bool isSlave() const { return m_slave; }
    // The panel: an IXSlavePanel over the map area, or a tool window.
    QWidget* window();
    IXSlavePanel* slavePanel() const;
    void show();
    void showImmediately();
    void hide();
    bool isVisible() const;
    // Gives the keyboard to the shown note's text (activating a floating panel); nothing
    // while the panel is hidden or has no branch.
    void focusText();
    // The panel's frame with its origin at the host frame's bottom left, y upward.
    QRect frameInHost() const;
    void setFrameInHost(const QRect& frame);

    // --- Notes ---
    QList<std::shared_ptr<IXCommentNode>> notes() const { return m_notes.notes(); }
    std::shared_ptr<IXCommentNode> currentNote() const;
    // -1: no note shown (a new note is being written, or no branch).
    int referenceIndex() const { return m_notes.referenceIndex(); }
    void editNoteAtIndex(int index);
    // Shows the note when it is among the notes; false when it is not.
    bool editNote(const std::shared_ptr<IXCommentNode>& note);
    // Selects a range of the shown text and scrolls it into view (ignored outside the text).
    void selectTextRange(int location, int length);

    // --- Actions ---
    void addNoteAction();
    void removeNoteAction();
    void nextNoteAction();
    void prevNoteAction();
    void firstNoteAction();
    void lastNoteAction();

    // --- Committing ---
    // Writes a changed text into the shown note, or a non-empty new text into a new note.
    void save();
    void saveUIState();
    // The document is about to be saved.
    void documentWillSave();
    // While the text has changes the editor is one of its document's editors, so that saving
    // and closing the document commit them first.
    bool commitEditing() override;
    void discardEditing() override;

    // --- Controls, for the window controller and the tests ---
    IXNoteTextView* textView() const { return m_views.textView; }
    QWidget* containerView() const { return m_views.container; }
    QLabel* branchTitleField() const { return m_views.branchTitleField; }
    QLabel* noteNameField() const { return m_views.noteNameField; }
    QLabel* noteCountField() const { return m_views.noteCountField; }
    QToolButton* addNoteButton() const { return m_views.addNoteButton; }
    QToolButton* removeNoteButton() const { return m_views.removeNoteButton; }
    QToolButton* nextNoteButton() const { return m_views.nextNoteButton; }
    QToolButton* prevNoteButton() const { return m_views.prevNoteButton; }
    QToolButton* showToolbarButton() const { return m_views.showToolbarButton; }
    QToolButton* showRulerButton() const { return m_views.showRulerButton; }
    QToolButton* closeButton() const { return m_views.closeButton; }
    QWidget* toolbarView() const { return m_views.toolbarView; }
    static int titleWidth(int available, int titleNatural, int nameNatural)
    {
        return IXTextNoteViews::titleWidth(available, titleNatural, nameNatural);
    }

    // --- Model notices ---
    bool respondsToSelector(std::string_view selector) const override;
    void notifiedOfBranchNode(IXNode* branch, const QString& property) override;
    void notifiedOfReferenceNode(IXReferenceNode* node, const QString& property) override;
    void notifiedOfCommentNode(IXCommentNode* node, const QString& property) override;
    void notifiedOfNodeDetach(IXNode* node) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;
    void updateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();
    void connectViews();
    void updateSelection();
    void showStep();
    void toolbarAction(int tag);
    // Asks for a picture file and inserts it.
    void insertPicture();
    // The map area in window coordinates, inset by 2 (a glued panel's host frame).
    QRect hostFrame() const;
    void show(bool immediately);
    void fade(bool in);
    void fadeEnded();
    // The keyboard focus, when the editor has it, goes back to the window's map.
    void giveFocusToMap();
    void observeDocument();
    void stopObserving();
    std::shared_ptr<IXDocumentNode> document() const;
    QVariantMap* interfaceOptions() const;
    void remove();
    void spellingSwitched();
    void attachToHost();
    void textModificationChanged(bool changed);
    void endEditing();

    bool m_slave = false;
    bool m_loaded = false;
    bool m_hideAnimation = false;
    // Asked to show before any window was active (at start-up): shown with the first one.
    bool m_showPending = false;
    QPointer<QWidget> m_window;
    IXTextNoteViews m_views;
    QVariantAnimation* m_animation = nullptr;

    IXTextNoteList m_notes;
    std::weak_ptr<IXDocumentNode> m_observedDocument;
    QPointer<QWidget> m_attachedHost;
    // What the text view holds: the note (identity only), or a new note of the branch.
    const IXCommentNode* m_loadedNote = nullptr;
    const IXBranchNode* m_loadedBranch = nullptr;
    bool m_reloadText = false;
    // The document the editor registered with while its text has changes.
    IXOpenDocument* m_editingDocument = nullptr;
    bool m_saving = false;
};
