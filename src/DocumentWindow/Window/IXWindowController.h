#pragma once

#include "DocumentModel/IXBranchNodeObserver.h"
#include "DocumentModel/IXReferenceOpening.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXContextMenuProviding.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Documents/IXDocumentViewOwning.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Documents/IXDocumentWindowControlling.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "MapLayout/IXLayoutContextObserver.h"
#include "UtilityWidgets/UTToolbarItem.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class IXBranchNode;
class IXAdditionalFoldersController;
class IXClipboardCommands;
class IXContextMenus;
class IXDocument;
class IXDocumentWindow;
class IXLayoutContext;
class IXLayoutNode;
class IXMapView;
class IXOutlineMapView;
class IXPrintLayoutView;
class IXPrintOperation;
class IXPrintingView;
class IXNodeCommands;
class IXViewCommands;
class IXWindowBrainStorm;
class IXWindowInspectors;
class IXWindowNoteEditor;
class IXWindowOverview;
class IXWindowToolbar;
class QAction;
class QWidget;

extern const QString IXSelectionChangedNotification;      // "IXSelectionChanged"
extern const QString IXDocumentWillChangeNotification;    // "IXDocumentWillChange"
extern const QString IXDocumentDidChangeNotification;     // "IXDocumentDidChange"

// The controller of one document window: it owns the window (an IXDocumentWindow, whose delegate
// it is) and one map view per layout, made on first use and detached before they go; the
// document owns the controller. The window's selection lives in the current view's layout
// context; each change is announced once per event-loop turn as "IXSelectionChanged" (object:
// the controller). Target of the window's commands (registered per context). Main thread only.
class IXWindowController : public QObject,
                           public IXDocumentWindowControlling,
                           public IXWindowControlling,
                           public IXContextMenuProviding,
                           public IXDocumentViewOwning,
                           public IXLayoutContextObserver,
                           public IXBranchNodeObserver,
                           public IXInspectedController,
                           public UTToolbarItemValidating {
    Q_OBJECT
public:
    // How long after the document is attached the last root branch is selected (sooner if the
    // user's first input comes sooner) and warnings are reported.
    static constexpr int DocumentOpenDelayMilliseconds = 100;

    explicit IXWindowController(IXDocument& document);
    ~IXWindowController() override;

    // Makes every document's window controller an IXWindowController and lets views and tools
    // find them (the lookup and the tool environment); done once at start-up.
    static void installAsShellControllers();

    IXDocument& shellDocument() const { return m_document; }
    IXDocumentWindow* documentWindow() const { return m_window; }
    // The window's inspectors: its side pane and Inspectors menu.
    IXWindowInspectors* inspectors() const { return m_inspectors.get(); }
    // The window's toolbar "IXToolbar".
    IXWindowToolbar& toolbar() const { return *m_toolbar; }

    // --- Layout ---
    // 0 mind map, 1 top-down, 2 left-right, 3 outline, 4 timeline (above a 200-high outline),
    // 9 print layout (prints the last mode below 9); other values are ignored. A stored mode
    // the window cannot show opens as the mind map and is kept when saved until another is picked.
    void setDocumentLayout(int layout);
    // The map view of a layout name, made on first use.
    IXMapView* mapViewForLayout(int layout);
    // The outline view (layouts 3 and 4), made on first use.
    IXOutlineMapView* outlineMapView();
    // The view that prints, made on first use; while the mode is below 9 it prints that
    // mode's layout.
    IXPrintingView* printingView();
    IXLayoutContext* layoutContext() const;
    std::shared_ptr<IXLayoutNode> layoutNode() const override;

    // --- Selection ---
    IXSelection selection() const override;
    std::shared_ptr<IXBranchNode> selectedBranch() const;

    // Brainstorm mode (IXWindowBrainStorm).
    IXWindowBrainStorm& brainStorm() const { return *m_brainStorm; }

    // Brings the object list to the front and opens it on the reference with its title being
    // edited. False where no object list is registered.
    bool editReferenceInObjectList(const std::shared_ptr<IXReferenceNode>& reference);
    // The toolbar's items, by the layout (IXWindowToolbar::validateToolbarItem).
    bool validateToolbarItem(UTToolbarItem* item) override;

    // The command groups, each registered in this controller's context (IXCommandRegistry).
    IXNodeCommands& nodeCommands() const { return *m_nodeCommands; }
    IXViewCommands& viewCommands() const { return *m_viewCommands; }
    // The text-note editor (IXWindowNoteEditor).
    IXWindowNoteEditor& noteEditor() const { return *m_noteEditor; }
    // The overview (IXWindowOverview).
    IXWindowOverview& overview() const { return *m_overview; }

    // --- IXDocumentWindowControlling ---
    QWidget* window() const override;
    void showWindow() override;
    // The notice is the window's status line, which exists only once a notice was shown.
    void showNotice(const QString& text) override;
    void hideNotice() override;
    // The notice shown, or an empty string.
    QString notice() const;

    // --- IXWindowControlling ---
    void setSelection(const IXSelection& selection) override;
    void openTextNoteEditorSelectingRange(const std::shared_ptr<IXReferenceNode>& reference, PLRange range) override;
    IXOpenDocument* document() const override;
    std::shared_ptr<IXDocumentNode> documentNode() const override;
    void addSubbranch() override;
    int documentLayout() const override { return m_documentLayout; }
    // In the mind map, top-down and left-right layouts: placed in the map view's context, or
    // in one made for the placement where the window has no view of that layout yet.
    void placeNewRootBranches(const QList<std::shared_ptr<IXBranchNode>>& roots) override;

    // --- IXContextMenuProviding (the menus of IXContextMenus, made with the window) ---
    QMenu* contextMenu(Menu menu) override;

    // --- IXDocumentViewOwning ---
    QWidget* documentView() const override;

    // --- IXInspectedController (the rest is above) ---
    // The viewport of the document view's scroll view, or the document view.
    QWidget* workAreaWidget() const override;
    IXPrintingViewing* printingView() const override;
    IXPrintLayoutViewing* printLayoutView() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Overrides called only through their interfaces (the document, tools, menus, inspectors,
    // the model's notices).
    // Sent by the branch title tool when its edit ends: Return continues, Escape ends.
    void currentToolDiscardedWithKeyCode(int keyCode) override;
    void documentWillSave() override;
    void documentNodeDidChange() override;
    IXWindowControlling* modelController() override { return this; }
    void openTextNoteEditorWithReference(const std::shared_ptr<IXReferenceNode>& reference) override;
    QAction* makeMenuItem(const QString& title, IXCommand command, QObject* target, QObject* parent) override;
    void validateBeforeShowing(QMenu* menu) override;
    IXDocumentPrinting* documentPrinting() override;
    bool canShowFontPanel() const override;
    void showFontPanel() override;
    IXTimelineCell* timelineCell() const override;
    // Always: the view is made when first asked for.
    bool offersPrintingView() const override { return true; }
    // --- Layout context and document notices ---
    bool respondsToSelector(std::string_view selector) const override;
    void notifiedOfLayoutContextDidChangeSelection(IXLayoutContext* context, const IXSelection& selection) override;
    void notifiedOfBranchNode(IXNode* branch, const QString& property) override;
    // Re-titles the window from the document's display name (which an untitled document takes
    // from its first root branch, so the controller hears that branch's title change).
    void synchronizeWindowTitleWithDocumentName();
    // The layout shown ("view" in the document's "ui-state" options), kept and restored.
    void restoreUIState();
    void saveUIState();
    // The "preview" JPEG and "thumbnail" PNG stored before each save.
    void savePreviewImages();
    // The controller's own commands (registerCommands), routed after the window's responders.
    void registerCommands();
    void switchToView(QObject* sender);
    // Opens the warnings panel on this window's document.
    void showDocumentWarnings();
    // The additional folders sheet on this window.
    void showAdditionalFoldersPanel();
    // Enters the print layout, or goes back to the layout printed.
    void togglePrintView();
    // Prints through the print panel; failures are shown on the window.
    void printDocument();
    // Writes the printed pages to a PDF file chosen in a save panel.
    void exportAsPDF();
    // Opens what a reference points at; the sender is a QAction whose data is the
    // IXReferenceOpening the reference gave. Branches are selected in this window (a linked
    // document is opened first and the branch selected in its window); a missing file, a file
    // nothing can open and a document that cannot be opened are reported here, once.
    void openReference(QObject* sender);
    // The font of the selection's last node (a branch's text font, a floating comment's text
    // font) shown in the visible panel while the document view is the first responder.
    void updateFontPanel();

    void layoutDocumentViews();
    // The print layout view (mode 9), made on first use.
    IXPrintLayoutView* makePrintLayoutView();
    void attachDocument();
    void cleanup();
    // Queues the opening's last steps (documentOpenDelayed) and the watch that selects the last
    // root before the user's first input.
    void scheduleOpening();
    void documentOpenDelayed();
    // The last root selected, unless it was already (once per opening).
    void selectOpeningBranch();
    // The last root selected, the note editor as it was left, the warnings offered.
    void documentOpened();
    void notifySelectionChange();
    void undoDidOpenGroup();
    void buildMenus();
    // Moves this controller's registration to the document's current node.
    void observeDocumentNode();
    void openBranchInDocument(const IXReferenceOpening& opening);
    // On the window, or on the application when it is gone.
    static void alertAboutReference(QWidget* window, const char* titleKey, const char* messageKey);

    IXDocument& m_document;
    std::unique_ptr<IXNodeCommands> m_nodeCommands;
    std::unique_ptr<IXClipboardCommands> m_clipboardCommands;
    std::unique_ptr<IXViewCommands> m_viewCommands;
    std::unique_ptr<IXWindowNoteEditor> m_noteEditor;
    std::unique_ptr<IXWindowOverview> m_overview;
    QPointer<IXDocumentWindow> m_window;
    std::unique_ptr<IXWindowInspectors> m_inspectors;
    std::unique_ptr<IXWindowToolbar> m_toolbar;
    std::unique_ptr<IXAdditionalFoldersController> m_additionalFolders;
    // By layout; the outline's place (3) stays empty.
    std::array<QPointer<IXMapView>, 5> m_mapViews;
    QPointer<IXOutlineMapView> m_outlineView;
    QPointer<IXPrintLayoutView> m_printLayoutView;
    std::unique_ptr<IXPrintingView> m_printingView;
    std::unique_ptr<IXPrintOperation> m_printOperation;
    // The stored view mode when this window cannot show it.
    std::optional<int> m_unshownStoredLayout;
    int m_documentLayout = -1;
    bool m_pendingSelectionChange = false;
    // Waiting for the window's first frame to finish the opening.
    QPointer<QObject> m_firstFrameWatch;
    // Waiting for the user's first input to select the last root, until the opening does.
    QPointer<QObject> m_firstInputWatch;
    bool m_openingSelectionPending = false;
    std::unique_ptr<IXWindowBrainStorm> m_brainStorm;
    bool m_closing = false;
    std::weak_ptr<IXDocumentNode> m_observedNode;
    std::unique_ptr<IXContextMenus> m_contextMenus;
};
