#pragma once

#include "Platform/Drawing/PLRect.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class IXBranchGroupCell;
class IXLayoutCell;
class IXLayoutContext;
class IXNode;
class IXSelection;

// What a map layout's context keeps from one reload of its stacks to the next, to find the
// branches' cells by walking the groups: each group's stacked extent, kept (in the group) while
// those of its sub-groups are and dropped when a cell below it moves or leaves, and the
// selection outlines made on demand. Owned by the context's stacks; its cell pointers go before
// their cells do.
class IXStackedTree {
public:
    // The boundaries, groups and boxes a walk found, bucket by bucket, each in stack order.
    struct Candidates {
        std::vector<IXLayoutCell*> boundaries;
        std::vector<IXLayoutCell*> groups;
        std::vector<IXLayoutCell*> boxes;
    };

    explicit IXStackedTree(std::uint64_t generation) : m_knownGeneration(generation), m_stamp(nextStamp()) {}

    // The context's geometry generation the extents follow; any other change of it drops them.
    std::uint64_t knownGeneration() const { return m_knownGeneration; }
    void follow(std::uint64_t generation);
    // A cell reported a change of its geometry (the generation is the context's new one).
    void cellGeometryDidChange(IXLayoutCell* cell, std::uint64_t generation);
    // Drops the extents of the cell's group and of every group above it that has one.
    void dropExtents(IXLayoutCell* cell);

    // The boundaries, groups and boxes whose canvas rectangle the test accepts, as the stacks
    // would hold them, visiting only the subtrees whose extent meets the area (canvas space).
    void collectCells(IXLayoutContext& context, const PLRect& area, const std::function<bool(const PLRect&)>& accept,
                      Candidates& found);

    // Selection outlines on demand: a large selection of branches gets its outlines as they
    // come into sight.
    void setOutlinesOnDemand(bool onDemand);
    // Makes the missing outlines of selected branches whose boxes lie near the area (canvas
    // space), appended to the selection layer; whether any was made.
    bool makeOutlinesNear(IXLayoutContext& context, std::uint64_t generation, const PLRect& area);
    // Makes every missing outline, the layer again in the selection's order, as made at once;
    // whether anything changed.
    bool makeAllOutlines(IXLayoutContext& context);
    // Outlines found, put in the selection's order (those made on demand join the layer in the
    // order they came into sight).
    void sortBySelectionOrder(const IXSelection& selection, std::vector<IXLayoutCell*>& outlines) const;

private:
    // A group's stacked extent: the union of the rectangles of every cell the stacks would hold
    // for the group and below it, in the group's own space. Not bounded when one of them is not
    // finite.
    struct Extent {
        PLRect rect;
        bool bounded = true;
    };
    Extent extentOf(IXBranchGroupCell* top);
    // Whether the group's subtree may hold a cell meeting the area (canvas space).
    bool mayMeet(IXBranchGroupCell* group, const PLRect& area);
    // The extents live in the groups (IXBranchGroupCell::stackedExtent), current while they
    // carry this tree's stamp (a new stamp drops them all at once) or were made by the group's
    // still valid layout.
    bool hasExtent(IXBranchGroupCell* group) const;
    static std::uint64_t nextStamp();

    std::uint64_t m_knownGeneration = 0;
    std::uint64_t m_stamp = 0;
    bool m_outlinesOnDemand = false;
    std::unordered_set<const IXNode*> m_outlinedBranches;
};
