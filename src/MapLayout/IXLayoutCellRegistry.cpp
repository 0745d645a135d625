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
    adoptSlots(std::move(room.m_slots));
}

void IXLayoutCellRegistry::adoptSlots(std::vector<Slot> taken) const
{
    if (taken.size() <= m_slots.size()) return;
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots = std::move(taken);
    for (Slot& slot : old)
        if (slot.node) m_slots[find(slot.node)] = std::move(slot);
}

void IXLayoutCellRegistry::name(std::shared_ptr<IXLayoutCell> cell, const IXNode* node) const
{
    Slot& slot = m_slots[find(node)];
    if (!slot.node) {
        slot.node = node;
        ++m_count;
    }
    slot.cell = std::move(cell);
}

void IXLayoutCellRegistry::setCellForNode(const std::shared_ptr<IXLayoutCell>& cell, IXNode* node)
{
    if (!node || !cell) return;
    if (m_gathering) {
        // Written a batch at a time, so that the list stays small beside the cells.
        constexpr std::size_t GatheredBatch = 65536;
        if (m_gathered.empty()) m_gathered.reserve(GatheredBatch);
        m_gathered.push_back({node, cell});
        if (m_gathered.size() == GatheredBatch) writeGathered();
        return;
    }
    reserveMore(1);
    name(cell, node);
}

void IXLayoutCellRegistry::gatherNames(bool on)
{
    writeGathered();
    m_gathering = on;
    if (!on) m_gathered = {};
}

void IXLayoutCellRegistry::writeGathered() const
{
    if (m_gathered.empty()) return;
    const std::size_t slotCount = slotCountFor(qsizetype(m_gathered.size()));
    if (slotCount != m_slots.size()) adoptSlots(makeRoom(slotCount).m_slots);
    // A few (a name between questions) go in as they came.
    constexpr std::size_t FewNames = 64;
    if (m_gathered.size() < FewNames) {
        for (Slot& named : m_gathered) name(std::move(named.cell), named.node);
        m_gathered.clear();
        return;
    }
    // A stable counting sort of the names' positions by where their search starts, in
    // stretches of 64 slots (names of one node keep their order: the last one wins).
    constexpr std::size_t StretchShift = 6;
    std::vector<quint32> starts((m_slots.size() >> StretchShift) + 2, 0);
    std::vector<quint32> stretches(m_gathered.size());
    for (std::size_t i = 0; i < m_gathered.size(); ++i) {
        stretches[i] = quint32(slotOf(m_gathered[i].node) >> StretchShift);
        ++starts[stretches[i] + 1];
    }
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    std::vector<quint32> order(m_gathered.size());
    for (std::size_t i = 0; i < m_gathered.size(); ++i) order[starts[stretches[i]]++] = quint32(i);
    // The names are read out of order, but each read is known ahead: asked for a few steps
    // early, they arrive while the table is written.
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + Ahead < order.size()) __builtin_prefetch(&m_gathered[order[i + Ahead]]);
        Slot& named = m_gathered[order[i]];
        name(std::move(named.cell), named.node);
    }
    m_gathered.clear();
}

IXLayoutCell* IXLayoutCellRegistry::namedCell(const IXNode* node) const
{
    writeGathered();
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
    writeGathered();
    // Invalidating names or forgets no cell (the rebuilds come later).
    for (const Slot& slot : m_slots)
        if (slot.node) slot.cell->invalidateLayout();
}

void IXLayoutCellRegistry::forgetCell(const IXLayoutCell* cell)
{
    writeGathered();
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
    m_gathered.clear();
    m_slots.clear();
    m_count = 0;
}
