/*
 * Switches a document window between its numbered view modes and supplies the view that printing
 * and PDF export draw from. A change goes through setDocumentLayout, which takes what it needs
 * from the old mode, assigns m_documentLayout and has layoutDocumentViews swap the widgets. The
 * getters for the current view, its context and its layout node read that number, so their answers
 * change as soon as it is assigned. Selection changes in the current view's context reach the
 * outlines beside it at once, and notifySelectionChange through one queued call.
 */
#include "DocumentWindow/Window/IXWindowController.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXInplaceOutlineTool.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXPrintLayoutView.h"
#include "DocumentViews/IXPrintingView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Commands/IXViewCommands.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXPrintOperation.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "DocumentWindow/Window/IXWindowOverview.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "Inspectors/Inspectors/IXAdditionalFoldersController.h"
#include "Inspectors/Inspectors/IXDocumentWarningsInspector.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXRootPlacement.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QSplitter>

#include <vector>

// The window controller's document views: one per layout, made on first use and kept while
// hidden, the print layout and its printing view, and the switching between them.

namespace {

// By view mode; mode 3 is the outline view, not a map view.
const std::array<QString, 5>& mapLayoutNames()
{
    // The position in this array is the mode number, and m_mapViews is indexed the same way, so
    // the two must stay in step.
    static const std::array<QString, 5> names {IXLayoutMindMapName, IXLayoutTopDownName, IXLayoutLeftRightName,
                                               IXLayoutOutlineName, IXLayoutTimelineName};
    return names;
}

// Doubles as the bounds check before the five-place arrays are indexed: -1 (no mode yet) and 9
// (print layout) both fail it.
bool isOfferedLayout(int layout)
{
    return layout >= 0 && layout <= 4;
}

// These numbers are written into documents under "view", so renumbering them would change the mode
// in which saved documents open. The print layout must also stay above the others, because
// printingView tests for a mode below it.
constexpr int OutlineLayout = 3;
constexpr int TimelineLayout = 4;
constexpr int PrintLayout = 9;
// The outline's height under the timeline.
constexpr int TimelineOutlineHeight = 200;

}  // namespace

// Returns null for the outline, the print layout and unknown numbers, so callers must pass 0, 1, 2
// or 4 to count on a view. The new view has no parent and no layout context; layoutDocumentViews
// gives it both.
IXMapView* IXWindowController::mapViewForLayout(int layout)
{
    if (!isOfferedLayout(layout) || layout == OutlineLayout) return nullptr;
    // A reference into the array, so the assignment below fills the slot itself. The QPointer
    // turns null if the view is destroyed, and the next call then makes a new one.
    QPointer<IXMapView>& view = m_mapViews[size_t(layout)];
    if (!view) {
        view = new IXMapView;
        view->resize(100, 100);
        view->setLayoutName(mapLayoutNames()[size_t(layout)]);
    }
    return view;
}

IXOutlineMapView* IXWindowController::outlineMapView()
{
    if (!m_outlineView) {
        m_outlineView = new IXOutlineMapView;
        m_outlineView->resize(100, 100);
    }
    return m_outlineView;
}

IXPrintLayoutView* IXWindowController::makePrintLayoutView()
{
    if (!m_printLayoutView) {
        m_printLayoutView = new IXPrintLayoutView;
        m_printLayoutView->resize(100, 100);
    }
    return m_printLayoutView;
}

// In the print layout the printing view is returned as it is, still holding the mode it was last
// given. togglePrintView relies on this to find its way back.
IXPrintingView* IXWindowController::printingView()
{
    if (!m_printingView) {
        m_printingView = std::make_unique<IXPrintingView>();
        m_printingView->setController(this);
    }
    // Below the print layout it prints the mode shown; a new layout is laid out only when
    // the mode changed since.
    const int code = std::max(0, m_documentLayout);
    // Before any mode is set, -1 counts as 0 and the mind map is laid out. Going from mode 2 to
    // mode 3 gives code 3 against a stored 2, so the layout is replaced; a second call in mode 3
    // changes nothing.
    if (m_documentLayout < PrintLayout && (!m_printingView->layoutNode() || m_printingView->documentLayout() != code)) {
        IXOutlineMapView* outline = nullptr;
        if (code == OutlineLayout) {
            outline = outlineMapView();
            // The outline prints its rows: it needs its context even while not shown.
            if (!outline->layoutContext()) outline->attachToController(this);
        }
        m_printingView->setDocumentLayout(code, outline);
    }
    return m_printingView.get();
}

// The cast is needed because the view is made on demand, so this const call can create it or give
// it a new layout.
IXPrintingViewing* IXWindowController::printingView() const
{
    return const_cast<IXWindowController*>(this)->printingView();
}

IXPrintLayoutViewing* IXWindowController::printLayoutView() const
{
    // The preview outlives its mode as a hidden widget, so the mode is tested here and not just
    // the pointer.
    return m_documentLayout == PrintLayout ? m_printLayoutView.data() : nullptr;
}

IXDocumentPrinting* IXWindowController::documentPrinting()
{
    // The operation gets a function and not the view itself, so that each time it asks,
    // printingView can first catch up with the mode then shown.
    if (!m_printOperation)
        m_printOperation = std::make_unique<IXPrintOperation>([this] { return printingView(); }, m_window);
    return m_printOperation.get();
}

// Makes nothing: the result is null before the first mode is set, or when the current mode's view
// does not exist.
QWidget* IXWindowController::documentView() const
{
    if (m_documentLayout == OutlineLayout) return m_outlineView.data();
    if (m_documentLayout == PrintLayout) return m_printLayoutView.data();
    return isOfferedLayout(m_documentLayout) ? m_mapViews[size_t(m_documentLayout)].data() : nullptr;
}

IXLayoutContext* IXWindowController::layoutContext() const
{
    auto* view = dynamic_cast<IXDocumentViewing*>(documentView());
    return view ? view->layoutContext() : nullptr;
}

std::shared_ptr<IXLayoutNode> IXWindowController::layoutNode() const
{
    // The context's node is preferred. Without a context, as in a window not shown yet, the
    // document's node for the mode's name is used; in the print layout that fallback gives null,
    // since 9 has no name in the table.
    if (IXLayoutContext* context = layoutContext(); context && context->layoutNode())
        return std::static_pointer_cast<IXLayoutNode>(context->layoutNode()->shared_from_this());
    const auto node = documentNode();
    if (!node || !isOfferedLayout(m_documentLayout)) return nullptr;
    return node->layoutForName(mapLayoutNames()[size_t(m_documentLayout)]);
}

void IXWindowController::placeNewRootBranches(const QList<std::shared_ptr<IXBranchNode>>& roots)
{
    const auto node = documentNode();
    if (!node || roots.isEmpty()) return;
    // Covers modes 0, 1 and 2 whichever is shown, so that new roots have a place in each of them
    // when the user switches later.
    for (int layout = 0; layout < OutlineLayout; ++layout) {
        IXLayoutContext* context = m_mapViews[size_t(layout)] ? m_mapViews[size_t(layout)]->layoutContext() : nullptr;
        std::unique_ptr<IXLayoutContext> standIn;
        if (!context) {
            const std::shared_ptr<IXLayoutNode> layoutNode = node->layoutForName(mapLayoutNames()[size_t(layout)]);
            if (!layoutNode) continue;
            // A view that was never made or attached has no context, so a temporary one on the
            // document's layout node does the placing.
            standIn = std::make_unique<IXLayoutContext>(this, layoutNode.get());
            context = standIn.get();
        }
        IXRootPlacement::placeApart(*context, roots);
        // The temporary context is invalidated before it is destroyed at the end of this pass; a
        // view's own context stays in use and is left alone.
        if (standIn) standIn->invalidate();
    }
}

void IXWindowController::setDocumentLayout(int layout)
{
    // Asking for the mode already shown ends here, before the reset below, so a stored mode that
    // could not be shown is kept in that case.
    if (layout == m_documentLayout || !(isOfferedLayout(layout) || layout == PrintLayout)) return;
    if (layout == PrintLayout) {
        if (!documentNode()) return;
        // Must run while m_documentLayout still holds the old mode: from mode 2, the printing view
        // takes layout 2 here. After the assignment below it would no longer update. The branch
        // filter is read from the old view's context for the same reason.
        printingView();
        IXLayoutContext* context = layoutContext();
        makePrintLayoutView()->setBranchFilter(context ? context->branchFilter() : nullptr);
    }
    const int previous = m_documentLayout;
    m_documentLayout = layout;
    // The user chose a mode: the stored one this window could not show is forgotten.
    m_unshownStoredLayout.reset();
    layoutDocumentViews();
    m_overview->documentLayoutDidChange(previous, layout);
    // layoutContext now answers for the new mode, so this hands the preview's branch filter back
    // to the view that replaces it. It has to follow layoutDocumentViews, which attaches that
    // view; with no context yet, nothing is carried over.
    if (previous == PrintLayout && m_printLayoutView)
        if (IXLayoutContext* context = layoutContext()) context->setBranchFilter(m_printLayoutView->branchFilter());
    if (m_toolbar && m_toolbar->isShown()) m_toolbar->validateVisibleItems();
}

void IXWindowController::layoutDocumentViews()
{
    if (!m_window) return;
    // The old container gives its views back, so that they keep their contexts while hidden.
    if (QWidget* old = m_window->centralWidget()) {
        // Matches modes 0 to 2, where the scroll view is itself the central widget. Qt destroys
        // child widgets with their parent, so the map view has to be taken out before the
        // container is replaced.
        if (auto* scroller = qobject_cast<IXScalingScrollView*>(old)) {
            if (QWidget* previous = scroller->takeWidget()) {
                previous->hide();
                previous->setParent(nullptr);
            }
        }
        // Catches the timeline, whose scroll view sits inside a splitter and so misses the cast
        // above. A view already taken out has no parent and is skipped.
        for (QPointer<IXMapView>& view : m_mapViews) {
            if (view && view->parent() && (view->parentWidget() == old || old->isAncestorOf(view))) {
                view->hide();
                view->setParent(nullptr);
            }
        }
        if (m_outlineView && (m_outlineView.data() == old || old->isAncestorOf(m_outlineView))) {
            // In mode 3 the outline is the central widget itself and the window must release it
            // first; under the timeline it is just a descendant of the splitter.
            if (m_outlineView.data() == old) m_window->takeCentralWidget();
            m_outlineView->hide();
            m_outlineView->setParent(nullptr);
        }
        if (m_printLayoutView && m_printLayoutView.data() == old) {
            m_window->takeCentralWidget();
            // Unlike the map and outline views, the preview is detached when it leaves, and it is
            // attached again each time the print layout is entered.
            m_printLayoutView->detachFromController();
            m_printLayoutView->hide();
            m_printLayoutView->setParent(nullptr);
        }
    }
    QWidget* active = nullptr;
    if (m_documentLayout == PrintLayout) {
        // The preview fits itself to the window: it needs no scroll view.
        IXPrintLayoutView* preview = makePrintLayoutView();
        m_window->setCentralWidget(preview);
        preview->show();
        preview->attachToController(this, printingView());
        active = preview;
    } else if (m_documentLayout == OutlineLayout) {
        IXOutlineMapView* outline = outlineMapView();
        m_window->setCentralWidget(outline);
        outline->show();
        active = outline;
    } else {
        // Not null here: setDocumentLayout admits 0 to 4 and 9, and the branches above have taken
        // 3 and 9.
        IXMapView* view = mapViewForLayout(m_documentLayout);
        auto* scroller = new IXScalingScrollView;
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setDocumentView(view);
        if (m_documentLayout == TimelineLayout) {
            // The timeline above, the outline of the same branches below it.
            auto* split = new QSplitter(Qt::Vertical);
            split->setChildrenCollapsible(false);
            split->addWidget(scroller);
            split->addWidget(outlineMapView());
            // The timeline takes up height changes when the window is resized, while the outline
            // keeps its own height.
            split->setStretchFactor(0, 1);
            split->setStretchFactor(1, 0);
            // A 700-high window gives 500 and 200. A 300-high one is counted as 400, giving 200
            // and 200, so the timeline's share never falls below the outline's.
            const int height = std::max(m_window->height(), TimelineOutlineHeight * 2);
            split->setSizes({height - TimelineOutlineHeight, TimelineOutlineHeight});
            m_window->setCentralWidget(split);
            m_outlineView->show();
        } else {
            m_window->setCentralWidget(scroller);
        }
        view->show();
        active = view;
    }
    // A window not shown yet is not laid out: its views attach themselves when the window
    // shows, so that the first zoom and centre are taken at the window's real size.
    if (m_window->isVisible()) {
        // The print preview was already attached above, visible or not. In the timeline both the
        // map view and the outline below it are attached.
        if (auto* view = qobject_cast<IXMapView*>(active)) view->attachToController(this);
        if (m_documentLayout == OutlineLayout || m_documentLayout == TimelineLayout)
            m_outlineView->attachToController(this);
    }
    active->setFocus(Qt::OtherFocusReason);
    m_inspectors->documentViewsDidChange();
}

// The document's own "view" option wins over its style's layout, and with neither the mind map
// opens.
void IXWindowController::restoreUIState()
{
    m_unshownStoredLayout.reset();
    int layout = 0;
    if (const auto node = documentNode()) {
        const QVariantMap& options = node->userInterfaceOptions();
        if (options.contains(QStringLiteral("view")))
            layout = options.value(QStringLiteral("view")).toInt();
        else if (const auto style = node->style())
            layout = style->value(IXStyle::DocumentLayout);
    }
    // A mode this window cannot show opens as the mind map, and stays the stored one until
    // the user picks another.
    const bool shown = isOfferedLayout(layout) || layout == PrintLayout;
    setDocumentLayout(shown ? layout : 0);
    // Set after the switch because setDocumentLayout clears it. A stored 7 opens as mode 0, is
    // remembered here, and saveUIState writes 7 back.
    if (!shown) m_unshownStoredLayout = layout;
}

void IXWindowController::saveUIState()
{
    if (const auto node = documentNode())
        node->userInterfaceOptions().insert(QStringLiteral("view"), m_unshownStoredLayout.value_or(m_documentLayout));
}

void IXWindowController::switchToView(QObject* sender)
try {
    auto* item = qobject_cast<QAction*>(sender);
    // A sender that is not a QAction, or whose data is not a number, selects mode 0, the mind map.
    setDocumentLayout(item ? item->data().toInt() : 0);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXWindowController::showDocumentWarnings()
try {
    IXDocumentWarningsInspector& warnings = IXDocumentWarningsInspector::shared();
    warnings.setController(this);
    warnings.showWindow();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXWindowController::togglePrintView()
try {
    if (m_documentLayout == PrintLayout) {
        // The printing view still holds the mode that was shown before printing. If the document
        // opened directly in the print layout, it was laid out from -1 as mode 0, so this leads to
        // the mind map.
        setDocumentLayout(m_printingView ? m_printingView->documentLayout() : 0);
        m_viewCommands->didLeavePrintView();
        return;
    }
    m_viewCommands->willEnterPrintView();
    // Cleared before the switch, while the selection still belongs to the view being left.
    setSelection(IXSelection());
    setDocumentLayout(PrintLayout);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXWindowController::showAdditionalFoldersPanel()
try {
    // Held in a member so that it outlives this call; opening the panel again replaces the
    // previous controller.
    m_additionalFolders = std::make_unique<IXAdditionalFoldersController>(this);
    m_additionalFolders->runModalSheet();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXWindowController::printDocument()
try {
    PLError error;
    // An error is shown if printing fails and says why; a false result with no error set stays
    // silent.
    if (!m_document.printDocument({}, true, &error) && error) IXDialogs::shared().presentError(error, m_window);
} catch (...) {
    PLExceptionBoundary::caught();
}

IXTimelineCell* IXWindowController::timelineCell() const
{
    // Reads the timeline's own slot whatever the mode, so the cell remains available while that
    // view is hidden with its context.
    const QPointer<IXMapView>& view = m_mapViews[size_t(TimelineLayout)];
    IXLayoutContext* context = view ? view->layoutContext() : nullptr;
    return context ? context->timelineCell() : nullptr;
}

void IXWindowController::exportAsPDF()
try {
    IXDialogs::SavePanel panel;
    panel.title = PLLocalizedStrings::string(QStringLiteral("Export as PDF"));
    panel.fileName = m_document.displayName();
    panel.requiredExtension = QStringLiteral("pdf");
    const std::optional<QString> path = IXDialogs::shared().runSavePanel(panel, m_window);
    // No path means no file was chosen, so nothing is written and nothing is reported.
    if (!path) return;
    PLError error;
    if (!printingView()->writePDF(*path, &error)) IXDialogs::shared().presentError(error, m_window);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXWindowController::notifiedOfLayoutContextDidChangeSelection(IXLayoutContext* context,
                                                                   const IXSelection& selection)
{
    // The outlines shown beside the window's view show its selection: the one below the
    // timeline and an in-place box over the map, whose rows the keys then act on (the window's
    // outline keeps a selection of its own while it is hidden). Their own changes stay theirs.
    if (context == layoutContext()) {
        std::vector<IXOutlineMapView*> followers;
        if (m_documentLayout == TimelineLayout && m_outlineView) followers.push_back(m_outlineView);
        if (auto* box = qobject_cast<IXInplaceOutlineTool*>(IXToolManager::sharedManager()->currentTool()))
            followers.push_back(box->outlineView());
        for (IXOutlineMapView* outline : followers) {
            IXLayoutContext* other = outline ? outline->layoutContext() : nullptr;
            // The current tool is shared between windows, so the in-place box may belong to
            // another one; the controller test keeps this selection out of it.
            if (other && other != context && other->controller() == this) other->setSelection(selection);
        }
    }
    // Three changes in one turn queue a single call. The followers above are updated each time,
    // before this test, so they do not lag behind.
    if (m_pendingSelectionChange) return;
    m_pendingSelectionChange = true;
    PLRunLoop::perform(this, "notifySelection", [this] { notifySelectionChange(); }, {}, PLRunLoop::commonModes());
}
