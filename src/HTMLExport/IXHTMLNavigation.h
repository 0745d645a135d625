#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class IXBranchNode;
class IXStringTree;

// The branches of one export and the navigation lists of its pages, from indexes built once
// (uid to branch, each branch's exported sub-branches and its place among them). Up to
// FullNavigationLimit branches every list is whole. Beyond, pages stay small: a list of
// sub-branches holds at most MaximumListEntries around the one on the page's path, with "…"
// entries linking to the first left out on each side; a tree shows the root's sub-branches
// and those of each branch on the page's path; a path keeps its first step, "…" and its last
// PathTail steps. The branches must outlive it and not change while it is used.
class IXHTMLNavigation {
public:
    static constexpr int FullNavigationLimit = 500;
    static constexpr int MaximumListEntries = 50;
    static constexpr int PathTail = 18;

    struct Entry {
        QString title;
        QString linkId;
    };

    // Indexes the branch and its exported subtree (an excluded branch: nothing). For the
    // root's page alone (a preview), a bounded export indexes only the root and its
    // sub-branches, all that page shows: then only the root's page may be asked for. goOn is
    // asked every ReportEvery branches with the share of the map indexed so far (estimated from
    // each branch's place among its siblings); a false answer stops, leaving the indexes
    // partial, and build gives false.
    using GoOn = std::function<bool(double done)>;
    static constexpr int ReportEvery = 1000;
    bool build(IXBranchNode* root, bool rootPageOnly = false, const GoOn& goOn = {});
    IXBranchNode* root() const { return m_root; }
    // The branches indexed.
    qsizetype branchCount() const { return m_order.size(); }
    bool isBounded() const { return m_bounded; }
    // Exported branches, depth first, the root first.
    const QList<IXBranchNode*>& branches() const { return m_order; }
    IXBranchNode* branchForId(const QString& uniqueId) const { return m_byId.value(uniqueId); }
    const QList<IXBranchNode*>& subbranches(IXBranchNode* branch) const;

    // The exported sub-branches of the branch, bounded around the one that is or holds page.
    QList<Entry> subbranchEntries(IXBranchNode* branch, IXBranchNode* page) const;
    // The trail from the root down to the branch.
    QList<Entry> trail(IXBranchNode* branch) const;
    // The tree list of a page: the root's tree (bounded as above), below a node without text.
    std::shared_ptr<IXStringTree> treeStrings(IXBranchNode* page) const;
    // The level list of a page (IXStringTree::stringTreeForLevelListForNode, bounded).
    std::shared_ptr<IXStringTree> levelListStrings(IXBranchNode* page) const;

    static const QString Ellipsis;

private:
    // The page's ancestors from the root down to it, within the export.
    QList<IXBranchNode*> pathTo(IXBranchNode* page, qsizetype maximum) const;
    // Adds the window of the branch's sub-branches around the one on the path; the tree of that one.
    IXStringTree* addWindow(IXStringTree& tree, IXBranchNode* branch, IXBranchNode* onPath) const;
    static QString title(IXBranchNode* branch);
    // The share of the depth-first order before the branch, its siblings taken as equal.
    double shareBefore(IXBranchNode* branch) const;
    // Whether more than FullNavigationLimit branches are exported (counted up to one more).
    static bool exceedsLimit(IXBranchNode* root);

    IXBranchNode* m_root = nullptr;
    bool m_bounded = false;
    QList<IXBranchNode*> m_order;
    QHash<QString, IXBranchNode*> m_byId;
    QHash<const IXBranchNode*, QList<IXBranchNode*>> m_children;
    QHash<const IXBranchNode*, qsizetype> m_place;
    QHash<const IXBranchNode*, int> m_depth;
    // The root's sub-branch each branch lies under.
    QHash<const IXBranchNode*, IXBranchNode*> m_top;
};
