/*
 * Builds, edits and releases trees of branch titles and ids, using explicit stacks so that the
 * depth of a map does not become call depth. stringTreeForNode copies a branch and its exported
 * sub-branches down to a level limit. stringTreeForLevelListForNode starts from such a two-level
 * copy of an ancestor and swaps single children for deeper copies, finding them by link id.
 */
#include "PersistentObjects/IXStringTree.h"

#include "DocumentModel/IXBranchNode.h"
#include "Platform/Core/PLAssert.h"

#include <vector>

IXStringTree::~IXStringTree()
{
    // Children whose last owner this is are taken apart here, level by level, not recursively.
    std::vector<std::shared_ptr<IXStringTree>> pending(m_children.begin(), m_children.end());
    // Drops this list's references first; otherwise each child would still be counted twice below
    // and none would look unshared.
    m_children.clear();
    while (!pending.empty()) {
        std::shared_ptr<IXStringTree> tree = std::move(pending.back());
        // The slot must go before the children are pushed, or this would remove one of them
        // instead.
        pending.pop_back();
        // At a count of 1 the tree dies at the end of this pass. Its children are moved out
        // beforehand, so its own destructor finds an empty list and does not recurse. A tree that
        // others still hold keeps its children.
        if (tree.use_count() == 1) {
            for (auto& child : tree->m_children) pending.push_back(std::move(child));
            tree->m_children.clear();
        }
    }
}

IXStringTree& IXStringTree::childAtIndex(qsizetype index) const
{
    PL_ASSERT(index >= 0 && index < m_children.size());
    return *m_children[index];
}

void IXStringTree::addChild(std::shared_ptr<IXStringTree> child)
{
    if (child) m_children.append(std::move(child));
}

void IXStringTree::addChildStr(const QString& string, const QString& linkId)
{
    m_children.append(std::make_shared<IXStringTree>(string, linkId));
}

void IXStringTree::replaceChildAtIndex(qsizetype index, std::shared_ptr<IXStringTree> child)
{
    PL_ASSERT(index >= 0 && index < m_children.size());
    PL_ASSERT(child);
    m_children[index] = std::move(child);
}

std::shared_ptr<IXStringTree> IXStringTree::stringTreeForNode(IXBranchNode& branch, quint32 numberOfLevels)
{
    if (numberOfLevels == 0) return std::make_shared<IXStringTree>();
    auto root = std::make_shared<IXStringTree>(branch.title(), branch.uniqueId());
    // (branch, its tree, levels the tree may still open) in a stack instead of recursion.
    struct Step {
        IXBranchNode* branch;
        IXStringTree* tree;
        quint32 levels;
    };
    std::vector<Step> pending {{&branch, root.get(), numberOfLevels}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.levels == 1) continue;
        // AllLevels is passed on unchanged, while a real limit counts down. With a limit of 2 the
        // root has 2 and its children get 1, so they are added but not opened.
        const quint32 below = step.levels == AllLevels ? AllLevels : step.levels - 1;
        for (const auto& sub : step.branch->branches()) {
            if (!sub->includeInExport()) continue;
            auto child = std::make_shared<IXStringTree>(sub->title(), sub->uniqueId());
            // Must precede the move below, which empties child. The raw pointer stays valid
            // because the parent's list, and through it root, owns the tree.
            pending.push_back({sub.get(), child.get(), below});
            step.tree->m_children.append(std::move(child));
        }
    }
    return root;
}

namespace {

// Replaces the first child of tree that links to branch by branch's two-level tree; returns it.
IXStringTree* replaceLinkedChild(IXStringTree& tree, IXBranchNode& branch)
{
    for (qsizetype i = 0; i < tree.childCount(); ++i) {
        if (tree.childAtIndex(i).linkId() != branch.uniqueId()) continue;
        tree.replaceChildAtIndex(i, IXStringTree::stringTreeForNode(branch, 2));
        return &tree.childAtIndex(i);
    }
    // Reached when the branch is not among the children, for instance because it is excluded from
    // export; the tree is then unchanged.
    return nullptr;
}

}  // namespace

std::shared_ptr<IXStringTree> IXStringTree::stringTreeForLevelListForNode(IXBranchNode& branch)
{
    const int level = branch.level();
    if (level == IXBranchNode::NoLevel || level < 0) return nullptr;
    if (level == 0) return stringTreeForNode(branch, 2);
    IXBranchNode* parent = branch.parentBranch();
    if (!parent) return nullptr;
    if (level == 1) {
        auto tree = stringTreeForNode(*parent, 2);
        replaceLinkedChild(*tree, branch);
        return tree;
    }
    IXBranchNode* grandparent = parent->parentBranch();
    if (!grandparent) return nullptr;
    auto tree = stringTreeForNode(*grandparent, 2);
    // For a branch at level 3, the root is its level 1 ancestor, the parent is opened at level 2,
    // and the branch is opened inside that new subtree. The parent has to come first, since
    // replacing it discards its old children.
    if (IXStringTree* opened = replaceLinkedChild(*tree, *parent)) replaceLinkedChild(*opened, branch);
    return tree;
}
