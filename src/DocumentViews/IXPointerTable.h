#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// A table from pointers to pointers in one flat array (open addressing, linear probing), for
// look-ups kept for every branch of a large map: 16 bytes a slot, at most half the slots used,
// and no allocation per entry (a node-based map makes one per key, which dominated making the
// table for a million branches). Neither keys nor values may be null; a null value answers
// "none". Removal shifts the rest of the probe run back, so no slot is ever marked deleted and
// look-ups stay short after many removals. Not thread-safe; the caller owns what it points to.
template <class Key, class Value>
class IXPointerTable {
public:
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // The value kept for the key, or null.
    Value* find(const Key* key) const
    {
        if (m_slots.empty()) return nullptr;
        for (std::size_t i = home(key);; i = next(i)) {
            if (m_slots[i].key == key) return m_slots[i].value;
            if (!m_slots[i].key) return nullptr;
        }
    }

    // Keeps the value for the key, replacing any value kept before.
    void assign(const Key* key, Value* value)
    {
        assert(key && value);
        if ((m_count + 1) * 2 > m_slots.size()) rehash(std::max<std::size_t>(16, m_slots.size() * 2));
        std::size_t i = home(key);
        for (; m_slots[i].key; i = next(i)) {
            if (m_slots[i].key == key) {
                m_slots[i].value = value;
                return;
            }
        }
        m_slots[i] = {key, value};
        ++m_count;
    }

    // Makes room for that many keys in all, so that filling the table rehashes at most once.
    void reserve(std::size_t count)
    {
        if (count * 2 > m_slots.size()) rehash(std::bit_ceil(count * 2));
    }

    // Forgets the key (nothing when it is not kept).
    void erase(const Key* key)
    {
        if (m_slots.empty()) return;
        std::size_t hole = home(key);
        for (; m_slots[hole].key != key; hole = next(hole)) {
            if (!m_slots[hole].key) return;
        }
        // Each later entry of the run moves into the hole unless its home lies cyclically
        // after the hole (then it is reachable as it is).
        for (std::size_t i = next(hole); m_slots[i].key; i = next(i)) {
            const std::size_t want = home(m_slots[i].key);
            const bool reachable = hole < i ? (want > hole && want <= i) : (want > hole || want <= i);
            if (reachable) continue;
            m_slots[hole] = m_slots[i];
            hole = i;
        }
        m_slots[hole] = {};
        --m_count;
    }

    // Forgets every key and gives the memory back.
    void clear()
    {
        m_slots = {};
        m_count = 0;
    }

private:
    struct Slot {
        const Key* key = nullptr;
        Value* value = nullptr;
    };

    std::size_t home(const Key* key) const
    {
        // Fibonacci hashing: the multiply spreads the address's middle bits to the top.
        const auto bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return std::size_t(bits >> m_shift);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    void rehash(std::size_t slotCount)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(slotCount);
        m_shift = 64 - std::countr_zero(slotCount);
        for (const Slot& slot : old) {
            if (!slot.key) continue;
            std::size_t i = home(slot.key);
            while (m_slots[i].key) i = next(i);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    int m_shift = 64;
};
