#include "DocumentModel/IXNode.h"
#include "DocumentModel/IXNodeIndex.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

QList<IXNode*> nodesOf(const IXNodeIndex& index, const QString& uid)
{
    const IXNodeIndex::Nodes nodes = index.nodes(uid);
    return QList<IXNode*>(nodes.begin(), nodes.end());
}

}  // namespace

// Ids of the program's form are kept as numbers, others as text: either way only the exact
// text of an id finds its nodes.
TEST(IXNodeIndex, AnIdMatchesOnlyItsExactText)
{
    const QString made = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const struct {
        const char* uid;
        bool found;
    } cases[] = {
        {"0123456789ABCDEF0123456789ABCDEF", true},
        {"0123456789abcdef0123456789abcdef", false},  // case matters
        {"0123456789ABCDEF0123456789ABCDE", false},   // one digit short
        {"0123456789ABCDEF0123456789ABCDEF0", false},
        {"00123456789ABCDEF0123456789ABCDE", false},  // same digits, shifted
        {"", false},
    };
    IXNode node;
    IXNodeIndex index;
    index.insert(made, &node);
    for (const auto& c : cases) {
        EXPECT_EQ(nodesOf(index, QString::fromLatin1(c.uid)), c.found ? QList<IXNode*>{&node} : QList<IXNode*>()) << c.uid;
    }

    // Text ids, among them a lower-case form of the id above.
    IXNode other;
    for (const QString& uid : {QStringLiteral("A"), QStringLiteral("0123456789abcdef0123456789abcdef"),
                               QStringLiteral("0123456789ABCDEF0123456789ABCDEG")}) {
        index.insert(uid, &other);
        EXPECT_EQ(nodesOf(index, uid), QList<IXNode*>{&other}) << uid.toStdString();
    }
    EXPECT_EQ(nodesOf(index, made), QList<IXNode*>{&node});
    EXPECT_EQ(index.size(), 4);
    index.insert(QString(), &other);
    EXPECT_EQ(index.size(), 4);
}

// Insertions gathered (as while a map is read) answer as if made one by one.
TEST(IXNodeIndex, RepeatedIdsKeepTheirOrderAndLeaveOneByOne)
{
    for (const bool gathering : {false, true}) {
        for (const QString& uid : {QStringLiteral("FEDCBA9876543210FEDCBA9876543210"), QStringLiteral("B7")}) {
            SCOPED_TRACE(gathering ? "gathering" : "one by one");
            IXNode first;
            IXNode second;
            IXNode third;
            IXNodeIndex index;
            index.reserve(100);
            index.gatherInsertions(gathering);
            index.insert(uid, &first);
            index.insert(uid, &second);
            index.insert(uid, &third);
            EXPECT_EQ(nodesOf(index, uid), (QList<IXNode*> {&first, &second, &third})) << uid.toStdString();
            index.remove(uid, &second);
            EXPECT_EQ(nodesOf(index, uid), (QList<IXNode*> {&first, &third})) << uid.toStdString();
            index.insert(uid, &first);
            index.insert(uid, &second);
            EXPECT_EQ(nodesOf(index, uid), (QList<IXNode*> {&first, &third, &first, &second})) << uid.toStdString();
            index.remove(uid, &first);  // every entry of the node
            index.remove(uid, &second);
            index.remove(QStringLiteral("FF"), &third);  // another id: nothing leaves
            EXPECT_EQ(nodesOf(index, uid), QList<IXNode*> {&third}) << uid.toStdString();
            index.remove(uid, &third);
            EXPECT_TRUE(index.nodes(uid).isEmpty()) << uid.toStdString();
            EXPECT_EQ(index.size(), 0);
        }
    }
}

// Many ids gathered, repeated ones among them, some asked for midway: every id finds the nodes
// an index given them one by one finds, in the same order. The larger counts take several
// batches of the index's writing thread, before and after the question midway; an index
// dropped or cleared while it gathers waits for that thread.
TEST(IXNodeIndex, GatheredInsertionsKeepTheOrderOfRepeatedIds)
{
    const auto uid = [](int n) {
        return QStringLiteral("%1")
            .arg(quint64(n) * 0x9E3779B97F4A7C15ULL % 0xFFFFFFFFFFFFULL, 32, 16, QLatin1Char('0'))
            .toUpper();
    };
    const auto node = [](int n) { return reinterpret_cast<IXNode*>(std::uintptr_t(n + 1) * 16); };
    for (const int ids : {3000, 70000}) {
        SCOPED_TRACE(ids);
        IXNodeIndex reference;
        IXNodeIndex gathered;
        gathered.reserve(ids / 2);  // grows while gathering too
        gathered.gatherInsertions(true);
        for (int n = 0; n < ids; ++n) {
            // Every third step repeats an earlier id (n / 3).
            const int id = n % 3 == 0 ? n / 3 : n;
            reference.insert(uid(id), node(n));
            gathered.insert(uid(id), node(n));
            if (n == ids / 2) {
                EXPECT_EQ(nodesOf(gathered, uid(id)), nodesOf(reference, uid(id)));
                gathered.remove(uid(n - 1), node(n - 1));
                reference.remove(uid(n - 1), node(n - 1));
            }
        }
        gathered.gatherInsertions(false);
        EXPECT_EQ(gathered.size(), reference.size());
        for (int n = 0; n < ids; ++n) ASSERT_EQ(nodesOf(gathered, uid(n)), nodesOf(reference, uid(n))) << n;

        IXNodeIndex cleared;
        {
            IXNodeIndex dropped;
            for (IXNodeIndex* index : {&dropped, &cleared}) {
                index->reserve(ids);
                index->gatherInsertions(true);
                for (int n = 0; n < ids; ++n) index->insert(uid(n), node(n));
            }
        }
        cleared.clear();
        EXPECT_EQ(cleared.size(), 0);
        EXPECT_TRUE(cleared.nodes(uid(0)).isEmpty());
    }
}
