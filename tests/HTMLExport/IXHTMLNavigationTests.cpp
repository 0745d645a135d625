#include "SiteTestSupport.h"

#include "HTMLExport/IXHTMLNavigation.h"
#include "PersistentObjects/IXStringTree.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace SiteTest;

namespace {

// 600 sub-branches of the root; the 301st holds a chain of 30, whose last holds 70.
struct WideMap {
    Map map;
    std::shared_ptr<IXBranchNode> middle;
    std::shared_ptr<IXBranchNode> bottom;
    QList<std::shared_ptr<IXBranchNode>> chain;

    WideMap()
    {
        map.root = branch(QStringLiteral("root"), nullptr);
        map.document->addRootBranch(map.root);
        for (int i = 0; i < 600; ++i) {
            auto sub = branch(QStringLiteral("s%1").arg(i), map.root);
            if (i == 300) middle = sub;
        }
        auto last = middle;
        for (int i = 1; i <= 30; ++i) {
            last = branch(QStringLiteral("c%1").arg(i), last);
            chain.append(last);
        }
        bottom = last;
        for (int i = 0; i < 70; ++i) branch(QStringLiteral("b%1").arg(i), bottom);
    }
};

QStringList titles(const QList<IXHTMLNavigation::Entry>& entries)
{
    QStringList list;
    for (const auto& entry : entries) list.append(entry.title);
    return list;
}

// Entries of the tree, their count, and the deepest level.
void measure(const IXStringTree& tree, int level, int* count, int* depth)
{
    for (const auto& child : tree.children()) {
        ++*count;
        *depth = std::max(*depth, level);
        measure(*child, level + 1, count, depth);
    }
}

}  // namespace

TEST(IXHTMLNavigation, BeyondFiveHundredBranchesListsAndPathsAreBounded)
{
    WideMap wide;
    IXHTMLNavigation navigation;
    navigation.build(wide.map.root.get());
    ASSERT_EQ(navigation.branchCount(), 701);
    ASSERT_TRUE(navigation.isBounded());
    const QString ellipsis = IXHTMLNavigation::Ellipsis;

    // The root's list: 50 around the branch on the page's path, "…" to the first left out each side.
    const auto top = navigation.subbranchEntries(wide.map.root.get(), wide.bottom.get());
    ASSERT_EQ(top.size(), 52);
    EXPECT_EQ(top.first().title, ellipsis);
    EXPECT_EQ(top.first().linkId, wide.map.root->branches()[274]->uniqueId());
    EXPECT_EQ(top[1].title, QStringLiteral("s275"));
    EXPECT_TRUE(titles(top).contains(QStringLiteral("s300")));
    EXPECT_EQ(top.last().linkId, wide.map.root->branches()[325]->uniqueId());
    // Without a branch on the path, the list starts at the first.
    const auto own = navigation.subbranchEntries(wide.bottom.get(), wide.bottom.get());
    ASSERT_EQ(own.size(), 51);
    EXPECT_EQ(own.first().title, QStringLiteral("b0"));
    EXPECT_EQ(own.last().title, ellipsis);

    // A path keeps its first step, "…" and its last 18.
    const auto trail = navigation.trail(wide.bottom.get());
    ASSERT_EQ(trail.size(), 20);
    EXPECT_EQ(trail[0].title, QStringLiteral("root"));
    EXPECT_EQ(trail[1].title, ellipsis);
    EXPECT_EQ(trail[2].title, QStringLiteral("c13"));
    EXPECT_EQ(trail.last().title, QStringLiteral("c30"));
    EXPECT_EQ(navigation.trail(wide.chain[2].get()).size(), 5);  // root, s300, c1, c2, c3

    // The tree: the root's sub-branches and those of each branch on the path, bounded.
    int count = 0;
    int depth = 0;
    measure(*navigation.treeStrings(wide.bottom.get()), 0, &count, &depth);
    EXPECT_LE(count, 52 + 1 + 2 + 18 + 51);
    EXPECT_LE(depth, 1 + 1 + 1 + 18 + 1);
    count = depth = 0;
    measure(*navigation.treeStrings(wide.map.root.get()), 0, &count, &depth);
    EXPECT_EQ(count, 1 + 51);
}

TEST(IXHTMLNavigation, UpToFiveHundredBranchesEveryListIsWhole)
{
    Map map;
    map.root = branch(QStringLiteral("root"), nullptr);
    map.document->addRootBranch(map.root);
    auto last = map.root;
    for (int i = 0; i < 100; ++i) last = branch(QStringLiteral("d%1").arg(i), last);
    for (int i = 0; i < 399; ++i) branch(QStringLiteral("w%1").arg(i), map.root);
    IXHTMLNavigation navigation;
    navigation.build(map.root.get());
    ASSERT_EQ(navigation.branchCount(), 500);
    EXPECT_FALSE(navigation.isBounded());
    EXPECT_EQ(navigation.trail(last.get()).size(), 101);
    EXPECT_EQ(navigation.subbranchEntries(map.root.get(), last.get()).size(), 400);
    int count = 0;
    int depth = 0;
    measure(*navigation.treeStrings(last.get()), 0, &count, &depth);
    EXPECT_EQ(count, 500);
}

TEST(IXHTMLNavigation, ABoundedSiteStaysSmallAndWhole)
{
    QTemporaryDir temporary;
    WideMap wide;
    const LoadedTemplate pageTemplate = templateFixture(3);
    const QString site = exportSite(wide.map, pageTemplate, temporary.path());
    ASSERT_FALSE(site.isEmpty());
    const QStringList written = pages(site);
    EXPECT_EQ(written.size(), 701 + 2);
    qint64 largest = 0;
    for (const QString& page : written) largest = std::max(largest, QFileInfo(page).size());
    // A deep path on a wide map is the worst case: its size no longer grows with the map.
    EXPECT_LT(largest, 64 * 1024);
    // Every "…" and every entry still leads to a page of the site.
    const QString deep = readText(QDir(site).filePath(QStringLiteral("c30.htm")));
    EXPECT_TRUE(deep.contains(QStringLiteral(">s300</A>"))) << deep.left(2000).toStdString();
    EXPECT_EQ(unresolved(site), QStringList());
}

namespace {

// The tree's entries, one line each: depth, text and link.
QStringList flattened(const IXStringTree* tree, int level = 0)
{
    QStringList lines;
    if (!tree) return lines;
    for (const auto& child : tree->children()) {
        lines.append(QStringLiteral("%1 %2 %3").arg(level).arg(child->string(), child->linkId()));
        lines += flattened(child.get(), level + 1);
    }
    return lines;
}

QStringList entryLines(const QList<IXHTMLNavigation::Entry>& entries)
{
    QStringList lines;
    for (const auto& entry : entries) lines.append(entry.title + QLatin1Char(' ') + entry.linkId);
    return lines;
}

}  // namespace

TEST(IXHTMLNavigation, TheRootPageAloneGetsTheSameListsFromFewerBranches)
{
    WideMap wide;
    Map small;
    small.root = branch(QStringLiteral("root"), nullptr);
    small.document->addRootBranch(small.root);
    auto last = small.root;
    for (int i = 0; i < 30; ++i) last = branch(QStringLiteral("d%1").arg(i), last);
    for (int i = 0; i < 60; ++i) branch(QStringLiteral("w%1").arg(i), small.root);
    // A bounded export (701 branches) indexes the root and its 600 sub-branches; one of 91, all.
    const struct {
        IXBranchNode* root;
        qsizetype indexed;
    } maps[] = {{wide.map.root.get(), 601}, {small.root.get(), 91}};
    for (const auto& map : maps) {
        IXHTMLNavigation site;
        site.build(map.root);
        IXHTMLNavigation page;
        page.build(map.root, true);
        EXPECT_EQ(page.branchCount(), map.indexed);
        EXPECT_EQ(page.isBounded(), site.isBounded());
        EXPECT_EQ(page.branches().first(), map.root);
        EXPECT_EQ(entryLines(page.subbranchEntries(map.root, map.root)), entryLines(site.subbranchEntries(map.root, map.root)));
        EXPECT_EQ(entryLines(page.trail(map.root)), entryLines(site.trail(map.root)));
        const QStringList tree = flattened(site.treeStrings(map.root).get());
        EXPECT_GT(tree.size(), 50);
        EXPECT_EQ(flattened(page.treeStrings(map.root).get()), tree);
        EXPECT_EQ(flattened(page.levelListStrings(map.root).get()), flattened(site.levelListStrings(map.root).get()));
    }
}
