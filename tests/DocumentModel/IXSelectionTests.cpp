/*
 * Checks selections of nodes against a small tree: a document with two root branches, one of which
 * has a child and a grandchild. The fixture builds the tree anew for each test, so a test may
 * remove nodes or fill the document freely. The tests write selections as text and read them back
 * through the list of open documents, derive new selections from old ones, look nodes up in short
 * and long lists, and sort mixed selections by kind of node. Equality compares the nodes and their
 * order, while isIdenticalTo is the stricter question.
 */
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSelection.h"
#include "IXBranchTestSupport.h"
#include "IXFakeServices.h"
#include "IXTestNodes.h"
#include "TestSupport/ExpectAssertion.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// The nodes exist as soon as the fixture is constructed, but they are linked to the document only
// in SetUp. The fixture keeps owning them, so a branch taken out of the document stays alive for
// the rest of the test.
struct SelectionTest : ::testing::Test {
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    std::shared_ptr<IXBranchNode> first = branchTitled(QStringLiteral("first"));
    std::shared_ptr<IXBranchNode> child = branchTitled(QStringLiteral("child"));
    std::shared_ptr<IXBranchNode> grandchild = branchTitled(QStringLiteral("grandchild"));
    std::shared_ptr<IXBranchNode> second = branchTitled(QStringLiteral("second"));

    void SetUp() override
    {
        document->addRootBranch(first);
        document->addRootBranch(second);
        first->insertBranch(child, -1);
        child->insertBranch(grandchild, -1);
    }
};

}  // namespace

TEST_F(SelectionTest, TextFormNamesTheDocumentAndTheNodesAndReadsBack)
{
    // Reading a text back looks its document up among the open documents of these services. The
    // list holds the address of `open`, which must therefore stay alive as long as texts are read.
    FakeApplicationServices services;
    FakeOpenDocument open;
    open.node = document;
    services.openDocuments = {&open};

    const IXSelection selection = IXSelection::selectionWithArray({first, second});
    const QString text = selection.stringRepresentation();
    // The document's id comes first, then the nodes in selection order, with a semicolon after
    // every id, the last one included.
    EXPECT_EQ(text, document->uniqueId() + ";" + first->uniqueId() + ";" + second->uniqueId() + ";");
    const std::optional<IXSelection> read = IXSelection::selectionFromString(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == selection);

    // Unknown ids are skipped; a text naming no node gives the empty selection.
    const std::optional<IXSelection> partly = IXSelection::selectionFromString(document->uniqueId() + ";NOPE;" + second->uniqueId() + ";");
    ASSERT_TRUE(partly);
    EXPECT_TRUE(*partly == IXSelection(second));
    // The fixture still owns the removed branch, but its id no longer leads to a node of the
    // document. The result is then an empty selection, which differs from no selection at all.
    document->removeRootBranch(second);
    const std::optional<IXSelection> gone = IXSelection::selectionFromString(document->uniqueId() + ";" + second->uniqueId() + ";");
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isEmpty());

    // A document that is not open (any more) gives nothing.
    services.openDocuments.clear();
    // This is the text that was read back successfully above; only the list of open documents has
    // changed.
    EXPECT_FALSE(IXSelection::selectionFromString(text));
    EXPECT_FALSE(IXSelection::selectionFromString(QString()));

    // No text form without nodes or when the last node is outside a document.
    EXPECT_EQ(IXSelection().stringRepresentation(), QString());
    // The second branch was removed from the document above and stands last here, so the first one
    // still being in the document does not help.
    EXPECT_EQ(IXSelection::selectionWithArray({first, second}).stringRepresentation(), QString());
}

TEST_F(SelectionTest, ChangingMakesNewSelections)
{
    const IXSelection start = IXSelection::selectionWithArray({first, child});
    // Removing a node that is not selected changes nothing, and the result even counts as
    // identical to the start, not just equal.
    const IXSelection same = start.selectionByRemovingNode(second.get());
    EXPECT_TRUE(same.isIdenticalTo(start));

    // Triggering toggles a node: the first call appends the second branch (3 nodes), the next
    // takes it out again (2 nodes). The result equals the start but is no longer identical to it.
    const IXSelection triggered = start.selectionByTriggeringNode(second).selectionByTriggeringNode(second);
    EXPECT_TRUE(triggered == start);
    EXPECT_FALSE(triggered.isIdenticalTo(start));

    // The list is now first, child, first; removing the first branch below therefore leaves one
    // node, not two.
    const IXSelection twice = start.selectionByAddingNode(first);  // adding does not check
    EXPECT_EQ(twice.count(), 3);
    const IXSelection removed = twice.selectionByRemovingNode(first.get());  // every occurrence
    EXPECT_TRUE(removed == IXSelection(child));
    EXPECT_EQ(start.count(), 2);  // the start is unchanged

    EXPECT_FALSE(IXSelection::selectionWithArray({child, first}) == start);  // order counts
    // A null node gives the empty selection rather than a selection with a null entry.
    EXPECT_TRUE(IXSelection::selectionWithNode(nullptr).isEmpty());
    EXPECT_TRUE(IXSelection::selectionWithArray({}).isEmpty());
    EXPECT_EQ(IXSelection().lastNode(), nullptr);
    // Unlike lastNode, which answers null, firstNode asserts on an empty selection, so callers
    // have to check for emptiness first.
    expectAssertion("[_nodes count] > 0", [] { IXSelection().firstNode(); });
    EXPECT_TRUE(IXSelection().selectionByAddingNode(first) == IXSelection(first));
    const QString ids = first->uniqueId() + ", " + child->uniqueId();
    EXPECT_TRUE(start.description().endsWith(QStringLiteral("\nNodes: (") + ids + ")")) << start.description().toStdString();
}

TEST_F(SelectionTest, MembershipInLargeSelections)
{
    IXSelection::NodeList nodes;
    QList<std::shared_ptr<IXBranchNode>> branches;
    for (int i = 0; i < 50; ++i) {
        auto branch = branchTitled(QString::number(i));
        branches << branch;
        nodes << branch;
    }
    const IXSelection selection(nodes);
    // A lookup by plain pointer gives back the owning pointer from the list, or null for a node
    // that is not listed.
    for (const auto& branch : branches) EXPECT_EQ(selection.member(branch.get()), branch);
    EXPECT_FALSE(selection.containsNode(first.get()));
    EXPECT_EQ(selection.member(first.get()), nullptr);
    const IXSelection fewer = selection.selectionByRemovingNode(branches[10].get());
    EXPECT_EQ(fewer.count(), 49);
    EXPECT_FALSE(fewer.containsNode(branches[10].get()));
    EXPECT_TRUE(selection.containsNode(branches[10].get()));
}

TEST_F(SelectionTest, PositionIsTheFirstOccurrence)
{
    // Small and large lists answer alike, a node listed twice with its first position (the
    // table holds a slot and a quarter for each node listed, so that probes wrap at its end).
    for (int size : {3, 50, 5000, 6552}) {
        SCOPED_TRACE(size);
        IXSelection::NodeList nodes;
        for (int i = 0; i < size; ++i) nodes << branchTitled(QString::number(i));
        // The second node now stands at position 1 and again at position `size`; each lookup has
        // to answer 1.
        nodes << nodes[1];
        const IXSelection selection(nodes);
        // Asked together, a few nodes are answered alike: by passes over the list at first,
        // by the table after a few passes.
        std::vector<const IXNode*> asked {first.get(), nullptr, nodes[1].get()};
        // A node outside the list and a null pointer both answer -1, and the answers come in the
        // order of the questions.
        std::vector<qsizetype> expected {-1, -1, 1};
        // Positions are asked from the end backwards in steps of 97: 4999, 4902 and so on down to
        // 52 for a size of 5000, but just 49 for a size of 50.
        for (int i = size - 1; i >= 0; i -= 97) {
            asked.push_back(nodes[i].get());
            expected.push_back(i);
        }
        // Asking the same selection six times lets it change its way of searching between rounds;
        // the answers must not change with it.
        for (int time = 0; time < 6; ++time) EXPECT_EQ(selection.indexesOfNodes(asked), expected);
        for (int i = 0; i < size; ++i) EXPECT_EQ(selection.indexOfNode(nodes[i].get()), i);
        EXPECT_EQ(selection.indexOfNode(first.get()), -1);
        EXPECT_EQ(selection.indexOfNode(nullptr), -1);
    }
    EXPECT_EQ(IXSelection().indexOfNode(first.get()), -1);
}

TEST_F(SelectionTest, BranchQueries)
{
    auto floating = std::make_shared<TestPicture>();
    document->addPicture(floating);
    auto comment = std::make_shared<TestComment>();
    document->addComment(comment);
    const IXSelection selection = IXSelection::selectionWithArray({grandchild, floating, first, comment, second});
    // One branch among other nodes is enough here, while the floating picture alone, further down,
    // does not count as branches.
    EXPECT_TRUE(selection.isBranches());
    EXPECT_EQ(titlesOf(selection.allBranches()), (QStringList{"grandchild", "first", "second"}));
    // The grandchild lies below the selected first root branch.
    EXPECT_EQ(titlesOf(selection.allTopBranches()), (QStringList{"first", "second"}));
    // The grandchild is listed first but lies two levels deeper, so list order decides only
    // between the two roots.
    EXPECT_EQ(selection.topmostBranchNode(), first);  // depth 0, the first of equal depths
    EXPECT_EQ(selection.allFloatingPictures(), IXSelection::NodeList{floating});
    EXPECT_EQ(selection.allFloatingComments(), IXSelection::NodeList{comment});
    EXPECT_TRUE(selection.allBranchConnections().isEmpty());
    // Asked first, the pictures' walk also finds the other nodes for the later questions.
    const IXSelection fresh = IXSelection::selectionWithArray({grandchild, floating, first, comment, second});
    EXPECT_EQ(fresh.allPictures(), IXSelection::NodeList{floating});
    EXPECT_EQ(fresh.allFloatingComments(), IXSelection::NodeList{comment});
    EXPECT_EQ(fresh.allFloatingPictures(), IXSelection::NodeList{floating});

    EXPECT_FALSE(IXSelection(floating).isBranches());
    EXPECT_EQ(IXSelection(floating).topmostBranchNode(), nullptr);
    // A top branch need not be a root: the child counts because no branch above it is selected.
    EXPECT_EQ(titlesOf(IXSelection::selectionWithArray({grandchild, child}).allTopBranches()), QStringList{"child"});

    EXPECT_TRUE(IXSelection(document).isDocument());
    // The document counts as a document selection when it stands alone, not together with one of
    // its branches.
    EXPECT_FALSE(IXSelection::selectionWithArray({document, first}).isDocument());
    EXPECT_FALSE(IXSelection(first).isDocument());
}
