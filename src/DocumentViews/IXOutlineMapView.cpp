/*
 * Shows a window's map as a tree of rows and keeps rows, branches and the window's selection in
 * step. attachToController() builds a layout context for the document's outline layout and hands
 * both to the model; detaching, or the context's own end, undoes this. What the user does goes to
 * the branches, their styles or the controller, and notices from there update the rows. m_syncing
 * marks changes the view makes itself, so that the expansion and selection handlers do not send
 * them back. In-place edits are reported to the open document as one begin and one end.
 */
#include "DocumentViews/IXOutlineMapView.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXOpenDocument.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXOutlineHoverTags.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXQuickViewControlling.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLKeyboard.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTDateTimeCell.h"
#include "UtilityWidgets/UTDateTimePicker.h"
#include "UtilityWidgets/UTImageSetCell.h"
#include "UtilityWidgets/UTTableHeaderView.h"

#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromUtf8(key));
}

// Raises a counter for as long as the scope lives, also when an exception leaves it. A counter and
// not a flag, because scopes nest: a filter change holds one while syncExpansion() opens another,
// and the end of the inner one takes the count from 2 to 1, still syncing.
struct SyncScope {
    explicit SyncScope(int& counter)
        : count(counter)
    {
        ++count;
    }
    ~SyncScope() { --count; }
    int& count;
};

// The selected rows (column 0) in the order of the selection's ranges, each once. Qt's own
// selectedRows() asks every range of the selection for every row, which for the thousands of
// ranges of a large selection made one read take minutes.
QModelIndexList rowsOf(const QItemSelection& selection)
{
    QModelIndexList rows;
    QSet<QModelIndex> seen;
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Taken at column 0 whatever columns the range covers, so that two ranges over
            // different columns of one row give the same index and seen drops the second.
            const QModelIndex index = range.model()->index(row, 0, range.parent());
            if (index.isValid() && !seen.contains(index)) {
                seen.insert(index);
                rows.append(index);
            }
        }
    }
    return rows;
}

// The rows as a selection of whole rows, runs of neighbouring rows as one range: a range each
// made every later change of the selection compare ranges pair by pair.
QItemSelection wholeRows(QModelIndexList rows, int columns)
{
    // Brings rows of one parent together in row order, which the run search below relies on. The
    // order of the parents among themselves has no meaning.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.parent() != b.parent() ? a.parent() < b.parent() : a.row() < b.row();
    });
    QItemSelection selection;
    // Rows 2, 3, 4 and 7 of one parent become two ranges, 2 to 4 and 7 to 7. A change of parent
    // also ends a run.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows[last + 1].parent() == rows[first].parent()
               && rows[last + 1].row() == rows[last].row() + 1)
            ++last;
        // Expects column 0 indexes: each range runs from there to the last column, so whole rows
        // are selected.
        selection.append(QItemSelectionRange(rows[first], rows[last].siblingAtColumn(columns - 1)));
        first = last + 1;
    }
    return selection;
}

// The sibling list a branch lives in: its parent's sub-branches or the document's roots.
struct Siblings {
    // At most one of the two pointers is set. Index and count are those at the time of of();
    // remove() and insert() do not update them.
    IXBranchNode* parentBranch = nullptr;
    IXDocumentNode* document = nullptr;
    int index = -1;
    int count = 0;

    static Siblings of(const std::shared_ptr<IXBranchNode>& branch)
    {
        Siblings result;
        IXNode* parent = branch ? branch->parentNode() : nullptr;
        if (!parent) return result;
        if (parent->isDocument()) {
            result.document = static_cast<IXDocumentNode*>(parent);
            result.index = int(result.document->rootBranches().indexOf(branch));
            result.count = int(result.document->rootBranches().size());
        } else if (parent->isBranch()) {
            result.parentBranch = static_cast<IXBranchNode*>(parent);
            result.index = int(result.parentBranch->branches().indexOf(branch));
            result.count = int(result.parentBranch->branches().size());
        }
        // A branch without a parent, or one its parent does not list, comes back with index -1,
        // which valid() refuses.
        return result;
    }
    bool valid() const { return index >= 0 && (parentBranch || document); }
    // Call at(), remove() and insert() only on a valid() result: without a parent branch they use
    // the document pointer unchecked.
    std::shared_ptr<IXBranchNode> at(int i) const
    {
        if (parentBranch) return parentBranch->branches().value(i);
        // The document's roots are held as plain nodes, so the cast is needed; it gives null for a
        // root that is no branch.
        return std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().value(i));
    }
    void remove(const std::shared_ptr<IXBranchNode>& branch) const
    {
        if (parentBranch)
            parentBranch->removeBranch(branch);
        else
            document->removeRootBranch(branch);
    }
    void insert(const std::shared_ptr<IXBranchNode>& branch, int at) const
    {
        if (parentBranch)
            parentBranch->insertBranch(branch, at);
        else
            document->insertRootBranch(branch, at);
    }
};

// A branch without a style of its own counts as open. The question goes through existingStyle(),
// not the style() that rowExpansionChanged() writes through.
bool branchIsCollapsed(const IXBranchNode& branch)
{
    const auto style = branch.existingStyle();
    return style && style->value(IXStyle::BranchCollapsed);
}

}  // namespace

// The order of the steps matters: the counting of removed rows is connected before setModel()
// connects the tree's own handlers, and the hover tags come last because they connect to the model
// and the viewport.
IXOutlineMapView::IXOutlineMapView(QWidget* parent)
    : QTreeView(parent)
{
    m_model = new IXOutlineModel(this);
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::EditStartDate, &IXOutlineMapView::editStartDate},
                               {IXCommands::EditEndDate, &IXOutlineMapView::editEndDate}});
    m_model->setRowWillChange([this](const QModelIndex& index, int oldFlags, int oldWidth, int newFlags, int newWidth) {
        rowWillChange(index, oldFlags, oldWidth, newFlags, newWidth);
    });
    // Connected before the view's own, so the counts see removed rows while they still exist.
    PLExceptionBoundary::connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 [this](const QModelIndex& parent, int first, int last) {
                                     // Rows under a hidden or closed parent were not in the
                                     // counts, so they must not be taken out of them.
                                     if (!isShown(parent) || (parent.isValid() && !isExpanded(parent))) return;
                                     for (int row = first; row <= last; ++row)
                                         countRows(m_model->index(row, 0, parent), -1, true);
                                 });
    setModel(m_model);
    PLExceptionBoundary::connect(m_model, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex& parent, int first, int last) {
                                     // Rows put under a closed parent are not counted yet;
                                     // rowExpansionChanged() counts them when the parent opens.
                                     const bool shown = isShown(parent) && (!parent.isValid() || isExpanded(parent));
                                     if (shown) {
                                         for (int row = first; row <= last; ++row)
                                             countRows(m_model->index(row, 0, parent), 1, true);
                                     }
                                     // A parent given its first rows opens unless collapsed (its
                                     // opening counts them).
                                     if (parent.isValid() && m_model->rowCount(parent) == last - first + 1)
                                         syncExpansion(parent);
                                     // Inserted rows can bring whole subtrees with them, whose
                                     // branches may be open or collapsed.
                                     for (int row = first; row <= last; ++row)
                                         syncExpansionBelow(m_model->index(row, 0, parent));
                                     applyColumns();
                                     updateSelection();
                                 });
    // The counts were already lowered before the rows went; what is left is to fit the columns and
    // the selection to the remaining rows.
    PLExceptionBoundary::connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        applyColumns();
        updateSelection();
    });
    PLExceptionBoundary::connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { updateSelection(); });
    PLExceptionBoundary::connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A reset sends no removal signals, so the counts start again from nothing and are built
        // up from the top rows.
        m_counts = ShownCounts();
        m_iconWidths.clear();
        for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) countRows(m_model->index(row, 0), 1, true);
        applyColumns();
    });
    PLExceptionBoundary::connect(m_model, &IXOutlineModel::endDateRefused, this, [this] { alertDateRefused(); });
    PLExceptionBoundary::connect(m_model, &IXOutlineModel::documentPropertyChanged, this, [this] {
        // An open editor would still hold a value in the old format, so it is closed without
        // saving before the format changes.
        discardEditing();
        setupTimeFormat();
    });
    // Qt emits these for the user's clicks and for the view's own setExpanded() alike; m_syncing
    // tells them apart in the handler.
    PLExceptionBoundary::connect(this, &QTreeView::expanded, this,
                                 [this](const QModelIndex& index) { rowExpansionChanged(index, true); });
    PLExceptionBoundary::connect(this, &QTreeView::collapsed, this,
                                 [this](const QModelIndex& index) { rowExpansionChanged(index, false); });

    auto* header = new UTTableHeaderView(this);
    setHeader(header);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    PLExceptionBoundary::connect(header, &QWidget::customContextMenuRequested, this,
                                 [this, header](const QPoint& point) { showColumnMenu(header->mapToGlobal(point)); });
    setTreePosition(IXOutlineModel::Title);
    // Lets the tree take one row's height for all of them without measuring each, which holds only
    // while the rows really are equally high.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Edits start only from the view's own keys and double clicks (edit() refuses the rest).
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::DoubleClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Drawn by the view itself, where its own drops go (IXOutlineMapViewDrops.cpp).
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // Double clicks open editors and pictures in mouseDoubleClickEvent() instead.
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);

    m_dateCell = new UTDateTimeCell(this);
    // Typed text that is no date keeps the date and gets the alert of a date out of range.
    PLExceptionBoundary::connect(m_dateCell, &UTDateTimeCell::textRefused, this, [this] {
        // Drops the end-time function the picker may have left for the next end date, so that it
        // is not applied to a later, unrelated one.
        m_model->setEndDate2ForNextEndDate(nullptr);
        alertDateRefused();
    });
    m_iconsCell = new UTImageSetCell(this);
    m_iconsCell->setDataRole(IXOutlineModel::IconsRole);
    setItemDelegateForColumn(IXOutlineModel::Start, m_dateCell);
    setItemDelegateForColumn(IXOutlineModel::End, m_dateCell);
    setItemDelegateForColumn(IXOutlineModel::Icons, m_iconsCell);
    setupColumnWidths(header);
    header->setMinimumSectionSize(16);
    buildColumnMenu();
    m_hoverTags = new IXOutlineHoverTags(this);
}

IXOutlineMapView::~IXOutlineMapView()
{
    // A posted updateCollapse or releaseContext would otherwise run on a destroyed view.
    PLRunLoop::cancel(this);
    // The view should be detached before it is destroyed. A context still here is logged and then
    // let go in the usual way.
    if (m_context) {
        PLLog::write(QStringLiteral("Invalid parameter not satisfying: !_context"));
        detachFromController();
    }
}

// --- Document viewing ---

namespace {

// Lets outlineForContext() find the view from a context alone. The values are QPointers, so an
// entry whose outline is destroyed reads as null.
QHash<const IXLayoutContext*, QPointer<IXOutlineMapView>>& outlinesByContext()
{
    static QHash<const IXLayoutContext*, QPointer<IXOutlineMapView>> outlines;
    return outlines;
}

}  // namespace

IXOutlineMapView* IXOutlineMapView::outlineForContext(const IXLayoutContext* context)
{
    return context ? outlinesByContext().value(context).data() : nullptr;
}

// Called again with the same controller, it skips the setup and only brings expansion, columns and
// selection up to date. A different controller is refused while a context exists: detach first.
void IXOutlineMapView::attachToController(IXWindowControlling* controller)
{
    PL_ASSERT_PARAM(controller, "controller");
    if (!m_context || m_context->controller() != controller) {
        PL_ASSERT_PARAM(!m_context, "Cannot switch layout contexts");
        const std::shared_ptr<IXDocumentNode> document = controller->documentNode();
        PL_ASSERT_PARAM(document, "document");
        const std::shared_ptr<IXLayoutNode> layout = document->layoutForName(IXLayoutOutlineName);
        PL_ASSERT_PARAM(layout, "layout");
        m_controller = controller;
        m_documentNode = document;
        m_context = std::make_unique<IXLayoutContext>(controller, layout.get(), nullptr);
        outlinesByContext().insert(m_context.get(), this);
        m_context->addObserver(this);
        m_documentNode->addToObservers(this);
        m_context->setSelection(IXSelection::selectionWithNode(document));
        const QVariantMap& ui = document->userInterfaceOptions();
        m_autoHide = autoHidesEmptyColumns(ui);
        m_model->setLayoutContext(m_context.get());
        {
            // Filling the model makes the tree emit expansion and selection signals that are not
            // the user's doing.
            SyncScope scope(m_syncing);
            m_model->setDocumentNode(document.get());
        }
        setupTimeFormat();
    }
    {
        // Opens and closes rows to match the branches; without the scope each change would be
        // written back to the styles.
        SyncScope scope(m_syncing);
        updateCollapse();
    }
    loadColumns();
    updateSelection();
}

void IXOutlineMapView::detachFromController()
{
    // The edit ends first, while the model still has the row and the editor its index.
    discardEditing();
    if (m_documentNode) m_documentNode->removeFromObservers(this);
    {
        SyncScope scope(m_syncing);
        m_model->setLayoutContext(nullptr);
        m_model->setDocumentNode(nullptr);
    }
    if (m_context) {
        // Moved out of the member before the context is invalidated, so that code called back from
        // there finds the view already detached. The observer is removed first, which keeps
        // notifiedOfLayoutContextWillInvalidate() from running for a context the view ends itself.
        std::unique_ptr<IXLayoutContext> context = std::move(m_context);
        context->removeObserver(this);
        context->invalidate();
    }
    // The document goes after the context, which was built on a bare pointer to one of the
    // document's layouts.
    m_documentNode.reset();
    m_controller = nullptr;
}

PLAffineTransform IXOutlineMapView::documentViewTransform() const
{
    return PLAffineTransform();
}

void IXOutlineMapView::showEvent(QShowEvent* event)
try {
    QTreeView::showEvent(event);
    // Only a view without a context looks for its controller; showing an attached view again keeps
    // everything as it was.
    if (m_context) return;
    if (IXWindowControllerLookup* lookup = IXWindowControllerLookup::shared()) {
        if (IXWindowControlling* controller = lookup->windowControllerForWindow(window()))
            attachToController(controller);
    }
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Shown rows ---

void IXOutlineMapView::rowExpansionChanged(const QModelIndex& index, bool expanded)
{
    // Done even while syncing, because the counts must follow each opening and closing, whoever
    // caused it.
    if (isShown(index)) {
        // The rows below it come into view or leave it.
        countRows(index, expanded ? 1 : -1, false);
        applyColumns();
    }
    if (m_syncing) return;
    // The user opened or closed the row: the branch follows, in every view of the map.
    IXBranchNode* branch = m_model->branchForIndex(index);
    // Stops when the branch already agrees: for an opened row, collapsed is false and !expanded is
    // false, so nothing is written. If the write below comes back as a style notice,
    // syncExpansion() likewise finds nothing to do.
    if (!branch || branchIsCollapsed(*branch) == !expanded) return;
    if (const auto style = branch->style()) style->setValue(IXStyle::BranchCollapsed, !expanded);
}

// --- Collapse sync ---

void IXOutlineMapView::syncExpansion(const QModelIndex& index)
{
    IXBranchNode* branch = m_model->branchForIndex(index);
    if (!branch) return;
    // A row without sub-rows is kept closed even if its branch is not collapsed. That is why the
    // rowsInserted handler syncs a parent again when it gets its first rows.
    const bool expand = !branchIsCollapsed(*branch) && m_model->rowCount(index) > 0;
    if (isExpanded(index) == expand) return;
    SyncScope scope(m_syncing);
    setExpanded(index, expand);
}

void IXOutlineMapView::syncExpansionBelow(const QModelIndex& top)
{
    // Deepest rows first: a row opened under a closed one costs nothing to lay out, so the
    // top row opens once over everything below it.
    std::vector<QModelIndex> order;
    // The rows are read from the model's mirror, so that no index is made for a row without
    // sub-rows (most rows of a large map), which has nothing to open.
    std::vector<QModelIndex> pending {top};
    // A stack instead of recursion, so a deep map does not use up the call stack. A row enters
    // order before any row below it.
    while (!pending.empty()) {
        const QModelIndex current = pending.back();
        pending.pop_back();
        const auto& children = m_model->rowForIndex(current)->children;
        if (children.empty() || m_model->rowCount(current) == 0) continue;
        order.push_back(current);
        for (std::size_t row = 0; row < children.size(); ++row) {
            if (!children[row]->children.empty()) pending.push_back(m_model->index(int(row), 0, current));
        }
    }
    // Read backwards, the order puts sub-rows before their parents: for A holding B holding C,
    // where C has sub-rows too, C is synced first, then B, then A.
    for (auto it = order.rbegin(); it != order.rend(); ++it) syncExpansion(*it);
}

void IXOutlineMapView::updateCollapse()
{
    // Cleared before the pass, so that a style notice arriving during it can post another.
    m_postedCollapse = false;
    for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) syncExpansionBelow(m_model->index(row, 0));
}

// Puts the pass off to the run loop; however many style notices come before it runs, they share
// one pass.
void IXOutlineMapView::postUpdateCollapse()
{
    if (m_postedCollapse) return;
    m_postedCollapse = true;
    PLRunLoop::perform(this, "updateCollapse", [this] { updateCollapse(); });
}

// --- Selection sync ---

void IXOutlineMapView::updateSelection()
{
    // While the model is changing rows its indexes are not settled. The handlers for inserted,
    // removed and moved rows call this again afterwards.
    if (!m_context || m_model->isChangingRows()) return;
    QModelIndexList target;
    QModelIndex last;
    for (const auto& node : m_context->selection().nodes()) {
        const QModelIndex index = m_model->indexForBranch(node.get(), 0);
        // A selected node without a row here is left out. If none has a row, the target is empty
        // and the rows are deselected.
        if (!index.isValid()) continue;
        target.append(index);
        last = index;
    }
    QItemSelectionModel* selection = selectionModel();
    QModelIndexList current = rowsOf(selection->selection());
    // Both lists are sorted so that the comparison ignores the order of selecting. The current
    // rows are already free of repeats; the target's are removed below.
    std::sort(current.begin(), current.end());
    std::sort(target.begin(), target.end());
    target.erase(std::unique(target.begin(), target.end()), target.end());
    // Ends the round trip of a user's click: the controller's selection comes back as a notice,
    // and the rows already match it.
    if (current == target) return;
    SyncScope scope(m_syncing);
    selection->select(wholeRows(target, IXOutlineModel::ColumnCount), QItemSelectionModel::ClearAndSelect);
    if (last.isValid()) {
        // NoUpdate moves the current cell without touching the selection just made. The row of the
        // last selected node becomes current.
        selection->setCurrentIndex(last.siblingAtColumn(IXOutlineModel::Title), QItemSelectionModel::NoUpdate);
        scrollTo(last);
    }
}

void IXOutlineMapView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
try {
    QTreeView::selectionChanged(selected, deselected);
    // Qt also changes the selection when rows are removed; that is not the user's choice and must
    // not reach the controller.
    if (m_syncing || !m_context || !m_controller || m_model->isChangingRows()) return;
    QModelIndexList rows = rowsOf(selectionModel()->selection());
    if (rows.isEmpty()) {
        m_controller->setSelection(IXSelection());
        return;
    }
    // In the order the rows are shown: by their paths of row numbers from the top (asking the
    // tree for each row's place on screen walks its rows, once per row).
    std::vector<std::pair<std::vector<int>, QModelIndex>> ordered;
    ordered.reserve(std::size_t(rows.size()));
    for (const QModelIndex& index : rows) {
        std::vector<int> path;
        // Collected from the row upwards and then turned round: the third child of the first root
        // gives 2, 0 and becomes 0, 2. That sorts after its parent's path 0 and before the second
        // root's path 1.
        for (QModelIndex at = index; at.isValid(); at = at.parent()) path.push_back(at.row());
        std::reverse(path.begin(), path.end());
        ordered.emplace_back(std::move(path), index);
    }
    // Compares the paths alone; two different rows cannot have the same one.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    IXSelection::NodeList nodes;
    for (const auto& entry : ordered) {
        if (IXBranchNode* branch = m_model->branchForIndex(entry.second)) nodes.append(branch->shared_from_this());
    }
    m_controller->setSelection(IXSelection::selectionWithArray(nodes));
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Notices ---

bool IXOutlineMapView::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector,
                   {IXLayoutContextWillInvalidate, IXLayoutContextDidChangeSelection, IXLayoutContextDidChangeFilter,
                    IXStyleNodeDidChangeProperty});
}

void IXOutlineMapView::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    if (context != m_context.get()) return;
    outlinesByContext().remove(context);
    // The context ends under us (its layout left the document): let it go.
    if (m_documentNode) m_documentNode->removeFromObservers(this);
    // The model is emptied at once, so no row refers to the ending context, and the scope keeps
    // that from looking like the user's deselecting.
    SyncScope scope(m_syncing);
    m_model->setLayoutContext(nullptr);
    m_model->setDocumentNode(nullptr);
    // The context is still in the middle of sending this notice, so destroying it here would pull
    // it from under its own call. It is released on a later turn, and the view's destructor
    // cancels the call if it comes first.
    PLRunLoop::perform(this, "releaseContext", [this] {
        m_context.reset();
        m_documentNode.reset();
        m_controller = nullptr;
    });
}

void IXOutlineMapView::notifiedOfLayoutContextDidChangeSelection(IXLayoutContext* context, const IXSelection&)
{
    if (context == m_context.get()) updateSelection();
}

void IXOutlineMapView::notifiedOfLayoutContextDidChangeFilter(IXLayoutContext* context,
                                                              const std::shared_ptr<IXBranchNode>& filter)
{
    if (context != m_context.get()) return;
    {
        SyncScope scope(m_syncing);
        // A new filter can bring in rows whose expansion has to come from their branches. The
        // scope keeps the resulting signals from being written back as collapsed states.
        m_model->setBranchFilter(filter);
        updateCollapse();
    }
    updateSelection();
}

void IXOutlineMapView::notifiedOfStyleNode(IXStyleNode* style, const QString&)
{
    if (!style || !m_documentNode) return;
    if (style->refId().isEmpty()) {
        // A master style may change many branches' look: one pass on the next turn.
        postUpdateCollapse();
        return;
    }
    // A style with a refId belongs to the node of that id, so only one row needs syncing and it is
    // done at once. Nodes that are not branches, or have no row here, need nothing.
    const std::shared_ptr<IXNode> node = m_documentNode->nodeForId(style->refId());
    if (!node || !node->isBranch()) return;
    const QModelIndex index = m_model->indexForBranch(node.get(), 0);
    if (index.isValid()) syncExpansion(index);
}

// --- Rows ---

QModelIndex IXOutlineMapView::indexForBranch(const IXBranchNode* branch, int column) const
{
    return m_model->indexForBranch(branch, column);
}

IXBranchNode* IXOutlineMapView::branchForIndex(const QModelIndex& index) const
{
    return m_model->branchForIndex(index);
}

// Makes the branch the last child of the sibling above it: of A, B, C, moving C in puts it under
// B. A first sibling has none above and stays.
void IXOutlineMapView::incIdentationForRow(const QModelIndex& index)
{
    IXBranchNode* node = m_model->branchForIndex(index);
    if (!node) return;
    // This shared pointer keeps the branch alive between its removal and its insertion.
    const auto branch = std::static_pointer_cast<IXBranchNode>(node->shared_from_this());
    const Siblings siblings = Siblings::of(branch);
    if (!siblings.valid() || siblings.index < 1) return;
    const std::shared_ptr<IXBranchNode> previous = siblings.at(siblings.index - 1);
    if (!previous) return;
    // Read before the rows change, since removing and inserting them can move the scroll bar;
    // selectMovedBranch() puts it back.
    const int sideways = horizontalScrollBar()->value();
    siblings.remove(branch);
    // An index of -1 appends after the children already there.
    previous->insertBranch(branch, -1);
    selectMovedBranch(branch, sideways);
}

// Moves the branch out to just after its parent and gives it the siblings that followed it, so the
// rows keep their order from top to bottom. With A, B, C, D under P, moving B out leaves A under P
// and puts B after P, with C and D behind its own children. A root branch has no parent branch and
// stays.
void IXOutlineMapView::decIdentationForRow(const QModelIndex& index)
{
    IXBranchNode* node = m_model->branchForIndex(index);
    if (!node) return;
    const auto branch = std::static_pointer_cast<IXBranchNode>(node->shared_from_this());
    IXBranchNode* parent = branch->parentBranch();
    if (!parent) return;
    const auto parentShared = std::static_pointer_cast<IXBranchNode>(parent->shared_from_this());
    const Siblings grand = Siblings::of(parentShared);
    const int index2 = int(parent->branches().indexOf(branch));
    if (!grand.valid() || index2 < 0) return;
    const int sideways = horizontalScrollBar()->value();
    parent->removeBranch(branch);
    // After the removal, the first follower sits at the branch's old index, and each one taken out
    // brings the next to the same place. The loop ends when nothing is left there.
    while (index2 < parent->branches().size()) {
        const std::shared_ptr<IXBranchNode> follower = parent->branches().at(index2);
        parent->removeBranch(follower);
        branch->insertBranch(follower, -1);
    }
    grand.insert(branch, grand.index + 1);
    selectMovedBranch(branch, sideways);
}

void IXOutlineMapView::moveSelectedBranch(bool up)
{
    // With several rows selected only the first one of the selection moves; with none, the index
    // is invalid and no branch is found.
    const QModelIndex current = rowsOf(selectionModel()->selection()).value(0);
    IXBranchNode* node = m_model->branchForIndex(current);
    if (!node || !m_controller) return;
    const auto branch = std::static_pointer_cast<IXBranchNode>(node->shared_from_this());
    const Siblings siblings = Siblings::of(branch);
    if (!siblings.valid()) return;
    // No wrapping: the first sibling does not go up and the last does not go down.
    if (up ? siblings.index < 1 : siblings.index >= siblings.count - 1) return;
    siblings.remove(branch);
    // The index counts in the list without the branch. Moving B down in A, B, C removes it,
    // leaving A, C, and inserts it at 1 + 1 = 2, which gives A, C, B.
    siblings.insert(branch, siblings.index + (up ? -1 : 1));
    m_controller->setSelection(IXSelection::selectionWithNode(branch));
}

void IXOutlineMapView::selectMovedBranch(const std::shared_ptr<IXBranchNode>& branch, int sideways)
{
    if (m_controller) m_controller->setSelection(IXSelection::selectionWithNode(branch));
    const QModelIndex row = m_model->indexForBranch(branch.get(), 0);
    if (!row.isValid()) return;
    // A collapsed new parent opens (its branch with it, in the same undo step) to show the row.
    for (QModelIndex above = row.parent(); above.isValid(); above = above.parent()) expand(above);
    // The selection may already have been the branch, so that no notice came to select the row.
    updateSelection();
    // Set here too, because updateSelection() returns early when the right rows are already
    // selected and then leaves the current cell where it was.
    selectionModel()->setCurrentIndex(row.siblingAtColumn(IXOutlineModel::Title), QItemSelectionModel::NoUpdate);
    // Into view up or down only: the columns stay where the user had scrolled them.
    scrollTo(row);
    // Both calls before this may scroll sideways to show the title column, so the old position is
    // restored last.
    horizontalScrollBar()->setValue(sideways);
}

// --- Keys and mouse ---

void IXOutlineMapView::sendToController(IXCommand command)
{
    // Commands go only to a controller that is also a QObject. Without a controller the cast gives
    // null and the command is dropped.
    if (auto* controller = dynamic_cast<QObject*>(m_controller)) IXCommandRegistry::send(controller, command, this);
}

void IXOutlineMapView::startTitleEditing(QKeyEvent* event)
{
    const QModelIndex row = rowsOf(selectionModel()->selection()).value(0);
    if (!row.isValid()) return;
    const QModelIndex title = row.siblingAtColumn(IXOutlineModel::Title);
    // Checked before the current cell is moved, so a title that cannot be edited leaves it alone.
    if (!(m_model->flags(title) & Qt::ItemIsEditable)) return;
    setCurrentIndex(title);
    // A typed character starts the new title; Space and F2 keep the old one, selected.
    const bool types = event && !event->text().isEmpty() && event->text().at(0).isLetterOrNumber();
    // With the event, Qt can pass the key on to the new editor as its first character. Space and
    // F2 pass none, so the Space is not typed into the title.
    edit(title, types ? QAbstractItemView::AnyKeyPressed : QAbstractItemView::EditKeyPressed, types ? event : nullptr);
}

void IXOutlineMapView::keyPressEvent(QKeyEvent* event)
try {
    // While an editor is open, Return, Delete and Escape must not add or remove branches or clear
    // the selection.
    if (state() == QAbstractItemView::EditingState) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const PLKeyboard::KeyCode code = PLKeyboard::keyCode(event->key());
    const std::uint32_t modifiers = PLKeyboard::modifierFlags(event->modifiers());
    const bool option = (modifiers & PLMouseEvent::Option) != 0;
    const QModelIndex selected = selectionModel() ? rowsOf(selectionModel()->selection()).value(0) : QModelIndex();
    if (code == PLKeyboard::Escape) {
        // Goes through selectionChanged(), which sends the controller an empty selection.
        clearSelection();
        return;
    }
    if (code == PLKeyboard::Return || code == PLKeyboard::Enter) {
        // Option comes before Shift, as in the map view: Option+Shift+Return adds a sub-branch.
        if (option) {
            if (m_controller) m_controller->addSubbranch();
        } else if (modifiers & PLMouseEvent::Shift) {
            sendToController(IXCommands::AddPrebranch);
        } else {
            sendToController(IXCommands::AddBranch);
        }
        return;
    }
    if (code == PLKeyboard::Delete || code == PLKeyboard::ForwardDelete) {
        sendToController(IXCommands::RemoveSelectedNodes);
        return;
    }
    const bool command = (modifiers & (PLMouseEvent::Command | PLMouseEvent::Control)) != 0;
    // Space and F2 are named because neither is a letter or a digit. They start an edit whatever
    // modifiers are held, while typed characters do so only without Command, Control and Option.
    if (code == PLKeyboard::Space || code == PLKeyboard::F2
        || (!command && !option && !event->text().isEmpty() && event->text().at(0).isLetterOrNumber())) {
        startTitleEditing(event);
        return;
    }
    // The moves keep their branch selected: the tree's own arrow keys would then move the
    // current row or scroll sideways, and the next move would take another branch.
    if (option && code == PLKeyboard::RightArrow) {
        incIdentationForRow(selected);
        return;
    }
    if (option && code == PLKeyboard::LeftArrow) {
        decIdentationForRow(selected);
        return;
    }
    if (option && (code == PLKeyboard::UpArrow || code == PLKeyboard::DownArrow)) {
        moveSelectedBranch(code == PLKeyboard::UpArrow);
        return;
    }
    QTreeView::keyPressEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXOutlineMapView::mousePressEvent(QMouseEvent* event)
try {
    const std::uint32_t modifiers = PLKeyboard::modifierFlags(event->modifiers())
        & (PLMouseEvent::Shift | PLMouseEvent::Control | PLMouseEvent::Option | PLMouseEvent::Command);
    // The right button counts with any modifiers, the left one only with Control alone;
    // Control+Shift with the left button goes on to Qt.
    const bool contextClick = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && modifiers == PLMouseEvent::Control);
    if (contextClick && m_context) {
        // The row under the click is the one the menu is for.
        const QModelIndex index = indexAt(event->position().toPoint());
        // A click on a row that is already selected keeps the whole selection, so the menu can
        // work on several rows.
        if (index.isValid() && !selectionModel()->isRowSelected(index.row(), index.parent()))
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The tool is given a left-button press at the viewport position, whichever button was
        // used.
        const PLMouseEvent down(PLMouseEvent::LeftMouseDown,
                                PLPoint(float(event->position().x()), float(event->position().y())), 1,
                                PLKeyboard::modifierFlags(event->modifiers()));
        IXToolManager::sharedManager()->activateToolNamed(IXToolNames::ContextMenu, m_context.get(), IXToolEvent(down));
        return;
    }
    QTreeView::mousePressEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXOutlineMapView::mouseDoubleClickEvent(QMouseEvent* event)
try {
    const QModelIndex index = indexAt(event->position().toPoint());
    IXBranchNode* branch = m_model->branchForIndex(index);
    // Only a double click outside the rows reaches Qt's own handler; over a row, the column
    // decides.
    if (!branch) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    switch (index.column()) {
    case IXOutlineModel::Picture:
        if (const auto& picture = branch->picture()) {
            if (IXQuickViewControlling* quickView = IXQuickViewControlling::sharedController()) {
                if (picture->targetLocation() == 1)
                    quickView->showWithPath(picture->targetValue().text());
                else if (const QImage image = picture->image(); !image.isNull())
                    quickView->showWithImage(image);
            }
        }
        break;
    case IXOutlineModel::Title:
    case IXOutlineModel::Start:
    case IXOutlineModel::End:
        // A cell that the model does not allow to be edited ignores the double click.
        if (m_model->flags(index) & Qt::ItemIsEditable) edit(index, QAbstractItemView::DoubleClicked, event);
        break;
    default:
        break;
    }
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Editing ---

IXOpenDocument* IXOutlineMapView::openDocument() const
{
    return m_context ? m_context->document() : nullptr;
}

bool IXOutlineMapView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (state() == QAbstractItemView::EditingState) return QTreeView::edit(index, trigger, event);
    // Only the view's own starts open editors: clicks select and drag.
    if (trigger == QAbstractItemView::SelectedClicked || trigger == QAbstractItemView::CurrentChanged) return false;
    // Set before the base call, which is where the editor gets created, and taken back if no
    // editor opens. Only the title column is announced; for the others the model is told that no
    // title is being edited.
    m_model->setEditingIndex(index.column() == IXOutlineModel::Title ? index : QModelIndex());
    const bool editing = QTreeView::edit(index, trigger, event);
    if (!editing) {
        m_model->setEditingIndex(QModelIndex());
        return false;
    }
    // commitEditing() and discardEditing() find the open editor through this index.
    m_editedIndex = index;
    // A non-null m_editingDocument means the document has been told of a begin and is still owed
    // an end. The test keeps a second begin from being sent.
    if (!m_editingDocument) {
        m_editingDocument = openDocument();
        if (m_editingDocument) m_editingDocument->objectDidBeginEditing(this);
    }
    return true;
}

void IXOutlineMapView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Return and Tab end the edit on the row, never move it to another cell.
    QTreeView::closeEditor(editor,
                           hint == QAbstractItemDelegate::RevertModelCache ? hint : QAbstractItemDelegate::NoHint);
    m_model->setEditingIndex(QModelIndex());
    // The member is emptied before the call, so the same edit is not ended twice: the check in
    // commitEditing() and discardEditing() that follows this one finds null.
    if (IXOpenDocument* document = std::exchange(m_editingDocument, nullptr)) document->objectDidEndEditing(this);
    if (m_controller && isVisible()) setFocus(Qt::OtherFocusReason);
}

// Saves and closes an open editor. The answer is false when the view is still editing afterwards,
// so a caller can tell that the edit did not end.
bool IXOutlineMapView::commitEditing()
{
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(m_editedIndex)) {
            // The value goes to the model before the editor closes; closing alone with NoHint
            // would not save it here.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    // Normally closeEditor() has already done this; it matters when no editor widget was found for
    // the index.
    if (IXOpenDocument* document = std::exchange(m_editingDocument, nullptr)) document->objectDidEndEditing(this);
    return state() != QAbstractItemView::EditingState;
}

void IXOutlineMapView::discardEditing()
{
    if (state() == QAbstractItemView::EditingState) {
        // RevertModelCache is the one hint closeEditor() passes on unchanged. Nothing is
        // committed, so the cell keeps its old value.
        if (QWidget* editor = indexWidget(m_editedIndex)) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    if (IXOpenDocument* document = std::exchange(m_editingDocument, nullptr)) document->objectDidEndEditing(this);
}

void IXOutlineMapView::editStartDate(QObject*)
try {
    const QModelIndex row = rowsOf(selectionModel()->selection()).value(0);
    // Uses a trigger that edit() accepts and no event, as there is no key to hand to the editor.
    // With several rows selected the first is edited.
    if (row.isValid()) edit(row.siblingAtColumn(IXOutlineModel::Start), QAbstractItemView::EditKeyPressed, nullptr);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXOutlineMapView::editEndDate(QObject*)
try {
    const QModelIndex row = rowsOf(selectionModel()->selection()).value(0);
    if (row.isValid()) edit(row.siblingAtColumn(IXOutlineModel::End), QAbstractItemView::EditKeyPressed, nullptr);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXOutlineMapView::alertDateRefused()
{
    if (IXApplicationServices* services = IXApplicationServices::shared())
        services->runAlert(localized("The value can not be applied"), localized("The date is invalid or out of range."),
                           localized("OK"));
}

void IXOutlineMapView::dateTimePickerWillBeginEditingForCell(UTDateTimePicker* picker, UTDateTimeCell* cell)
{
    const QModelIndex index = cell->editedIndex();
    const bool end = index.column() == IXOutlineModel::End;
    // Shown for the End column only. dateTimePickerDidEndEditingForCell() reads the same option
    // back to know whether an end date was being edited.
    picker->setShowsEndTimeOption(end);
    // An empty end date starts from the branch's begin date instead of from nothing.
    if (end && !cell->objectValue()) {
        if (IXBranchNode* branch = m_model->branchForIndex(index)) cell->setObjectValue(branch->beginDate());
    }
}

void IXOutlineMapView::dateTimePickerDidEndEditingForCell(UTDateTimePicker* picker, UTDateTimeCell*)
{
    if (!picker->showsEndTimeOption()) return;
    // The model applies this to the next end date it is given. The function holds the bare picker
    // pointer, so the picker must live until the model has used the function or it has been
    // replaced.
    m_model->setEndDate2ForNextEndDate([picker](const UTDateTime& date) -> std::optional<UTDateTime> {
        return picker->applyEndTimeOptionToDate(date);
    });
}

// --- Drawing ---

void IXOutlineMapView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The band of a root branch or its child spans the whole row, indentation included.
    const QVariant background = m_model->data(index, Qt::BackgroundRole);
    // Painted before the base class draws the row, so that text and icons lie on top. It starts at
    // x = 0 and is as wide as the viewport, whatever the row's own rectangle covers.
    if (background.isValid())
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()),
                          background.value<QColor>());
    QTreeView::drawRow(painter, option, index);
    // Drawn last, so that neither the band nor a selected row's background covers the lines.
    drawRowGrid(*painter, option.rect, header()->offset());
}

void IXOutlineMapView::drawRowGrid(QPainter& painter, const QRect& row, int scrolled) const
{
    // Grid lines between rows and columns.
    painter.save();
    painter.setPen(palette().color(QPalette::Midlight));
    painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    const QHeaderView* head = header();
    for (int section = 0; section < head->count(); ++section) {
        if (head->isSectionHidden(section)) continue;
        // Gives the last pixel column of the section on screen: a section at 120 with a width of
        // 80, scrolled by 50, has its line at 120 - 50 + 80 - 1 = 149.
        const int x = head->sectionPosition(section) - scrolled + head->sectionSize(section) - 1;
        painter.drawLine(x, row.top(), x, row.bottom());
    }
    // The painter is shared with the rows drawn after this one, so the pen must not stay changed.
    painter.restore();
}

void IXOutlineMapView::paintEvent(QPaintEvent* event)
try {
    QTreeView::paintEvent(event);
    // After the rows, so that the indicator lies over them and their grid.
    drawDropIndicator();
} catch (...) {
    PLExceptionBoundary::caught();
}
