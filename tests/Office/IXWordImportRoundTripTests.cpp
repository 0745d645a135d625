// A map exported to Word comes back: its tree, notes, comments, floating objects,
// connections and attachments, attached pictures saved into the documents folder.
#include "WordExportTestSupport.h"
#include "WordImportTestSupport.h"

#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Platform/Drawing/PLImage.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

// Writes a tree as "Root(A(A1),B)" so that two maps can be compared as text. Children left out of
// the export are skipped with all that is below them, which lets the original be compared with
// what came back. The branch passed in is not tested itself.
QString titles(IXBranchNode& branch)
{
    QString text = branch.title();
    QStringList children;
    for (const auto& child : branch.branches())
        if (child->includeInExport()) children << titles(*child);
    // A leaf is its bare title; brackets appear only where there are children to list.
    return children.isEmpty() ? text : text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Searches depth first, a child before its own children, and gives the first match or null. The
// starting branch is not looked at, and with equal titles the earlier one wins, so the titles
// looked up should be unique in the fixture.
std::shared_ptr<IXBranchNode> branchTitled(IXBranchNode& under, const QString& title)
{
    for (const auto& child : under.branches()) {
        if (child->title() == title) return child;
        if (auto found = branchTitled(*child, title)) return found;
    }
    return nullptr;
}

// The tags carry whole numbers, so an offset such as 12.4 can only come back as 12. The original
// is rounded the same way before it is compared; halves go to the even number in the default
// rounding mode.
PLPoint rounded(PLPoint point)
{
    return PLPoint(std::nearbyint(point.x), std::nearbyint(point.y));
}

PLPoint offsetOf(IXDocumentNode& document, const std::shared_ptr<IXNode>& node, const IXStyleAttribute<PLPoint>& key)
{
    // A node without a style is read as having a zero offset instead of being dereferenced.
    const auto style = document.styleSheet()->styleForReading(node.get());
    return style ? style->value(key) : PLPoint();
}

// Titles are what the links show: their targets, unless the export shows names.
struct Attachment {
    QString target;
    int subtype;
    bool button;
    // Compares target, subtype and button together, which lets whole lists be compared in one
    // check.
    bool operator==(const Attachment&) const = default;
};

// Lets a failing comparison print the attachment readably. It has to be in the namespace of the
// type, where the test library's lookup finds it.
std::ostream& operator<<(std::ostream& out, const Attachment& a)
{
    return out << a.target.toStdString() << " " << a.subtype << " " << a.button;
}

QList<Attachment> attachmentsOf(IXBranchNode& branch)
{
    // Keeps the order of the branch, because the comparisons below go by position.
    QList<Attachment> list;
    for (const auto& link : branch.attachments())
        list.append({link->targetRef(), link->subtype(), link->htmlShowAsButton()});
    return list;
}

TEST(IXWordDocumentImporter, OurExportComesBackWithEverythingItTagged)
{
    TemporaryHome home;
    const ExportedWord exported;
    // The bytes are optional and dereferenced just below, so a failed export has to stop the test
    // here.
    ASSERT_TRUE(exported.bytes) << exported.error.failureReason().toStdString();
    const Imported imported = import(*exported.bytes);
    ASSERT_TRUE(imported.document) << imported.error.failureReason().toStdString();
    // Both references look into documents held by the export and import results, which therefore
    // have to live until the end of the test.
    IXDocumentNode& original = *exported.document;
    IXDocumentNode& back = *imported.document;
    const auto root = rootOf(original);
    const auto backRoot = rootOf(back);
    // The shape of the tree is checked first; the later checks look branches up by title in both
    // trees.
    EXPECT_EQ(titles(*backRoot), titles(*root));
    // The table of contents, a link per heading under the title, gives the root no note nor
    // connection.
    EXPECT_EQ(exported.find("//w:hyperlink[starts-with(@w:anchor, 'brt')]").size(), 5);
    // The five links counted above show that a table of contents really was exported. Without
    // that, equal counts here would say nothing about its being skipped.
    EXPECT_EQ(backRoot->textnotes().size(), root->textnotes().size());
    EXPECT_EQ(backRoot->connections().size(), root->connections().size());

    // Notes, comments and pictures of branches.
    const auto a = branchTitled(*root, QStringLiteral("Alpha & \"quoted\""));
    const auto backA = branchTitled(*backRoot, a->title());
    ASSERT_TRUE(backA);
    // The counts are asserted first because the loop and the fixed positions after it index both
    // lists.
    ASSERT_EQ(backA->textnotes().size(), a->textnotes().size());
    for (qsizetype i = 0; i < a->textnotes().size(); ++i) {
        // Only the white space at the ends may differ; inside, the texts must agree.
        EXPECT_EQ(backA->textnotes()[i]->text().string().trimmed(), a->textnotes()[i]->text().string().trimmed());
    }
    // The two blanks in a row are where the picture stands in the text: the title has no character
    // for it.
    EXPECT_EQ(backA->textnotes()[0]->title(), QStringLiteral("A note with a picture:  and words after it."));
    EXPECT_EQ(backA->textnotes()[1]->title(), QStringLiteral("Second note, plain."));
    // The picture inside the note comes back as part of its text and not as the picture of the
    // branch.
    EXPECT_EQ(backA->textnotes().first()->text().attachments().size(), 1);
    ASSERT_TRUE(backA->comment());
    EXPECT_EQ(backA->comment()->title(), a->comment()->title());
    ASSERT_TRUE(backA->picture());
    // Only the dimensions are compared, so this says nothing about the pixels.
    EXPECT_EQ(backA->picture()->image().size(), a->picture()->image().size());

    // Floating comments and pictures: their branch and offset.
    ASSERT_EQ(back.comments().size(), original.comments().size());
    ASSERT_EQ(back.pictures().size(), original.pictures().size());
    // One loop serves comments and pictures. It holds pointers to the document's own lists, so
    // both accessors must return references, and the documents must not change meanwhile.
    for (const auto& [list, backList] : {std::pair {&original.comments(), &back.comments()},
                                         std::pair {&original.pictures(), &back.pictures()}}) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const auto node = std::dynamic_pointer_cast<IXReferenceNode>((*list)[i]);
            const auto backNode = std::dynamic_pointer_cast<IXReferenceNode>((*backList)[i]);
            const auto target = std::dynamic_pointer_cast<IXBranchNode>(node->floatingTargetNode());
            const auto backTarget = std::dynamic_pointer_cast<IXBranchNode>(backNode->floatingTargetNode());
            // Something may float beside a node that isn't a branch, or beside none; the cast then
            // gives null, and the titles below could not be read.
            ASSERT_TRUE(target && backTarget);
            EXPECT_EQ(backTarget->title(), target->title());
            EXPECT_EQ(offsetOf(back, backNode, IXStyle::FloatingTargetOffset),
                      rounded(offsetOf(original, node, IXStyle::FloatingTargetOffset)));
        }
    }
    EXPECT_EQ(back.comments().first()->title(), QStringLiteral("Floating words"));

    // Connections: ends and offsets; the one to the unexported branch is not there.
    ASSERT_EQ(backA->connections().size(), 1);
    const auto connection = backA->connections().first();
    EXPECT_EQ(connection->title(), QStringLiteral("leads to"));
    // Compares the pointers, so the connection must end at the very branch of the imported tree,
    // not at another one with that title.
    EXPECT_EQ(connection->targetNode(), branchTitled(*backRoot, QStringLiteral("Beta one")));
    // The two offsets are different on purpose: if the import swapped the ends of a connection,
    // both checks would fail.
    EXPECT_EQ(offsetOf(back, connection, IXStyle::ConnectionOffset1), PLPoint(-4, 2));
    EXPECT_EQ(offsetOf(back, connection, IXStyle::ConnectionOffset2), PLPoint(10, -20));
    EXPECT_TRUE(branchTitled(*backRoot, QStringLiteral("Beta"))->connections().isEmpty());

    // Attachments: links and buttons as they were (a folder is one only while it exists);
    // the attached picture saved into the documents folder.
    QList<Attachment> expected = attachmentsOf(*a);
    // The position is that of the folder in the fixture's list, so adding an attachment before it
    // moves this index. The expectation is changed instead of the map, and all other entries must
    // match untouched.
    expected[4].subtype = IXReferenceNode::SubtypeFile;  // "/srv/plans" does not exist here
    EXPECT_EQ(attachmentsOf(*backA), expected);
    const auto b = branchTitled(*root, QStringLiteral("Beta"));
    const QList<Attachment> backB = attachmentsOf(*branchTitled(*backRoot, QStringLiteral("Beta")));
    // Four entries are needed before the fourth is read by its index.
    ASSERT_EQ(backB.size(), 4);
    // The fourth is left out: it is the attached picture, whose target is now the copy saved by
    // this import.
    EXPECT_EQ(backB.mid(0, 3), attachmentsOf(*b).mid(0, 3));
    const QString saved = QStringLiteral("/Ideaflux/WordImport/Root/");
    // Only the folder is fixed here, resolved in the same way as the saved target; the file name
    // is left open.
    EXPECT_TRUE(backB[3].target.startsWith(QStringLiteral("file:") + QFileInfo(home.documents()).canonicalFilePath() + saved))
        << backB[3].target.toStdString();
    EXPECT_EQ(backB[3].subtype, IXReferenceNode::SubtypePicture);
    // Cuts off "file:", five characters, to get a path that can be opened.
    QFile picture(backB[3].target.mid(5));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(PLImage::decodedImage(picture.readAll()).size(), QSize(50, 80));
    const auto b1 = branchTitled(*root, QStringLiteral("Beta one"));
    // The first attachment of the original is not expected back, so the comparison begins with its
    // second.
    EXPECT_EQ(attachmentsOf(*branchTitled(*backRoot, QStringLiteral("Beta one"))), attachmentsOf(*b1).mid(1));
}

}  // namespace
