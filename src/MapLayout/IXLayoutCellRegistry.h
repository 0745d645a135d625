#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QtGlobal>

class IXBranchCell;
class IXBranchGroupCell;
class IXLayoutCell;
class IXNode;

// A layout context's cells by the node each was made for. The last cell named for a node wins.
// Cells kept aside by their group stay named, so that they hear their nodes' changes, but the
// look-ups pass them by: a branch under a collapsed one has no cell. Main thread only.
class IXLayoutCellRegistry {
public:
    void setCellForNode(const std::shared_ptr<IXLayoutCell>& cell, IXNode* node);
    IXLayoutCell* cellForNode(IXNode* node) const;
    IXBranchGroupCell* branchGroupCellForNode(IXNode* node) const;
    IXBranchCell* branchCellForNode(IXNode* node) const;
    // The cell named for the node, shown or kept aside.
    IXLayoutCell* namedCell(const IXNode* node) const;

    // Invalidates the layout of the cell named for the node, shown or kept aside.
    void invalidateLayoutOfNodeCell(const IXNode* node) const;
    // A change that reaches every branch: groups invalidate only what shows their own branch,
    // so each named cell is invalidated (those kept aside too).
    void invalidateLayoutOfNamedCells() const;
    // Forgets the cell as it is invalidated (by the node it was made for, which may be gone).
    void forgetCell(const IXLayoutCell* cell);
    void clear();
    // Makes room for that many more cells at once (a full layout names one per branch), so
    // that a large map's registry is not rehashed step by step as it grows.
    void reserveMore(qsizetype count);
    qsizetype count() const
    {
        writeGathered();
        return m_count;
    }
    // While on, the cells named are gathered and written into the table a batch at a time, in
    // the order of their slots: a reload of every branch names a cell for each, and at a million
    // branches the writes at random into a table far larger than the caches were a sixth of the
    // main thread's first layout. Anything else asked of the registry writes what was gathered
    // first, in the order it came, so that the last cell named for a node still wins.
    void gatherNames(bool on);

    // That room made ahead: its slots are made on any thread (the registry is not touched
    // there) while the main thread does other work, then adopted, so that a full layout of a
    // large map does not wait for the fresh memory of a table of millions of slots.
private:
    struct Slot;

public:
    class Room {
        friend class IXLayoutCellRegistry;
        std::vector<Slot> m_slots;
    };
    // The slots that the registry needs for that many more cells (main thread).
    std::size_t slotCountFor(qsizetype more) const;
    // Any thread.
    static Room makeRoom(std::size_t slotCount);
    // Takes the room made when it is larger than the registry's own.
    void adoptRoom(Room room);

private:
    // By node address, in open addressing (linear probing, at most three quarters full): no
    // id is made or hashed for a look-up, two nodes of a damaged file that repeat an id keep a
    // cell each, and naming a million cells at a full layout writes one slot each instead of
    // growing a bucket's storage (a node-based hash took half a second for that).
    struct Slot {
        const IXNode* node = nullptr;
        std::shared_ptr<IXLayoutCell> cell;
    };
    std::size_t slotOf(const IXNode* node) const;
    // The node's slot, or the free one where it would go.
    std::size_t find(const IXNode* node) const;
    void name(std::shared_ptr<IXLayoutCell> cell, const IXNode* node) const;
    // Takes the slots when they are more than the registry's own, its names moved in.
    void adoptSlots(std::vector<Slot> taken) const;
    // Logically const: the registry answers as if the gathered names were in already.
    void writeGathered() const;

    // Mutable for writeGathered.
    mutable std::vector<Slot> m_slots;
    mutable qsizetype m_count = 0;
    mutable std::vector<Slot> m_gathered;
    bool m_gathering = false;
};
