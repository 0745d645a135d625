// The screen-facing half of the layout context: draw and hit stacks, drawing, the canvas and
// the cells a point may hit.
#include "MapLayout/IXLayoutContext.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXConnectionCell.h"
#include "MapLayout/IXDocumentViewing.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutCellIndex.h"
#include "MapLayout/IXLayoutGroupCell.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXStackedTree.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTimelineCell.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/System/PLScreen.h"
#include "Utilities/UTGeometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <QVarLengthArray>

namespace {

// Floatings and connections in a map layout, stacked on their own (the branches' cells are
// found by walking the groups): back to front, the hit part last, as in the flat stacks.
struct LooseStack {
    IXCellList draw;
    std::size_t hitCount = 0;
    std::optional<IXLayoutCellIndex> index;
    std::uint64_t indexGeneration = 0;
};

// A selection of more branches than this gets their outlines made as they are drawn or hit,
// not all at once: selecting all of a large map costs what is in sight.
constexpr std::size_t EagerOutlineLimit = 500;

}  // namespace

// Everything below the selection outlines, back to front (draw) and bottom to top (hit).
// The hit stack is the draw stack's top part (what is drawn below it is never hit).
struct IXLayoutContext::Stacks {
    // Map layouts find the branches' cells by walking the groups (Tree), skipping the subtrees
    // that lie elsewhere, so that an edit that moves cells rebuilds no list of every cell; the
    // flat lists below (Flat) serve the timeline and callers asking for the whole stacks. An
    // Unbuilt one only carries the tree state on to the next.
    enum class Kind { Unbuilt, Flat, Tree };
    Kind kind = Kind::Flat;
    std::shared_ptr<IXStackedTree> tree;
    std::optional<LooseStack> loose;
    IXCellList draw;
    // The hit stack is the draw stack's last hitCount cells; as a list of its own only when
    // asked for (hitStack): a large map's would repeat two entries per branch.
    std::size_t hitCount = 0;
    std::optional<IXCellList> hit;
    // The canvas rectangles of the stacks' cells, for finding cells by rectangle or point;
    // made on first use and again after any cell moved.
    std::optional<IXLayoutCellIndex> drawIndex;
    std::optional<IXLayoutCellIndex> hitIndex;
    std::uint64_t drawIndexGeneration = 0;
    std::uint64_t hitIndexGeneration = 0;
    // The union of the draw stack's canvas rectangles, taken with drawIndex (Flat) or by a
    // walk of the groups (Tree) at the geometry generation given.
    PLRect drawnBounds;
    std::optional<std::uint64_t> treeBoundsGeneration;
};

// The selection outlines, drawn and hit on top of the rest (the same list for both); made
// again on their own when the selection changes, so that the large stacks below and their
// indexes stay.
struct IXLayoutContext::SelectionStack {
    IXCellList cells;
    std::optional<IXLayoutCellIndex> index;
    std::uint64_t indexGeneration = 0;
    // Both parts in one list, as drawStack() and hitStack() give them; made on request.
    std::optional<IXCellList> draw;
    std::optional<IXCellList> hit;
};

namespace {

struct Buckets {
    IXCellList bucket[8];
    // Membership of the buckets that later steps ask about.
    std::unordered_set<const IXLayoutCell*> floatingPictures;  // bucket 6
    std::unordered_set<const IXLayoutCell*> floatingTexts;  // bucket 7

    void add(int index, const std::shared_ptr<IXLayoutCell>& cell) { bucket[index].push_back(cell); }
    // Whether bucket 1 holds the cell. Asked only once the branches are in, and only for what
    // hangs on branches (floatings, connections), which most maps have little of: the set is
    // made on the first question.
    bool holdsBranchCell(const IXLayoutCell* cell)
    {
        if (!branchCells) {
            branchCells.emplace(bucket[1].size());
            for (const auto& branchCell : bucket[1]) branchCells->insert(branchCell.get());
        }
        return branchCells->count(cell) != 0;
    }

private:
    std::optional<std::unordered_set<const IXLayoutCell*>> branchCells;
};

std::shared_ptr<IXLayoutCell> sharedCell(IXLayoutCell* cell)
{
    return cell ? cell->shared_from_this() : nullptr;
}

// The branch groups the stacks hold below the root, in stack order: everything below it
// (unless collapsed). With a filter, only the filter's subtree is stacked, but the walk goes
// through the whole tree to find it.
template <typename Visit>
void visitStackedGroups(IXBranchGroupCell* root, bool rootIterateOnly, const IXNode* filter, Visit visit)
{
    std::vector<std::pair<IXBranchGroupCell*, bool>> pending{{root, rootIterateOnly}};
    while (!pending.empty()) {
        auto [group, iterateOnly] = pending.back();
        pending.pop_back();
        if (!group->isVisible()) continue;
        if (iterateOnly && group->node() == filter) iterateOnly = false;
        if (!iterateOnly) visit(group);
        const std::size_t siblingsPending = pending.size();
        const IXCellList& children = group->cells();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (IXBranchGroupCell* child = IXBranchGroupCell::fromCell(it->get()))
                pending.emplace_back(child, iterateOnly);
        if (pending.size() > siblingsPending && group->isCollapsed()) pending.resize(siblingsPending);
    }
}

// The boundary the stacks hold for the group, if any. The cheap question first: a style
// look-up per group is most of a walk's cost, and most groups have no boundary cell.
IXLayoutCell* stackedBoundaryOf(IXBranchGroupCell* group)
{
    IXLayoutCell* boundary = group->boundaryCell();
    return boundary && group->hasBoundary() ? boundary : nullptr;
}

void loadBranchGroup(Buckets& buckets, IXBranchGroupCell* root, bool rootIterateOnly, const IXNode* filter)
{
    visitStackedGroups(root, rootIterateOnly, filter, [&buckets](IXBranchGroupCell* group) {
        if (IXBranchCell* branchCell = group->branchCell()) buckets.add(1, sharedCell(branchCell));
        buckets.add(2, sharedCell(group));
        if (IXLayoutCell* boundary = stackedBoundaryOf(group)) buckets.add(3, sharedCell(boundary));
    });
}

void loadTimeline(Buckets& buckets, IXTimelineCell* timeline)
{
    for (const auto& ruler : timeline->rulerCells()) buckets.add(3, ruler);
    buckets.add(3, sharedCell(timeline));
    for (const auto& band : timeline->bandsCells()) buckets.add(1, band);
    for (const auto& group : timeline->branchGroupCells()) loadBranchGroup(buckets, group.get(), false, nullptr);
    if (IXBranchGroupCell* root = timeline->rootBranchCell()) loadBranchGroup(buckets, root, false, nullptr);
}

// Adds the cell's canvas rectangle as taken (not normalized) to the union, as the draw index
// takes it (a cell that has left adds nothing).
void uniteCanvasRect(PLRect& united, IXLayoutCell* cell)
{
    if (cell->context()) united = united.united(cell->convertRectToCell(cell->bounds(), nullptr));
}

// The cells' canvas rectangles (empty for a cell that has left), and their union as taken
// (not normalized) when asked for.
std::vector<PLRect> canvasRects(const IXCellList& cells, PLRect* united = nullptr)
{
    std::vector<PLRect> rects;
    rects.reserve(cells.size());
    for (const auto& cell : cells) {
        if (!cell->context()) {
            rects.emplace_back();
            continue;
        }
        const PLRect rect = cell->convertRectToCell(cell->bounds(), nullptr);
        if (united) *united = united->united(rect);
        rects.push_back(UTGeometry::normalized(rect));
    }
    return rects;
}

// Branch connections alike in all that draws them (the same ends and reading style) paint the
// same pixels and the top one takes the mouse first: only that one is stacked, so that a
// branch holding a hundred thousand copies costs one curve a frame.
template <typename StyleOf>
void keepTopOfAlikeConnections(IXCellList& connections, StyleOf styleOf)
{
    if (connections.size() < 2) return;
    using Key = std::tuple<const void*, const void*, const void*>;
    const auto hash = [](const Key& key) {
        const std::hash<const void*> h;
        return h(std::get<0>(key)) ^ (h(std::get<1>(key)) * 31) ^ (h(std::get<2>(key)) * 131);
    };
    std::unordered_set<Key, decltype(hash)> seen(connections.size(), hash);
    IXCellList kept;
    for (auto it = connections.rbegin(); it != connections.rend(); ++it) {
        auto* connection = static_cast<IXConnectionNode*>((*it)->node());
        const Key key(connection->parentNode(), connection->targetNode().get(), styleOf(connection));
        if (seen.insert(key).second) kept.push_back(*it);
    }
    if (kept.size() == connections.size()) return;
    std::reverse(kept.begin(), kept.end());
    connections.swap(kept);
}

// The floatings and connections the stacks hold, into their buckets: those hanging on a branch
// only while the stacks hold its box (as holds answers).
template <typename Holds>
void loadLooseCells(IXLayoutContext& context, Buckets& buckets, const IXNode* filter, Holds holds)
{
    if (context.floatingLayer()) {
        for (const auto& cell : IXCellList(context.floatingLayer()->cells())) {
            if (!cell->isVisible()) continue;
            IXNode* node = cell->node();
            if (!node) continue;
            if (std::shared_ptr<IXNode> target = node->floatingTargetNode()) {
                // A floating placed by a hidden or filtered-out branch goes with it.
                if (!holds(context.cells().branchCellForNode(target.get()))) continue;
            } else if (filter) {
                continue;
            }
            if (dynamic_cast<IXPictureCell*>(cell.get())) {
                buckets.add(6, cell);
                buckets.floatingPictures.insert(cell.get());
            } else if (dynamic_cast<IXTextCell*>(cell.get())) {
                buckets.add(7, cell);
                buckets.floatingTexts.insert(cell.get());
            }
        }
    }
    bool collectBranchConnections = (context.drawMask() & IXDrawMaskBranchConnections) != 0;
    if (context.drawMask() == IXDrawMaskDefault)
        collectBranchConnections = context.documentNode()
            && context.styleForReading(context.documentNode())->value(IXStyle::DocumentShowsConnections);
    if (context.connectionLayer()) {
        for (const auto& cell : IXCellList(context.connectionLayer()->cells())) {
            if (!cell->isVisible()) continue;
            auto* connection = dynamic_cast<IXConnectionNode*>(cell->node());
            if (!connection) continue;
            IXNode* owner = connection->parentNode();
            std::shared_ptr<IXNode> target = connection->targetNode();
            auto targetShown = [&] { return target && holds(context.cells().branchCellForNode(target.get())); };
            if (owner && owner->isBranch()) {
                if (collectBranchConnections && holds(context.cells().branchCellForNode(owner)) && targetShown())
                    buckets.add(4, cell);
            } else if (owner && owner->isPicture()) {
                if (buckets.floatingPictures.count(context.cells().cellForNode(owner)) && targetShown())
                    buckets.add(6, cell);
            } else if (owner && owner->isComment()) {
                if (buckets.floatingTexts.count(context.cells().cellForNode(owner)) && targetShown())
                    buckets.add(7, cell);
            } else {
                buckets.add(5, cell);
            }
        }
        keepTopOfAlikeConnections(buckets.bucket[4],
                                  [&context](IXNode* node) { return context.styleForReading(node).get(); });
    }
}

IXCellList joined(const IXCellList& below, const IXCellList& above)
{
    IXCellList list;
    list.reserve(below.size() + above.size());
    list.insert(list.end(), below.begin(), below.end());
    list.insert(list.end(), above.begin(), above.end());
    return list;
}

bool findsCellsByTree(IXLayoutContext& context)
{
    if (context.isTimelineLayout()) return false;
    IXLayoutGroupCell* layer = context.branchLayer();
    if (!layer) return true;
    for (const auto& cell : layer->cells())
        if (cell->isVisible() && !IXBranchGroupCell::fromCell(cell.get())) return false;
    return true;
}

// Whether the stacks would hold the branch cell: its group and every group above it visible,
// those above expanded, and (with a filter) the filter's branch at or above it. memo keeps each
// group's state: 0 not stacked and nothing below it, 1 stacked, 2 walked but not stacked
// (above the filter's branch).
bool isStackedBranchCell(IXLayoutContext& context, IXLayoutCell* cell,
                         std::unordered_map<const IXLayoutCell*, int>& memo)
{
    IXLayoutGroupCell* layer = context.branchLayer();
    if (!cell || !layer) return false;
    IXBranchGroupCell* group = IXBranchGroupCell::fromCell(cell->parent());
    if (!group || group->branchCell() != cell) return false;
    if (const auto known = memo.find(group); known != memo.end()) return known->second == 1;
    const IXNode* filter = context.branchFilter().get();
    auto passedDown
        = [](IXBranchGroupCell* above, int state) { return state != 0 && above->isCollapsed() ? 0 : state; };
    QVarLengthArray<IXBranchGroupCell*, 32> chain;
    int state = 0;
    for (IXLayoutCell* current = group; current; current = current->parent()) {
        if (current == layer) {
            state = filter ? 2 : 1;
            break;
        }
        IXBranchGroupCell* above = IXBranchGroupCell::fromCell(current);
        if (!above) break;
        if (const auto known = memo.find(above); known != memo.end()) {
            state = passedDown(above, known->second);
            break;
        }
        chain.append(above);
    }
    for (qsizetype i = chain.size(); i-- > 0;) {
        IXBranchGroupCell* current = chain[i];
        if (state != 0 && !current->isVisible()) state = 0;
        if (state == 2 && current->node() == filter) state = 1;
        memo.emplace(current, state);
        if (i > 0) state = passedDown(current, state);
    }
    return state == 1;
}

LooseStack makeLooseStack(IXLayoutContext& context)
{
    LooseStack loose;
    Buckets buckets;
    std::unordered_map<const IXLayoutCell*, int> memo;
    loadLooseCells(context, buckets, context.branchFilter().get(),
                   [&](IXLayoutCell* cell) { return isStackedBranchCell(context, cell, memo); });
    // Back to front as in the flat stacks; the hit part (connections of branches, floatings)
    // is the end.
    const std::int32_t mask = context.drawMask();
    std::vector<int> order {5};
    if (mask & IXDrawMaskBranchConnections) order.push_back(4);
    if (mask & IXDrawMaskFloatings) order.insert(order.end(), {6, 7});
    for (int index : order) {
        IXCellList& cells = buckets.bucket[index];
        if (index != 5) loose.hitCount += cells.size();
        loose.draw.insert(loose.draw.end(), std::make_move_iterator(cells.begin()),
                          std::make_move_iterator(cells.end()));
    }
    return loose;
}

void indexLooseStack(LooseStack& loose, std::uint64_t generation)
{
    if (loose.index && loose.indexGeneration == generation) return;
    loose.index.emplace(canvasRects(loose.draw));
    loose.indexGeneration = generation;
}

// The draw order's cells but the selection outlines that meet the rectangle (canvas space):
// boundaries, the loose stack, the groups (their lines), the boxes.
std::vector<IXLayoutCell*> treeDrawCandidates(IXLayoutContext& context, IXStackedTree& tree, LooseStack& loose,
                                              std::uint64_t generation, const PLRect& rect)
{
    std::vector<IXLayoutCell*> found;
    if (rect.isEmpty()) return found;
    tree.follow(generation);
    IXStackedTree::Candidates cells;
    tree.collectCells(
        context, rect, [&rect](const PLRect& r) { return r.intersects(rect); }, cells);
    indexLooseStack(loose, generation);
    found = std::move(cells.boundaries);
    for (std::uint32_t position : loose.index->positionsMeeting(rect)) found.push_back(loose.draw[position].get());
    found.insert(found.end(), cells.groups.begin(), cells.groups.end());
    found.insert(found.end(), cells.boxes.begin(), cells.boxes.end());
    return found;
}

// The union of the canvas rectangles of what the flat stacks would draw below the selection
// outlines, taken in their order (the boundaries, the loose stack, the groups, the boxes) so
// that it is the same number as the draw index's, without listing every cell.
PLRect treeDrawnBounds(IXLayoutContext& context, const LooseStack& loose)
{
    std::vector<IXBranchGroupCell*> groups;
    PLRect united;
    if (IXLayoutGroupCell* layer = context.branchLayer()) {
        const IXNode* filter = context.branchFilter().get();
        for (const auto& cell : IXCellList(layer->cells())) {
            IXBranchGroupCell* root = IXBranchGroupCell::fromCell(cell.get());
            if (!root || !root->isVisible()) continue;
            visitStackedGroups(root, filter && root->node() != filter, filter, [&](IXBranchGroupCell* group) {
                groups.push_back(group);
                if (IXLayoutCell* boundary = stackedBoundaryOf(group)) uniteCanvasRect(united, boundary);
            });
        }
    }
    for (const auto& cell : loose.draw) uniteCanvasRect(united, cell.get());
    for (IXBranchGroupCell* group : groups) uniteCanvasRect(united, group);
    for (IXBranchGroupCell* group : groups)
        if (IXBranchCell* box = group->branchCell()) uniteCanvasRect(united, box);
    return united;
}

IXCellList keptAlive(const std::vector<IXLayoutCell*>& cells)
{
    IXCellList kept;
    kept.reserve(cells.size());
    for (IXLayoutCell* cell : cells) kept.push_back(cell->shared_from_this());
    return kept;
}

}  // namespace

// --- Stacks ---

const IXLayoutContext::Stacks& IXLayoutContext::stacks()
{
    if (!m_stacks || m_stacks->kind != Stacks::Kind::Flat) reloadStacks();
    if (!m_selectionStack) reloadSelectionStack();
    return *m_stacks;
}

const IXCellList& IXLayoutContext::drawStack()
{
    // The whole stacks hold every outline.
    if (m_stacks && m_stacks->tree && m_stacks->tree->makeAllOutlines(*this) && m_selectionStack)
        reloadSelectionStack();
    const Stacks& below = stacks();
    SelectionStack& selection = *m_selectionStack;
    if (selection.cells.empty()) return below.draw;
    if (!selection.draw) selection.draw = joined(below.draw, selection.cells);
    return *selection.draw;
}

const IXCellList& IXLayoutContext::hitStack()
{
    if (m_stacks && m_stacks->tree && m_stacks->tree->makeAllOutlines(*this) && m_selectionStack)
        reloadSelectionStack();
    stacks();
    Stacks& below = *m_stacks;
    if (!below.hit) below.hit.emplace(below.draw.end() - std::ptrdiff_t(below.hitCount), below.draw.end());
    SelectionStack& selection = *m_selectionStack;
    if (selection.cells.empty()) return *below.hit;
    if (!selection.hit) selection.hit = joined(*below.hit, selection.cells);
    return *selection.hit;
}

void IXLayoutContext::invalidateDrawStack()
{
    // Callers iterating the stacks hold their own reference; the tree state goes on.
    std::shared_ptr<IXStackedTree> tree = m_stacks ? m_stacks->tree : nullptr;
    m_stacks.reset();
    m_selectionStack.reset();
    if (tree) {
        m_stacks = std::make_shared<Stacks>();
        m_stacks->kind = Stacks::Kind::Unbuilt;
        m_stacks->tree = std::move(tree);
    }
    if (m_view) m_view->setNeedsDisplay();
}

void IXLayoutContext::invalidateSelectionStack()
{
    m_selectionStack.reset();
    if (m_view) m_view->setNeedsDisplay();
}

IXLayoutContext::StacksHold IXLayoutContext::holdStacks()
{
    if (!m_stacks || m_stacks->kind == Stacks::Kind::Unbuilt) {
        if (findsCellsByTree(*this)) {
            auto stacks = std::make_shared<Stacks>();
            stacks->kind = Stacks::Kind::Tree;
            if (m_stacks && m_stacks->tree) {
                stacks->tree = m_stacks->tree;
            } else {
                stacks->tree = std::make_shared<IXStackedTree>(m_geometryGeneration);
            }
            stacks->loose.emplace(makeLooseStack(*this));
            m_stacks = std::move(stacks);
        } else {
            reloadStacks();
        }
    }
    if (!m_selectionStack) reloadSelectionStack();
    return {m_stacks, m_selectionStack};
}

bool IXLayoutContext::isSelectionCell(const IXLayoutCell* cell) const
{
    const IXLayoutCell* layer = m_selectionLayer.get();
    return layer && (cell == layer || cell->parent() == layer);
}

void IXLayoutContext::cellGeometryDidChange(IXLayoutCell* cell)
{
    if (isSelectionCell(cell)) {
        ++m_selectionGeometryGeneration;
        return;
    }
    ++m_geometryGeneration;
    if (!m_stacks || !m_stacks->tree) return;
    m_stacks->tree->cellGeometryDidChange(cell, m_geometryGeneration);
}

void IXLayoutContext::stackedCellWillInvalidate(IXLayoutCell* cell)
{
    if (m_selectionLayer && cell->parent() == m_selectionLayer.get()) {
        if (m_selectionStack) invalidateSelectionStack();
        return;
    }
    // A group that leaves takes its extent, and those above it, along.
    if (m_stacks && m_stacks->tree) m_stacks->tree->dropExtents(cell);
    if (m_stacks && m_stacks->kind != Stacks::Kind::Unbuilt) invalidateDrawStack();
}

void IXLayoutContext::layerDidLayout(IXLayoutGroupCell* layer)
{
    // Laying out may build or drop cells (a branch group rebuilds, a connection finds its
    // ends); what the stacks list is read again on next use.
    if (layer == m_selectionLayer.get()) {
        if (m_selectionStack) invalidateSelectionStack();
    } else if (layer == m_branchLayer.get() || layer == m_floatingLayer.get() || layer == m_connectionLayer.get()) {
        if (m_stacks && m_stacks->kind != Stacks::Kind::Unbuilt) invalidateDrawStack();
    }
}

void IXLayoutContext::reloadSelectionStack()
{
    auto selection = std::make_shared<SelectionStack>();
    if ((m_drawMask & IXDrawMaskSelection) && m_selectionLayer) selection->cells = m_selectionLayer->cells();
    m_selectionStack = std::move(selection);
}

void IXLayoutContext::reloadStacks()
{
    auto stacks = std::make_shared<Stacks>();
    stacks->kind = Stacks::Kind::Flat;
    if (m_stacks) stacks->tree = m_stacks->tree;
    Buckets buckets;
    const IXNode* filter = m_branchFilter.get();

    if (m_branchLayer) {
        for (const auto& cell : IXCellList(m_branchLayer->cells())) {
            if (!cell->isVisible()) continue;
            if (IXBranchGroupCell* group = IXBranchGroupCell::fromCell(cell.get()))
                loadBranchGroup(buckets, group, filter && group->node() != filter, filter);
            else if (auto* timeline = dynamic_cast<IXTimelineCell*>(cell.get()))
                loadTimeline(buckets, timeline);
        }
    }
    loadLooseCells(*this, buckets, filter, [&](IXLayoutCell* cell) { return buckets.holdsBranchCell(cell); });

    const bool background = m_drawMask & IXDrawMaskBackground;
    const bool branchConnections = m_drawMask & IXDrawMaskBranchConnections;
    const bool floatings = m_drawMask & IXDrawMaskFloatings;
    // Bottom to top for hitting, back to front for drawing; the draw stack, made last, takes
    // the buckets' cells instead of copying them.
    std::vector<int> hitOrder;
    if (branchConnections) hitOrder.push_back(4);
    if (floatings) hitOrder.insert(hitOrder.end(), {6, 7});
    hitOrder.insert(hitOrder.end(), {2, 1});
    std::vector<int> drawOrder;
    if (background) drawOrder.push_back(0);
    drawOrder.insert(drawOrder.end(), {3, 5});
    drawOrder.insert(drawOrder.end(), hitOrder.begin(), hitOrder.end());
    auto sizeOf = [&](const std::vector<int>& order) {
        std::size_t size = 0;
        for (int index : order) size += buckets.bucket[index].size();
        return size;
    };
    stacks->hitCount = sizeOf(hitOrder);
    stacks->draw.reserve(sizeOf(drawOrder));
    for (int index : drawOrder) {
        IXCellList& cells = buckets.bucket[index];
        stacks->draw.insert(stacks->draw.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    }
    // The hit order is the draw order's end (hitCandidates takes its cells and rectangles from there).
    PL_ASSERT(stacks->hitCount <= stacks->draw.size());
    m_stacks = std::move(stacks);
    // The selection outlines go on top (reloadSelectionStack).
    reloadSelectionStack();
}

// --- Selection outlines ---

void IXLayoutContext::reloadSelection()
{
    if (!buildsCells()) return;
    // Selection cells measure their targets.
    for (IXLayoutGroupCell* layer : {m_branchLayer.get(), m_floatingLayer.get(), m_connectionLayer.get()})
        if (layer) layer->performLayoutIfNeeded();
    if (m_selectionLayer)
        m_selectionLayer->removeAllCells();
    else
        m_selectionLayer = makeLayer();
    // A large selection of branches in a map layout gets their outlines as they come into
    // sight (makeOutlinesNear); the others' are made now. One walk counts the branches and
    // keeps what is not one.
    std::size_t branches = 0;
    IXSelection::NodeList others;
    for (const auto& node : m_selection.nodes()) {
        if (node->isBranch())
            ++branches;
        else if (!node->isDocument())
            others.append(node);
    }
    const bool onDemand = branches > EagerOutlineLimit && findsCellsByTree(*this);
    if (onDemand && !m_stacks) {
        m_stacks = std::make_shared<Stacks>();
        m_stacks->kind = Stacks::Kind::Unbuilt;
    }
    if (onDemand && !m_stacks->tree) {
        m_stacks->tree = std::make_shared<IXStackedTree>(m_geometryGeneration);
    }
    if (m_stacks && m_stacks->tree) m_stacks->tree->setOutlinesOnDemand(onDemand);
    if (IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory()) {
        for (const auto& node : onDemand ? others : m_selection.nodes()) {
            if (!node || node->isDocument()) continue;
            if (std::shared_ptr<IXLayoutCell> cell
                = factory->makeSelectionCell(this, m_selectionLayer.get(), node.get()))
                m_selectionLayer->addCell(cell);
        }
    }
    if (m_selectionStack) invalidateSelectionStack();
    m_selectionLayer->invalidateLayout();
    m_reloads.postPerformLayout();
}

// --- Drawing ---

void IXLayoutContext::indexDrawStack(Stacks& below)
{
    if (below.drawIndex && below.drawIndexGeneration == m_geometryGeneration) return;
    PLRect drawn;
    below.drawIndex.emplace(canvasRects(below.draw, &drawn));
    below.drawnBounds = drawn;
    below.drawIndexGeneration = m_geometryGeneration;
}

std::vector<IXLayoutCell*> IXLayoutContext::drawCandidates(const StacksHold& held, const PLRect& rect)
{
    Stacks& below = *held.below;
    SelectionStack& selection = *held.selection;
    std::vector<IXLayoutCell*> found;
    if (below.kind == Stacks::Kind::Tree) {
        found = treeDrawCandidates(*this, *below.tree, *below.loose, m_geometryGeneration, rect);
    } else {
        indexDrawStack(below);
        for (std::uint32_t position : below.drawIndex->positionsMeeting(rect))
            found.push_back(below.draw[position].get());
    }
    if (selection.cells.empty()) return found;
    if (!selection.index || selection.indexGeneration != m_selectionGeometryGeneration) {
        selection.index.emplace(canvasRects(selection.cells));
        selection.indexGeneration = m_selectionGeometryGeneration;
    }
    std::vector<IXLayoutCell*> outlines;
    for (std::uint32_t position : selection.index->positionsMeeting(rect))
        outlines.push_back(selection.cells[position].get());
    if (below.tree) below.tree->sortBySelectionOrder(m_selection, outlines);
    found.insert(found.end(), outlines.begin(), outlines.end());
    return found;
}

void IXLayoutContext::drawRect(PLGraphicsContext& graphics, const PLRect& rect)
{
    drawRect(graphics, rect, {});
}

bool IXLayoutContext::drawRect(PLGraphicsContext& graphics, const PLRect& rect, const std::function<bool()>& goOn)
{
    PL_ASSERT_PARAM(m_layoutNode, "_layoutNode");
    if (!m_view) performLayoutIfNeeded();
    if (m_stacks && m_stacks->tree
        && m_stacks->tree->makeOutlinesNear(*this, m_geometryGeneration, UTGeometry::normalized(rect))
        && m_selectionStack)
        reloadSelectionStack();
    const StacksHold held = holdStacks();
    if (m_drawMask & IXDrawMaskBackground) drawBackgroundInRect(graphics, rect);
    const std::vector<IXLayoutCell*> cells = drawCandidates(held, UTGeometry::normalized(rect));
    const IXCellList kept = keptAlive(cells);
    // Connections in a row are displayed together, batched (IXConnectionCell::displayAll).
    std::vector<IXConnectionCell*> connections;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (auto* connection = dynamic_cast<IXConnectionCell*>(cells[i])) {
            connections.push_back(connection);
            const bool last = i + 1 == cells.size() || !dynamic_cast<IXConnectionCell*>(cells[i + 1]);
            if (!last) continue;
            IXConnectionCell::displayAll(graphics, connections);
            connections.clear();
        } else if (cells[i]->context()) {
            cells[i]->display(graphics);
        }
        if (goOn && !goOn()) return false;
    }
    return true;
}

void IXLayoutContext::display(PLGraphicsContext& graphics)
{
    PL_ASSERT_PARAM(m_view, "_view");
    PL_ASSERT_PARAM(m_layoutNode, "_layoutNode");
    const PLRect visible = UTGeometry::normalized(m_coordinates.convertRectToCell(m_view->visibleRect(), nullptr));
    if (m_stacks && m_stacks->tree && m_stacks->tree->makeOutlinesNear(*this, m_geometryGeneration, visible)
        && m_selectionStack)
        reloadSelectionStack();
    const StacksHold held = holdStacks();
    drawBackgroundInRect(graphics, m_coordinates.convertRectFromCell(m_canvasBounds, nullptr));
    const std::vector<IXLayoutCell*> cells = drawCandidates(held, visible);
    const IXCellList kept = keptAlive(cells);
    for (IXLayoutCell* cell : cells) {
        if (!cell->context()) continue;
        if (m_view->needsToDrawRect(m_coordinates.convertRectFromCell(cell->bounds(), cell))) cell->display(graphics);
    }
}

// --- Canvas ---

PLRect IXLayoutContext::cellsBounds()
{
    performLayoutIfNeeded();
    PLRect bounds;
    for (IXLayoutGroupCell* layer : {m_branchLayer.get(), m_floatingLayer.get(), m_connectionLayer.get()})
        if (layer) bounds = bounds.united(layer->bounds());
    return bounds.integral();
}

PLRect IXLayoutContext::visibleCellsBounds()
{
    performLayoutIfNeeded();
    // The drawn cells but the selection outlines: their union in stack order, taken with the
    // draw index or, where the groups are walked, by a walk of them (a map opening to fit its
    // window asks for it: no list and index of every cell for that).
    const StacksHold held = holdStacks();
    Stacks& below = *held.below;
    if (below.kind == Stacks::Kind::Tree) {
        if (below.treeBoundsGeneration != m_geometryGeneration) {
            below.drawnBounds = treeDrawnBounds(*this, *below.loose);
            below.treeBoundsGeneration = m_geometryGeneration;
        }
        return below.drawnBounds.integral();
    }
    indexDrawStack(below);
    return below.drawnBounds.integral();
}

void IXLayoutContext::disableCanvasAutosize()
{
    ++m_canvasAutosizeDisableCount;
}

void IXLayoutContext::enableCanvasAutosize()
{
    if (--m_canvasAutosizeDisableCount == 0 && m_layoutNode) performLayout();
}

PLSize IXLayoutContext::screenSize() const
{
    return m_view ? m_view->screenSize() : PLScreen::mainScreenSize();
}

void IXLayoutContext::autosizeCanvas()
{
    if (m_canvasAutosizeDisableCount > 0) return;
    float width = m_canvasBounds.width();
    float height = m_canvasBounds.height();
    const PLRect content = cellsBounds();
    const PLSize screen = screenSize();
    const float sw = std::floor(0.8f * screen.width);
    const float sh = std::floor(0.8f * screen.height);
    const float needWidth = std::max(sw, sw + content.width());
    const float needHeight = std::max(sh, sh + content.height());
    // Grows with 400 spare units; shrinks only past 1600 spare, to 1200, so that scroll
    // positions stay put while the map is edited.
    if (needWidth > width) width = needWidth + 400;
    else if (width > needWidth + 1600) width = needWidth + 1200;
    if (needHeight > height) height = needHeight + 400;
    else if (height > needHeight + 1600) height = needHeight + 1200;
    const float x = std::floor(content.minX() - std::ceil((width - content.width()) * 0.5f));
    const float y = std::floor(content.minY() - std::ceil((height - content.height()) * 0.5f));
    const PLRect canvas(x, y, std::ceil(width), std::ceil(height));
    if (canvas == m_canvasBounds) return;
    m_canvasBounds = canvas;
    m_coordinates.invalidateTransform();
}

// --- Hit candidates ---

IXLayoutContext::HitCandidates IXLayoutContext::drawCandidatesInRect(const PLRect& rectInView)
{
    const StacksHold held = holdStacks();
    Stacks& below = *held.below;
    const PLRect rect = UTGeometry::normalized(m_coordinates.convertRectToCell(rectInView, nullptr));
    if (below.kind == Stacks::Kind::Tree) {
        HitCandidates found {treeDrawCandidates(*this, *below.tree, *below.loose, m_geometryGeneration, rect), nullptr,
                             nullptr};
        found.below = std::make_shared<IXCellList>(keptAlive(found.cells));
        return found;
    }
    indexDrawStack(below);
    HitCandidates found {{}, held.below, nullptr};
    for (std::uint32_t position : below.drawIndex->positionsMeeting(rect))
        found.cells.push_back(below.draw[position].get());
    return found;
}

IXLayoutContext::HitCandidates IXLayoutContext::hitCandidatesAt(PLPoint pointInView)
{
    const PLPoint p = m_coordinates.transViewToCanvas().transformPoint(pointInView);
    // The exact test happens in each cell's space; the slack covers the rounding between.
    const float slack = 0.01f + 1e-5f * (std::abs(p.x) + std::abs(p.y));
    const PLRect area(p.x - slack, p.y - slack, 2 * slack, 2 * slack);
    if (m_stacks && m_stacks->tree && m_stacks->tree->makeOutlinesNear(*this, m_geometryGeneration, area)
        && m_selectionStack)
        reloadSelectionStack();
    const StacksHold held = holdStacks();
    Stacks& below = *held.below;
    SelectionStack& selection = *held.selection;
    std::vector<IXLayoutCell*> found;
    // From the top: the selection outlines, then the rest.
    if (!selection.cells.empty()) {
        if (!selection.index || selection.indexGeneration != m_selectionGeometryGeneration) {
            selection.index.emplace(canvasRects(selection.cells));
            selection.indexGeneration = m_selectionGeometryGeneration;
        }
        std::vector<IXLayoutCell*> outlines;
        for (std::uint32_t position : selection.index->positionsNear(p, slack))
            outlines.push_back(selection.cells[position].get());
        if (below.tree) below.tree->sortBySelectionOrder(m_selection, outlines);
        found.insert(found.end(), outlines.rbegin(), outlines.rend());
    }
    if (below.kind == Stacks::Kind::Tree) {
        IXStackedTree& tree = *below.tree;
        tree.follow(m_geometryGeneration);
        // From the top: the boxes, the groups, then the hit part of the loose stack.
        IXStackedTree::Candidates cells;
        tree.collectCells(
            *this, area,
            [&](const PLRect& r) {
                return p.x >= r.minX() - slack && p.x <= r.maxX() + slack && p.y >= r.minY() - slack
                    && p.y <= r.maxY() + slack;
            },
            cells);
        found.insert(found.end(), cells.boxes.rbegin(), cells.boxes.rend());
        found.insert(found.end(), cells.groups.rbegin(), cells.groups.rend());
        LooseStack& loose = *below.loose;
        indexLooseStack(loose, m_geometryGeneration);
        const std::size_t firstHit = loose.draw.size() - loose.hitCount;
        const std::vector<std::uint32_t> positions = loose.index->positionsNear(p, slack);
        for (auto it = positions.rbegin(); it != positions.rend(); ++it)
            if (*it >= firstHit) found.push_back(loose.draw[*it].get());
        auto kept = std::make_shared<IXCellList>(keptAlive(found));
        return {std::move(found), std::move(kept), held.selection};
    }
    if (!below.hitIndex || below.hitIndexGeneration != m_geometryGeneration) {
        // The hit stack is the draw stack's top part: its rectangles are the draw index's last.
        indexDrawStack(below);
        const std::vector<PLRect>& drawn = below.drawIndex->rects();
        below.hitIndex.emplace(std::vector<PLRect>(drawn.end() - std::ptrdiff_t(below.hitCount), drawn.end()));
        below.hitIndexGeneration = m_geometryGeneration;
    }
    const std::vector<std::uint32_t> positions = below.hitIndex->positionsNear(p, slack);
    const std::size_t firstHit = below.draw.size() - below.hitCount;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) found.push_back(below.draw[firstHit + *it].get());
    return {std::move(found), held.below, held.selection};
}
