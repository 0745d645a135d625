#include "MapLayout/IXLayoutCellRegistry.h"

#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutCell.h"

#include <algorithm>
#include <bit>
#include <utility>

std::size_t IXLayoutCellRegistry::slotOf(const IXNode* node) const
{
    // Fibonacci hashing of the address (nodes are at least 16-byte aligned).
    return std::size_t((quintptr(node) >> 4) * 0x9E3779B97F4A7C15ull >> 16) & (m_slots.size() - 1);
}

std::size_t IXLayoutCellRegistry::find(const IXNode* node) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = slotOf(node);
    while (m_slots[at].node && m_slots[at].node != node) at = (at + 1) & mask;
    return at;
}

std::size_t IXLayoutCellRegistry::slotCountFor(qsizetype more) const
{
    const std::size_t wanted = std::size_t(m_count) + std::size_t(std::max<qsizetype>(more, 0));
    std::size_t slotCount = m_slots.empty() ? 16 : m_slots.size();
    while (wanted * 4 > slotCount * 3) slotCount *= 2;
    return slotCount;
}

void IXLayoutCellRegistry::reserveMore(qsizetype count)
{
    const std::size_t slotCount = slotCountFor(count);
    if (slotCount != m_slots.size()) adoptRoom(makeRoom(slotCount));
}

IXLayoutCellRegistry::Room IXLayoutCellRegistry::makeRoom(std::size_t slotCount)
{
    Room room;
    room.m_slots.resize(std::bit_ceil(std::max<std::size_t>(slotCount, 16)));
    return room;
}

void IXLayoutCellRegistry::adoptRoom(Room room)
{
    if (room.m_slots.size() <= m_slots.size()) return;
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots = std::move(room.m_slots);
    for (Slot& slot : old)
        if (slot.node) m_slots[find(slot.node)] = std::move(slot);
}

void IXLayoutCellRegistry::setCellForNode(const std::shared_ptr<IXLayoutCell>& cell, IXNode* node)
{
    if (!node || !cell) return;
    reserveMore(1);
    Slot& slot = m_slots[find(node)];
    if (!slot.node) {
        slot.node = node;
        ++m_count;
    }
    slot.cell = cell;
}

IXLayoutCell* IXLayoutCellRegistry::namedCell(const IXNode* node) const
{
    if (!node || m_count == 0) return nullptr;
    const Slot& slot = m_slots[find(node)];
    if (!slot.node) return nullptr;
    IXLayoutCell* cell = slot.cell.get();
    // A node at the address of a gone one is not the gone one's.
    return cell->node() == node ? cell : nullptr;
}

IXLayoutCell* IXLayoutCellRegistry::cellForNode(IXNode* node) const
{
    IXLayoutCell* cell = namedCell(node);
    return cell && !cell->isKeptAside() ? cell : nullptr;
}

IXBranchGroupCell* IXLayoutCellRegistry::branchGroupCellForNode(IXNode* node) const
{
    return IXBranchGroupCell::fromCell(cellForNode(node));
}

IXBranchCell* IXLayoutCellRegistry::branchCellForNode(IXNode* node) const
{
    IXBranchGroupCell* group = branchGroupCellForNode(node);
    return group ? group->branchCell() : nullptr;
}

void IXLayoutCellRegistry::invalidateLayoutOfNodeCell(const IXNode* node) const
{
    if (IXLayoutCell* cell = namedCell(node)) cell->invalidateLayout();
}

void IXLayoutCellRegistry::invalidateLayoutOfNamedCells() const
{
    // Invalidating names or forgets no cell (the rebuilds come later).
    for (const Slot& slot : m_slots)
        if (slot.node) slot.cell->invalidateLayout();
}

void IXLayoutCellRegistry::forgetCell(const IXLayoutCell* cell)
{
    const IXNode* key = cell->nodeKey();
    if (!key || m_count == 0) return;
    std::size_t hole = find(key);
    if (!m_slots[hole].node || m_slots[hole].cell.get() != cell) return;
    // Backward shift: the slots after the hole whose home lies at or before it move up, so
    // that every probe still finds its node without markers of removed ones.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = (hole + 1) & mask; m_slots[at].node; at = (at + 1) & mask) {
        const std::size_t home = slotOf(m_slots[at].node);
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            m_slots[hole] = std::move(m_slots[at]);
            hole = at;
        }
    }
    m_slots[hole] = Slot();
    --m_count;
}

void IXLayoutCellRegistry::clear()
{
    m_slots.clear();
    m_count = 0;
}
