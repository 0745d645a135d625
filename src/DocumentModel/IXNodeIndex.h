#pragma once

#include "DocumentModel/IXNodeId.h"
#include "DocumentModel/IXNodeIdTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class IXNode;

// The attached nodes of a document by id, for look-ups in constant time. A damaged file may
// repeat an id, so an id may stand for several nodes; they are kept in the order they were
// inserted. The index holds the nodes without owning them: a node is removed before it goes.
//
// Ids of the program's own form are kept as their two 64-bit words (IXNodeId), so that a map of
// 100,000 nodes is indexed without a string look-up per probe; an id matches only its exact
// text. The first node of an id sits in the table itself; only repeated ids need a list.
class IXNodeIndex {
public:
    using Nodes = QVarLengthArray<IXNode*, 1>;

    IXNodeIndex();
    ~IXNodeIndex();
    IXNodeIndex(const IXNodeIndex&) = delete;
    IXNodeIndex& operator=(const IXNodeIndex&) = delete;

    // Room for count ids without growing (made when the index is next written or asked).
    void reserve(qsizetype count);
    // Appends the node to those of the id; an empty id is not indexed.
    void insert(const IXNodeId& uid, IXNode* node);
    void insert(const QString& uid, IXNode* node) { insert(IXNodeId(uid), node); }
    // Removes every entry of that node under that id.
    void remove(const IXNodeId& uid, IXNode* node);
    void remove(const QString& uid, IXNode* node) { remove(IXNodeId(uid), node); }
    void clear();
    // The nodes of the id, first inserted first; none when the id is not indexed.
    Nodes nodes(const IXNodeId& uid) const;
    Nodes nodes(const QString& uid) const { return nodes(IXNodeId(uid)); }
    // The number of distinct ids.
    qsizetype size() const
    {
        insertGathered();
        return m_compact.first.size() + m_text.first.size();
    }
    // While on, the program's ids are gathered as they are inserted and written into the table
    // together, in the order of their slots: a large map read fills the table front to back
    // instead of at random (at a million ids the random writes were most of the index's cost).
    // Anything else asked of the index inserts what was gathered first, in the order it came,
    // so that the first node of an id stays first. Once a batch of ids is gathered, a thread of
    // the index's own makes the reserved table and writes the batches into it while the
    // gathering goes on (the table's fresh pages and the writes were a tenth of the reading
    // thread's time at a million branches); anything else asked waits for that thread first.
    void gatherInsertions(bool on);

private:
    // The program's ids by their words (16 bytes a key), others by their text.
    template <typename Key, typename First>
    struct Table {
        First first;
        QHash<Key, QList<IXNode*>> later;

        void insert(const Key& key, IXNode* node);
        void remove(const Key& key, IXNode* node);
        Nodes nodes(const Key& key) const;
    };

    using CompactTable = Table<IXNodeId::Words, IXNodeIdTable>;
    class Writer;

    // Logically const: the index answers as if the gathered ids were in already (and the
    // reserved room made).
    void insertGathered() const;
    static void insertInSlotOrder(CompactTable& table, const std::vector<IXNodeIdTable::Entry>& entries);

    // Mutable for insertGathered.
    mutable CompactTable m_compact;
    Table<QString, QHash<QString, IXNode*>> m_text;
    mutable std::vector<IXNodeIdTable::Entry> m_gathered;
    // The room asked for and not made yet.
    mutable qsizetype m_reserving = 0;
    // Writes full batches of gathered ids while gathering goes on; joined by insertGathered.
    mutable std::unique_ptr<Writer> m_writer;
    bool m_gathering = false;
};
