#include "Utilities/UTNameIndex.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <utility>

size_t UTNameIndex::hashOf(QStringView name)
{
    return qHash(name, qGlobalQHashSeed());
}

void UTNameIndex::reserve(size_t count)
{
    if (2 * count > m_slots.size()) grow(count);
}

void UTNameIndex::clear()
{
    m_slots.clear();
    m_mask = 0;
    m_count = 0;
}

void UTNameIndex::grow(size_t count)
{
    // At most half full, so that runs of taken slots stay short.
    const size_t slotCount = std::bit_ceil(std::max<size_t>(16, 2 * count));
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slotCount));
    m_mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.item == Empty) continue;
        size_t at = slot.hash & m_mask;
        while (m_slots[at].item != Empty) at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
}

void UTNameIndex::remove(size_t hash, Item item)
{
    if (m_slots.empty()) return;
    size_t at = hash & m_mask;
    while (m_slots[at].item != item) {
        if (m_slots[at].item == Empty) return;
        at = (at + 1) & m_mask;
    }
    // The slots after it that their hash would place at or before the hole move back into it,
    // so that every entry stays reachable from its home slot without markers.
    size_t hole = at;
    for (size_t next = (hole + 1) & m_mask; m_slots[next].item != Empty; next = (next + 1) & m_mask) {
        const size_t home = m_slots[next].hash & m_mask;
        // Whether home lies cyclically in (hole, next]: then the entry stays.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = Slot();
    --m_count;
}
