/*
 * Works out from the model which nodes of a selection a layout shows. Everything rests on lookUp,
 * which walks up a branch's parents and keeps an entry for each in m_branches; nearestShown reads
 * that entry, isShown reduces other nodes to the branches they depend on, and shownSelection
 * builds a new list only once isShown has found a hidden node. Entries are not refreshed, so a
 * changed filter, parent or collapsed state needs a new object.
 */
#include "MapLayout/IXShownSelection.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXLayoutContext.h"

#include <QVarLengthArray>

#include <unordered_set>

// The context is kept by reference and the filter as a plain pointer, so both must outlive this
// object. Without a layout node, collapsed branches hide what is below them.
IXShownSelection::IXShownSelection(const IXLayoutContext& context)
    : m_context(context)
    , m_filter(context.branchFilter().get())
    , m_collapseHides(!context.layoutNode() || context.layoutNode()->layoutName() != IXLayoutTimelineName)
{
}

// The returned reference survives later look-ups, since an unordered_map does not move its
// elements when it grows.
const IXShownSelection::Branch& IXShownSelection::lookUp(IXBranchNode* branch)
{
    if (const auto known = m_branches.find(branch); known != m_branches.end()) return known->second;
    // Up to the first branch already known (or past the root), then down again: each branch
    // shows when its parent opens, a root when no filter is set, the filter branch always.
    QVarLengthArray<IXBranchNode*, 32> chain;
    std::optional<Branch> above;
    for (IXBranchNode* at = branch; at; at = at->parentBranch()) {
        if (const auto known = m_branches.find(at); known != m_branches.end()) {
            above = known->second;
            break;
        }
        chain.append(at);
    }
    for (qsizetype i = chain.size(); i-- > 0;) {
        IXBranchNode* at = chain[i];
        const bool shown = at == m_filter || (above ? above->opens : !m_filter);
        Branch entry;
        // A hidden branch hands on its parent's answer and leaves opens false, so its whole
        // sub-tree is hidden too. With A collapsed, its child B and grandchild C both get A. Above
        // a filter branch the answer is null.
        entry.nearestShown = shown ? at : (above ? above->nearestShown : nullptr);
        if (shown) {
            const std::shared_ptr<const IXStyleNode> style = m_collapseHides ? m_context.styleForReading(at) : nullptr;
            entry.opens = !(style && style->value(IXStyle::BranchCollapsed));
        }
        above = m_branches.emplace(at, entry).first->second;
    }
    return m_branches.at(branch);
}

IXBranchNode* IXShownSelection::nearestShown(IXBranchNode* branch)
{
    return branch ? lookUp(branch).nearestShown : nullptr;
}

bool IXShownSelection::isShown(IXNode* node)
{
    if (!node || node->isDocument()) return true;
    if (node->isBranch()) {
        auto* branch = static_cast<IXBranchNode*>(node);
        return nearestShown(branch) == branch;
    }
    IXNode* owner = node->parentNode();
    if (node->isConnection()) {
        const std::shared_ptr<IXNode> target = static_cast<IXConnectionNode*>(node)->targetNode();
        // A connection without a target node depends on its owner alone.
        return isShown(owner) && (!target || isShown(target.get()));
    }
    if (owner && owner->isBranch()) return isShown(owner);
    if (owner && owner->isDocument()) {
        const std::shared_ptr<IXNode> target = node->floatingTargetNode();
        return target ? isShown(target.get()) : !m_filter;
    }
    return true;
}

std::optional<IXSelection> IXShownSelection::shownSelection(const IXSelection& selection)
{
    const IXSelection::NodeList& nodes = selection.nodes();
    // Nothing is built for a selection that shows whole, as most do.
    qsizetype firstHidden = 0;
    while (firstHidden < nodes.size() && isShown(nodes[firstHidden].get())) ++firstHidden;
    if (firstHidden == nodes.size()) return std::nullopt;
    IXSelection::NodeList shown;
    std::unordered_set<const IXNode*> listed;
    listed.reserve(std::size_t(nodes.size()));
    auto add = [&](IXNode* node) {
        // Several hidden branches may share one shown ancestor, which must enter the list only
        // once.
        if (listed.insert(node).second) shown.append(node->shared_from_this());
    };
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        IXNode* node = nodes[i].get();
        if (!node) continue;
        if (i < firstHidden) {
            add(node);
        } else if (node->isBranch()) {
            if (IXBranchNode* stand = nearestShown(static_cast<IXBranchNode*>(node))) add(stand);
        } else if (isShown(node)) {
            add(node);
        }
    }
    if (shown.isEmpty()) {
        IXDocumentNode* document = m_context.documentNode();
        return IXSelection::selectionWithNode(document ? document->shared_from_this() : nullptr);
    }
    return IXSelection::selectionWithArray(shown);
}
