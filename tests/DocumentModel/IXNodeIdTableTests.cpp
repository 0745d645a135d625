#include "DocumentModel/IXNodeIdTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

namespace {

using TableKey = IXNodeIdTable::Key;

IXNode* nodeIdTableFakeNode(std::uintptr_t n)
{
    return reinterpret_cast<IXNode*>((n + 1) * 16);
}

// Every key of the reference has its node in the table, the others none.
void expectTableMatchesMap(IXNodeIdTable& table, const std::map<std::pair<quint64, quint64>, IXNode*>& reference, quint64 keys)
{
    ASSERT_EQ(table.size(), qsizetype(reference.size()));
    for (quint64 i = 1; i <= keys; ++i) {
        const TableKey key{i % 3, i};
        const auto found = reference.find({key.high, key.low});
        IXNode* expected = found == reference.end() ? nullptr : found->second;
        EXPECT_EQ(table.value(key), expected) << i;
        IXNode** slot = table.find(key);
        EXPECT_EQ(slot ? *slot : nullptr, expected) << i;
    }
}

}  // namespace

// Insertions, removals (which move the following entries of a run back) and growth, in a
// small table where runs collide and wrap around the end and in a larger one, against a map.
TEST(IXNodeIdTable, KeepsWhatAMapKeepsThroughInsertionsRemovalsAndGrowth)
{
    const struct {
        quint64 keys;     // keys drawn from 1..keys
        int operations;
        qsizetype reserved;
    } cases[] = {
        {11, 4000, 0},     // at most 11 keys: never grows past 16 slots, runs wrap around
        {2000, 20000, 0},  // grows by doubling while read
        {2000, 20000, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        IXNodeIdTable table;
        if (c.reserved) table.reserve(c.reserved);
        std::map<std::pair<quint64, quint64>, IXNode*> reference;
        std::mt19937_64 random(c.keys);
        for (int op = 0; op < c.operations; ++op) {
            const quint64 i = random() % c.keys + 1;
            const TableKey key{i % 3, i};
            if (random() % 3 == 0) {
                table.remove(key);
                reference.erase({key.high, key.low});
            } else {
                IXNode*& slot = table[key];
                const auto inserted = reference.try_emplace({key.high, key.low}, nullptr);
                EXPECT_EQ(slot, inserted.first->second);  // null when new
                slot = inserted.first->second = nodeIdTableFakeNode(std::uintptr_t(op));
            }
            if (op % 997 == 0) expectTableMatchesMap(table, reference, c.keys);
        }
        expectTableMatchesMap(table, reference, c.keys);
        table.remove(TableKey{7, 7});  // absent: nothing changes
        expectTableMatchesMap(table, reference, c.keys);
        table.clear();
        EXPECT_EQ(table.size(), 0);
        EXPECT_EQ(table.value(TableKey{1, 1}), nullptr);
        EXPECT_EQ(table.find(TableKey{1, 1}), nullptr);
    }
}

// The slot order names every entry once, keeps the entries of one key in their order (the first
// node of a repeated id stays first), and is the order the slots give, not the input's: entries
// put in that order are in it already.
TEST(IXNodeIdTable, SlotOrderNamesEveryEntryOnceAndKeepsRepeatedKeysInOrder)
{
    const struct {
        size_t entries;
        quint64 keys;  // keys drawn from 1..keys: fewer keys than entries repeat some
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {40, 3}, {5000, 5000}, {5000, 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        IXNodeIdTable table;
        table.reserve(qsizetype(c.entries));
        std::vector<IXNodeIdTable::Entry> entries;
        std::mt19937_64 random(c.entries);
        for (size_t n = 0; n < c.entries; ++n) {
            const quint64 i = random() % c.keys + 1;
            entries.emplace_back(TableKey{i % 3, i}, nodeIdTableFakeNode(n));
        }
        const std::vector<quint32> order = table.slotOrder(entries);
        ASSERT_EQ(order.size(), entries.size());
        std::vector<quint32> sortedPositions = order;
        std::sort(sortedPositions.begin(), sortedPositions.end());
        for (size_t i = 0; i < sortedPositions.size(); ++i) ASSERT_EQ(sortedPositions[i], i);
        // The nodes of each key, in order, before and after.
        std::map<std::pair<quint64, quint64>, std::vector<IXNode*>> before;
        std::map<std::pair<quint64, quint64>, std::vector<IXNode*>> after;
        std::vector<IXNodeIdTable::Entry> ordered;
        for (const auto& [key, node] : entries) before[{key.high, key.low}].push_back(node);
        for (const quint32 position : order) {
            const auto& [key, node] = entries[position];
            after[{key.high, key.low}].push_back(node);
            ordered.emplace_back(key, node);
        }
        EXPECT_EQ(after, before);
        if (c.entries > 1000) EXPECT_NE(ordered, entries);
        const std::vector<quint32> again = table.slotOrder(ordered);
        for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], i);
    }
}
