/*
 * Indexes the exported branches of a map in one depth-first pass and answers from these indexes
 * what the lists, trails and trees of each page hold. build must run first; the other members only
 * read what it stored. In a bounded export subbranchEntries cuts a long list to a window around
 * the child on the page's path. addWindow hangs such windows into a tree, and treeStrings and
 * levelListStrings call it step by step along the path that pathTo gives.
 */
#include "HTMLExport/IXHTMLNavigation.h"

#include "DocumentModel/IXBranchNode.h"
#include "PersistentObjects/IXStringTree.h"

#include <algorithm>
#include <vector>

const QString IXHTMLNavigation::Ellipsis = QStringLiteral("\u2026");

bool IXHTMLNavigation::exceedsLimit(IXBranchNode* root)
{
    qsizetype count = 0;
    std::vector<IXBranchNode*> pending {root};
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        // Visits at most 501 branches however large the map is; exactly 500 are still within the
        // limit.
        if (++count > FullNavigationLimit) return true;
        for (const auto& sub : branch->branches())
            if (sub->includeInExport()) pending.push_back(sub.get());
    }
    return false;
}

// Works upwards, turning the share within one parent into a share of the next. For the third of 4
// children (place 2) below the second of 2 (place 1): (2 + 0) / 4 = 0.5, then (1 + 0.5) / 2 =
// 0.75.
double IXHTMLNavigation::shareBefore(IXBranchNode* branch) const
{
    double share = 0;
    for (IXBranchNode* step = branch; step && step != m_root; step = step->parentBranch()) {
        const qsizetype siblings = subbranches(step->parentBranch()).size();
        if (siblings == 0) break;
        share = (double(m_place.value(step)) + share) / double(siblings);
    }
    return share;
}

bool IXHTMLNavigation::build(IXBranchNode* root, bool rootPageOnly, const GoOn& goOn)
{
    // All indexes are emptied before the root is checked, so a null or excluded root leaves them
    // empty and still counts as success.
    m_root = nullptr;
    m_bounded = false;
    m_order.clear();
    m_byId.clear();
    m_children.clear();
    m_place.clear();
    m_depth.clear();
    m_top.clear();
    if (!root || !root->includeInExport()) return true;
    m_root = root;
    // The root's page of a bounded export shows its sub-branches and nothing deeper.
    const bool rootAndSubbranches = rootPageOnly && exceedsLimit(root);
    std::vector<IXBranchNode*> pending {root};
    m_depth.insert(root, 0);
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        // Asked before the branch is added, so first with 999 branches indexed, then with 1999.
        if (goOn && m_order.size() % ReportEvery == ReportEvery - 1 && !goOn(shareBefore(branch))) return false;
        m_order.append(branch);
        m_byId.insert(branch->uniqueId(), branch);
        const int depth = m_depth.value(branch) + 1;
        // The sub-branches themselves are indexed, but get no entry in m_children, so subbranches
        // answers with an empty list for them.
        if (rootAndSubbranches && depth > 1) continue;
        // The reference stays valid through the loop because only the other hashes are added to
        // there.
        QList<IXBranchNode*>& children = m_children[branch];
        for (const auto& sub : branch->branches()) {
            // Leaving out a branch leaves out its whole subtree, as it is never pushed.
            if (!sub->includeInExport()) continue;
            m_place.insert(sub.get(), children.size());
            m_depth.insert(sub.get(), depth);
            // A child of the root is its own top; a deeper one takes its parent's, already stored
            // because parents are visited first.
            m_top.insert(sub.get(), branch == root ? sub.get() : m_top.value(branch));
            children.append(sub.get());
        }
        // Pushed in reverse, as the stack hands back the last one first; m_order then keeps the
        // order of the siblings.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    // When only the root's page is indexed, the count of branches may be small, so it can't show
    // alone that the export is bounded.
    m_bounded = rootAndSubbranches || m_order.size() > FullNavigationLimit;
    return true;
}

const QList<IXBranchNode*>& IXHTMLNavigation::subbranches(IXBranchNode* branch) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const QList<IXBranchNode*> none;
    const auto found = m_children.constFind(branch);
    return found == m_children.cend() ? none : *found;
}

QString IXHTMLNavigation::title(IXBranchNode* branch)
{
    QString text = branch->title();
    // A CR LF pair ends as one space: the line feed is replaced, the carriage return dropped.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    return text;
}

QList<IXBranchNode*> IXHTMLNavigation::pathTo(IXBranchNode* page, qsizetype maximum) const
{
    QList<IXBranchNode*> path;
    // Walking up from the page means a path longer than maximum loses the steps nearest the root.
    // Callers recognise this by a first step that is not m_root. The walk ends at m_root even when
    // that has a parent.
    for (IXBranchNode* step = page; step && m_depth.contains(step) && path.size() < maximum;
         step = step == m_root ? nullptr : step->parentBranch())
        path.append(step);
    std::reverse(path.begin(), path.end());
    return path;
}

QList<IXHTMLNavigation::Entry> IXHTMLNavigation::subbranchEntries(IXBranchNode* branch, IXBranchNode* page) const
{
    const QList<IXBranchNode*>& children = subbranches(branch);
    QList<Entry> entries;
    qsizetype first = 0;
    qsizetype last = children.size();
    if (isBounded() && children.size() > MaximumListEntries) {
        // The child on the page's path: the page itself, or its ancestor one level below the branch.
        qsizetype center = 0;
        const int depth = m_depth.value(branch, -1);
        if (page && depth >= 0 && m_depth.value(page, -1) > depth) {
            // Below the root the callers' pages lie a step or two down; the root's child on the
            // path is indexed.
            IXBranchNode* step = branch == m_root ? m_top.value(page) : page;
            while (step && m_depth.value(step) > depth + 1) step = step->parentBranch();
            if (step) center = m_place.value(step, 0);
        }
        // Of 200 children with the centre at 120, entries 95 to 144 are shown, with "…" linking to
        // 94 and 145. With the centre at 190 the clamp moves the start from 165 to 150, so the
        // window still holds 50.
        first = std::clamp<qsizetype>(center - MaximumListEntries / 2, 0, children.size() - MaximumListEntries);
        last = first + MaximumListEntries;
    }
    if (first > 0) entries.append({Ellipsis, children[first - 1]->uniqueId()});
    for (qsizetype i = first; i < last; ++i) entries.append({title(children[i]), children[i]->uniqueId()});
    if (last < children.size()) entries.append({Ellipsis, children[last]->uniqueId()});
    return entries;
}

QList<IXHTMLNavigation::Entry> IXHTMLNavigation::trail(IXBranchNode* branch) const
{
    QList<Entry> entries;
    // One step more than PathTail: either the root, making the path whole, or the nearest step
    // left out, which "…" links to.
    const QList<IXBranchNode*> path = pathTo(branch, isBounded() ? PathTail + 1 : m_order.size());
    if (path.isEmpty()) return entries;
    if (path.first() == m_root) {
        for (IXBranchNode* step : path) entries.append({step->title(), step->uniqueId()});
        return entries;
    }
    // The root, "…" for the steps left out (linking to the nearest of them), the last steps.
    entries.append({m_root->title(), m_root->uniqueId()});
    entries.append({Ellipsis, path.first()->uniqueId()});
    for (qsizetype i = 1; i < path.size(); ++i) entries.append({path[i]->title(), path[i]->uniqueId()});
    return entries;
}

IXStringTree* IXHTMLNavigation::addWindow(IXStringTree& tree, IXBranchNode* branch, IXBranchNode* onPath) const
{
    // Stays null when onPath is null or not among the entries; callers then open no further level.
    IXStringTree* found = nullptr;
    for (const Entry& entry : subbranchEntries(branch, onPath)) {
        auto child = std::make_shared<IXStringTree>(entry.title, entry.linkId);
        if (onPath && entry.title != Ellipsis && entry.linkId == onPath->uniqueId()) found = child.get();
        tree.addChild(std::move(child));
    }
    return found;
}

std::shared_ptr<IXStringTree> IXHTMLNavigation::treeStrings(IXBranchNode* page) const
{
    auto strings = std::make_shared<IXStringTree>();
    if (!m_root) return strings;
    if (!isBounded()) {
        strings->addChild(IXStringTree::stringTreeForNode(*m_root, IXStringTree::AllLevels));
        return strings;
    }
    auto rootTree = std::make_shared<IXStringTree>(title(m_root), m_root->uniqueId());
    IXStringTree* rootStrings = rootTree.get();
    strings->addChild(std::move(rootTree));
    // The path below the root: its first step, "…", its last PathTail steps.
    const QList<IXBranchNode*> tail = pathTo(page, PathTail + 1);
    QList<IXBranchNode*> path;
    bool cut = false;
    if (!tail.isEmpty() && tail.first() == m_root) {
        path = tail.mid(1);
    } else if (!tail.isEmpty()) {
        path = tail.mid(1);
        cut = true;
    }
    IXStringTree* level = rootStrings;
    IXBranchNode* holder = m_root;
    // The steps left out become one "…" node below the root's child on the path. A page at depth
    // 30 has a tail from depth 12 to 30: "…" links to the branch at 12, and the windows go on with
    // its sub-branches.
    if (cut) {
        IXStringTree* opened = addWindow(*level, m_root, m_top.value(tail.first()));
        if (!opened) return strings;
        auto gap = std::make_shared<IXStringTree>(Ellipsis, tail.first()->uniqueId());
        IXStringTree* gapTree = gap.get();
        opened->addChild(std::move(gap));
        level = gapTree;
        holder = tail.first();
    }
    for (IXBranchNode* step : path) {
        IXStringTree* opened = addWindow(*level, holder, step);
        if (!opened) return strings;
        level = opened;
        holder = step;
    }
    // Ends with the sub-branches of the last branch opened, the page's own; with no path below it,
    // a long list is shown from its start.
    addWindow(*level, holder, nullptr);
    return strings;
}

std::shared_ptr<IXStringTree> IXHTMLNavigation::levelListStrings(IXBranchNode* page) const
{
    if (!page) return nullptr;
    if (!isBounded()) return IXStringTree::stringTreeForLevelListForNode(*page);
    // The same shape: from the grandparent (or the highest ancestor within the export), each
    // step opened one level, the page's own sub-branches below it.
    const QList<IXBranchNode*> path = pathTo(page, 3);
    if (path.isEmpty()) return nullptr;
    auto tree = std::make_shared<IXStringTree>(title(path.first()), path.first()->uniqueId());
    IXStringTree* level = tree.get();
    for (qsizetype i = 0; i < path.size(); ++i) {
        IXBranchNode* next = i + 1 < path.size() ? path[i + 1] : nullptr;
        IXStringTree* opened = addWindow(*level, path[i], next);
        // Without a next step the page's own sub-branches have just been added, so the tree is
        // complete.
        if (!next || !opened) break;
        level = opened;
    }
    return tree;
}
