/*
 * Fills an inspector pane with one row for each reference of the selected branches, below a check
 * box that includes or excludes them all in the export. A selection change drops the old state,
 * observes the document and posts updateControls(), which rebuilds m_references, m_cells and the
 * list's rows together. The list owns the rows; m_cells only finds them by node. Document notices,
 * filtered by the selection, post a rebuild or just recount the check box. A reference asked for
 * by activateViewForReference() is remembered for a second, so that rebuilds in that time open its
 * row again.
 */
#include "Inspectors/ObjectList/IXObjectListInspector.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceOpening.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "Inspectors/ObjectList/IXCellListView.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "Inspectors/ObjectList/IXReferenceInfoCell.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUndoTransaction.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>

namespace {

// The least width of the pane, and the floor for the list's width at each rebuild.
constexpr int MinimumWidth = 230;

}  // namespace

IXObjectListInspector::IXObjectListInspector() = default;

IXObjectListInspector::~IXObjectListInspector()
{
    PLRunLoop::cancel(this);
    stopObserving();
    // The rows observe their nodes and point back at this inspector: they go first.
    if (m_listView) m_listView->removeAllCells();
    // Deletes the list and the check box too, as Qt children. Deleting null does nothing, so a
    // pane never made is fine.
    delete m_containerView.data();
}

QString IXObjectListInspector::inspectorTitle() const
{
    return IXInspectorForms::localized("Object List");
}

QWidget* IXObjectListInspector::inspectorView()
{
    // Built on first request and kept; later calls answer the same widget.
    if (m_containerView) return m_containerView;
    m_containerView = new IXInspectorView;
    m_containerView->setMinimumWidth(MinimumWidth);
    auto* buttonRow = new QWidget(m_containerView);
    auto* rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->setContentsMargins(6, 2, 4, 0);
    m_includeAllButton = new QCheckBox(IXInspectorForms::localized("Include All in Export"), buttonRow);
    m_includeAllButton->setObjectName(QStringLiteral("IXIncludeAllButton"));
    m_includeAllButton->setTristate(true);
    rowLayout->addWidget(m_includeAllButton);
    rowLayout->addStretch();
    buttonRow->adjustSize();
    // clicked comes from the user only, so setCheckState() in updateIncludeInExport() does not
    // start this action.
    PLExceptionBoundary::connect(m_includeAllButton, &QCheckBox::clicked, this, [this] { includeAllInExportAction(); });
    m_listView = new IXCellListView(m_containerView);
    // Expanding carries the grow flag, which the list checks before it follows the width of its
    // parent.
    m_listView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_listView->setSpacing(ListSpacing);
    m_listView->resize(MinimumWidth, 1);
    PLExceptionBoundary::connect(m_listView, &IXCellListView::frameChanged, this, [this] { adjustSize(); });
    // No references are known yet, so the box starts unchecked and disabled.
    updateIncludeInExport();
    m_containerView->tile();
    postUpdateControls();
    return m_containerView;
}

// Null when the reference has no row. The pointer is good only until the next rebuild, which
// destroys the rows.
IXReferenceInfoCell* IXObjectListInspector::cellForReference(const IXReferenceNode* reference) const
{
    const auto found = m_cells.find(reference);
    return found == m_cells.end() ? nullptr : found->second;
}

// --- Selection ---

void IXObjectListInspector::selectionWillChange()
{
    // Runs while the old document is still known, so the inspector is taken off the right
    // broadcaster.
    stopObserving();
    m_listsBranches = false;
    // These are plain pointers to branches of the old selection and must not outlive it.
    m_gatheredBranches.reset();
}

void IXObjectListInspector::selectionDidChange()
{
    // Posted before the early return, so a selection with nothing to list still empties the pane.
    postUpdateControls();
    IXInspectedController* bound = controller();
    if (!bound || bound->documentLayout() == PrintLayout || !bound->layoutNode()) return;
    m_listsBranches = selection().isBranches();
    if (!m_listsBranches) return;
    // The document once, its notices filtered by the selection: nothing per selected branch.
    if (const std::shared_ptr<IXDocumentNode> document = bound->documentNode()) {
        m_observedDocument = document;
        if (UTBroadcaster* observers = broadcaster()) {
            observers->addObserver(this);
            // Kept only while the notices come that end it.
            if (const IXSelectionSurvey* survey = IXSelectionSurvey::of(selection()))
                m_gatheredBranches = survey->branchesWithReferences();
        }
    }
}

// The test that keeps notices about the document's other branches from touching the pane; null is
// allowed.
bool IXObjectListInspector::isListedBranch(const IXNode* node) const
{
    return m_listsBranches && node && node->isBranch() && selection().containsNode(node);
}

// Null once the document is gone, and then there is nothing to be removed from.
UTBroadcaster* IXObjectListInspector::broadcaster() const
{
    const std::shared_ptr<IXDocumentNode> document = m_observedDocument.lock();
    return document ? document->observers() : nullptr;
}

void IXObjectListInspector::stopObserving()
{
    if (UTBroadcaster* observers = broadcaster()) observers->removeObserver(this);
    m_observedDocument.reset();
}

// Does nothing until the pane is made; inspectorView() posts an update of its own.
void IXObjectListInspector::updateControls()
{
    if (!m_listView) return;
    m_references.clear();
    // Emptied before the rows are destroyed, so no lookup can find a dying row while the list ends
    // its edit.
    m_cells.clear();
    m_listView->removeAllCells();
    if (m_listsBranches) {
        std::vector<IXBranchNode*> walked;
        // Without gathered branches, because there was no survey or a listed branch has changed
        // since, the selection itself is walked for branches with references.
        if (!m_gatheredBranches) {
            for (const auto& node : selection().nodes())
                if (node->isBranch() && static_cast<const IXBranchNode&>(*node).referencesCount() > 0)
                    walked.push_back(static_cast<IXBranchNode*>(node.get()));
        }
        for (const IXBranchNode* listed : m_gatheredBranches ? *m_gatheredBranches : walked) {
            const IXBranchNode& branch = *listed;
            for (const std::shared_ptr<IXReferenceNode>& reference : branch.allReferences()) {
                m_references.push_back(reference);
                auto cell = std::make_unique<IXReferenceInfoCell>(this);
                // Set ahead of addCell(), so the row already knows its list when it takes its
                // node.
                cell->setControlView(m_listView);
                cell->setNode(reference);
                // The plain pointer is taken before the move hands the row to the list.
                m_cells.emplace(reference.get(), cell.get());
                m_listView->addCell(std::move(cell));
            }
            m_listView->setNeedsTile();
        }
    }
    // The height is a placeholder that tile() replaces when there are rows. A pane 180 wide gives
    // a list of 230, one of 300 gives 300.
    m_listView->resize(std::max(MinimumWidth, m_containerView->width()), 1);
    m_listView->setNeedsTile();
    // Tiled now rather than on the next turn, so the rows have rectangles before the pending one
    // is opened.
    m_listView->tile();
    updateIncludeInExport();
    showPendingReference();
}

void IXObjectListInspector::adjustSize()
{
    // Tiling the list can resize it, which emits frameChanged and calls this again; the flag ends
    // that loop.
    if (m_adjusting || !m_containerView) return;
    m_adjusting = true;
    m_listView->tile();
    const QSize before = m_containerView->size();
    m_containerView->tile();
    // The owner is told only when the size really changed.
    if (m_containerView->size() != before) notifyInspectorViewUpdate();
    m_adjusting = false;
}

// --- Include in export ---

void IXObjectListInspector::updateIncludeInExport()
{
    // Held off while includeAllInExportAction() runs, which would otherwise recount for the notice
    // of each reference.
    if (m_dontUpdateIncludeInExport || !m_includeAllButton) return;
    qsizetype included = 0;
    for (const auto& reference : m_references) included += reference->includeInExport() ? 1 : 0;
    // Of three references, none included gives unchecked, two mixed, three checked. With no
    // references the count equals the size, but the test for more than 0 leaves the box unchecked.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (included == 0) state = Qt::Unchecked;
    if (included == qsizetype(m_references.size()) && included > 0) state = Qt::Checked;
    m_includeAllButton->setCheckState(state);
    m_includeAllButton->setEnabled(!m_references.empty());
}

void IXObjectListInspector::includeAllInExportAction()
{
    if (!m_includeAllButton) return;
    // Qt's cycle goes from mixed to on, from on to off; the box shows no mixed state by a click.
    const bool include = m_includeAllButton->checkState() != Qt::Unchecked;
    m_dontUpdateIncludeInExport = true;
    // One transaction around the loop, so the changes are undone together.
    PLUndoTransaction::run(undoManager(), [&] {
        for (const auto& reference : m_references) reference->setIncludeInExport(include);
        return true;
    });
    m_dontUpdateIncludeInExport = false;
    updateIncludeInExport();
}

// --- Rows ---

void IXObjectListInspector::activateViewForReference(const std::shared_ptr<IXReferenceNode>& reference,
                                                     bool startEditing)
{
    if (!reference) return;
    // The pane may not have been shown yet.
    if (!m_listView) inspectorView();
    // What asked for the row often changes the selection or the references on the same turn,
    // which rebuilds the list on a later turn: for a moment the row is opened again after each
    // rebuild. It is forgotten then, so that it never opens by surprise.
    m_pendingReference = reference;
    m_pendingEditing = startEditing;
    // Drops the timer of an earlier request. With requests at 0 and 800 ms, the first timer would
    // otherwise forget the second after only 200 ms.
    PLRunLoop::cancel(this, "forgetPendingReference");
    PLRunLoop::perform(
        this, "forgetPendingReference", [this] { m_pendingReference.reset(); }, std::chrono::milliseconds(1000));
    IXReferenceInfoCell* cell = cellForReference(reference.get());
    // A posted update would destroy the row just opened, so opening is then left to
    // showPendingReference() after the rebuild.
    if (cell && !isUpdatePosted())
        openRow(cell, startEditing);
    else if (!isUpdatePosted())
        postUpdateControls();
}

// The order matters: expanding changes the row's height, tiling gives it a new rectangle,
// scrolling uses that, and the title editor opens last over the final place.
void IXObjectListInspector::openRow(IXReferenceInfoCell* cell, bool startEditing)
{
    if (m_containerView->isCollapsed()) m_containerView->setCollapsed(false);
    cell->expand();
    m_listView->setNeedsTile();
    m_listView->tile();
    m_listView->scrollToCell(cell);
    if (startEditing) cell->startTitleEditing();
}

// Leaves the pending reference set, so a further rebuild within the second opens it again. A
// reference destroyed meanwhile locks to null and is passed over.
void IXObjectListInspector::showPendingReference()
{
    const std::shared_ptr<IXReferenceNode> reference = m_pendingReference.lock();
    if (IXReferenceInfoCell* cell = reference ? cellForReference(reference.get()) : nullptr)
        openRow(cell, m_pendingEditing);
}

// Changes the branch only. The row goes with the rebuild that a References notice posts.
void IXObjectListInspector::deleteReference(const std::shared_ptr<IXReferenceNode>& reference)
{
    auto* branch = reference ? dynamic_cast<IXBranchNode*>(reference->parentNode()) : nullptr;
    if (!branch) return;
    branch->removeReference(reference);
    m_listView->setNeedsTile();
}

void IXObjectListInspector::executeReference(const std::shared_ptr<IXReferenceNode>& reference)
{
    auto* target = dynamic_cast<QObject*>(controller());
    if (!reference || !target) return;
    // Taken now and copied into the call, so the later turn does not need the reference to exist
    // still.
    const IXReferenceOpening opening = reference->referenceToOpen();
    // The window opens it on the next turn; cancelled should the window go first.
    PLRunLoop::perform(target, "executeObject", [target, opening] {
        // Only carries the opening to the command as its data; it lives until send() returns.
        QAction sender;
        sender.setData(QVariant::fromValue(opening));
        IXCommandRegistry::send(target, IXCommands::OpenReference, &sender);
    });
}

// --- Notices ---

bool IXObjectListInspector::respondsToSelector(std::string_view selector) const
{
    // These three notices match the three handlers below.
    return isAnyOf(selector, {IXNodeDetach, IXBranchNodeDidChangeProperty, IXReferenceNodeDidChangeProperty});
}

void IXObjectListInspector::notifiedOfNodeDetach(IXNode* node)
{
    // One detached branch clears the whole selection, so no row is left for a node outside the
    // document.
    if (isListedBranch(node)) setSelection(IXSelection());
}

void IXObjectListInspector::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    // Any change of a selected branch ends the branches gathered with the selection.
    if (m_gatheredBranches && isListedBranch(branch)) m_gatheredBranches.reset();
    // Only a change of the references alters the rows; updateControls() then walks the selection,
    // as the gathered branches are gone.
    if (property == IXProperties::References && isListedBranch(branch)) postUpdateControls();
}

void IXObjectListInspector::notifiedOfReferenceNode(IXReferenceNode* node, const QString& property)
{
    // The set of rows stays the same, so a recount of the check box is enough. Nodes without a row
    // are ignored.
    if (property == IXProperties::IncludeInExport && m_cells.contains(node)) updateIncludeInExport();
}
