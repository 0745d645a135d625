#pragma once

#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

// A table from names to items (an index or a pointer, the caller's) for indexes of hundreds of
// thousands of names: open addressing over slots of the name's hash and the item, so that a
// look-up reads one slot and then the one item whose hash is equal. A hash of strings read a
// node and each colliding key's characters, a cache miss each, and its nodes took a block each.
//
// The names stay with the caller: every call is given the name's hash (hashOf, or a hash of
// the caller's that is equal for equal names) and a test telling whether an item has the
// name, asked only of items stored under an equal hash. An item may be in the table once.
class UTNameIndex {
public:
    using Item = quintptr;

    // The hash that look-ups of the name use (seeded per process, as Qt's hashes are).
    static size_t hashOf(QStringView name);

    size_t size() const { return m_count; }
    // Room for count names without growing.
    void reserve(size_t count);
    void clear();

    // The item of the name, or nothing.
    template <typename Matches>
    std::optional<Item> find(size_t hash, const Matches& matches) const
    {
        if (m_slots.empty()) return std::nullopt;
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.item == Empty) return std::nullopt;
            if (slot.hash == hash && matches(slot.item)) return slot.item;
        }
    }

    // Enters the item under the name unless an item of the name is there already: then that
    // item is the result and the table is unchanged.
    template <typename Matches>
    std::optional<Item> insertFirst(size_t hash, Item item, const Matches& matches)
    {
        if (2 * (m_count + 1) > m_slots.size()) grow(m_count + 1);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.item == Empty) {
                slot = {hash, item};
                ++m_count;
                return std::nullopt;
            }
            if (slot.hash == hash && matches(slot.item)) return slot.item;
        }
    }

    // Takes the item out (entered under hash); nothing when it is not in.
    void remove(size_t hash, Item item);

private:
    struct Slot {
        size_t hash = 0;
        Item item = Empty;
    };
    static constexpr Item Empty = ~Item(0);

    void grow(size_t count);

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
