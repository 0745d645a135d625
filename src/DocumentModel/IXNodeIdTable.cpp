#include "DocumentModel/IXNodeIdTable.h"

#include "Platform/Core/PLAssert.h"

#include <QHashFunctions>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// At most this share of the slots is used (linear probing stays short below it).
constexpr size_t NodeIdTableLoadPercent = 70;
constexpr size_t NodeIdTableMinimumSlots = 16;

size_t nodeIdTableSlotsFor(size_t count)
{
    return std::max(NodeIdTableMinimumSlots, count * 100 / NodeIdTableLoadPercent + 1);
}

quint64 nodeIdTableMix(quint64 word)
{
    word ^= word >> 33;
    word *= 0xFF51AFD7ED558CCDULL;
    word ^= word >> 33;
    word *= 0xC4CEB9FE1A85EC53ULL;
    word ^= word >> 33;
    return word;
}

}  // namespace

size_t IXNodeIdTable::home(const Key& key) const
{
    // The words mixed (ids made in sequence differ in few bits), then mapped onto the slots.
    // The process's hash seed goes in first: ids are read from files, and without it a file
    // could hold ids that all land on one run of slots and make every look-up walk the run.
    static const quint64 seed = quint64(QHashSeed::globalSeed());
    const quint64 mixed = nodeIdTableMix(nodeIdTableMix(key.low ^ seed) ^ key.high);
    return size_t((unsigned __int128)mixed * m_slots.size() >> 64);
}

size_t IXNodeIdTable::probe(const Key& key) const
{
    size_t index = home(key);
    while (!isFree(m_slots[index]) && !(m_slots[index].key == key)) index = next(index);
    return index;
}

void IXNodeIdTable::rebuild(size_t slotCount)
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slotCount));
    for (const Slot& slot : old) {
        if (!isFree(slot)) m_slots[probe(slot.key)] = slot;
    }
}

void IXNodeIdTable::reserve(qsizetype count)
{
    const size_t wanted = nodeIdTableSlotsFor(size_t(std::max(count, m_size)));
    if (wanted > m_slots.size()) rebuild(wanted);
}

IXNode*& IXNodeIdTable::operator[](const Key& key)
{
    PL_ASSERT(!(key == Key()));
    if (nodeIdTableSlotsFor(size_t(m_size) + 1) > m_slots.size()) rebuild(nodeIdTableSlotsFor(size_t(m_size) * 2 + 1));
    Slot& slot = m_slots[probe(key)];
    if (isFree(slot)) {
        slot.key = key;
        slot.node = nullptr;
        ++m_size;
    }
    return slot.node;
}

IXNode** IXNodeIdTable::find(const Key& key)
{
    if (m_slots.empty()) return nullptr;
    Slot& slot = m_slots[probe(key)];
    return isFree(slot) ? nullptr : &slot.node;
}

IXNode* IXNodeIdTable::value(const Key& key) const
{
    if (m_slots.empty()) return nullptr;
    const Slot& slot = m_slots[probe(key)];
    return isFree(slot) ? nullptr : slot.node;
}

void IXNodeIdTable::remove(const Key& key)
{
    if (m_slots.empty()) return;
    size_t hole = probe(key);
    if (isFree(m_slots[hole])) return;
    --m_size;
    // Each following entry of the run moves into the hole unless its home lies after the hole
    // (cyclically, up to where the entry sits): there it would no longer be found.
    for (size_t index = next(hole);; index = next(index)) {
        Slot& slot = m_slots[index];
        if (isFree(slot)) break;
        const size_t wanted = home(slot.key);
        const bool staysAfterHole = hole <= index ? (hole < wanted && wanted <= index) : (hole < wanted || wanted <= index);
        if (staysAfterHole) continue;
        m_slots[hole] = slot;
        hole = index;
    }
    m_slots[hole] = Slot();
}

qsizetype IXNodeIdTable::room() const
{
    const size_t keys = m_slots.size() * NodeIdTableLoadPercent / 100;
    return keys > size_t(m_size) ? qsizetype(keys) - m_size : 0;
}

std::vector<quint32> IXNodeIdTable::slotOrder(const std::vector<Entry>& entries) const
{
    PL_ASSERT(entries.size() < size_t(std::numeric_limits<quint32>::max()));
    std::vector<quint32> order(entries.size());
    if (m_slots.empty() || entries.size() < 2) {
        for (size_t i = 0; i < order.size(); ++i) order[i] = quint32(i);
        return order;
    }
    // A stable counting sort of the entries' positions (4 bytes each, where a sorted copy of
    // the entries took 24) into stretches of 64 slots, a few cache lines each.
    constexpr size_t StretchShift = 6;
    std::vector<quint32> starts((m_slots.size() >> StretchShift) + 2, 0);
    std::vector<quint32> stretches(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        stretches[i] = quint32(home(entries[i].first) >> StretchShift);
        ++starts[stretches[i] + 1];
    }
    for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    for (size_t i = 0; i < entries.size(); ++i) order[starts[stretches[i]]++] = quint32(i);
    return order;
}

void IXNodeIdTable::clear()
{
    m_slots = {};
    m_size = 0;
}
