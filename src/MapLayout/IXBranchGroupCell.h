#pragma once

#include "MapLayout/IXLayoutGroupCell.h"

#include <cstdint>

class IXBranchCell;

// The cell of one branch with everything below it in the map layouts: the branch's box, an
// optional boundary and one child group per shown sub-branch. This is what the layout context
// asks of a group; the class that places, draws and rebuilds groups implements it (and the
// timeline's branch cells derive from it).
class IXBranchGroupCell : public IXLayoutGroupCell {
public:
    IXBranchGroupCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node);
    ~IXBranchGroupCell() override;
    // The cell as a group, or null (by the cell's kind tag).
    static IXBranchGroupCell* fromCell(IXLayoutCell* cell)
    {
        return cell && cell->isBranchGroup() ? static_cast<IXBranchGroupCell*>(cell) : nullptr;
    }

    // 0 none, 1 mind-map root, 2 right, 3 left, 4 top-down.
    virtual void setLayoutType(int layoutType) = 0;
    // The type the group lays its sub-branches out by; groups that do not spread them (the
    // timeline's) keep 0.
    virtual int layoutType() { return 0; }
    // Rebuilds the child groups from the branch's sub-branches, registering each with the
    // context.
    virtual void reloadBranches() = 0;
    // The branch's box; null before the first reload.
    virtual IXBranchCell* branchCell() const = 0;
    virtual IXLayoutCell* boundaryCell() const = 0;
    virtual bool hasBoundary() = 0;
    // Whether the sub-branches are hidden.
    virtual bool isCollapsed() = 0;
    // Where a drop of the dragged branch's cell at the point (view space) would insert it: the
    // new parent's branch cell and the child index (-1 appends), or null.
    virtual IXBranchCell* parentForBranchCell(IXBranchCell* cell, PLPoint point, int* parentIndex) = 0;
    // Shows the ghost of a dragged branch at a slot of this group (type 0 and index -1 clear
    // it; the caller redisplays). Groups that show no slots ignore it.
    virtual void setPlaceholderType(int type, int index) {}

    // The group's stacked extent (in the group's own space): the union of the rectangles of
    // every cell the stacks would hold for the group and below it, not bounded when one of
    // them is not finite. Measured by the context's IXStackedTree (current while its stamp is
    // the tree's), or by the group's layout (LaidOut, current while the layout is valid: any
    // change below lays the group out again). Kept in the group, not in a table of the tree,
    // so that a million groups cost no table growing and no look-ups. 0: none.
    struct StackedExtent {
        PLRect rect;
        std::uint64_t stamp = 0;
        bool bounded = true;

        // Adds a (normalized) rectangle: an empty one adds nothing, one not finite unbounds.
        void include(const PLRect& r);
        static bool isFinite(const PLRect& r);
    };
    static constexpr std::uint64_t LaidOut = ~std::uint64_t(0);
    StackedExtent& stackedExtent() { return m_stackedExtent; }
    // Called at the end of the group's layout, with its cells and child groups laid out:
    // the extent from their frames (a child group's from its own extent), unless a child
    // group has none.
    void measureStackedExtent();

private:
    StackedExtent m_stackedExtent;
};
