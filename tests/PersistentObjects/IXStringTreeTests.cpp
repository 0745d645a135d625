/*
 * Checks how trees of titles are drawn from branches, either down to a number of levels or as the
 * list around one branch, and how a tree treats its own children. The tests build small maps with
 * branch and turn each resulting tree into one line of text with shape, so nesting, order and
 * omissions are compared together. The last test works on bare trees without branches.
 */
#include "PersistentObjects/IXStringTree.h"

#include "DocumentModel/IXBranchNode.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<IXBranchNode> branch(const QString& title, const std::shared_ptr<IXBranchNode>& parent = nullptr,
                                     bool exported = true)
{
    auto node = std::make_shared<IXBranchNode>();
    node->setTitle(title);
    node->setIncludeInExport(exported);
    // Position -1 puts the new branch after its siblings, an order the expected strings rely on,
    // as in R(A B).
    if (parent) parent->insertBranch(node, -1);
    return node;
}

// "title(child child(grandchild))" of a tree.
QString shape(const IXStringTree& tree)
{
    // Calls itself once per level, so it suits only shallow trees. A leaf is its bare text,
    // without parentheses.
    QString text = tree.string();
    if (tree.childCount() == 0) return text;
    QStringList children;
    for (qsizetype i = 0; i < tree.childCount(); ++i) children << shape(tree.childAtIndex(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

TEST(IXStringTreeTest, TreesOfBranchesFollowLevelsAndExportFlags)
{
    auto root = branch(QStringLiteral("R"));
    auto a = branch(QStringLiteral("A"), root);
    branch(QStringLiteral("hidden"), root, false);
    auto a1 = branch(QStringLiteral("A1"), a);
    branch(QStringLiteral("A1x"), a1);

    // Level 0 still returns a tree, but one without text or link; 1 is the branch alone, and each
    // further level adds one generation.
    EXPECT_EQ(shape(*IXStringTree::stringTreeForNode(*root, 0)), QString());
    EXPECT_EQ(IXStringTree::stringTreeForNode(*root, 0)->linkId(), QString());
    EXPECT_EQ(shape(*IXStringTree::stringTreeForNode(*root, 1)), QStringLiteral("R"));
    EXPECT_EQ(shape(*IXStringTree::stringTreeForNode(*root, 2)), QStringLiteral("R(A)"));
    EXPECT_EQ(shape(*IXStringTree::stringTreeForNode(*root, IXStringTree::AllLevels)), QStringLiteral("R(A(A1(A1x)))"));
    const auto tree = IXStringTree::stringTreeForNode(*root, 3);
    EXPECT_EQ(tree->linkId(), root->uniqueId());
    EXPECT_EQ(tree->childAtIndex(0).childAtIndex(0).linkId(), a1->uniqueId());
    // Sub-branches all left out of the export: no children.
    auto lonely = branch(QStringLiteral("L"));
    // Two levels would leave room for x, so the count of 0 comes from its export flag.
    branch(QStringLiteral("x"), lonely, false);
    EXPECT_EQ(IXStringTree::stringTreeForNode(*lonely, 2)->childCount(), 0);
}

TEST(IXStringTreeTest, LevelListsOpenThePathFromTwoLevelsUp)
{
    auto root = branch(QStringLiteral("R"));
    auto a = branch(QStringLiteral("A"), root);
    auto b = branch(QStringLiteral("B"), root);
    auto a1 = branch(QStringLiteral("A1"), a);
    branch(QStringLiteral("A2"), a, false);
    auto hidden = branch(QStringLiteral("H"), root, false);
    auto a1x = branch(QStringLiteral("A1x"), a1);
    auto a1xy = branch(QStringLiteral("A1xy"), a1x);
    branch(QStringLiteral("A1xyz"), a1xy);
    branch(QStringLiteral("B1"), b);

    // B1 does not show in these trees because only the path to the asked branch is opened. A1x is
    // missing from A's tree because the list stops one level below that branch.
    EXPECT_EQ(shape(*IXStringTree::stringTreeForLevelListForNode(*root)), QStringLiteral("R(A B)"));
    EXPECT_EQ(shape(*IXStringTree::stringTreeForLevelListForNode(*a)), QStringLiteral("R(A(A1) B)"));
    EXPECT_EQ(shape(*IXStringTree::stringTreeForLevelListForNode(*a1)), QStringLiteral("R(A(A1(A1x)) B)"));
    // Deep branches show at most three levels below the grandparent.
    EXPECT_EQ(shape(*IXStringTree::stringTreeForLevelListForNode(*a1xy)), QStringLiteral("A1(A1x(A1xy(A1xyz)))"));
    // Left out of the export: its parent's tree unchanged.
    EXPECT_EQ(shape(*IXStringTree::stringTreeForLevelListForNode(*hidden)), QStringLiteral("R(A B)"));
}

TEST(IXStringTreeTest, ChildrenAndDeepTrees)
{
    IXStringTree tree(QStringLiteral("t"), QStringLiteral("L"));
    // The null child is ignored, which is why the count below is 1 and not 2.
    tree.addChild(nullptr);
    tree.addChildStr(QStringLiteral("a"), QString());
    EXPECT_EQ(tree.childCount(), 1);
    tree.replaceChildAtIndex(0, std::make_shared<IXStringTree>(QStringLiteral("b")));
    EXPECT_EQ(tree.childAtIndex(0).string(), QStringLiteral("b"));

    // A chain far deeper than the stack allows recursion for is built and released.
    auto deep = std::make_shared<IXStringTree>(QStringLiteral("0"));
    // A plain pointer is enough for walking down, as deep owns the chain through its first node.
    IXStringTree* last = deep.get();
    for (int i = 1; i < 1'000'000; ++i) {
        last->addChildStr(QString(), QString());
        last = &last->childAtIndex(0);
    }
    // Nothing is compared here; the test passes by surviving. If each node's destructor released
    // its child in turn, about a million calls would nest, so the release must not recurse.
    deep.reset();
}
