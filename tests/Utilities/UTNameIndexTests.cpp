#include "Utilities/UTNameIndex.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Names with the hash the caller chooses, so that collisions and runs of taken slots are
// made on purpose.
struct Names {
    QStringList names;
    UTNameIndex index;
    std::optional<UTNameIndex::Item> find(const QString& name, size_t hash) const
    {
        return index.find(hash, [&](UTNameIndex::Item item) { return names[qsizetype(item)] == name; });
    }
    std::optional<UTNameIndex::Item> add(const QString& name, size_t hash)
    {
        names.append(name);
        return index.insertFirst(hash, UTNameIndex::Item(names.size() - 1),
                                 [&](UTNameIndex::Item item) { return names[qsizetype(item)] == name; });
    }
};

TEST(UTNameIndex, FirstItemOfANameStaysThroughGrowthAndCollisions)
{
    Names table;
    // Every name of a group shares one hash; groups start in neighbouring slots, so that their
    // runs of taken slots meet.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(table.add(QStringLiteral("n%1").arg(i), size_t(i % 7)), std::nullopt);
    EXPECT_EQ(table.add(QStringLiteral("n5"), 5), std::optional<UTNameIndex::Item>(5));
    EXPECT_EQ(table.index.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(table.find(QStringLiteral("n%1").arg(i), size_t(i % 7)), std::optional<UTNameIndex::Item>(i)) << i;
    EXPECT_EQ(table.find(QStringLiteral("n300"), 300 % 7), std::nullopt);
    EXPECT_EQ(table.find(QStringLiteral("n1"), 2), std::nullopt);  // another hash: never asked
}

TEST(UTNameIndex, RemovedItemsLeaveTheOthersReachable)
{
    // A slot table of 16: hashes 14, 15, 0 and 1 wrap around its end. Each case removes some
    // of the names and expects the rest found and the removed ones gone.
    struct Case {
        std::vector<size_t> hashes;
        std::vector<int> removed;
    };
    const Case cases[] = {
        {{3, 3, 3, 4, 4, 5}, {0}},
        {{3, 3, 3, 4, 4, 5}, {1, 3}},
        {{3, 4, 5, 6}, {0, 2}},
        {{14, 15, 14, 15, 0, 14}, {0}},
        {{14, 15, 14, 15, 0, 14}, {2, 4}},
        {{15, 15, 0, 1, 15}, {1}},
        {{15, 0, 0}, {0}},
    };
    for (const Case& c : cases) {
        Names table;
        for (size_t i = 0; i < c.hashes.size(); ++i) table.add(QString::number(i), c.hashes[i]);
        for (const int i : c.removed) table.index.remove(c.hashes[size_t(i)], UTNameIndex::Item(i));
        table.index.remove(9, 0);  // not in: nothing happens
        EXPECT_EQ(table.index.size(), c.hashes.size() - c.removed.size());
        for (size_t i = 0; i < c.hashes.size(); ++i) {
            const bool gone = std::find(c.removed.begin(), c.removed.end(), int(i)) != c.removed.end();
            EXPECT_EQ(table.find(QString::number(i), c.hashes[i]),
                      gone ? std::nullopt : std::optional<UTNameIndex::Item>(i))
                << "name " << i << " of case starting with hash " << c.hashes.front();
        }
        // A removed name can be entered again.
        for (const int i : c.removed)
            EXPECT_EQ(table.index.insertFirst(c.hashes[size_t(i)], UTNameIndex::Item(i), [](UTNameIndex::Item) { return false; }),
                      std::nullopt);
        for (size_t i = 0; i < c.hashes.size(); ++i)
            EXPECT_EQ(table.find(QString::number(i), c.hashes[i]), std::optional<UTNameIndex::Item>(i));
    }
}

}  // namespace
