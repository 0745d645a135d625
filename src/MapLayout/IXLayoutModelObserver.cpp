/*
 * Sorts the document's change notices by property and picks the cheapest work that covers each
 * one. Changes to lists of nodes go to the reload scheduler, which gathers them into one later
 * pass, while other changes mark existing cells through the cell registry. Timeline layouts take
 * the heavier path more often, rebuilding the branches where other layouts only lay cells out
 * again. A detach is handled at once, since selection, highlights and filter must not keep a node
 * that has left.
 */
#include "MapLayout/IXLayoutModelObserver.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutGroupCell.h"
#include "MapLayout/IXLayoutReloadScheduler.h"

bool IXLayoutModelObserver::respondsToSelector(std::string_view selector) const
{
    // The eight notices that have a handler in this class; other selectors answer false.
    return isAnyOf(selector, {IXNodeDetach, IXStyleNodeDidChangeProperty, IXDocumentNodeDidChangeProperty,
                              IXBranchNodeDidChangeProperty, IXReferenceNodeDidChangeProperty,
                              IXPictureNodeDidChangeProperty, IXCommentNodeDidChangeProperty,
                              IXConnectionNodeDidChangeProperty});
}

void IXLayoutModelObserver::notifiedOfNodeDetach(IXNode* node)
{
    if (!node || !m_context.controller()) return;
    // Losing the layout node ends the whole context, so the clean-up below is skipped.
    if (node == m_context.layoutNode()) {
        m_context.invalidate();
        return;
    }
    if (node == m_context.branchFilter().get()) m_context.setBranchFilter(nullptr);
    if (m_context.selection().containsNode(node)) {
        IXDocumentNode* document = m_context.documentNode();
        // The selection is replaced as a whole, even if other nodes were selected too: it falls
        // back to the document node, or to a null node when there is no document.
        m_context.setSelection(IXSelection::selectionWithNode(document ? document->shared_from_this() : nullptr));
    }
    if (m_context.highlights().containsNode(node)) m_context.setHighlights(IXSelection());
}

void IXLayoutModelObserver::notifiedOfStyleNode(IXStyleNode* style, const QString& property)
{
    IXDocumentNode* documentNode = m_context.documentNode();
    if (!style || !documentNode) return;
    IXLayoutReloadScheduler& reloads = m_context.reloads();
    // A branch collapsed, or given another master, may hide selected branches.
    if (property == IXStyleKeys::name(IXStyleKey::BranchCollapsed) || property == IXProperties::Master)
        m_context.postKeepSelectionShown();
    // An empty refId means the style belongs to no single node, so the lookup by id further down
    // cannot serve it.
    if (style->refId().isEmpty()) {
        // A shared reading style stands for every node read through it, the document node
        // included when it has no style of its own in that sheet: each of them hears "master".
        const IXStyleSheetNode* sheet = style->styleSheet();
        if (property != IXProperties::Master || !sheet || !sheet->isSharedStyle(style)) return;
        const QString& documentId = documentNode->existingUniqueId();
        // The document node has no style of its own when it has no id yet or the sheet holds none
        // for that id. Only then are the branches rebuilt; named cells are laid out again either
        // way.
        if (documentId.isEmpty() || !sheet->existingStyleForRef(documentId)) reloads.postReloadBranches();
        m_context.cells().invalidateLayoutOfNamedCells();
        return;
    }
    const QString& refId = style->refId();
    // refId is not empty here, so a document node that has no id yet cannot match by accident.
    if (refId == documentNode->existingUniqueId()) {
        // The printed page's settings place the map on paper and change no cell: laying out
        // every cell again for each of them made fitting a large map to its pages take seconds.
        if (property.startsWith(QLatin1String("print."))) return;
        // In a timeline a change of the document's own style rebuilds the branches whatever the
        // property. Elsewhere only the document layout properties and a new master do; the rest
        // keep the cells and lay them out again.
        if (m_context.isTimelineLayout() || property.startsWith(QLatin1String("document.layout"))
            || property == IXProperties::Master) {
            reloads.postReloadBranches();
        } else if (IXLayoutGroupCell* branchLayer = m_context.branchLayer()) {
            branchLayer->invalidateLayout();
            m_context.cells().invalidateLayoutOfNamedCells();
        }
        return;
    }
    // A style may name a node the document does not find; the notice is then dropped.
    if (const std::shared_ptr<IXNode> node = documentNode->nodeForId(refId))
        m_context.cells().invalidateLayoutOfNodeCell(node.get());
}

void IXLayoutModelObserver::notifiedOfDocumentNode(IXDocumentNode*, const QString& property)
{
    IXLayoutReloadScheduler& reloads = m_context.reloads();
    if (property == IXProperties::RootBranches) {
        reloads.postReloadRootBranches();
    } else if (property == IXProperties::Pictures || property == IXProperties::Comments) {
        // With nothing else pending, these two calls leave the marks 2 and 4, together 6, and a
        // single queued reload.
        reloads.postReloadFloatings();
        reloads.postReloadConnections();
    } else if (property == IXProperties::TimeScaleType && m_context.isTimelineLayout()) {
        reloads.postReloadBranches();
    }
}

void IXLayoutModelObserver::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    if (!branch || !m_context.controller()) return;
    IXLayoutReloadScheduler& reloads = m_context.reloads();
    // Read once, because it decides both how a changed branch list is handled and whether date
    // changes matter.
    const bool timeline = m_context.isTimelineLayout();
    if (property == IXProperties::Connections) {
        reloads.postReloadConnections();
    } else if (property == IXProperties::Branches) {
        if (timeline) {
            reloads.postReloadBranches();
        } else {
            // Outside a timeline only the changed branch's own group is rebuilt, and at once
            // rather than through the scheduler. A branch with no cell, or whose cell is not a
            // group, has nothing to rebuild here.
            if (auto* group = dynamic_cast<IXBranchGroupCell*>(m_context.cells().namedCell(branch)))
                group->reloadBranches();
            if (branchesMayChangeConnections(branch)) reloads.postReloadConnections();
            // Outlines may point at boxes that went with the rebuild.
            reloads.postReloadSelection();
        }
    } else if (timeline && (property == IXProperties::BeginDate || property.startsWith(IXProperties::EndDate.view()))) {
        // Dates rebuild the branches only in a timeline. The end date is matched by prefix, so
        // longer property names that begin with it count too.
        reloads.postReloadBranches();
    }
    // Reached for every property, including those that have already queued a reload above.
    m_context.cells().invalidateLayoutOfNodeCell(branch);
}

void IXLayoutModelObserver::notifiedOfReferenceNode(IXReferenceNode* reference, const QString& property)
{
    // A reload is queued only when the reference's connection changes; its own cell is laid out
    // again for any property.
    if (property == IXProperties::Connection) m_context.reloads().postReloadConnections();
    m_context.cells().invalidateLayoutOfNodeCell(reference);
}

void IXLayoutModelObserver::notifiedOfPictureNode(IXPictureNode* picture, const QString&)
{
    m_context.cells().invalidateLayoutOfNodeCell(picture);
}

void IXLayoutModelObserver::notifiedOfCommentNode(IXCommentNode* comment, const QString&)
{
    m_context.cells().invalidateLayoutOfNodeCell(comment);
}

void IXLayoutModelObserver::notifiedOfConnectionNode(IXConnectionNode* connection, const QString& property)
{
    if (property == IXProperties::TargetRef) m_context.reloads().postReloadConnections();
    m_context.cells().invalidateLayoutOfNodeCell(connection);
}

bool IXLayoutModelObserver::branchesMayChangeConnections(IXNode* branch) const
{
    // Every connection of the document has a cell (shown or not): with none, only branches
    // that came in can bring some, and then the document has connections attached.
    IXLayoutGroupCell* connectionLayer = m_context.connectionLayer();
    // Answers true whenever a change cannot be ruled out: no connection layer, cells already in
    // it, or a node that is not a branch.
    if (!connectionLayer || !connectionLayer->cells().empty() || !branch->isBranch()) return true;
    const IXDocumentNode* document = branch->documentNode();
    // With an empty layer the document decides: no connections attached means no cell to add, and
    // the reload is spared.
    return !document || document->hasConnections();
}
