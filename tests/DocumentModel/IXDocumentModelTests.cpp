// The document model as a whole: a rich document survives save and reopen, and a scripted
// sequence of edits of every kind undoes and redoes exactly.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "IXFakeServices.h"
#include "IXRichDocument.h"
#include "Platform/XML/PLPropertyList.h"
#include "Platform/Core/PLUndoManager.h"
#include "Utilities/UTZipArchive.h"

#include <gtest/gtest.h>

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// Loads a package and records any failure without stopping the test. The result can be null, so
// callers ASSERT on it before using it. A document that loads with schema warnings fails the test
// as well.
std::shared_ptr<IXDocumentNode> reopen(const QByteArray& package)
{
    PLError error;
    std::shared_ptr<IXDocumentNode> document = IXDocumentNode::fromZipData(package, &error);
    EXPECT_TRUE(document) << error.failureReason().toStdString();
    // The message after << is built only when the check fails, so value(0) is never dereferenced
    // on an empty list of warnings.
    if (document)
        EXPECT_TRUE(document->warnings().isEmpty()) << "schema: " << document->warnings().value(0)->message().toStdString();
    return document;
}

// A failed save is recorded and gives an empty array, so the caller runs on and its later
// comparisons fail too.
QByteArray save(IXDocumentNode& document)
{
    const std::optional<QByteArray> package = document.zipData();
    EXPECT_TRUE(package);
    return package.value_or(QByteArray());
}

// Keeps the order of the package, so comparing two results checks the places of the parts as well
// as their names.
QStringList namesOf(const Parts& parts)
{
    QStringList names;
    for (const auto& part : parts) names << part.first;
    return names;
}

// A part that is missing and a part that is empty both come back as an empty array.
QByteArray partNamed(const Parts& parts, const QString& name)
{
    for (const auto& part : parts) {
        if (part.first == name) return part.second;
    }
    return QByteArray();
}

// Where two texts part: a little of each from the first difference on.
std::string firstDifference(const QByteArray& actual, const QByteArray& expected)
{
    // Stops at the first unequal byte or at the end of the shorter text. When one text is the
    // beginning of the other, that end counts as the difference.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // Starts 80 bytes early for context but not before the beginning: a difference at byte 200
    // shows bytes 120 to 359, one at byte 30 shows bytes 0 to 239.
    const qsizetype from = std::max<qsizetype>(0, at - 80);
    return "actual   ..." + actual.mid(from, 240).toStdString() + "\nexpected ..." + expected.mid(from, 240).toStdString();
}

// The registry of additional folders follows the references as they come and go, also while
// undoing; the order in which it lists folders and files is not part of the undo.
QVariant withSortedLists(const QVariant& value)
{
    // Only the values need work here, since QVariantMap keeps its keys sorted. The recursion
    // reaches lists inside nested maps.
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = withSortedLists(it.value());
        return map;
    }
    // Both list types come out as a sorted QStringList, so a string list and a variant list of the
    // same texts compare equal. Repeated entries stay, and a different number of them still shows.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList texts = value.toStringList();
        texts.sort();
        return texts;
    }
    return value;
}

// Compares the parsed property lists instead of the bytes, because a different listing order
// changes the bytes without changing the content.
bool sameFolders(const QByteArray& actual, const QByteArray& expected)
{
    return withSortedLists(PLPropertyList::read(actual)) == withSortedLists(PLPropertyList::read(expected));
}

// Compares names and order first. That ASSERT also protects the indexing of actual below; it
// leaves only this function, so the calling test continues after a mismatch.
void expectSameParts(const Parts& actual, const Parts& expected)
{
    ASSERT_EQ(namesOf(actual), namesOf(expected));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].first == QLatin1String("additional_folders.plist")) {
            EXPECT_TRUE(sameFolders(actual[i].second, expected[i].second)) << firstDifference(actual[i].second, expected[i].second);
            continue;
        }
        // ADD_FAILURE prints just the stretch around the difference, where EXPECT_EQ on the byte
        // arrays would print both parts.
        if (actual[i].second != expected[i].second)
            ADD_FAILURE() << expected[i].first.toStdString() << " differs:\n" << firstDifference(actual[i].second, expected[i].second);
    }
}

// Gives the first root branch with this title, or null. The cast is unchecked and relies on the
// root list holding nothing but branches. The returned pointer shares ownership, so the branch
// outlives its removal from the document.
std::shared_ptr<IXBranchNode> rootTitled(IXDocumentNode& document, const QString& title)
{
    for (const auto& node : document.rootBranches()) {
        if (node->title() == title) return std::static_pointer_cast<IXBranchNode>(node);
    }
    return nullptr;
}

// Looks at direct sub-branches only, not deeper, and gives null when no title matches.
std::shared_ptr<IXBranchNode> childTitled(const IXBranchNode& parent, const QString& title)
{
    for (const auto& branch : parent.branches()) {
        if (branch->title() == title) return branch;
    }
    return nullptr;
}

}  // namespace

TEST(IXDocumentModel, RichDocumentSurvivesSaveAndReopen)
{
    // Locals are destroyed in reverse order, so these two stay alive until the documents made
    // below are gone.
    FixedClock clock;
    FakeApplicationServices services;
    const auto built = makeRichDocument();
    // Every node is given its id, as the views do; the titles are left unread.
    forEachNode(*built, [](IXNode& node) { node.uniqueId(); });
    // Three generations of packages follow: the first from the built document with titles unread,
    // the second from its reopened copy after everything was read, the third from the second in
    // the same way.
    const QByteArray first = save(*built);
    const Parts firstParts = packageParts(first);
    // Every entry carries the time of the save, folders included.
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(first);
    ASSERT_TRUE(archive);
    for (const UTZipArchiveItem& item : archive->items())
        EXPECT_EQ(item.modificationDate(), QDateTime(QDate(2009, 4, 21), QTime(10, 30))) << item.name().toStdString();

    const auto reopened = reopen(first);
    ASSERT_TRUE(reopened);
    readEverything(*reopened);
    const QByteArray second = save(*reopened);
    const Parts secondParts = packageParts(second);
    const auto again = reopen(second);
    ASSERT_TRUE(again);
    readEverything(*again);
    // Reading may store defaults once, but a further round must add nothing, so the third package
    // has to match the second in every part.
    expectSameParts(packageParts(save(*again)), secondParts);

    // The same parts in the same places, the unknown ones untouched; "contents.xml" differs
    // only by the default titles that reading stored ("(untitled)" for references and "Idea"
    // for the untitled branch, which are written from then on).
    ASSERT_EQ(namesOf(secondParts), namesOf(firstParts));
    // Checked on the first package only. The comparison of names just above carries the result
    // over to the second.
    EXPECT_LT(namesOf(firstParts).indexOf(QStringLiteral("custom/extra.bin")), namesOf(firstParts).indexOf(QStringLiteral("contents.xml")));
    for (qsizetype i = 0; i < firstParts.size(); ++i) {
        if (firstParts[i].first == QLatin1String("contents.xml")) continue;
        EXPECT_EQ(secondParts[i].second, firstParts[i].second) << firstParts[i].first.toStdString();
    }
    // Takes the stored defaults out of the second text again so that the rest can be compared byte
    // for byte.
    QByteArray contents = partNamed(secondParts, QStringLiteral("contents.xml"));
    // Makes sure the default was really written, since replace does nothing, and reports nothing,
    // when the text is absent.
    EXPECT_TRUE(contents.contains(R"x( title="(untitled)" export="1")x"));
    contents.replace(R"x( title="(untitled)" export="1")x", "");
    // Exactly one branch may have gained the default title. The replacement then turns its ending
    // "><title>Idea</title></branch> back into "/>, the form of an element without content.
    EXPECT_EQ(contents.count(R"x("><title>Idea</title></branch>)x"), 1);
    contents.replace(R"x("><title>Idea</title></branch>)x", R"x("/>)x");
    EXPECT_EQ(contents, partNamed(firstParts, QStringLiteral("contents.xml")));

    // And the reopened document holds what was built.
    const auto project = rootTitled(*reopened, QStringLiteral("Project"));
    ASSERT_TRUE(project);
    EXPECT_EQ(reopened->userName(), QStringLiteral("Test Author"));
    EXPECT_EQ(reopened->timeScaleType(), 3);
    EXPECT_EQ(project->icons(), (QStringList{"star", "flag", "star"}));
    EXPECT_EQ(project->beginDate()->hour(), 14);
    ASSERT_EQ(project->textnotes().size(), 2);
    EXPECT_EQ(project->textnotes()[0]->textString(), QStringLiteral("A note in plain RTF.\nSecond line."));
    EXPECT_TRUE(project->textnotes()[1]->text().hasAttachments());
    EXPECT_FALSE(project->picture()->image().isNull());
    // 2.5 has an exact binary form, so plain equality works for this float.
    EXPECT_EQ(project->style()->value(IXStyle::BranchLineWidth), 2.5f);
    const auto weeks = childTitled(*project, QStringLiteral("Weeks"));
    const auto months = childTitled(*project, QStringLiteral("Months"));
    const auto days = childTitled(*project, QStringLiteral("Days"));
    ASSERT_TRUE(weeks && months && days);
    EXPECT_TRUE(weeks->beginDate()->isWeeks());
    EXPECT_TRUE(months->beginDate()->isMonths());
    EXPECT_TRUE(days->beginDate()->isDays());
    EXPECT_TRUE(days->branches()[0]->beginDate()->isHours());
    EXPECT_FALSE(weeks->includeInExport());
    // Links are compared by node and not by title: after loading they must lead to the very
    // objects of the reopened tree.
    EXPECT_EQ(project->connections()[0]->targetNode(), weeks);
    EXPECT_EQ(reopened->pictures()[0]->floatingTargetNode(), months);
    EXPECT_EQ(reopened->comments()[0]->floatingTargetNode(), days->branches()[0]);
    // The two layouts have style sheets of their own, so a value is looked up by layout first and
    // then by node.
    EXPECT_EQ(reopened->layoutForName(IXLayoutMindMapName)
                  ->styleSheet()
                  ->styleForNode(weeks.get())
                  ->value(IXStyle::BranchLayoutType),
              3);
    EXPECT_EQ(reopened->layoutForName(IXLayoutTimelineName)
                  ->styleSheet()
                  ->styleForNode(days->branches()[0].get())
                  ->value(IXStyle::BranchLineWidth),
              4);
    EXPECT_EQ(reopened->userInterfaceOptions().value(QStringLiteral("view")), 2);
    EXPECT_EQ(reopened->ignoredWords(), (QStringList{"Ideaflux", "mindmap"}));
    EXPECT_TRUE(QVariant(reopened->additionalFolders().info()).toMap().contains(QStringLiteral("plans")));
}

namespace {

// Edits of every kind, one undo step each.
void editEverything(IXDocumentNode& document)
{
    // All nodes are looked up before the first step, because the steps rename, move and remove
    // them. Looking for "Project" after the first step would find nothing. These shared pointers
    // also keep removed nodes alive for later steps.
    const auto project = rootTitled(document, QStringLiteral("Project"));
    const auto second = rootTitled(document, QStringLiteral("Second root"));
    ASSERT_TRUE(project && second);
    const auto months = childTitled(*project, QStringLiteral("Months"));
    const auto weeks = childTitled(*project, QStringLiteral("Weeks"));
    const auto days = childTitled(*project, QStringLiteral("Days"));
    ASSERT_TRUE(months && weeks && days);
    const auto hours = days->branches()[0];
    // Fetched now because later steps insert and move sub-branches, after which another one may be
    // last.
    const auto untitled = project->branches().last();
    // The lambdas capture the locals by reference, which holds only because they run before this
    // function returns. Their order matters: several steps use indexes that depend on earlier
    // ones.
    const std::vector<std::function<void()>> steps = {
        [&] { project->setTitle(QStringLiteral("Renamed project")); },
        [&] { untitled->setTitle(QStringLiteral("Now titled")); },
        [&] {
            // Three changes in one step, which a single undo has to take back together.
            weeks->setEndDate(UTDateTime::fromWeeks(20, 1));
            hours->setBeginDate(UTDateTime::fromHours(200));  // after its end: the end follows
            days->setBeginDate(std::nullopt);
        },
        [&] {
            // The project already carries "star" twice, so removal by name meets a duplicate, and
            // undo must restore the exact list.
            project->appendIcon(QStringLiteral("new"));
            project->removeIcon(QStringLiteral("star"));
            months->setIcons({QStringLiteral("one")});
        },
        [&] { months->setIncludeInExport(false); },
        [&] { project->insertBranch(branchTitled(QStringLiteral("Inserted")), 1); },
        [&] { project->moveBranchAtIndex(4, 0); },
        [&] { project->insertBranch(weeks, -1); },  // already a sub-branch: moves
        [&] { second->insertBranch(hours, 0); },  // to another parent, keeping its floating comment
        [&] { project->removeBranch(months); },  // takes its floating picture along
        [&] { project->setPicture(nullptr); },
        [&] { second->addPicture()->setTargetRef(QStringLiteral("local:floating.png")); },
        [&] { project->comment()->setTitle(QStringLiteral("Changed remark")); },
        [&] { second->addComment()->setTitle(QStringLiteral("New remark")); },
        [&] { project->textnotes()[0]->setTextString(QStringLiteral("Rewritten note")); },
        [&] { project->addTextnote()->setTextString(QStringLiteral("Another note")); },
        [&] { project->removeReference(project->textnotes()[1]); },
        [&] { project->connections()[0]->setTargetNode(days); },
        [&] { second->addConnection()->setTargetNode(project); },
        [&] {
            second->addReference(
                linkTo(QStringLiteral("https://example.com/"), IXReferenceNode::SubtypeWeb, QStringLiteral("Added")));
        },
        [&] { project->removeReference(project->attachments()[0]); },
        [&] {
            // The step before removed the first attachment, so 0 and 1 count the ones that remain.
            project->attachments()[0]->setTitle(QStringLiteral("Mail"));
            project->attachments()[1]->setTargetRef(QStringLiteral("file:/srv/shared/plans/plan-2.txt"));
        },
        [&] {
            // The comment joins the document before it gets its title and target, so those setters
            // run on an attached node.
            auto comment = std::make_shared<IXCommentNode>();
            document.addComment(comment);
            comment->setTitle(QStringLiteral("Floating and new"));
            comment->setFloatingTargetNode(untitled);
        },
        [&] { document.removeComment(document.comments().last()); },
        [&] { project->style()->setValue(IXStyle::BranchLineWidth, 5); },
        [&] {
            // This value belongs to one layout's style sheet, while the step before changed the
            // style of the branch itself.
            document.layoutForName(IXLayoutMindMapName)
                ->styleSheet()
                ->styleForNode(weeks.get())
                ->setValue(IXStyle::BranchLayoutType, 2);
        },
        [&] { second->setCollapsed(true, true); },
        [&] { document.setTimeScaleType(1); },
        [&] { document.addRootBranch(project->copyBranch()); },  // a copy with its floating nodes and styles
        [&] { document.removeRootBranch(second); },
        [&] { project->resetDates(); },
        [&] { document.setUserName(QStringLiteral("Someone Else")); },
    };
    // Ending the turn after each step closes its changes into an undo step of their own, which the
    // caller counts.
    for (const auto& step : steps) {
        step();
        endTurn();
    }
}

}  // namespace

TEST(IXDocumentModel, EditsOfEveryKindUndoAndRedoExactly)
{
    FixedClock clock;
    FakeApplicationServices services;
    const auto document = reopen(save(*makeRichDocument()));
    ASSERT_TRUE(document);
    // Reading stores default titles. Doing it before the undo manager is attached and the original
    // is saved keeps those defaults out of both the undo steps and the comparison.
    readEverything(*document);
    PLUndoManager undo;
    document->setUndoManager(&undo);
    const Parts original = packageParts(save(*document));

    editEverything(*document);
    const Parts edited = packageParts(save(*document));
    // Without a real change here, the comparison after undoing would prove nothing.
    EXPECT_NE(partNamed(edited, QStringLiteral("contents.xml")), partNamed(original, QStringLiteral("contents.xml")));

    int steps = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++steps;
    }
    // One for each entry of the list in editEverything; an edit added there raises this number.
    EXPECT_EQ(steps, 32);
    // Parts that the edited document's save added (the new notes' texts) stay in the package,
    // behind the original ones, as every part that no node writes any more.
    Parts undone = packageParts(save(*document));
    // The original parts must fill the front of the list, so it is split at original.size(): what
    // lies behind must have new names, what lies before must match.
    ASSERT_GE(undone.size(), original.size());
    for (const auto& added : undone.mid(original.size())) EXPECT_FALSE(namesOf(original).contains(added.first));
    expectSameParts(undone.mid(0, original.size()), original);

    while (undo.canRedo()) undo.redo();
    // After redoing, the whole package is compared, including the parts the edits added.
    expectSameParts(packageParts(save(*document)), edited);
    // The manager is declared after the document and so destroyed before it. The document
    // therefore has to let go of its pointer here.
    undo.removeAllActions();
    document->setUndoManager(nullptr);
}
