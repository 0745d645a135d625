#pragma once

#include "WindowsProject/IXObjectKey.h"

#include <QtGlobal>

#include <cstdint>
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
    // The place of the key, entered with the given one when the key is new; inserted tells
    // which.
    quint32& findOrInsert(const IXObjectKey& key, quint32 place, bool& inserted);
    bool remove(const IXObjectKey& key);
    void clear();
    void reserve(qsizetype count);

    // Calls f(key, place) for every entry.
    template <typename F> void forEach(F&& f) const
    {
        for (const Slot& slot : m_slots)
            if (slot.used) f(slot.key, slot.place);
    }

private:
    struct Slot {
        IXObjectKey key;
        quint32 place = 0;
        bool used = false;
    };

    size_t hash(const IXObjectKey& key) const;
    size_t slotOf(const IXObjectKey& key) const;
    void grow(size_t capacity);

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    quint64 m_seed[2];
};
