// The import of Windows project files into native documents, through the document read the
// editor uses: the tree, styles, references, floating objects and connections of the shared
// fixture, the Parts' edge cases, and hostile streams (an error or a correct map, never more).
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "MapLayout/IXStartupServices.h"
#include "PersistentObjects/IXWINComVariant.h"
#include "Platform/Core/PLError.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLDocument.h"
#include "TestSupport/RunLoopPast.h"
#include "Utilities/UTConversions.h"
#include "WindowsProject/Codec/IXPSEConverter.h"
#include "WindowsProject/Import/IXPSETimelineSettings.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/Import/IXWINFloatingImporter.h"
#include "WindowsProject/Import/IXWINStyleImporter.h"
#include "WindowsProject/Model/IXWINNode.h"
#include "WindowsProject/Model/IXWINStdTime.h"

#include "DocumentModel/IXStyleTestNodes.h"
#include "IXWINImportFixture.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using B = IXWinStreamBuilder;

// What one import gave: a document, or none together with the error. The error speaks at two
// depths: reason() is the general sentence, the same for each refused stream tested below, and
// words() is the underlying text that names the particular cause, such as "levels deep".
struct Imported {
    std::shared_ptr<IXDocumentNode> document;
    PLError error;
    QString reason() const { return error.localizedDescription(); }
    QString words() const { return error.userInfo().value(PLError::UnderlyingErrorKey).toString(); }
};

// The one way into the importer for nearly all tests here. It goes through the general document
// reader with the Windows type instead of calling the importer directly, so the installation of
// the importer is tested along with it.
Imported import(const QByteArray& bytes, const QString& path = QString())
{
    // A static local is initialised once per process, on the first call, so the services and the
    // importer are in place before the first read and are not installed again by later tests.
    static const bool installed = [] {
        IXStartupServices::install();
        IXWINDocumentImporter::install();
        return true;
    }();
    // The variable exists for its initialiser alone; its value is not needed.
    Q_UNUSED(installed);
    Imported result;
    result.document
        = IXDocumentReading::documentNodeFromData(bytes, IXDocumentTypes::WindowsProject, path, &result.error);
    return result;
}

// value() gives a null pointer for an index out of range, so a test should check the number of
// roots or the result before it follows the pointer.
std::shared_ptr<IXBranchNode> branchAt(const IXDocumentNode& document, int index)
{
    return std::static_pointer_cast<IXBranchNode>(document.rootBranches().value(index));
}

// For values written with their alpha, such as 0xFF112233; rgb() below takes the six-digit values
// without one, such as 0x0000FF.
PLColor argb(quint32 value)
{
    return UTConversions::colorWithRawARGB(value);
}

PLColor rgb(quint32 value)
{
    return UTConversions::colorWithRawRGB(value);
}

// Returns the first attachment with the title, or null when there is none, so callers assert on
// the result before using it. Titles in the fixture therefore have to stay distinct for the lookup
// to find the intended one.
std::shared_ptr<IXReferenceNode> attachmentTitled(const IXBranchNode& branch, const QString& title)
{
    for (const auto& attachment : branch.attachments())
        if (attachment->title() == title) return attachment;
    return nullptr;
}

// The same lookup for connections: first match or null.
std::shared_ptr<IXConnectionNode> connectionTitled(const IXBranchNode& branch, const QString& title)
{
    for (const auto& connection : branch.connections())
        if (connection->title() == title) return connection;
    return nullptr;
}

// Checks the shape of the tree, the identifiers and the items that hang on a branch. Identifiers
// must be kept because connections refer to branches by them.
TEST(WindowsImportTest, TheFixtureOpensAsItsTreeWithIdsKept)
{
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    const Imported imported = import(fixture.stream);
    // Asserts instead of expecting, since everything below follows this pointer; both texts of the
    // error are printed to show why an import failed.
    ASSERT_TRUE(imported.document) << imported.reason().toStdString() << imported.words().toStdString();
    const IXDocumentNode& document = *imported.document;
    ASSERT_EQ(document.rootBranches().size(), 2);
    const auto root1 = branchAt(document, 0);
    EXPECT_EQ(root1->storedTitle(), QStringLiteral("Wurzel \u00fc \u4e2d\u6587"));
    EXPECT_EQ(root1->existingUniqueId(), fixture.root1);
    EXPECT_EQ(branchAt(document, 1)->storedTitle(), QStringLiteral("Second"));
    // A listed twice becomes one branch.
    ASSERT_EQ(root1->branches().size(), 2);
    const auto childA = root1->branches()[0];
    EXPECT_EQ(childA->existingUniqueId(), fixture.childA);
    EXPECT_EQ(childA->storedTitle(), QStringLiteral("\u00c9bauche"));
    EXPECT_EQ(root1->branches()[1]->storedTitle(), QStringLiteral("B \u4e2d\u6587"));
    // Roots are level 0, so A is level 1 and three steps further down reach level 4. That is one
    // level beyond the deepest level style checked in the style test.
    const auto levelFour = childA->branches().value(0)->branches().value(0)->branches().value(0);
    ASSERT_TRUE(levelFour);
    EXPECT_EQ(levelFour->level(), 4);
    EXPECT_EQ(levelFour->existingUniqueId(), fixture.levelFour);

    EXPECT_TRUE(root1->includeInExport());
    ASSERT_TRUE(root1->comment());
    EXPECT_EQ(root1->comment()->title(), QStringLiteral("Sticky"));
    EXPECT_FALSE(childA->comment());
    // Icons take the library's names where one matches, ignoring case.
    EXPECT_EQ(root1->icons(), (QStringList {QStringLiteral("star"), QStringLiteral("idea")}));

    // The picture shown on the branch itself, as opposed to pictures attached to it, which the
    // next test looks up among the attachments.
    ASSERT_TRUE(root1->picture());
    EXPECT_EQ(root1->picture()->title(), QStringLiteral("Logo"));
    EXPECT_FALSE(root1->picture()->targetRef().isEmpty());

    // The import's general warning sits on the document.
    bool general = false;
    // The additions bind tighter than the comparison, and the comparison tighter than |=, so each
    // turn compares "title:message" with the expected text and remembers any match. Other warnings
    // may sit beside the general one.
    for (const auto& warning : document.warnings())
        general |= warning->title() + QStringLiteral(":") + warning->message()
            == IXWarningMessage(QStringLiteral("IXPImportGeneral"));
    EXPECT_TRUE(general);
}

// One import covers every kind of reference, because the embedded file needs a real folder beside
// the project to be written into.
TEST(WindowsImportTest, ReferencesBecomeNotesAttachmentsAndConnectionsByKind)
{
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    QTemporaryDir folder;
    // No file is created at this path; the stream is passed as bytes, and the path tells the
    // import which folder the project lies in.
    const QString path = folder.filePath(QStringLiteral("map.ixp"));
    QFile existing(folder.filePath(QStringLiteral("report.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // This text differs from the embedded document's "report", so an overwritten file would be
    // noticed when it is read back. Closing the file afterwards puts the text on disk before the
    // import looks at the folder.
    existing.write("the user's own file");
    existing.close();
    const Imported imported = import(fixture.stream, path);
    ASSERT_TRUE(imported.document);
    const auto root1 = branchAt(*imported.document, 0);

    ASSERT_EQ(root1->textnotes().size(), 2);
    const auto note = root1->textnotes()[0];
    EXPECT_EQ(note->title(), QStringLiteral("First line"));
    EXPECT_TRUE(note->textString().contains(QLatin1String("bold"))) << note->textString().toStdString();
    // The old-form note is kept, empty, with a warning that names it and says why.
    const auto oldNote = root1->textnotes()[1];
    EXPECT_TRUE(oldNote->textString().isEmpty());
    // Found through its owner, the root branch, since the document's warnings also hold the
    // general one. The loop keeps the last match.
    std::shared_ptr<IXWarning> noteWarning;
    for (const auto& warning : imported.document->warnings())
        if (warning->isOwnedBy(root1.get())) noteWarning = warning;
    ASSERT_TRUE(noteWarning);
    EXPECT_EQ(noteWarning->referenceNode(), oldNote);
    // Compared with the looked-up string, not a fixed text, so the check does not depend on the
    // language in use.
    EXPECT_TRUE(
        noteWarning->message().contains(PLLocalizedStrings::string(QStringLiteral("PartialImport_Old_TextNote__Msg"))))
        << noteWarning->message().toStdString();

    const auto picture = attachmentTitled(*root1, QStringLiteral("Picture"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->subtype(), IXReferenceNode::SubtypePicture);
    // A picture that carries a link becomes two nodes: the picture attachment and, as its related
    // link, a web reference with the address.
    ASSERT_TRUE(picture->relatedLink());
    EXPECT_EQ(picture->relatedLink()->subtype(), IXReferenceNode::SubtypeWeb);
    EXPECT_EQ(picture->relatedLink()->targetRef(), QStringLiteral("https://example.org/a"));
    const auto folderLink = attachmentTitled(*root1, QStringLiteral("Folder"));
    ASSERT_TRUE(folderLink);
    EXPECT_EQ(folderLink->subtype(), IXReferenceNode::SubtypeFolder);
    const auto button = attachmentTitled(*root1, QStringLiteral("Mail"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->subtype(), IXReferenceNode::SubtypeMail);
    // A button resource turns into an ordinary mail reference that is merely flagged to be shown
    // as a button in HTML.
    EXPECT_TRUE(button->htmlShowAsButton());
    EXPECT_EQ(button->targetRef(), QStringLiteral("mailto:someone@example.org"));

    // The embedded document is written beside the project, never over the user's file.
    const auto report = attachmentTitled(*root1, QStringLiteral("Report"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->subtype(), IXReferenceNode::SubtypeText);
    // The name report.txt is taken by the user's file, so the embedded document gets the next free
    // name, with a number before the extension.
    QFile copy(folder.filePath(QStringLiteral("report 2.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("report"));
    // The reference must point at the renamed copy; with the original name it would open the
    // user's own file instead.
    EXPECT_TRUE(report->targetRef().endsWith(QLatin1String("report 2.txt"))) << report->targetRef().toStdString();
    QFile own(existing.fileName());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the user's own file"));

    // Four connections for the four ways of naming a target: a branch, an OID, a target that
    // cannot be found, and a branch in another project.
    const auto toA = connectionTitled(*root1, QStringLiteral("to A"));
    ASSERT_TRUE(toA);
    EXPECT_EQ(toA->targetRef(),
              IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationBranch, fixture.childA));
    // Besides the stored reference, the link must resolve to the branch node itself, which works
    // only if the import kept A's identifier.
    EXPECT_EQ(toA->targetNode(), root1->branches()[0]);
    EXPECT_EQ(toA->style()->value(IXStyle::ConnectionColor), rgb(0x0000FF));
    EXPECT_EQ(toA->style()->value(IXStyle::ConnectionHoverColor), rgb(0x00FF00));
    EXPECT_EQ(toA->style()->value(IXStyle::ConnectionLineWidth), 3);
    const auto byOid = connectionTitled(*root1, QStringLiteral("by OID"));
    ASSERT_TRUE(byOid);
    EXPECT_EQ(byOid->targetRef(),
              IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationBranch, fixture.oidTarget));
    // A connection whose target is missing is kept with an empty reference, and its style is still
    // read.
    const auto missing = connectionTitled(*root1, QStringLiteral("missing"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->targetRef().isEmpty());
    EXPECT_EQ(missing->style()->value(IXStyle::ConnectionLineWidth), 2);
    // For a branch in another project the location is the file name, a slash and the identifier,
    // here other.ixp/0A0B.
    const auto external = connectionTitled(*root1, QStringLiteral("external"));
    ASSERT_TRUE(external);
    EXPECT_EQ(
        external->targetRef(),
        IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationBranch, QStringLiteral("other.ixp/0A0B")));
}

// Style values come from several places at once: the document, the level maps and the views of
// single branches. The table below names the source of each value in its first column.
TEST(WindowsImportTest, DocumentAndBranchStylesFollowTheViewsAndTheLevelMaps)
{
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    const Imported imported = import(fixture.stream);
    ASSERT_TRUE(imported.document);
    IXDocumentNode& document = *imported.document;
    const auto own = document.style();
    // An alpha of 0 would make the page invisible, so the imported colour is expected to be
    // opaque.
    EXPECT_EQ(own->value(IXStyle::DocumentPageColor), argb(0xFFFFFFFF));  // stored with alpha 0
    EXPECT_EQ(own->value(IXStyle::DocumentGapHorizontal), 30);
    EXPECT_EQ(own->value(IXStyle::DocumentGapVertical), 20);
    EXPECT_TRUE(own->value(IXStyle::DocumentWordWrap));
    EXPECT_TRUE(own->value(IXStyle::DocumentShowsConnections));
    EXPECT_EQ(document.timeScaleType(), 1);

    const auto sheet = document.styleSheet();
    // The masters are addressed by number: 2 is level 0, 3 is level 1, and so on up to 6 for level
    // 4.
    const auto master = [&](int type) { return sheet->styleForMaster(type); };
    const auto root1 = branchAt(document, 0);
    const auto childA = root1->branches()[0];
    // Values are held as QVariant so that numbers and flags fit one table.
    struct Case {
        const char* what;
        QVariant actual;
        QVariant expected;
    };
    // Colours are compared on the spot and enter the table as true or false. Where a value must be
    // absent the case reads ownAttribute(), because value() also reports what is inherited and
    // could not tell "not set here" from "set higher up".
    const Case cases[] = {
        {"level 0 map: frame type", master(2)->value(IXStyle::BranchFrameType), 3},
        {"level 0 map: gradient as angle", master(2)->value(IXStyle::BranchFrameFillAngle), 90},
        {"level 0 map: font colour", QVariant::fromValue(master(2)->value(IXStyle::BranchTextColor) == argb(0xFF112233)), true},
        // Only root masters and nodes take a frame type in the native model.
        {"level 1 map: no frame type below the root", master(3)->ownAttribute(IXStyleKey::BranchFrameType).isNull(),
         true},
        {"level 1 map: page colour as text sets none", master(3)->ownAttribute(IXStyleKey::DocumentPageColor).isNull(),
         true},
        {"level 2 map: boundary width", master(4)->value(IXStyle::BoundaryLineWidth), 3},
        {"level 3 map: fill colour", QVariant::fromValue(master(5)->value(IXStyle::BranchFrameFillColor) == argb(0xFF445566)), true},
        {"fifth map ignored", master(6)->ownAttribute(IXStyleKey::BranchFrameType).isNull(), true},
        {"root: frame of MapStyle2 MM", root1->style()->value(IXStyle::BranchFrameType), 1},
        {"root: fill type of a square", root1->style()->value(IXStyle::BranchFillType), 2},
        {"root: horizontal gradient", root1->style()->value(IXStyle::BranchFrameFillAngle), 90},
        {"root: roundness", root1->style()->value(IXStyle::BranchFrameLineRoundness), 12},
        {"root: fill colour", QVariant::fromValue(root1->style()->value(IXStyle::BranchFrameFillColor) == argb(0xFF808080)), true},
        {"root: second fill colour", QVariant::fromValue(root1->style()->value(IXStyle::BranchFrameFillAltColor) == argb(0xFF101010)),
         true},
        {"level 0: line type", master(2)->value(IXStyle::BranchLineType), 7},
        {"level 0: indirect line colour",
         QVariant::fromValue(master(2)->value(IXStyle::BranchLineColor) == argb(IXWINImportFixture::Blue)), true},
        {"level 0: collapser", master(2)->value(IXStyle::BranchCollapserType), 1},
        {"sub-node: fill type", childA->style()->value(IXStyle::BranchFillType), 1},
        {"sub-node: fill from list entry 5",
         QVariant::fromValue(childA->style()->value(IXStyle::BranchFrameFillColor) == argb(IXWINImportFixture::Green)), true},
        {"sub-node: level line width", master(3)->value(IXStyle::BranchLineWidth), 4},
        {"indirect text colour",
         QVariant::fromValue(root1->branches()[1]->style()->value(IXStyle::BranchTextColor) == argb(IXWINImportFixture::Red)), true},
        // The branch four levels down has a curved line and a collapser: no level style takes them.
        {"level 3: line type of its own branch", master(5)->value(IXStyle::BranchLineType), 0},
        {"level 3: collapser untouched", master(5)->ownAttribute(IXStyleKey::BranchCollapserType).isNull(), true},
    };
    // A plain expectation, so that one wrong value does not hide the remaining cases; the first
    // column identifies the failing one.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Branches of one look take the same values where they inherit alike, and only there: the
// level whose style holds the text colour (and the levels below it) store none of their own,
// the level above stores it, and collapsed branches keep their flag among expanded ones.
TEST(WindowsImportTest, BranchesOfOneLookGetTheirOwnValuesByLevel)
{
    using F = IXWINImportFixture;
    // The one text colour of the test: the third level map and every node's own view both carry
    // it, so whether a branch stores it depends on its level alone.
    constexpr quint32 Teal = 0xFF008080;
    IXWinMapBuilder m;
    // Maps are listed by level from the root, so the third one, with the colour, belongs to level
    // 2, where S1 to S3 sit. The cast keeps the bits: 0xFF008080 is stored as -16744320.
    const QList<QByteArray> levels {F::propertyMap(m, {}), F::propertyMap(m, {}),
                                    F::propertyMap(m, {F::longProperty(m, "FontColor", qint32(Teal))})};
    const QByteArray styles
        = m.object("CStyleGroup", [&](IXWinStreamBuilder& s) { s.references("LevelStyles", levels); });
    // Given to every node, so all of them share one look. FontInfo is text with tabs between its
    // fields; the second field, 12, is the point size checked below.
    const auto look = [](IXWinStreamBuilder& s) {
        s.longValue("TextColorValue", qint32(Teal)).text("FontInfo", QStringLiteral("Helvetica\t12\t0"));
    };
    // Nodes differ in title, children and the collapsed flag, while the look stays the same. The
    // flag is therefore what has to be told apart among branches that otherwise share their
    // values.
    const auto node = [&](const char* title, const QList<QByteArray>& subs, bool collapsed) {
        return m.node(
            QString::fromLatin1(title), subs, [collapsed](IXWinStreamBuilder& s) { s.boolValue("Collapsed", collapsed); },
            {}, {}, look);
    };
    // Built from the leaves upwards, because a parent needs the references of its children when it
    // is written.
    const QByteArray s1 = node("S1", {}, false), s2 = node("S2", {}, false), s3 = node("S3", {}, true);
    const QByteArray m1 = node("M1", {s1, s2}, false), m2 = node("M2", {s3}, true), m3 = node("M3", {}, false);
    m.document({node("R", {m1, m2, m3}, false)}, [&](IXWinStreamBuilder& s) { s.reference("Style", styles); });
    const Imported imported = import(m.bytes());
    ASSERT_TRUE(imported.document) << qPrintable(imported.words());
    const auto root = branchAt(*imported.document, 0);
    const auto mains = root->branches();
    ASSERT_EQ(mains.size(), 3);
    struct Case {
        std::shared_ptr<IXBranchNode> branch;
        bool ownTextColor;
        bool collapsed;
    };
    // The M branches are on level 1, above the level that holds the colour, so they store it
    // themselves; the S branches inherit it. M2 and S3 are the collapsed ones.
    const Case cases[] = {{mains[0], true, false},
                          {mains[1], true, true},
                          {mains[2], true, false},
                          {mains[0]->branches()[0], false, false},
                          {mains[0]->branches()[1], false, false},
                          {mains[1]->branches()[0], false, true}};
    for (const Case& c : cases) {
        const auto style = c.branch->style();
        // Checks where the colour is stored, while the next line checks that the effective colour
        // is the same for all branches, stored or inherited.
        EXPECT_EQ(!style->ownAttribute(IXStyleKey::BranchTextColor).isNull(), c.ownTextColor) << qPrintable(c.branch->storedTitle());
        EXPECT_EQ(style->value(IXStyle::BranchTextColor), UTConversions::colorWithRawARGB(Teal)) << qPrintable(c.branch->storedTitle());
        EXPECT_EQ(style->value(IXStyle::BranchCollapsed), c.collapsed) << qPrintable(c.branch->storedTitle());
        EXPECT_EQ(style->value(IXStyle::BranchFillType), 0) << qPrintable(c.branch->storedTitle());
        EXPECT_EQ(style->font(IXStyle::BranchText)->pointSizeF(), 12) << qPrintable(c.branch->storedTitle());
    }
    // A change to one branch's values leaves the others of its look as they were.
    mains[0]->style()->setValue(IXStyle::BranchFillType, 2);
    // M3 has the same look as M1. Were the two to share one set of values instead of equal copies,
    // the 2 set on M1 would appear here.
    EXPECT_EQ(mains[2]->style()->value(IXStyle::BranchFillType), 0);
    EXPECT_EQ(mains[0]->style()->value(IXStyle::BranchFillType), 2);
}

// A view lays out an imported map as soon as it is shown; a notice of the import's styles on a
// later turn (the levels' masters changed: every branch's style) would make it lay out again.
TEST(WindowsImportTest, AnImportedMapAnnouncesNoStyleChangeOnALaterTurn)
{
    // The observer is added after this import returns, so notices sent during the import do not
    // count; the test is about those left over for later.
    const Imported imported = import(IXWINImportFixture::make().stream);
    ASSERT_TRUE(imported.document);
    StyleNoticeRecorder notices;
    imported.document->addToObservers(&notices);
    // Until work asked of the run loop now has run: what the import left for a later turn has run too.
    ASSERT_TRUE(runLoopPast());
    // The recorder is a local variable, so it is taken off the document before the test ends. Here
    // it is also removed so that it can be added afresh for the second half.
    imported.document->removeFromObservers(&notices);
    EXPECT_EQ(notices.notices, QStringList());
    // Changes after the import are announced as ever.
    imported.document->addToObservers(&notices);
    // Proves that the recorder does hear changes; without this the empty list above could also
    // mean that notices are not delivered at all.
    branchAt(*imported.document, 0)->style()->setValue(IXStyle::BranchFrameLineRoundness, 3.0f);
    imported.document->removeFromObservers(&notices);
    // One value set gives exactly one notice, and the list was empty before, so nothing is
    // announced twice.
    EXPECT_EQ(notices.notices.size(), 1);
}

// Windows files measure y downwards from the top, the native model upwards, so positions in the
// document are turned using its height.
TEST(WindowsImportTest, RootsAndFloatingObjectsArePlacedWithYTurned)
{
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    const Imported imported = import(fixture.stream);
    ASSERT_TRUE(imported.document);
    IXDocumentNode& document = *imported.document;
    const auto root1 = branchAt(document, 0);
    // Top 100 of an 800 high document.
    EXPECT_EQ(root1->style()->value(IXStyle::BranchParentOffset), PLPoint(0, 700));
    // The same rule as for the first root: 800 is what an object at the very top gets, 800 - 0.
    EXPECT_EQ(branchAt(document, 1)->style()->value(IXStyle::BranchParentOffset), PLPoint(400, 800));

    ASSERT_EQ(document.comments().size(), 2);
    const auto tied = std::static_pointer_cast<IXCommentNode>(document.comments()[0]);
    EXPECT_EQ(tied->title(), QStringLiteral("Tied note"));
    EXPECT_EQ(tied->floatingTargetNode(), root1);
    // A tied object stores its offset from the target, while the free note below stores a position
    // in the document, turned like those of the roots.
    EXPECT_EQ(tied->style()->value(IXStyle::FloatingTargetOffset), PLPoint(200, 100));
    EXPECT_EQ(tied->style()->value(IXStyle::FloatingLineColor), rgb(0x0000FF));
    EXPECT_EQ(tied->style()->value(IXStyle::FloatingFrameWidth), 1);
    const auto free = std::static_pointer_cast<IXCommentNode>(document.comments()[1]);
    EXPECT_FALSE(free->floatingTargetNode());
    EXPECT_EQ(free->style()->value(IXStyle::FloatingTargetOffset), PLPoint(200, 600));
    EXPECT_EQ(free->style()->value(IXStyle::CommentTextWidth), 200);

    ASSERT_EQ(document.pictures().size(), 2);
    const auto catalog = std::static_pointer_cast<IXPictureNode>(document.pictures()[0]);
    // A picture from the catalogue is kept as a reference with the mmc: prefix and its identifier,
    // not as a file.
    EXPECT_EQ(catalog->targetRef(), QStringLiteral("mmc:0F8E4A31-0000-5000-8000-00000000AB12"));
    EXPECT_EQ(catalog->floatingTargetNode(), root1);
    // Neither data nor path: still a picture, without a file.
    const auto empty = std::static_pointer_cast<IXPictureNode>(document.pictures()[1]);
    // The picture is not dropped, so the count of two above holds although this one has nothing to
    // show.
    EXPECT_TRUE(empty->targetRef().isEmpty());
}

// Calls the calculation directly with chosen numbers. Its last two arguments decide the case: the
// target node, and the document height used when there is no target.
TEST(WindowsImportTest, FloatingOffsetsFollowTheTargetOrTheDocumentHeight)
{
    // A note box 200 x 100 at (100, 50), free in a document 600 high.
    EXPECT_EQ(IXWINFloatingImporter::floatingTargetOffset(PLRect(100, 50, 200, 100), PLSize(200, 100), nullptr, 600.0),
              PLPoint(200, 400));
    // With neither a target nor a height there is nothing to measure from, so the offset is zero
    // whatever the rectangle says.
    EXPECT_EQ(
        IXWINFloatingImporter::floatingTargetOffset(PLRect(100, 50, 200, 100), PLSize(200, 100), nullptr, std::nullopt),
        PLPoint(0, 0));
    // A picture 40 x 30 at (200, 0) tied to a node at (0, 0) of 100 x 20.
    IXWinMapBuilder m;
    const QByteArray node = m.node(QStringLiteral("n"), {}, [](B& s) { s.rect("BoundingRect", 0, 0, 100, 20); });
    m.document({node});
    // Shows that the stream is a valid map, and has the one-time installation done before the
    // project file is read directly below.
    ASSERT_TRUE(import(m.bytes()).document);
    auto file = IXWINProjectFile::fromData(m.bytes());
    ASSERT_TRUE(file);
    // The shared pointers in this list keep the node alive while its raw pointer is passed to the
    // calculation.
    const auto nodes = file->objectManager().getObjectsByType<IXWINNode>();
    ASSERT_EQ(nodes.size(), 1);
    // Measured from the node, so the 600 given as document height does not turn the y value: it
    // stays 0.
    EXPECT_EQ(
        IXWINFloatingImporter::floatingTargetOffset(PLRect(200, 0, 40, 30), PLSize(40, 30), nodes[0].get(), 600.0),
        PLPoint(200, 0));
}

// The whole documents are compared as XML, so a difference anywhere in the tree, styles or
// references shows up, not just in selected values.
TEST(WindowsImportTest, ABareStreamAndTheSameInACompressedContainerOpenToTheSamePackage)
{
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    const Imported bare = import(fixture.stream);
    const Imported contained = import(B::container(B::dataSection(fixture.stream)));
    ASSERT_TRUE(bare.document);
    ASSERT_TRUE(contained.document);
    // Node ids made by the import are new each time; they are numbered in order of appearance.
    const auto normalised = [](IXDocumentNode& document) {
        const QByteArray xml = document.XMLDocument().xmlData(PLXMLDocument::Format::Compact);
        QString text = QString::fromUtf8(xml);
        // Matches identifiers with dashes, with or without braces and in either case, and the
        // plain form of 32 upper-case digits. An identifier in any other form would stay in the
        // text and make the two documents differ.
        static const QRegularExpression uuid(QStringLiteral(
            "\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?|[0-9A-F]{32}"));
        // Keyed by the exact text found, so one identifier gets the same number everywhere, and a
        // reference to the wrong node still makes the texts differ.
        QHash<QString, int> numbers;
        QString result;
        qsizetype last = 0;
        for (auto it = uuid.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // Copies the text between the previous identifier and this one unchanged.
            result += text.mid(last, match.capturedStart() - last);
            const QString id = match.captured();
            // The size is read before the insertion, so numbers start at 0: the first identifier
            // becomes #0, the next new one #1, and a repeated one keeps its number.
            if (!numbers.contains(id)) numbers.insert(id, int(numbers.size()));
            result += QStringLiteral("#%1").arg(numbers[id]);
            last = match.capturedEnd();
        }
        // Adds what follows the last identifier; with no match at all, last is 0 and the text
        // comes back whole.
        return result + text.mid(last);
    };
    const QString a = normalised(*bare.document);
    EXPECT_EQ(a, normalised(*contained.document));
    // Makes sure that the equality above was not between two texts lacking the map's content, and
    // that the title came through with its non-ASCII letters.
    EXPECT_TRUE(a.contains(QStringLiteral("Wurzel \u00fc \u4e2d\u6587")));
}

// --- Time scales ---

QByteArray timedMap(const QByteArray& timeTypeLabel, const B::Code code, const QByteArray& start, const QByteArray& end,
                    qint32 resolution)
{
    // Makes a map with a single node that carries a time. Start and end are raw bytes plus a type
    // code, so that callers can store numbers a normal file would hardly contain.
    IXWinMapBuilder m;
    // The label of this object selects the time scale of the document, so the same seconds can be
    // read as a date, a day count, a week count or a year.
    const QByteArray timeType = m.object(timeTypeLabel);
    const QByteArray time = m.object("CTimeInfo", [&](B& s) {
        s.property("StartTime", code, start).property("EndTime", code, end);
        s.longValue("StartFormatResolution", resolution).longValue("EndFormatResolution", resolution);
    });
    const QByteArray node = m.node(QStringLiteral("timed"), {}, [&](B& s) { s.reference("TimeInfo", time); });
    m.document({node}, {}, [&](B& s) { s.reference("TimeType", timeType); });
    return m.bytes();
}

// A time is a number of seconds whose meaning depends on the scale, and whose precision depends on
// the resolution. A value that cannot become a native date must leave the branch without one, and
// the map must still open.
TEST(WindowsImportTest, TimesBecomeDatesOnTheDocumentsScaleOrNone)
{
    const double day = 86400;
    const double y2000 = IXWINStdTime::fromComponents(2000, 1, 1, 0, 0, 0).getTime();
    // Computed with the Windows calendar type, which accepts this date; the native calendar is the
    // one that has no such day.
    const double leapDayOfYear4 = IXWINStdTime::fromComponents(4, 2, 29, 0, 0, 0).getTime();
    struct Case {
        const char* label;
        double start;
        qint32 resolution;
        int scale;
        // Holds no value where the branch must end up without a begin date.
        std::optional<UTDateTime> begin;
    };
    // The resolution limits how much of the date is kept: the same start of 2000 gives year, month
    // and day with 2, but the year alone with 0. On the geological scale the number itself is the
    // year, cut to a whole one, so 12345.9 becomes 12345. The value 9.3e18 is beyond 2^63, about
    // 9.22e18, so it fits no 64-bit integer.
    const Case cases[] = {
        {"CTimeType", 0, 2, 0, std::nullopt},  // exactly 0: no date
        {"CTimeTypeDate", y2000, 2, 0, UTDateTime::fromYears(2000, 1, 1)},
        {"CTimeTypeDaily", 90000, -1, 1,
         [] {
             // 90000 seconds are one day of 86400 and 3600 more, hence day 1, hour 1.
             auto d = UTDateTime::fromDays(1);
             d.setHour(1);
             return d;
         }()},
        {"CTimeTypeWeekly", 8 * day, 1, 2,
         [] {
             // Eight days are one week and one day, hence week 1, day 1.
             auto d = UTDateTime::fromWeeks(1, 0);
             d.setDay(1);
             return d;
         }()},
        {"CTimeTypeHistoric", y2000, 0, 3, UTDateTime::fromYears(2000)},
        {"CTimeTypeGeological", 12345.9, 0, 4, UTDateTime::fromYears(12345)},
        {"CTimeTypePrehistoric", y2000, 0, 0, UTDateTime::fromYears(2000)},
        // Year 4 has a 29 February here, not in the native calendar.
        {"CTimeType", leapDayOfYear4, 2, 0, std::nullopt},
        {"CTimeType", std::numeric_limits<double>::quiet_NaN(), 6, 0, std::nullopt},
        {"CTimeType", std::numeric_limits<double>::infinity(), 6, 0, std::nullopt},
        {"CTimeType", -std::numeric_limits<double>::infinity(), 6, 0, std::nullopt},
        {"CTimeType", 1e308, 6, 0, std::nullopt},
        {"CTimeType", -1e308, 6, 0, std::nullopt},
        {"CTimeTypeGeological", 9.3e18, 6, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        const Imported imported = import(timedMap(c.label, B::Double, B::f64(c.start), B::f64(c.start), c.resolution));
        // Asserted for the unusable numbers as well: a bad time costs the branch its date, not the
        // user the map.
        ASSERT_TRUE(imported.document) << c.label;
        EXPECT_EQ(imported.document->timeScaleType(), c.scale) << c.label;
        const auto branch = branchAt(*imported.document, 0);
        // Compares presence first, so that a date where none belongs is reported as well as a
        // missing one.
        EXPECT_EQ(branch->beginDate().has_value(), c.begin.has_value()) << c.label << " " << c.start;
        // Reads the two dates only when both exist; a mismatch has already been reported by the
        // line above.
        if (c.begin && branch->beginDate())
            EXPECT_EQ(branch->beginDate()->stringRepresentation(), c.begin->stringRepresentation()) << c.label;
    }
    // A count of 2^63 seconds stored as a 64-bit integer.
    const Imported big = import(timedMap("CTimeType", B::Int64, B::i64(std::numeric_limits<qint64>::min()),
                                         B::i64(std::numeric_limits<qint64>::min()), 6));
    // The number passed is the smallest 64-bit integer, -2^63, whose positive counterpart does not
    // fit the type. The test asks no more than that the map opens.
    ASSERT_TRUE(big.document);
}

// --- Hostile streams ---

TEST(WindowsImportTest, HostileStreamsGiveAnErrorOrACorrectMap)
{
    // A stream and its outcome: either the words of the refusal, or the number of roots and of all
    // branches in the map that opens.
    struct Case {
        const char* what;
        // A function instead of finished bytes, so that each stream is built when its turn comes
        // and the large one does not exist while the others run.
        std::function<QByteArray()> stream;
        // Words the refusal carries; empty for a map that opens.
        QString refusal;
        int roots = 0;
        qsizetype branches = 0;
    };
    // Counts roots and all their descendants with its own list of pending branches instead of
    // recursion, so a deep tree cannot exhaust the call stack. Each link is followed, so a branch
    // placed under two parents would be counted twice.
    const auto count = [](const IXDocumentNode& document) {
        qsizetype n = 0;
        std::vector<const IXBranchNode*> pending;
        for (const auto& root : document.rootBranches())
            pending.push_back(static_cast<const IXBranchNode*>(root.get()));
        while (!pending.empty()) {
            const IXBranchNode* branch = pending.back();
            pending.pop_back();
            ++n;
            for (const auto& child : branch->branches()) pending.push_back(child.get());
        }
        return n;
    };
    const Case cases[] = {
        {"a chain of 100,000 sub-nodes",
         [] {
             // Starts with the deepest node and wraps each new one around the previous, so the
             // last one made is the root. Too deep a tree is refused as a whole, not cut off at
             // the limit.
             IXWinMapBuilder m;
             QByteArray below;
             for (int i = 0; i < 100000; ++i)
                 below = m.node(QStringLiteral("n"), below.isEmpty() ? QList<QByteArray> {} : QList {below});
             m.document({below});
             return m.bytes();
         },
         QStringLiteral("levels deep")},
        {"a cycle of sub-nodes",
         [] {
             // References are reserved first, because each of the two nodes must name the other
             // before it has been written.
             IXWinMapBuilder m;
             const QByteArray a = m.reserve(), b = m.reserve();
             m.node(QStringLiteral("a"), {b}, {}, {}, a);
             m.node(QStringLiteral("b"), {a}, {}, {}, b);
             m.document({a});
             return m.bytes();
         },
         QString(), 1, 2},
        {"a node in two parents",
         [] {
             // The expected 2 roots and 3 branches mean that p1 is taken once although listed
             // twice, and that the shared node stays under one parent only.
             IXWinMapBuilder m;
             const QByteArray shared = m.node(QStringLiteral("shared"));
             const QByteArray p1 = m.node(QStringLiteral("p1"), {shared});
             const QByteArray p2 = m.node(QStringLiteral("p2"), {shared});
             m.document({p1, p2, p1});
             return m.bytes();
         },
         QString(), 2, 3},
        {"references of the wrong class",
         [] {
             // Every reference leads to an existing object of an unsuitable class. Such references
             // are passed over one by one, which leaves the one real node as a root without
             // children.
             IXWinMapBuilder m;
             const QByteArray colours = m.object("CColorList");
             const QByteArray view = m.textView(QStringLiteral("not a node"));
             const QByteArray node = m.node(QStringLiteral("n"), {view, colours}, [&](B& s) {
                 s.reference("BaseView", colours).reference("BranchView", view).reference("TimeInfo", view);
             });
             m.document({node, view}, [&](B& s) { s.reference("ColorList", view).reference("Style", node); });
             return m.bytes();
         },
         QString(), 1, 1},
        {"a document node of another class",
         [] {
             // Writes the document object by hand, since its DocumentNode has to point at a plain
             // node.
             IXWinMapBuilder m;
             const QByteArray node = m.node(QStringLiteral("n"));
             m.object("CMindMapDoc", [&](B& s) { s.reference("DocumentNode", node); });
             return m.bytes();
         },
         QStringLiteral("no map")},
        {"a colour count of 2^31",
         [] {
             // Read as a signed 32-bit number the count is -2147483648, although the list holds a
             // single entry. The colour list must not keep the map from opening.
             IXWinMapBuilder m;
             const QByteArray colours = m.object("CColorList", [](B& s) {
                 s.property("ColorCount", B::Long, B::u32(0x80000000u)).text("ColorIDs", QStringLiteral("1*"));
             });
             m.document({m.node(QStringLiteral("n"))}, [&](B& s) { s.reference("ColorList", colours); });
             return m.bytes();
         },
         QString(), 1, 1},
        {"two documents",
         [] {
             // Each of the two documents is sound on its own; the refusal is for there being more
             // than one, with no rule for choosing.
             IXWinMapBuilder m;
             m.document({m.node(QStringLiteral("n"))});
             m.document({m.node(QStringLiteral("m"))});
             return m.bytes();
         },
         QStringLiteral("2 documents")},
        {"no document", [] { return IXWinMapBuilder().bytes(); }, QStringLiteral("no document")},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = c.stream();
        // The codec gives the same bytes back or refuses them with words; the timeline fix-up,
        // which runs at every open, finds nothing in them.
        PLError codecError;
        // The codec is tried on the same bytes separately from the import, so a stream that the
        // import refuses may still pass here, provided it is reproduced byte for byte.
        const PLXMLDocument xml = IXPSEConverter::documentFromPSEStorage(bytes, &codecError);
        if (xml.isNull())
            EXPECT_FALSE(codecError.failureReason().isEmpty()) << c.what;
        else
            EXPECT_EQ(IXPSEConverter::pseBinaryStorage(xml), bytes) << c.what;
        EXPECT_FALSE(IXPSETimelineSettings::read(bytes)) << c.what;

        const Imported imported = import(bytes);
        if (!c.refusal.isEmpty()) {
            EXPECT_FALSE(imported.document) << c.what;
            // The general sentence is the same for every refusal, so the cause is checked in the
            // underlying words.
            EXPECT_EQ(imported.reason(), QStringLiteral("failed to parse Windows document file")) << c.what;
            EXPECT_TRUE(imported.words().contains(c.refusal)) << c.what << ": " << imported.words().toStdString();
            // A refused stream has no document, so the checks of the tree below do not apply to
            // it.
            continue;
        }
        ASSERT_TRUE(imported.document) << c.what << ": " << imported.words().toStdString();
        EXPECT_EQ(imported.document->rootBranches().size(), c.roots) << c.what;
        EXPECT_EQ(count(*imported.document), c.branches) << c.what;
    }
}

// Stored names come from the file and may contain path parts or nothing usable. The files written
// must all land in the project's own folder and under names that are still free.
TEST(WindowsImportTest, EmbeddedFilesGetCleanNamesInsideTheProjectsFolder)
{
    QTemporaryDir folder;
    // The project lies one folder down, so that a file that climbed out of it would land in the
    // outer temporary folder, where the test can see it.
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    const QString project = folder.filePath(QStringLiteral("sub/map.ixp"));
    // Occupies a name in advance, left empty so that any data written into it would show in its
    // size.
    QFile taken(folder.filePath(QStringLiteral("sub/taken.txt")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    struct Case {
        QString stored;
        QString written;
    };
    // Order matters: ".." leaves no usable name and becomes Attachment, so the empty name, which
    // needs the same substitute, becomes Attachment 2. Both slashes and backslashes count as
    // separators, and what follows the last one is kept.
    const Case cases[] = {{QStringLiteral(".."), QStringLiteral("Attachment")},
                          {QStringLiteral("a/b"), QStringLiteral("b")},
                          {QStringLiteral("..\\..\\evil.txt"), QStringLiteral("evil.txt")},
                          {QString(), QStringLiteral("Attachment 2")},
                          {QStringLiteral("taken.txt"), QStringLiteral("taken 2.txt")}};
    IXWinMapBuilder m;
    QList<QByteArray> resources;
    for (const Case& c : cases) {
        const QByteArray handle = IXWINImportFixture::fileHandle(m, c.stored, QByteArray("data"));
        // The stored name serves as both the resource's text and the file handle's name, and each
        // resource has a handle of its own.
        resources << m.object("CTextDocObjectRes",
                              [&](B& s) { s.text("Text", c.stored).reference("FileHandle", handle); });
    }
    // The list keeps the order of the cases, on which the numbering of the two Attachment files
    // depends.
    m.document({m.node(QStringLiteral("n"), {}, [&](B& s) { s.references("ResourceListBin", resources); })});
    const Imported imported = import(m.bytes(), project);
    ASSERT_TRUE(imported.document);
    for (const Case& c : cases)
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("sub/") + c.written))) << c.written.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("evil.txt"))));
    // Stricter than the line before: no file of any name may lie outside the project's folder. The
    // folder sub itself is not counted, because only files are listed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
    // Still empty, so the embedded taken.txt did not go into the existing file.
    EXPECT_EQ(taken.size(), 0);
}

// An import must leave nothing behind that disturbs the next one. Between the two, no importer may
// remain as the current one.
TEST(WindowsImportTest, ASecondProjectOpensInTheSameProcess)
{
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    EXPECT_TRUE(import(fixture.stream).document);
    EXPECT_FALSE(IXWINDocumentImporter::currentImporter());
    EXPECT_TRUE(import(fixture.stream).document);
}

// The fixture file of the X display and install checks is the builder's fixture, in a container.
TEST(WindowsImportTest, TheCheckedInFixtureFileIsTheBuildersFixture)
{
    // Calls for a builder that gives the same bytes on each run: an identifier made anew each time
    // would make the comparison with the stored file fail.
    const QByteArray expected
        = IXWinStreamBuilder::container(IXWinStreamBuilder::dataSection(IXWINImportFixture::make().stream));
    const QString path = QStringLiteral(IX_SOURCE_DIR "/tests/WindowsProject/data/fixture.ixp");
    // With this variable set the test writes the file anew before comparing. Use it after a
    // deliberate change to the fixture, since otherwise the old file no longer matches. The inner
    // block closes the file, so that the bytes are on disk when it is read again below.
    if (qEnvironmentVariableIsSet("IX_WRITE_FIXTURES")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(expected);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "write it with IX_WRITE_FIXTURES=1";
    EXPECT_EQ(file.readAll(), expected);
    // The container form is opened too, so the stored file is known to be one that the import
    // accepts.
    EXPECT_TRUE(import(expected).document);
}

}  // namespace

namespace {

// One Windows style value set on the root master of a sheet, by its kind.
TEST(WindowsImportTest, StyleValuesAreSetByTheirKindOrNotAtAll)
{
    // The two helpers make the variants a property can arrive as, text or a 32-bit number, because
    // the same property may be stored either way and the result can depend on which.
    const auto text = [](const char* t) {
        IXWINComVariant v;
        v.setStringValue(QString::fromLatin1(t));
        return v;
    };
    const auto number = [](qint32 n) {
        IXWINComVariant v;
        v.setIntValue(n);
        return v;
    };
    // A property name and value from the Windows side, with the native key to inspect afterwards.
    struct Case {
        const char* name;
        IXWINComVariant value;
        IXStyleKey key;
        QString expected;  // the own value's text; empty for none
    };
    // Shapes given as text are looked up by name, so MapStyle3RootNodeMM gives 2 and an unknown
    // name sets nothing, while a number such as 7 is taken as it is. Text that holds a number
    // works for a width: "3" gives 3. A horizontal gradient of 0 is a real value, angle 0, and not
    // the same as none.
    const Case cases[] = {
        {"BranchShape", text("MapStyle3RootNodeMM"), IXStyleKey::BranchFrameType, QStringLiteral("2")},
        {"BranchShape", text("MapStyle4RootNodeMM"), IXStyleKey::BranchFrameType, QStringLiteral("1")},
        {"BranchShape", text("NoSuchStyle"), IXStyleKey::BranchFrameType, QString()},
        {"BranchShape", number(7), IXStyleKey::BranchFrameType, QStringLiteral("7")},
        {"FillGradientHrz", number(1), IXStyleKey::BranchFrameFillAngle, QStringLiteral("90")},
        {"FillGradientHrz", number(0), IXStyleKey::BranchFrameFillAngle, QStringLiteral("0")},
        {"BranchLineShape", text("CArrowBranchView"), IXStyleKey::BranchLineType, QStringLiteral("6")},
        {"PageColor", text("pink"), IXStyleKey::DocumentPageColor, QString()},
        {"LineThickness", text("3"), IXStyleKey::BoundaryLineWidth, QStringLiteral("3")},
        {"ImageViewGap", number(5), IXStyleKey::BranchFrameType, QString()},
        {"MinWidth", number(5), IXStyleKey::BranchTextWidth, QString()},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, so a value set by one case cannot be mistaken for the result
        // of the next.
        auto sheet = std::make_shared<IXStyleSheetNode>();
        const auto style = sheet->styleForMaster(IXStyleTypeRootBranch);
        IXWINStyleImporter::setWinComVariant(*style, c.value, QString::fromLatin1(c.name));
        // Asks for the value set on this style itself; an inherited one would hide that nothing
        // was set.
        const IXStyleValue value = style->ownAttribute(c.key);
        // A missing value is turned into empty text, so that one comparison serves both the cases
        // that set something and those that must not.
        EXPECT_EQ(value.isNull() ? QString() : value.description(), c.expected)
            << c.name << " " << c.value.description().toStdString();
    }
}

}  // namespace
