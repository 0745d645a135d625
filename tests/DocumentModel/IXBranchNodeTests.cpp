/*
 * Checks how a branch tree behaves inside a document: inserting, moving, copying, looking up,
 * dating, styling and collapsing branches, and reading and writing them as XML. Most tests share a
 * fixture whose document holds one root branch, an undo manager and a recorder of announcements. A
 * test changes the tree, compares lists, levels and the recorder's strings, then calls endTurn(),
 * which closes the changes made so far into one undo step that undo() and redo() take as a whole.
 * recorder.take() hands over what was heard and empties it, so each check covers only the changes
 * since the last one.
 */
#include "DocumentModel/IXBranchNode.h"
#include "IXBranchTestSupport.h"
#include "IXTestNodes.h"
#include "DocumentModel/IXBranchNodeObserver.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/XML/PLXMLDocument.h"
#include "TestSupport/ExpectAssertion.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using BranchList = IXBranchNode::BranchList;

// Gives each test a document with one attached root branch, titled "root", and an empty undo
// history. Members are destroyed in reverse order, so the undo manager, declared first, outlives
// the document that is given its bare address.
struct BranchTest : ::testing::Test {
    PLUndoManager undo;
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    BranchRecorder recorder;
    std::shared_ptr<IXBranchNode> root = branchTitled(QStringLiteral("root"));

    void SetUp() override
    {
        // The undo manager is set before the root branch goes in, so that insertion is recorded
        // too; it has to be closed by endTurn() and dropped below, or a test's canUndo() would see
        // it.
        document->setUndoManager(&undo);
        document->addRootBranch(root);
        document->addToObservers(&recorder);
        endTurn();
        undo.removeAllActions();
    }
    void TearDown() override
    {
        // The recorded steps go while the document and its branches still exist, and only then
        // does the document let go of the manager.
        undo.removeAllActions();
        document->setUndoManager(nullptr);
    }
    // Appends one titled branch per name and returns the parent's whole list, which includes
    // children it had before. It also wipes the undo history and the recorder, so call it while
    // preparing a test and not between a change and the undo or announcement check for it.
    BranchList addChildren(const std::shared_ptr<IXBranchNode>& parent, const QStringList& names)
    {
        for (const QString& name : names) parent->insertBranch(branchTitled(name), -1);
        endTurn();
        undo.removeAllActions();
        recorder.take();
        return parent->branches();
    }
};

}  // namespace

// Each case starts from the same two children because the undo at its end takes the new branch out
// again; the undone branch must be left without parent, document or level.
TEST_F(BranchTest, InsertionIndexesAppendAndUndoDetaches)
{
    addChildren(root, {"a", "b"});
    // With two children, index 2 is the count, 7 lies past it and -1 stands for the end, so all
    // three append. Indexes 0 and 1 put the new branch before the child now at that place.
    struct Case {
        int index;
        QStringList expected;
    } cases[] = {{-1, {"a", "b", "new"}}, {7, {"a", "b", "new"}}, {2, {"a", "b", "new"}}, {0, {"new", "a", "b"}},
                 {1, {"a", "new", "b"}}};
    for (const Case& test : cases) {
        auto added = branchTitled(QStringLiteral("new"));
        root->insertBranch(added, test.index);
        EXPECT_EQ(titlesOf(root->branches()), test.expected) << test.index;
        EXPECT_EQ(added->documentNode(), document.get());
        EXPECT_EQ(added->level(), 1);
        endTurn();
        undo.undo();
        EXPECT_EQ(titlesOf(root->branches()), (QStringList{"a", "b"}));
        EXPECT_EQ(added->parentNode(), nullptr);
        EXPECT_EQ(added->documentNode(), nullptr);
        // A branch that has been taken out gets NoLevel, unlike one that was never attached, which
        // reports level 0.
        EXPECT_EQ(added->level(), IXBranchNode::NoLevel);
    }
}

TEST_F(BranchTest, ReinsertingASubbranchMovesItInOneStep)
{
    const BranchList children = addChildren(root, {"a", "b", "c"});
    // Inserting a branch its parent already holds is a move: "a" leaves place 0 and goes to the
    // end, giving b, c, a. Then "c" goes to the front, giving c, b, a.
    root->insertBranch(children[0], -1);
    EXPECT_EQ(titlesOf(root->branches()), (QStringList{"b", "c", "a"}));
    root->insertBranch(children[2], 0);
    EXPECT_EQ(titlesOf(root->branches()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(children[0]->parentNode(), root.get());
    // One announcement per move and no level change: the branch is not seen leaving and coming
    // back.
    EXPECT_EQ(recorder.take(), (QStringList{"root branches", "root branches"}));
    endTurn();

    // Both moves were made before the one endTurn(), so a single undo gives back the first order,
    // and canUndo() proves that no second step was left behind.
    undo.undo();
    EXPECT_EQ(titlesOf(root->branches()), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(undo.canUndo());
    for (const auto& child : children) EXPECT_EQ(child->documentNode(), document.get());
}

TEST_F(BranchTest, MovingBetweenParentsKeepsTheSubtreeAttachedAndUndoes)
{
    const BranchList children = addChildren(root, {"a", "b"});
    addChildren(children[0], {"a1", "a2"});
    auto other = branchTitled(QStringLiteral("other"));
    document->addRootBranch(other);
    endTurn();
    undo.removeAllActions();
    recorder.take();

    const auto moving = children[0]->branches()[1];
    // Moves "a2" from level 2 to level 1 without a removeBranch() first: insertBranch() takes it
    // from its old parent itself. The announcements come in a fixed order: the old parent's list,
    // the moved branch's level, then the new parent's list.
    other->insertBranch(moving, 0);
    EXPECT_EQ(titlesOf(children[0]->branches()), QStringList{"a1"});
    EXPECT_EQ(other->branches(), BranchList{moving});
    EXPECT_EQ(moving->level(), 1);
    // No detach on the way: only the two lists change.
    EXPECT_EQ(recorder.take(), (QStringList{"a branches", "a2 level", "other branches"}));
    endTurn();

    undo.undo();
    EXPECT_EQ(titlesOf(children[0]->branches()), (QStringList{"a1", "a2"}));
    EXPECT_TRUE(other->branches().isEmpty());
    // Undo has to restore the parent and the level along with the two lists; the document stays
    // the same throughout.
    EXPECT_EQ(moving->parentNode(), children[0].get());
    EXPECT_EQ(moving->level(), 2);
    EXPECT_EQ(moving->documentNode(), document.get());
    undo.redo();
    EXPECT_EQ(other->branches(), BranchList{moving});
    EXPECT_EQ(titlesOf(children[0]->branches()), QStringList{"a1"});

    // A root branch taken under another root branch leaves the document's list.
    other->insertBranch(root, -1);
    // The move empties the old root's place in the document's list, so "other" is alone there. The
    // subtree sinks with its top: root goes from 0 to 1 and its child "b" from 1 to 2.
    EXPECT_EQ(document->rootBranches(), IXDocumentNode::NodeList{other});
    EXPECT_EQ(root->level(), 1);
    EXPECT_EQ(children[1]->level(), 2);
}

TEST_F(BranchTest, MovingByIndex)
{
    addChildren(root, {"a", "b", "c"});
    // The target index counts places in the list before the branch is taken out. Moving 0 to 2
    // puts "a" before "c", which is place 1 afterwards, giving b, a, c. For the same reason 1 to 2
    // leaves "b" where it is, just as 1 to 1 does. A target of -1, 3 or 9 means the end.
    struct Case {
        int from;
        int to;
        QStringList expected;
    } cases[] = {{0, 3, {"b", "c", "a"}}, {0, -1, {"b", "c", "a"}}, {2, 0, {"c", "a", "b"}},
                 {0, 2, {"b", "a", "c"}}, {1, 1, {"a", "b", "c"}}, {1, 2, {"a", "b", "c"}},
                 {2, -1, {"a", "b", "c"}}, {2, 9, {"a", "b", "c"}}};
    for (const Case& test : cases) {
        root->moveBranchAtIndex(test.from, test.to);
        EXPECT_EQ(titlesOf(root->branches()), test.expected) << test.from << "->" << test.to;
        endTurn();
        // A move that leaves the order as it was records no step and announces nothing.
        const bool moved = test.expected != QStringList{"a", "b", "c"};
        EXPECT_EQ(undo.canUndo(), moved) << test.from << "->" << test.to;
        EXPECT_EQ(recorder.take().isEmpty(), !moved);
        // Also called when the case recorded no step; the list must then simply stay as it is, so
        // every case begins with a, b, c.
        undo.undo();
        EXPECT_EQ(titlesOf(root->branches()), (QStringList{"a", "b", "c"}));
        undo.removeAllActions();
        recorder.take();
    }
}

TEST_F(BranchTest, InsertingWhereTheBranchAlreadyIsRecordsNothing)
{
    const BranchList children = addChildren(root, {"a", "b", "c"});
    auto second = branchTitled(QStringLiteral("second"));
    document->addRootBranch(second);
    endTurn();
    undo.removeAllActions();
    recorder.take();
    // These indexes all name the place the branch already has. For "b" that is 1, its own place,
    // and also 2, the place before "c". For the last child it is -1, the count 3, or anything
    // beyond, such as 8.
    struct Case {
        std::shared_ptr<IXBranchNode> branch;
        int index;
    } cases[] = {{children[0], 0}, {children[1], 1}, {children[1], 2}, {children[2], -1}, {children[2], 3},
                 {children[2], 8}};
    for (const Case& test : cases) {
        root->insertBranch(test.branch, test.index);
        endTurn();
        EXPECT_EQ(titlesOf(root->branches()), (QStringList{"a", "b", "c"})) << test.index;
        EXPECT_FALSE(undo.canUndo()) << test.index;
        EXPECT_TRUE(recorder.take().isEmpty()) << test.index;
    }
    // The same for root branches in the document's list.
    const struct {
        std::shared_ptr<IXBranchNode> branch;
        int index;
    } rootCases[] = {{root, 0}, {second, -1}, {second, 1}, {second, 5}};
    for (const auto& test : rootCases) {
        document->insertRootBranch(test.branch, test.index);
        endTurn();
        EXPECT_EQ(document->rootBranches(), (IXDocumentNode::NodeList{root, second})) << test.index;
        EXPECT_FALSE(undo.canUndo()) << test.index;
    }
    document->insertRootBranch(second, 0);  // a real move still records its step
    endTurn();
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(document->rootBranches(), (IXDocumentNode::NodeList{root, second}));
}

// Each refusal is matched by the text of the condition that fails, so rewording an assertion means
// changing the string here as well.
TEST_F(BranchTest, ProgrammingErrorsAreRefused)
{
    const BranchList children = addChildren(root, {"a"});
    addChildren(children[0], {"deep"});
    expectAssertion("node", [&] { root->insertBranch(nullptr, 0); });
    expectAssertion("index != NSNotFound", [&] { root->removeBranch(branchTitled(QStringLiteral("x"))); });
    // With a single child the only valid source index is 0, so 1 is the first one out of range.
    expectAssertion("oldIndex >= 0 && oldIndex < [_branches count]", [&] { root->moveBranchAtIndex(1, 0); });
    // A branch under its own descendant would make the tree a cycle.
    expectAssertion("node != self && ![self isSubbranchOf:node]",
                    [&] { children[0]->branches()[0]->insertBranch(root, 0); });
    // A branch under itself needs its own half of the condition, because isSubbranchOf() answers
    // false for the branch itself.
    expectAssertion("node != self && ![self isSubbranchOf:node]", [&] { root->insertBranch(root, 0); });
    // The refused insertions must come before any change: root still hangs under the document,
    // which is the parent of a root branch.
    EXPECT_EQ(root->parentNode(), document.get());
}

TEST_F(BranchTest, TitlesDefaultByDepthAndAreKeptOnceSeen)
{
    // The default is taken at the first look and kept: an untitled root moved under another
    // branch stays "Subject".
    auto subject = std::make_shared<IXBranchNode>();
    // The branch has no title when it joins the document. The look at level 0 on the next line is
    // what fixes "Subject"; had title() first been asked after the move below, the depth would
    // have been 1.
    document->addRootBranch(subject);
    EXPECT_EQ(subject->title(), QStringLiteral("Subject"));
    root->insertBranch(subject, -1);
    EXPECT_EQ(subject->title(), QStringLiteral("Subject"));
    EXPECT_EQ(subject->storedTitle(), QStringLiteral("Subject"));

    auto untitled = std::make_shared<IXBranchNode>();
    root->insertBranch(untitled, -1);
    endTurn();
    undo.removeAllActions();

    untitled->setTitle(QStringLiteral("Named"));
    endTurn();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Branch Title"));
    undo.undo();
    // Undoing the first title brings back the default for a branch below a root, "Idea" instead of
    // "Subject".
    EXPECT_EQ(untitled->title(), QStringLiteral("Idea"));
    EXPECT_EQ(untitled->storedTitle(), QStringLiteral("Idea"));
    undo.redo();
    EXPECT_EQ(untitled->title(), QStringLiteral("Named"));

    // An empty title does not stay empty: the default for the depth is stored in its place, here
    // "Idea" at level 1.
    untitled->setTitle(QString());
    EXPECT_EQ(untitled->storedTitle(), QStringLiteral("Idea"));
    recorder.take();
    untitled->setTitle(QStringLiteral("Idea"));  // unchanged: nothing announced
    EXPECT_TRUE(recorder.take().isEmpty());
}

// The begin date may not lie after the end date. Whichever of the two is set wins and the other is
// moved to it, so no call is refused. The steps build on each other and cannot be reordered.
TEST_F(BranchTest, DatesKeepTheirOrder)
{
    const UTDateTime early = UTDateTime::fromYears(2000, 1, 1);
    const UTDateTime late = UTDateTime::fromYears(2010, 6, 1);
    const UTDateTime later = UTDateTime::fromYears(2020, 1, 1);

    root->setEndDate(late);  // no begin date: the begin date follows
    EXPECT_EQ(root->beginDate(), late);
    EXPECT_EQ(root->endDate2(), late);  // no second end date: the end date
    root->setEndDate(early);  // before the begin date: the begin date moves to it
    EXPECT_EQ(root->beginDate(), early);
    root->setEndDate2(later);
    EXPECT_EQ(root->endDate2(), later);
    root->setBeginDate(late);  // after the end date: the end date moves, the second end goes
    EXPECT_EQ(root->endDate(), late);
    // The second end date is dropped although 2020 still lies after the new begin date of 2010.
    // endDate2() falls back to the end date when none is stored, so the absence shows only through
    // storedEndDate2().
    EXPECT_FALSE(root->storedEndDate2());
    // Put back and closed as a step of its own, so that the undo below has three dates to restore
    // after they are cleared.
    root->setEndDate2(later);
    endTurn();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Branch Date"));

    root->setBeginDate(std::nullopt);  // clears both end dates
    EXPECT_FALSE(root->beginDate());
    EXPECT_FALSE(root->endDate());
    EXPECT_FALSE(root->storedEndDate2());
    endTurn();
    // Clearing the begin date took both end dates with it, and one undo has to return all three.
    undo.undo();
    EXPECT_EQ(root->beginDate(), late);
    EXPECT_EQ(root->endDate(), late);
    EXPECT_EQ(root->storedEndDate2(), later);

    // resetDates reaches every branch below.
    const BranchList children = addChildren(root, {"a"});
    // Root still holds the dates restored by the undo, so resetDates() has work at both levels.
    children[0]->setBeginDate(early);
    root->resetDates();
    EXPECT_FALSE(root->beginDate());
    EXPECT_FALSE(children[0]->beginDate());
}

TEST_F(BranchTest, IconsExportFlagAndTheirUndo)
{
    // Icons are a list and may repeat. Removing "star" takes out both copies in one change, which
    // leaves just "flag".
    root->appendIcon(QStringLiteral("star"));
    root->appendIcon(QStringLiteral("flag"));
    root->appendIcon(QStringLiteral("star"));
    EXPECT_TRUE(root->hasIcon(QStringLiteral("flag")));
    root->removeIcon(QStringLiteral("star"));
    EXPECT_EQ(root->icons(), QStringList{"flag"});
    root->setIncludeInExport(false);
    root->setIncludeInExport(false);
    // Three appends and one removal make four icon announcements. The second
    // setIncludeInExport(false) changes nothing and stays silent, so the flag is heard once.
    EXPECT_EQ(recorder.take(), (QStringList{"root icons", "root icons", "root icons", "root icons", "root includeInExport"}));
    endTurn();
    // The step keeps the name of the icon change although the export flag was changed last in the
    // same turn. The single undo reverts both.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Branch Icons"));
    undo.undo();
    EXPECT_TRUE(root->icons().isEmpty());
    EXPECT_TRUE(root->includeInExport());
}

TEST_F(BranchTest, LevelsFollowTheParentWithoutWrapping)
{
    auto detached = branchTitled(QStringLiteral("detached"));
    // A branch that has never had a parent counts as the top of its own tree, at level 0, so a
    // child put under it is at level 1.
    EXPECT_EQ(detached->level(), 0);
    auto child = branchTitled(QStringLiteral("child"));
    detached->insertBranch(child, -1);
    EXPECT_EQ(child->level(), 1);
    root->insertBranch(detached, -1);
    EXPECT_EQ(detached->level(), 1);
    // Attaching the top of a subtree renumbers what hangs below it: "detached" goes from 0 to 1
    // and "child" from 1 to 2.
    EXPECT_EQ(child->level(), 2);
    root->removeBranch(detached);
    EXPECT_EQ(detached->level(), IXBranchNode::NoLevel);
    EXPECT_EQ(child->level(), IXBranchNode::NoLevel);  // not NoLevel + 1
    EXPECT_EQ(child->title(), QStringLiteral("child"));
    // Without a document the topmost branch of the detached subtree serves as the root branch, and
    // the parent links inside the subtree remain.
    EXPECT_EQ(child->rootBranch(), detached.get());
    EXPECT_TRUE(child->isSubbranchOf(detached.get()));
    EXPECT_FALSE(child->isSubbranchOf(child.get()));
}

TEST_F(BranchTest, CopiesAreDeepWithFreshIds)
{
    const BranchList children = addChildren(root, {"a", "b"});
    addChildren(children[0], {"a1"});
    root->appendIcon(QStringLiteral("star"));
    root->setBeginDate(UTDateTime::fromYears(1999));
    // Ids are noted before copying, to show below that the copy gets new ones while the original
    // keeps its own.
    const QString rootId = root->uniqueId();
    const QString childId = children[0]->uniqueId();

    std::shared_ptr<IXBranchNode> copied = root->copyBranch();
    // The copy belongs to no document until it is added to one, and its children point to their
    // copied parent, not to the original.
    EXPECT_EQ(copied->documentNode(), nullptr);
    EXPECT_EQ(copied->title(), QStringLiteral("root"));
    EXPECT_EQ(copied->icons(), QStringList{"star"});
    EXPECT_EQ(copied->beginDate(), root->beginDate());
    ASSERT_EQ(titlesOf(copied->branches()), (QStringList{"a", "b"}));
    EXPECT_EQ(copied->branches()[0]->parentNode(), copied.get());
    EXPECT_EQ(titlesOf(copied->branches()[0]->branches()), QStringList{"a1"});
    EXPECT_NE(copied->uniqueId(), rootId);
    EXPECT_NE(copied->branches()[0]->uniqueId(), childId);
    EXPECT_EQ(root->uniqueId(), rootId);
    EXPECT_EQ(children[0]->parentNode(), root.get());

    document->addRootBranch(copied);
    // Copy and original now live in the same document. With a shared id one of the two look-ups
    // would find the wrong branch.
    EXPECT_EQ(document->branchForId(copied->branches()[0]->uniqueId()), copied->branches()[0]);
    EXPECT_EQ(document->branchForId(childId), children[0]);
}

TEST_F(BranchTest, LookUpsStayInsideTheSubtree)
{
    const BranchList children = addChildren(root, {"a", "b"});
    addChildren(children[1], {"b1"});
    const auto deep = children[1]->branches()[0];
    EXPECT_EQ(root->branchForId(deep->uniqueId()), deep);
    EXPECT_EQ(children[1]->nodeForId(deep->uniqueId()), deep);
    // A look-up goes downwards from the branch asked: a sibling's child is not found, and neither
    // is the root when asked from below. An empty id finds nothing.
    EXPECT_EQ(children[0]->nodeForId(deep->uniqueId()), nullptr);
    EXPECT_EQ(deep->nodeForId(root->uniqueId()), nullptr);
    EXPECT_EQ(root->nodeForId(QString()), nullptr);

    // Detached: the same answers by walking the subtree.
    document->removeRootBranch(root);
    EXPECT_EQ(root->branchForId(deep->uniqueId()), deep);
    EXPECT_EQ(children[0]->branchForId(deep->uniqueId()), nullptr);
    // The branch asked is itself part of the search, detached or not.
    EXPECT_EQ(root->nodeForId(root->uniqueId()), root);
}

TEST(IXBranchNodeXML, ReadsWhatItWritesAndIgnoresTheStoredLevel)
{
    auto document = std::make_shared<IXDocumentNode>();
    auto branch = std::make_shared<IXBranchNode>();
    document->addRootBranch(branch);
    branch->setTitle(QStringLiteral("Line one"));
    branch->setIncludeInExport(false);
    branch->setIcons({"star", "flag", "star"});
    // No begin date is set here, so this sets it too; that is why a "start" attribute is expected
    // further down.
    branch->setEndDate(UTDateTime::fromYears(2001, 2, 3));
    branch->setEndDate2(UTDateTime::fromDays(40));
    auto child = std::make_shared<IXBranchNode>();
    branch->insertBranch(child, -1);
    // Asking for an id creates it. The child is asked and so is written with a "uid"; its parent
    // is not asked and is written without one.
    const QString childId = child->uniqueId();

    PLXMLDocument xml("document");
    PLXMLElement element = branch->XMLElement(xml.rootElement());
    EXPECT_EQ(element.attribute("level"), QStringLiteral("0"));
    EXPECT_EQ(element.attribute("export"), QStringLiteral("0"));
    EXPECT_EQ(element.attribute("start"), UTDateTime::fromYears(2001, 2, 3).stringRepresentation());
    EXPECT_FALSE(element.hasAttribute("uid"));  // no id was asked for
    EXPECT_EQ(element.lastChildElement("branch").attribute("uid"), childId);
    EXPECT_FALSE(element.lastChildElement("branch").firstChildElement("title"));  // untitled
    // A level stored in the file is not believed.
    element.lastChildElement("branch").setAttribute("level", QStringLiteral("9"));

    auto read = std::make_shared<IXBranchNode>();
    // Reads with neither a parent nor a document, so the levels checked below come from the
    // nesting alone.
    ASSERT_TRUE(read->initWithParent(nullptr, element, nullptr));
    EXPECT_EQ(read->title(), QStringLiteral("Line one"));
    EXPECT_FALSE(read->includeInExport());
    EXPECT_EQ(read->icons(), (QStringList{"star", "flag", "star"}));
    EXPECT_EQ(read->beginDate(), branch->beginDate());
    EXPECT_EQ(read->endDate(), branch->endDate());
    EXPECT_EQ(read->storedEndDate2(), branch->storedEndDate2());
    ASSERT_EQ(read->branches().size(), 1);
    // Uses existingUniqueId(), so the id must have come from the element and not been made by the
    // question.
    EXPECT_EQ(read->branches()[0]->existingUniqueId(), childId);
    // The depth is 1 from the nesting, not the 9 put into the attribute.
    EXPECT_EQ(read->branches()[0]->level(), 1);
    // Checked through storedTitle() before anyone asks for title(): reading itself stores the
    // default for the depth.
    EXPECT_EQ(read->branches()[0]->storedTitle(), QStringLiteral("Idea"));  // kept from the reading on
}

// Nodes read into a document take their depths without announcing them (nobody observes a
// document being read); once it is read, the document and its nodes announce changes again.
TEST(IXBranchNodeXML, ADocumentReadFromItsElementAnnouncesLaterChanges)
{
    PLXMLDocument xml("document");
    PLXMLElement root = xml.rootElement().addChildElement("branch");
    root.addChildElement("title").setText(QStringLiteral("root"));
    PLXMLElement child = root.addChildElement("branch");
    child.addChildElement("title").setText(QStringLiteral("child"));
    child.addChildElement("branch").addChildElement("title").setText(QStringLiteral("grandchild"));

    auto document = std::make_shared<IXDocumentNode>();
    ASSERT_TRUE(document->initWithParent(nullptr, xml.rootElement(), nullptr));
    ASSERT_EQ(document->rootBranches().size(), 1);
    const auto readRoot = std::static_pointer_cast<IXBranchNode>(document->rootBranches()[0]);
    ASSERT_EQ(readRoot->branches().size(), 1);
    const auto readChild = readRoot->branches()[0];
    ASSERT_EQ(readChild->branches().size(), 1);
    EXPECT_EQ(readRoot->level(), 0);
    EXPECT_EQ(readChild->level(), 1);
    EXPECT_EQ(readChild->branches()[0]->level(), 2);
    EXPECT_EQ(document->nodeForId(readChild->uniqueId()), readChild);

    // The recorders join after the reading is done. One hears changes of branches, the other the
    // attaching of nodes.
    BranchRecorder branches;
    RecordingObserver nodes;
    document->addToObservers(&branches);
    document->addToObservers(&nodes);
    readChild->insertBranch(branchTitled(QStringLiteral("added")), -1);
    EXPECT_EQ(nodes.take(), QStringList{"attach added"});
    // The new branch goes from level 0 to 2, below a parent at level 1, and announces that before
    // the parent announces its list.
    EXPECT_EQ(branches.take(), (QStringList{"added level", "child branches"}));
    // A second document read on this thread leaves the first one announcing too.
    ASSERT_TRUE(std::make_shared<IXDocumentNode>()->initWithParent(nullptr, xml.rootElement(), nullptr));
    readChild->insertBranch(branchTitled(QStringLiteral("second")), 0);
    EXPECT_EQ(nodes.take(), QStringList{"attach second"});
    EXPECT_EQ(branches.take(), (QStringList{"second level", "child branches"}));
    // Both recorders are local and are destroyed before the document, so they leave its observers
    // first.
    document->removeFromObservers(&branches);
    document->removeFromObservers(&nodes);
}

TEST(IXBranchNodeXML, TitleChildWinsOverAttributeAndBadDatesAreLeftOut)
{
    PLXMLDocument xml("branch");
    PLXMLElement element = xml.rootElement();
    element.setAttribute("title", QStringLiteral("attribute"));
    // A month of 13 with a day of 40 counts as unreadable and leaves the date unset, whereas a day
    // slightly too large for its month is repaired.
    element.setAttribute("start", QStringLiteral("Y2001/13/40"));
    element.setAttribute("end", QStringLiteral("not a date"));
    element.addChildElement("title").setText(QStringLiteral("first"));
    // Of several title children the last one wins, here over "first" as well as over the
    // attribute.
    element.addChildElement("title").setText(QStringLiteral("child"));
    element.addChildElement("icon");  // without a name: skipped
    element.addChildElement("icon").setAttribute("name", QStringLiteral("star"));

    auto read = std::make_shared<IXBranchNode>();
    ASSERT_TRUE(read->initWithParent(nullptr, element, nullptr));
    EXPECT_EQ(read->title(), QStringLiteral("child"));
    // Without an "export" attribute a branch is included.
    EXPECT_TRUE(read->includeInExport());
    EXPECT_FALSE(read->beginDate());
    EXPECT_FALSE(read->endDate());
    EXPECT_EQ(read->icons(), QStringList{"star"});

    // Each call removes the title that is first at that moment, so two calls are needed before the
    // attribute gets its turn.
    element.firstChildElement("title").remove();
    element.firstChildElement("title").remove();
    auto fromAttribute = std::make_shared<IXBranchNode>();
    ASSERT_TRUE(fromAttribute->initWithParent(nullptr, element, nullptr));
    EXPECT_EQ(fromAttribute->title(), QStringLiteral("attribute"));
}

TEST_F(BranchTest, UnreadableDatesAreWrittenBackUntilSet)
{
    PLXMLDocument xml("document");
    PLXMLElement element = xml.rootElement().addChildElement("branch");
    element.setAttribute("start", QStringLiteral("not a date"));
    element.setAttribute("end", QStringLiteral("Y2001/13/1"));
    element.setAttribute("end2", QStringLiteral("?5"));
    auto read = std::make_shared<IXBranchNode>();
    ASSERT_TRUE(read->initWithParent(nullptr, element, nullptr));
    EXPECT_FALSE(read->beginDate());
    EXPECT_FALSE(read->storedEndDate2());
    document->addRootBranch(read);
    endTurn();
    undo.removeAllActions();

    // Writes the branch into a fresh document at each call and returns its three date attributes.
    // A date that is not written comes back as an empty string.
    const auto written = [&] {
        PLXMLDocument out("document");
        const PLXMLElement branch = read->XMLElement(out.rootElement());
        return QStringList{branch.attribute("start"), branch.attribute("end"), branch.attribute("end2")};
    };
    EXPECT_EQ(written(), (QStringList{"not a date", "Y2001/13/1", "?5"}));

    // Setting a date replaces its text; the end date takes the second end date along.
    read->setBeginDate(UTDateTime::fromYears(1990));
    // Setting the begin date does not touch the unread texts of the other two, since neither holds
    // a date to compare with.
    EXPECT_EQ(written(), (QStringList{"Y1990", "Y2001/13/1", "?5"}));
    read->setEndDate(UTDateTime::fromYears(2002));
    EXPECT_EQ(written(), (QStringList{"Y1990", "Y2002", ""}));
    endTurn();
    undo.undo();
    // The kept texts are part of what undo restores: both setters ran in one turn, so one undo
    // brings back all three.
    EXPECT_EQ(written(), (QStringList{"not a date", "Y2001/13/1", "?5"}));
    undo.redo();
    EXPECT_EQ(written(), (QStringList{"Y1990", "Y2002", ""}));

    // A copy keeps the texts too.
    undo.undo();
    EXPECT_EQ(read->copyBranch()->XMLElement(xml.rootElement()).attribute("end2"), QStringLiteral("?5"));
}

// Dates read only in part or repaired are shown, and their texts written back as they were
// until the date is set.
TEST_F(BranchTest, DatesReadInPartAreWrittenBackAsStored)
{
    // What is stored against what is shown. Surplus parts are cut, so "W12/3/4" shows W12/3, and a
    // time behind them is lost too. February 30 becomes 29, the last day in 2008. Day 9 of week 3
    // runs over a seven-day week: 9 - 7 = 2, hence W4/2. The last case is read in full and shown
    // unchanged.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"W12/3/4", "W12/3"},
        {"Y2008/3/15/7 1:2:3", "Y2008/3/15"},
        {"Y2008/2/30", "Y2008/2/29"},
        {"W3/9", "W4/2"},
        {"Y2008/3/15 14:30:0", "Y2008/3/15 14:30:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PLXMLDocument xml("document");
        PLXMLElement element = xml.rootElement().addChildElement("branch");
        element.setAttribute("start", QString::fromLatin1(c.text));
        auto read = std::make_shared<IXBranchNode>();
        ASSERT_TRUE(read->initWithParent(nullptr, element, nullptr));
        ASSERT_TRUE(read->beginDate());
        EXPECT_EQ(read->beginDate()->stringRepresentation(), QString::fromLatin1(c.shown));
        EXPECT_EQ(read->XMLElement(xml.rootElement()).attribute("start"), QString::fromLatin1(c.text));
        // Setting the date ends the keeping of the old text, so the attribute follows the new
        // date.
        read->setBeginDate(UTDateTime::fromYears(1990));
        EXPECT_EQ(read->XMLElement(xml.rootElement()).attribute("start"), QStringLiteral("Y1990"));
    }
}

namespace {

// The style a node has in the mind map layout's own sheet. It is separate from node->style(),
// which belongs to the document's sheet, so a branch can hold values in both.
std::shared_ptr<IXStyleNode> mindMapStyle(IXDocumentNode& document, IXNode* node)
{
    return document.layoutForName(IXLayoutMindMapName)->styleSheet()->styleForNode(node);
}

}  // namespace

TEST_F(BranchTest, StylesTravelWithTheBranchAndItsCopies)
{
    const BranchList children = addChildren(root, {"a", "b"});
    const auto styled = children[0];
    // One value goes into each of the two sheets, so the test notices if either fails to travel.
    styled->style()->setValue(IXStyle::BranchLineWidth, 3.5f);
    mindMapStyle(*document, styled.get())->setValue(IXStyle::BranchFrameType, 2);
    endTurn();

    root->removeBranch(styled);
    // On removal the branch takes its styles out with it, one entry per sheet, and a copy made now
    // has just these entries to draw on.
    ASSERT_EQ(styled->styleAttributes().keys(), (QStringList{IXDocumentNode::DocumentStyleSheetKey, IXLayoutMindMapName}));
    std::shared_ptr<IXBranchNode> detachedCopy = styled->copyBranch();
    EXPECT_EQ(detachedCopy->styleAttributes(), styled->styleAttributes());

    // Into another document: the copy's styles come along under its own id.
    auto other = std::make_shared<IXDocumentNode>();
    auto otherRoot = branchTitled(QStringLiteral("other root"));
    other->addRootBranch(otherRoot);
    otherRoot->insertBranch(detachedCopy, -1);
    // Once attached, the carried entries have been handed to the new document's sheets and the
    // branch holds none itself.
    EXPECT_TRUE(detachedCopy->styleAttributes().isEmpty());
    EXPECT_EQ(detachedCopy->style()->value(IXStyle::BranchLineWidth), 3.5f);
    EXPECT_EQ(mindMapStyle(*other, detachedCopy.get())->value(IXStyle::BranchFrameType), 2);

    // Undo of the removal gives the styles back too.
    endTurn();
    undo.undo();
    EXPECT_EQ(styled->parentNode(), root.get());
    EXPECT_EQ(styled->style()->value(IXStyle::BranchLineWidth), 3.5f);
    EXPECT_EQ(mindMapStyle(*document, styled.get())->value(IXStyle::BranchFrameType), 2);

    // A copy of an attached branch takes the styles from the document's sheets.
    std::shared_ptr<IXBranchNode> attachedCopy = styled->copyBranch();
    // Here the source is attached and its styles lie in the sheets, so the copy has to collect
    // them from there and not from carried entries.
    EXPECT_EQ(attachedCopy->styleAttributes().value(IXDocumentNode::DocumentStyleSheetKey),
              styled->style()->attributes());
    other->removeRootBranch(otherRoot);
}

TEST_F(BranchTest, InsertingUnderARootBranchResetsTheSides)
{
    const BranchList children = addChildren(root, {"left", "right"});
    // Two different values other than 0, which stands for no side, so that both the reset and its
    // undo can be seen on each child.
    mindMapStyle(*document, children[0].get())->setValue(IXStyle::BranchLayoutType, 3);
    mindMapStyle(*document, children[1].get())->setValue(IXStyle::BranchLayoutType, 2);
    // Below a root branch's child nothing is reset.
    children[0]->insertBranch(branchTitled(QStringLiteral("deeper")), -1);
    EXPECT_EQ(mindMapStyle(*document, children[0].get())->value(IXStyle::BranchLayoutType), 3);
    endTurn();

    // Inserting directly under a root branch clears the side of every child, old and new. The
    // values return with the undo, so the reset must be recorded in the same step as the
    // insertion.
    root->insertBranch(branchTitled(QStringLiteral("new")), 1);
    for (const auto& child : root->branches())
        EXPECT_EQ(mindMapStyle(*document, child.get())->value(IXStyle::BranchLayoutType), 0);
    endTurn();
    undo.undo();
    EXPECT_EQ(mindMapStyle(*document, children[0].get())->value(IXStyle::BranchLayoutType), 3);
    EXPECT_EQ(mindMapStyle(*document, children[1].get())->value(IXStyle::BranchLayoutType), 2);
}

// Insertions in a row reset the side of the branch inserted only, as long as the others have
// none; a side that reaches a sub-branch in between, whichever way, is reset by the next one.
TEST_F(BranchTest, InsertionsInARowResetEverySideGivenInBetween)
{
    // Reads the list of root anew at each call, so it covers branches that were added or moved in
    // meanwhile.
    const auto sides = [&] {
        std::vector<int> found;
        for (const auto& child : root->branches())
            found.push_back(mindMapStyle(*document, child.get())->value(IXStyle::BranchLayoutType));
        return found;
    };
    // One way for a side to reach a child of root between two insertions. giveSide is handed a
    // branch with a side that sits under another root and may ignore it.
    struct Case {
        const char* way;
        std::function<void(const std::shared_ptr<IXBranchNode>& elsewhere)> giveSide;
    };
    const Case cases[] = {
        {"a style change, as a layout gives sides",
         [&](const auto&) {
             mindMapStyle(*document, root->branches()[1].get())->setValue(IXStyle::BranchLayoutType, 3);
         }},
        {"a sided branch listed by setBranches",
         [&](const auto& elsewhere) { root->setBranches(root->branches() + IXBranchNode::BranchList {elsewhere}); }},
        {"a sided branch moved in by an insertion", [&](const auto& elsewhere) { root->insertBranch(elsewhere, 0); }},
    };
    auto other = branchTitled(QStringLiteral("other root"));
    document->addRootBranch(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Both lists are emptied first, since a case may have left the sided branch under root.
        root->setBranches({});
        other->setBranches({});
        addChildren(root, {"a", "b"});
        // Sided before the insertions below, so that no style changes in between.
        const BranchList elsewhere = addChildren(other, {"sided"});
        mindMapStyle(*document, elsewhere[0].get())->setValue(IXStyle::BranchLayoutType, 2);
        // Starts the row: after this insertion no child of root has a side, which is when the next
        // insertion could pass over the others.
        root->insertBranch(branchTitled(QStringLiteral("c")), -1);
        c.giveSide(elsewhere[0]);
        // The insertion under test: it has to notice the side given just before, even though it is
        // the second in a row.
        root->insertBranch(branchTitled(QStringLiteral("d")), -1);
        // The length is taken from the list because it differs: a, b, c and d in the first case,
        // and the sided branch as a fifth in the other two.
        EXPECT_EQ(sides(), std::vector<int>(root->branches().size(), 0));
    }
    document->removeRootBranch(other);
}

// Undoing insertions one step at a time gives back each list and every side as they were, and
// redoing them gives back the lists with the sides reset.
TEST_F(BranchTest, UndoAndRedoOfInsertionsInARowRestoreListsAndSides)
{
    const BranchList children = addChildren(root, {"a", "b"});
    mindMapStyle(*document, children[0].get())->setValue(IXStyle::BranchLayoutType, 3);
    mindMapStyle(*document, children[1].get())->setValue(IXStyle::BranchLayoutType, 2);
    endTurn();
    // Puts the order and the sides into one string such as "a:3 b:2", so a single comparison
    // covers both.
    const auto state = [&] {
        QStringList shown;
        for (const auto& child : root->branches())
            shown << child->title() + QLatin1Char(':')
                    + QString::number(mindMapStyle(*document, child.get())->value(IXStyle::BranchLayoutType));
        return shown.join(QLatin1Char(' '));
    };
    // Entry i is the state after i insertions. "c" goes to the front and clears both sides, "d"
    // goes to the end, and "e" at index 1 lands between "c" and "a".
    const QStringList expected {"a:3 b:2", "c:0 a:0 b:0", "c:0 a:0 b:0 d:0", "c:0 e:0 a:0 b:0 d:0"};
    const std::vector<std::pair<const char*, int>> insertions {{"c", 0}, {"d", -1}, {"e", 1}};
    EXPECT_EQ(state(), expected[0]);
    for (size_t i = 0; i < insertions.size(); ++i) {
        root->insertBranch(branchTitled(QString::fromLatin1(insertions[i].first)), insertions[i].second);
        // Closes each insertion as its own step, so that the loops below can go through them one
        // at a time.
        endTurn();
        EXPECT_EQ(state(), expected[i + 1]);
    }
    // Counts down with an unsigned index, so it stops at 1 and compares with entry i - 1; the last
    // undo reaches entry 0 with the sides 3 and 2 back.
    for (size_t i = insertions.size(); i > 0; --i) {
        undo.undo();
        EXPECT_EQ(state(), expected[i - 1]);
    }
    for (const auto& child : root->branches()) EXPECT_EQ(child->parentNode(), root.get());
    for (size_t i = 0; i < insertions.size(); ++i) {
        undo.redo();
        EXPECT_EQ(state(), expected[i + 1]);
    }
    // One more undo after the redos shows that redoing leaves the steps undoable: without "e" the
    // state is entry 2.
    undo.undo();
    EXPECT_EQ(state(), expected[2]);
}

TEST_F(BranchTest, CollapsingReachesTheBranchesBelowWhenAsked)
{
    const BranchList children = addChildren(root, {"a"});
    addChildren(children[0], {"a1"});
    root->setCollapsed(true, false);
    EXPECT_TRUE(root->style()->value(IXStyle::BranchCollapsed));
    EXPECT_FALSE(children[0]->style()->value(IXStyle::BranchCollapsed));
    // Root is already collapsed here, so the call must go on to the branches below even though
    // root itself does not change.
    root->setCollapsed(true, true);
    // Checked two levels down, as the child alone would not show that the call goes all the way.
    EXPECT_TRUE(children[0]->branches()[0]->style()->value(IXStyle::BranchCollapsed));
    root->setCollapsed(false, true);
    EXPECT_FALSE(root->style()->value(IXStyle::BranchCollapsed));
    EXPECT_FALSE(children[0]->style()->value(IXStyle::BranchCollapsed));
    // A detached branch has no style to change.
    auto loose = branchTitled(QStringLiteral("loose"));
    loose->setCollapsed(true, true);
    EXPECT_EQ(loose->style(), nullptr);
}
