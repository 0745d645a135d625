#pragma once

#include "PersistentObjects/IXObjectKey.h"

#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// Places by object key, in one flat array probed linearly: a look-up reads one or two cache
// lines, where a table of nodes would read several. The hash is seeded per process, as the
// keys of a file are chosen by whoever wrote it.
class IXObjectKeyIndex {
public:
    IXObjectKeyIndex();

    qsizetype size() const { return qsizetype(m_count); }
    std::optional<quint32> find(const IXObjectKey& key) const;
    // Places are below MaximumPlace.
    static constexpr quint32 MaximumPlace = 0x7FFFFFFEu;
    // The place of the key, entered with the given one when the key is new; inserted tells
    // which.
    quint32 findOrInsert(const IXObjectKey& key, quint32 place, bool& inserted);
    bool remove(const IXObjectKey& key);
    // Asks for the cache line where the key's look-up starts (an entry soon to be made).
    void prefetch(const IXObjectKey& key) const
    {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash(key) & (m_slots.size() - 1)], 1);
    }
    void clear();
    void reserve(qsizetype count);

    // Calls f(key, place) for every entry.
    template <typename F> void forEach(F&& f) const
    {
        for (const Slot& slot : m_slots)
            if (slot.tag) f(slot.key(), slot.place());
    }

private:
    // 20 bytes: the key's bytes, and its place (plus one, 0 for an empty slot) with the form in
    // the top bit.
    struct Slot {
        std::array<unsigned char, IXWinGuid::Size> bytes {};
        quint32 tag = 0;

        bool holds(const IXObjectKey& key) const
        {
            if (!tag || (tag >> 31) != quint32(key.form())) return false;
            // Two words rather than a call to compare 16 bytes: probes are the index's work.
            quint64 mine[2], theirs[2];
            std::memcpy(mine, bytes.data(), sizeof mine);
            std::memcpy(theirs, key.bytes().data(), sizeof theirs);
            return ((mine[0] ^ theirs[0]) | (mine[1] ^ theirs[1])) == 0;
        }
        IXObjectKey key() const { return IXObjectKey::fromBytes(bytes, IXObjectKey::Form(tag >> 31)); }
        quint32 place() const { return (tag & 0x7FFFFFFFu) - 1; }
    };

    size_t hash(const IXObjectKey& key) const;
    size_t slotOf(const IXObjectKey& key) const;
    void grow(size_t capacity);

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    quint64 m_seed[2];
};
