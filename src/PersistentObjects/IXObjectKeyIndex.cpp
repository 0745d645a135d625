#include "PersistentObjects/IXObjectKeyIndex.h"

#include <QHashFunctions>

#include <cstring>
#include <utility>

namespace {

// At most three quarters full, so that runs of probes stay short.
bool overLoaded(size_t count, size_t capacity)
{
    return count * 4 >= capacity * 3;
}

quint64 mix(quint64 value)
{
    value ^= value >> 32;
    value *= 0xd6e8feb86659fd93ULL;
    value ^= value >> 32;
    value *= 0xd6e8feb86659fd93ULL;
    value ^= value >> 32;
    return value;
}

}  // namespace

IXObjectKeyIndex::IXObjectKeyIndex()
{
    // The process's hash seed, so that QT_HASH_SEED makes runs repeatable as it does for QHash.
    const quint64 seed = size_t(QHashSeed::globalSeed());
    m_seed[0] = mix(seed ^ 0x9e3779b97f4a7c15ULL);
    m_seed[1] = mix(seed + 0x632be59bd9b4e019ULL);
}

size_t IXObjectKeyIndex::hash(const IXObjectKey& key) const
{
    quint64 high, low;
    std::memcpy(&high, key.bytes().data(), 8);
    std::memcpy(&low, key.bytes().data() + 8, 8);
    return size_t(mix(mix(high ^ m_seed[0]) + (low ^ m_seed[1]) + key.form()));
}

size_t IXObjectKeyIndex::slotOf(const IXObjectKey& key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t at = hash(key) & mask;
    while (m_slots[at].tag && !m_slots[at].holds(key)) at = (at + 1) & mask;
    return at;
}

std::optional<quint32> IXObjectKeyIndex::find(const IXObjectKey& key) const
{
    if (m_count == 0) return std::nullopt;
    const Slot& slot = m_slots[slotOf(key)];
    if (!slot.tag) return std::nullopt;
    return slot.place();
}

quint32 IXObjectKeyIndex::findOrInsert(const IXObjectKey& key, quint32 place, bool& inserted)
{
    Q_ASSERT(place < MaximumPlace);
    if (m_slots.empty() || overLoaded(m_count + 1, m_slots.size())) grow(m_slots.empty() ? 16 : m_slots.size() * 2);
    Slot& slot = m_slots[slotOf(key)];
    inserted = !slot.tag;
    if (inserted) {
        slot.bytes = key.bytes();
        slot.tag = (place + 1) | quint32(key.form()) << 31;
        ++m_count;
    }
    return slot.place();
}

bool IXObjectKeyIndex::remove(const IXObjectKey& key)
{
    if (m_count == 0) return false;
    const size_t mask = m_slots.size() - 1;
    size_t hole = slotOf(key);
    if (!m_slots[hole].tag) return false;
    // Moves later entries of the run back into the hole, so that no probe stops early.
    for (size_t at = (hole + 1) & mask; m_slots[at].tag; at = (at + 1) & mask) {
        const size_t home = hash(m_slots[at].key()) & mask;
        // The entry may move to the hole when its home is not cyclically within (hole, at].
        const bool between = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (!between) {
            m_slots[hole] = m_slots[at];
            hole = at;
        }
    }
    m_slots[hole] = Slot();
    --m_count;
    return true;
}

void IXObjectKeyIndex::clear()
{
    m_slots = {};
    m_count = 0;
}

void IXObjectKeyIndex::reserve(qsizetype count)
{
    size_t capacity = m_slots.empty() ? 16 : m_slots.size();
    while (overLoaded(size_t(count), capacity)) capacity *= 2;
    if (capacity > m_slots.size()) grow(capacity);
}

void IXObjectKeyIndex::grow(size_t capacity)
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
    for (const Slot& slot : old)
        if (slot.tag) m_slots[slotOf(slot.key())] = slot;
}
