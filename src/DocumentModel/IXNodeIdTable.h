#pragma once

#include "DocumentModel/IXNodeId.h"

#include <QtGlobal>

#include <utility>
#include <vector>

class IXNode;

// The program's ids (their two words) to one node each, in one flat array probed linearly: a
// look-up or an insertion reads neighbouring slots of 24 bytes instead of a bucket and then an
// entry stored apart, and reserving makes all the room at once, so that reading a map of a
// million branches inserts without growing. The all-zero key marks a free slot (no id of the
// program's form is all zeros: IXNodeId keeps that one as text). Removal moves the following
// entries back (no tombstones), so probes stay short after many removals.
class IXNodeIdTable {
public:
    using Key = IXNodeId::Words;

    // Room for count keys without growing.
    void reserve(qsizetype count);
    // The node of the key; a null one is inserted when the key is absent.
    IXNode*& operator[](const Key& key);
    // The node's slot, or null when the key is absent.
    IXNode** find(const Key& key);
    IXNode* value(const Key& key) const;
    void remove(const Key& key);
    qsizetype size() const { return m_size; }
    // How many more keys fit without growing.
    qsizetype room() const;
    void clear();

    using Entry = std::pair<Key, IXNode*>;
    // The positions of the entries ordered by where their search starts, keeping the order of
    // those that start in the same stretch of slots: inserted in that order (the table sized
    // for them first), they write the table from front to back instead of at random.
    std::vector<quint32> slotOrder(const std::vector<Entry>& entries) const;

private:
    struct Slot {
        Key key;
        IXNode* node = nullptr;
    };
    static bool isFree(const Slot& slot) { return slot.key.high == 0 && slot.key.low == 0; }
    size_t home(const Key& key) const;
    size_t next(size_t index) const { return index + 1 == m_slots.size() ? 0 : index + 1; }
    // The slot of the key, or of the free slot where it would go.
    size_t probe(const Key& key) const;
    void rebuild(size_t slotCount);

    std::vector<Slot> m_slots;
    qsizetype m_size = 0;
};
