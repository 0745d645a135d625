#include "MapLayout/IXStackedTree.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXSelection.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutGroupCell.h"
#include "Utilities/UTGeometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// The cell's rectangle in canvas space as the stacks' index takes it.
PLRect canvasRectOf(IXLayoutCell* cell)
{
    return UTGeometry::normalized(cell->convertRectToCell(cell->bounds(), nullptr));
}

// The rectangle of the cell's space in the group's, as convertRectToCell gives it, with the
// group's inverse made once for all its cells.
PLRect stackedRectInGroup(IXLayoutCell* cell, const PLRect& rect, const PLAffineTransform& canvasToGroup)
{
    const PLAffineTransform& toCanvas = cell->transLocalToCanvas();
    return PLRect(canvasToGroup.transformPoint(toCanvas.transformPoint(rect.origin)),
                  canvasToGroup.transformSize(toCanvas.transformSize(rect.size)));
}

}  // namespace

std::uint64_t IXStackedTree::nextStamp()
{
    // Shared by every tree, so that a group never takes another tree's extent for its own.
    static std::atomic<std::uint64_t> last {0};
    return ++last;
}

bool IXStackedTree::hasExtent(IXBranchGroupCell* group) const
{
    const std::uint64_t stamp = group->stackedExtent().stamp;
    return stamp == m_stamp || (stamp == IXBranchGroupCell::LaidOut && !group->needsLayout());
}

void IXStackedTree::follow(std::uint64_t generation)
{
    if (m_knownGeneration == generation) return;
    m_stamp = nextStamp();
    m_knownGeneration = generation;
}

void IXStackedTree::cellGeometryDidChange(IXLayoutCell* cell, std::uint64_t generation)
{
    // The extents follow the cells' reports; a change of the generation made otherwise drops
    // them all.
    if (m_knownGeneration + 1 == generation) {
        m_knownGeneration = generation;
        dropExtents(cell);
    } else {
        follow(generation);
    }
}

void IXStackedTree::dropExtents(IXLayoutCell* cell)
{
    // No group above the first without any extent (current or not) has one either. A group
    // whose layout is invalid may still have an ancestor with a current extent: the walk goes
    // on through it.
    for (IXLayoutCell* current = cell; current; current = current->parent()) {
        IXBranchGroupCell* group = IXBranchGroupCell::fromCell(current);
        if (!group) continue;
        if (group->stackedExtent().stamp == 0) return;
        group->stackedExtent().stamp = 0;
    }
}

// The group's extent, computing what is missing below it first (without recursion: maps may
// be deep). Measuring validates the cells' transforms, so that a later change of a frame reports
// itself (cellGeometryDidChange) and drops the extents above it. Should measuring lay something
// out (cells reporting changes meanwhile), nothing measured then is kept and the group is taken
// as unbounded this time.
IXStackedTree::Extent IXStackedTree::extentOf(IXBranchGroupCell* top)
{
    if (hasExtent(top)) return {top->stackedExtent().rect, top->stackedExtent().bounded};
    std::vector<std::pair<IXBranchGroupCell*, bool>> pending {{top, false}};
    bool unsettled = false;
    while (!pending.empty()) {
        IXBranchGroupCell* group = pending.back().first;
        if (!pending.back().second) {
            pending.back().second = true;
            for (const auto& cell : group->cells())
                if (IXBranchGroupCell* child = IXBranchGroupCell::fromCell(cell.get()); child && !hasExtent(child))
                    pending.emplace_back(child, false);
            continue;
        }
        pending.pop_back();
        const std::uint64_t generation = m_knownGeneration;
        group->transLocalToCanvas();
        const PLAffineTransform canvasToGroup = group->transCanvasToLocal();
        IXBranchGroupCell::StackedExtent extent;
        extent.include(UTGeometry::normalized(group->bounds()));
        for (IXLayoutCell* own : {static_cast<IXLayoutCell*>(group->branchCell()), group->boundaryCell()})
            if (own) extent.include(UTGeometry::normalized(stackedRectInGroup(own, own->bounds(), canvasToGroup)));
        bool complete = true;
        for (const auto& cell : IXCellList(group->cells())) {
            IXBranchGroupCell* child = IXBranchGroupCell::fromCell(cell.get());
            if (!child) continue;
            if (!hasExtent(child)) {
                complete = false;
                continue;
            }
            const IXBranchGroupCell::StackedExtent& below = child->stackedExtent();
            if (!below.bounded)
                extent.bounded = false;
            else if (!below.rect.isEmpty())
                extent.include(UTGeometry::normalized(stackedRectInGroup(child, below.rect, canvasToGroup)));
        }
        IXBranchGroupCell::StackedExtent& kept = group->stackedExtent();
        if (complete && m_knownGeneration == generation) {
            kept = {extent.rect, m_stamp, extent.bounded};
        } else {
            unsettled = true;
            kept.stamp = 0;
        }
    }
    if (unsettled || !hasExtent(top)) return Extent {PLRect(), false};
    return {top->stackedExtent().rect, top->stackedExtent().bounded};
}

bool IXStackedTree::mayMeet(IXBranchGroupCell* group, const PLRect& area)
{
    const Extent extent = extentOf(group);
    if (!extent.bounded) return true;
    if (extent.rect.isEmpty()) return false;
    const PLRect canvas = UTGeometry::normalized(group->convertRectToCell(extent.rect, nullptr));
    if (!IXBranchGroupCell::StackedExtent::isFinite(canvas)) return true;
    // Room for the rounding between the group's space and the canvas: the extent only has to
    // hold every rectangle below it.
    const float slack = 0.01f
        + 1e-5f
            * std::max(
                {std::abs(canvas.minX()), std::abs(canvas.maxX()), std::abs(canvas.minY()), std::abs(canvas.maxY())});
    return canvas.minX() - slack <= area.maxX() && canvas.maxX() + slack >= area.minX()
        && canvas.minY() - slack <= area.maxY() && canvas.maxY() + slack >= area.minY();
}

void IXStackedTree::collectCells(IXLayoutContext& context, const PLRect& area,
                                 const std::function<bool(const PLRect&)>& accept, Candidates& found)
{
    IXLayoutGroupCell* layer = context.branchLayer();
    if (!layer) return;
    const IXNode* filter = context.branchFilter().get();
    std::vector<std::pair<IXBranchGroupCell*, bool>> pending;
    for (const auto& cell : IXCellList(layer->cells())) {
        if (!cell->isVisible()) continue;
        IXBranchGroupCell* root = IXBranchGroupCell::fromCell(cell.get());
        if (!root || !mayMeet(root, area)) continue;
        pending.emplace_back(root, filter && root->node() != filter);
        while (!pending.empty()) {
            IXBranchGroupCell* group = pending.back().first;
            bool iterateOnly = pending.back().second;
            pending.pop_back();
            if (!group->isVisible()) continue;
            if (iterateOnly && group->node() == filter) iterateOnly = false;
            if (!iterateOnly) {
                if (IXBranchCell* box = group->branchCell(); box && accept(canvasRectOf(box)))
                    found.boxes.push_back(box);
                if (accept(canvasRectOf(group))) found.groups.push_back(group);
                if (IXLayoutCell* boundary = group->boundaryCell();
                    boundary && accept(canvasRectOf(boundary)) && group->hasBoundary())
                    found.boundaries.push_back(boundary);
            }
            if (group->cells().empty() || group->isCollapsed()) continue;
            // A copy: measuring an extent validates transforms, which may lay a group out.
            const IXCellList children = group->cells();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (IXBranchGroupCell* child = IXBranchGroupCell::fromCell(it->get()); child && mayMeet(child, area))
                    pending.emplace_back(child, iterateOnly);
        }
    }
}

void IXStackedTree::setOutlinesOnDemand(bool onDemand)
{
    m_outlinesOnDemand = onDemand;
    m_outlinedBranches.clear();
}

bool IXStackedTree::makeOutlinesNear(IXLayoutContext& context, std::uint64_t generation, const PLRect& area)
{
    IXLayoutGroupCell* layer = context.selectionLayer();
    IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory();
    if (!m_outlinesOnDemand || !layer || !factory || area.isEmpty()) return false;
    follow(generation);
    // An outline reaches 8 units past its box's rectangle rounded out to whole units.
    constexpr float Reach = 10;
    const PLRect near = area.insetBy(-Reach, -Reach);
    Candidates found;
    collectCells(
        context, near, [&area](const PLRect& r) { return r.insetBy(-Reach, -Reach).intersects(area); }, found);
    // The boxes' membership asked at once: after select all, one pass over the selection's list
    // answers them before its hash is made.
    std::vector<const IXNode*> nodes;
    nodes.reserve(found.boxes.size());
    for (IXLayoutCell* box : found.boxes) nodes.push_back(box->node());
    const std::vector<qsizetype> positions = context.selection().indexesOfNodes(nodes);
    bool made = false;
    for (std::size_t i = 0; i < found.boxes.size(); ++i) {
        IXNode* node = found.boxes[i]->node();
        if (!node || positions[i] < 0 || !m_outlinedBranches.insert(node).second) continue;
        if (std::shared_ptr<IXLayoutCell> cell = factory->makeSelectionCell(&context, layer, node)) {
            layer->addCell(cell);
            cell->performLayoutIfNeeded();
            made = true;
        }
    }
    return made;
}

bool IXStackedTree::makeAllOutlines(IXLayoutContext& context)
{
    IXLayoutGroupCell* layer = context.selectionLayer();
    if (!m_outlinesOnDemand || !layer) return false;
    m_outlinesOnDemand = false;
    m_outlinedBranches.clear();
    IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory();
    std::unordered_map<const IXNode*, std::shared_ptr<IXLayoutCell>> made;
    for (auto& cell : layer->takeAllCells()) made.try_emplace(cell->node(), std::move(cell));
    std::vector<IXLayoutCell*> fresh;
    for (const auto& node : context.selection().nodes()) {
        if (!node || node->isDocument()) continue;
        std::shared_ptr<IXLayoutCell> cell;
        if (const auto found = made.find(node.get()); found != made.end()) {
            cell = std::move(found->second);
            made.erase(found);
        } else if (factory && node->isBranch()) {
            cell = factory->makeSelectionCell(&context, layer, node.get());
            if (cell) fresh.push_back(cell.get());
        }
        if (cell) layer->addCell(cell);
    }
    for (auto& entry : made)
        if (entry.second) entry.second->invalidate();
    for (IXLayoutCell* cell : fresh) cell->performLayoutIfNeeded();
    return true;
}

void IXStackedTree::sortBySelectionOrder(const IXSelection& selection, std::vector<IXLayoutCell*>& outlines) const
{
    if (outlines.size() < 2 || !m_outlinesOnDemand) return;
    std::vector<const IXNode*> nodes;
    nodes.reserve(outlines.size());
    for (IXLayoutCell* cell : outlines) nodes.push_back(cell->node());
    const std::vector<qsizetype> positions = selection.indexesOfNodes(nodes);
    std::vector<std::pair<qsizetype, IXLayoutCell*>> ordered;
    ordered.reserve(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i)
        ordered.emplace_back(positions[i] < 0 ? std::numeric_limits<qsizetype>::max() : positions[i], outlines[i]);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < outlines.size(); ++i) outlines[i] = ordered[i].second;
}
