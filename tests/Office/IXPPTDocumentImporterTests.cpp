/*
 * Builds PowerPoint packages in memory from hand-written slide XML and checks what the importer
 * makes of them: a tree of branches with notes, comments, attachments, connections and warnings.
 * Shape helpers return XML fragments, slide() wraps them, presentation() puts the slides into the
 * blank template and returns zip bytes, and imported() reads those bytes back into a document or
 * an error. Tests then compare the tree as one line of text from outline(), and warnings by key
 * through warningKeys(). Other decks come from the exporter, from LibreOffice or from a data file,
 * and further tests drive the slide reader and the media folder directly.
 */
#include "FormattedNoteFixtureMap.h"
#include "OfficeFileTestSupport.h"
#include "OfficeTestSupport.h"
#include "PowerPointFixtureMap.h"

#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXOfficeResources.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Office/IXPPTSlideReader.h"
#include "Office/IXPowerPointExport.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXPowerPointMediaFolder.h"
#include "Office/IXPowerPointPackage.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/XML/PLXMLNode.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace C = UTOfficeConstants;

namespace {
// Declared once on the root element that slide() writes, so the fragments put inside it may use
// the prefixes a, r and p freely. A fragment with another prefix has to declare it itself, as the
// mc:AlternateContent run further down does.
const QByteArray Namespaces = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                              "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// The entities toHtmlEscaped() writes for &, <, > and the double quote are predefined in XML too,
// so the result fits both element text and a quoted attribute. UTF-8 is what an XML parser assumes
// when no encoding is declared.
QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Each string becomes one paragraph with a single run, so an empty string still gives a paragraph,
// with an empty run. The name, placeholder and paragraph properties go in as raw XML, unescaped,
// and an empty placeholder makes a plain text box. Some tests replace the exact texts <a:rPr
// lang="en-US"/> and <p:spPr/> in the result; if either is spelled differently here, those
// replacements find nothing and the tests stop exercising their case.
QByteArray textShape(const QByteArray& name, const QByteArray& placeholder, const QStringList& paragraphs,
                     const QByteArray& paragraphProperties = {})
{
    QByteArray body;
    for (const QString& paragraph : paragraphs)
        body += "<a:p>" + paragraphProperties + "<a:r><a:rPr lang=\"en-US\"/><a:t>" + escaped(paragraph)
            + "</a:t></a:r></a:p>";
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr>" + placeholder
        + "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>" + body + "</p:txBody></p:sp>";
}

QByteArray titleShape(const QString& title)
{
    return textShape("Title 1", "<p:ph type=\"title\"/>", {title});
}

// The paragraphs carry no bullet character of their own. Tests that name their shape "Content"
// instead add an explicit a:buChar to each paragraph.
QByteArray bulletShape(const QStringList& bullets)
{
    return textShape("_IX_BulletList_", "<p:ph type=\"body\" idx=\"1\"/>", bullets);
}

// The shapes are inserted as they are, so an empty array gives a slide without title or text. The
// name attribute is written only when a name is given; a deck whose one slide is named
// "_IX_mindmap_" is expected to import as having no slide.
QByteArray slide(const QByteArray& shapes, const QByteArray& name = {})
{
    return "<p:sld " + Namespaces + "><p:cSld" + (name.isEmpty() ? QByteArray() : " name=\"" + name + "\"")
        + "><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>"
        + shapes + "</p:spTree></p:cSld></p:sld>";
}

// A presentation of the blank template with the slides; each slide's extra relationships are
// added to its part after those of its layout and notes (so from "rId3" on).
struct Relationship {
    QString type;
    // Absolute within the package or relative to the slide's own part: "/ppt/media/pic.png" and
    // "../media/pic.png" are used below for the same picture.
    QString target;
    bool external;
};
// The lists run in parallel: relationships[i] belongs to slides[i], and value(i) gives an empty
// list past the end, so trailing slides need no entry. Relationship ids follow the order given,
// the first extra one being "rId3", the next "rId4", and the XML of the slide must refer to them
// by these ids. Every extra part is stored as a PNG, whatever its name.
QByteArray presentation(const QList<QByteArray>& slides, const QList<QList<Relationship>>& relationships = {},
                        const QList<QPair<QString, QByteArray>>& parts = {})
{
    // The run works on the package by reference, so the package is declared first and outlives it.
    // Slides added through the run and parts created on the package itself end up in the same zip.
    auto package = UTOfficePackage::fromFilePath(IXOfficeResources::pathFor(QStringLiteral("Blank.pptx")));
    IXPowerPointPackage run(*package);
    QFile layoutFile(IXOfficeResources::pathFor(QStringLiteral("IXPPTLayout4.xml")));
    layoutFile.open(QIODevice::ReadOnly);
    UTOfficePackagePart* layout = run.addLayout(layoutFile.readAll(), *run.slideMaster(), nullptr);
    for (qsizetype i = 0; i < slides.size(); ++i) {
        UTOfficePackagePart* part = run.addSlide(slides[i], *layout, nullptr);
        for (const Relationship& relationship : relationships.value(i))
            part->createRelationshipForTarget(relationship.target,
                                              relationship.external ? UTOfficePackageRelationship::External
                                                                    : UTOfficePackageRelationship::Internal,
                                              relationship.type);
    }
    for (const auto& [name, bytes] : parts) package->createPart(name, C::ContentType_PNGImage, bytes);
    // finish() comes after the last slide and before the zip is taken, which is the order any deck
    // built through the run here keeps.
    run.finish();
    return package->getZipData();
}

struct Imported {
    std::shared_ptr<IXDocumentNode> document;
    PLError error;
};

// Failure may come at either of two stages, opening the package or building the document; in both
// the document is null and the error holds the reason. The documents folder is where pictures are
// saved, so it is set before the document is built, and tests whose slides hold pictures pass a
// temporary one.
Imported imported(const QByteArray& bytes, const QString& documents = QString())
{
    Imported result;
    auto importer = IXPPTDocumentImporter::fromData(bytes, &result.error);
    if (!importer) return result;
    if (!documents.isEmpty()) importer->setDocumentsFolder(documents);
    result.document = importer->getMacDocumentNode(&result.error);
    return result;
}

// "title(child, child(...))" of the tree below a branch, pre-order.
QString outline(const std::shared_ptr<IXBranchNode>& branch)
{
    // A leaf is its bare title, and parentheses appear only around children: a root with A
    // (holding A1) and B reads "Root(A(A1), B)". Titles are not escaped, so one that itself
    // contains a comma or parenthesis cannot be told from structure.
    QString text = branch->title();
    if (branch->branches().isEmpty()) return text;
    QStringList children;
    for (const auto& child : branch->branches()) children << outline(child);
    return text + QLatin1Char('(') + children.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The cast is unchecked and first() needs an element, so callers assert the document beforehand
// and rely on it having a root branch.
std::shared_ptr<IXBranchNode> rootOf(const IXDocumentNode& document)
{
    return std::static_pointer_cast<IXBranchNode>(document.rootBranches().first());
}

// A key is added once for each warning that matches it, so the size of the result counts warnings,
// not distinct keys.
QStringList warningKeys(const IXDocumentNode& document, const QStringList& keys)
{
    QStringList found;
    // A warning keeps the text after its title's ": ".
    for (const auto& warning : document.warnings())
        for (const QString& key : keys) {
            // Only the fixed start of a message can be compared, since its arguments are already
            // filled in. With a text such as "T: Slide %1 lost", indexOf gives 1, the cut starts
            // at 2, and section() drops everything from the first '%', which leaves " Slide " with
            // its leading space. A text without ": " gives -1 and is compared from its start.
            const QString text = IXWarningMessage(key);
            if (warning->message().startsWith(text.mid(text.indexOf(QLatin1String(": ")) + 1).section(QLatin1Char('%'), 0, 0)))
                found << key;
        }
    return found;
}
}  // namespace

TEST(IXPPTDocumentImporter, BulletsPlaceTheSlidesThatFollowAndPendingOnesBecomeBranches)
{
    // Root's bullets wait for slides titled A and B. Slide A takes its place and brings bullets A1
    // and A2; slide A1 goes below A; slide B then goes back up to Root's second bullet. The last
    // slide has no title and no bullet names it, so it is appended to Root and called by its index
    // from zero, "Slide 4" for the fifth slide.
    const QByteArray bytes = presentation({
        slide(titleShape(QStringLiteral("Root")) + bulletShape({QStringLiteral("A"), QStringLiteral("B")})),
        slide(titleShape(QStringLiteral("A")) + bulletShape({QStringLiteral("A1"), QStringLiteral("A2")})),
        slide(titleShape(QStringLiteral("A1"))),
        slide(titleShape(QStringLiteral("B"))),
        slide(QByteArray()),
    });
    const Imported result = imported(bytes);
    ASSERT_TRUE(result.document) << result.error.failureReason().toStdString();
    // A2 had no slide: a branch from the list, with a warning (the presentation is ours).
    EXPECT_EQ(outline(rootOf(*result.document)), QStringLiteral("Root(A(A1, A2), B, Slide 4)"));
    // A, A1 and B each met their slide, so A2 alone accounts for the one warning.
    EXPECT_EQ(warningKeys(*result.document, {QStringLiteral("PPImportSlideForBranchNotFound")}).size(), 1);
}

TEST(IXPPTDocumentImporter, ExportedMapsComeBackWithTheirObjects)
{
    QTemporaryDir folder;
    // The file must be complete on disk before makeMap() gets its path, hence the close() first.
    // The map attaches it to a branch, and the test later looks for its copy in the documents
    // folder.
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    QFile picture(photo);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(WordFixture::png(50, 80, Qt::magenta));
    picture.close();
    const auto document = PowerPointFixture::makeMap(photo);
    const auto root = rootOf(*document);
    const auto alpha = root->branches()[0];
    // A size set by hand, twice as wide as high, so that a width and height exchanged on the way
    // out or back would show.
    alpha->picture()->style()->setValue(IXStyle::PictureSize, PLSize(64, 32));
    PLAttributedString styled(QStringLiteral("Bold words"));
    PLTextAttributes bold;
    // The bold covers the first four characters, "Bold". The checks after the import read position
    // 0 for bold and position 6, inside "words", for its absence.
    bold.font = PLFont(QStringLiteral("Arial"), 14, true);
    styled.setAttributes(bold, PLRange(0, 4));
    // Replaces the text of a note the map already has; the next one is appended. That is why the
    // import is expected to give three notes, with these two at indexes 1 and 2.
    alpha->textnotes()[1]->setText(styled);
    alpha->addTextnote()->setText(FormattedNoteFixture::note());
    const auto floating = std::dynamic_pointer_cast<IXPictureNode>(document->pictures().first());
    // One positive and one negative coordinate, so a lost sign or swapped axes would not compare
    // equal after the import.
    floating->style()->setValue(IXStyle::FloatingTargetOffset, PLPoint(40, -12));

    QVariantMap options = IXPowerPointExportOptions::shippedDefaults();
    PLError error;
    // The callback supplies the picture of a branch for the export. It returns the same white
    // image of 100 by 50 whatever branch and size are asked for, so nothing has to draw the map
    // and the slides do not depend on rendering.
    const auto bytes = IXPowerPointExport::exportToPowerPoint(
        *document, root, options,
        [](const std::shared_ptr<IXBranchNode>&, PLSize, const std::function<bool()>&) {
            QImage image(100, 50, QImage::Format_ARGB32);
            image.fill(Qt::white);
            return image;
        },
        {}, &error);
    ASSERT_TRUE(bytes) << error.failureReason().toStdString();
    const QString documents = folder.filePath(QStringLiteral("Documents"));
    const Imported result = imported(*bytes, documents);
    ASSERT_TRUE(result.document) << result.error.failureReason().toStdString();
    const auto back = rootOf(*result.document);
    EXPECT_EQ(result.document->rootBranches().size(), 1);  // no map slide
    // The root's title holds markup characters, a quote and a tab, and all must come back
    // unchanged, as must the quotes in Alpha's title. Alpha one a i sits four levels below the
    // root, so the chain of slides has to be nested again from the bullets that name them.
    EXPECT_EQ(outline(back), QStringLiteral("Plan <&\"\tall(Alpha & \"quoted\"(Alpha one(Alpha one a(Alpha one a i))), "
                                            "Beta(Beta one))"));
    // A missing comment compares as an empty string, so the test reports a difference rather than
    // following a null pointer.
    EXPECT_EQ(back->comment() ? back->comment()->title() : QString(), QStringLiteral("Speaker notes of the plan"));

    const auto backAlpha = back->branches()[0];
    ASSERT_TRUE(backAlpha->picture());
    // Read through the style sheet of the imported document, which gives the value in effect for
    // the picture node.
    EXPECT_EQ(result.document->styleSheet()->styleForReading(backAlpha->picture().get())->value(IXStyle::PictureSize),
              PLSize(64, 32));
    // Asserted rather than expected, because the following lines index the second and third note.
    ASSERT_EQ(backAlpha->textnotes().size(), 3);
    const PLAttributedString note = backAlpha->textnotes()[1]->text();
    EXPECT_TRUE(note.string().startsWith(QLatin1String("Bold words")));
    ASSERT_TRUE(note.attributesAt(0).font);
    EXPECT_TRUE(note.attributesAt(0).font->bold);
    EXPECT_DOUBLE_EQ(note.attributesAt(0).font->pointSize, 14);
    // Plain text may come back without any font or with one that is not bold; both are accepted.
    EXPECT_FALSE(note.attributesAt(6).font && note.attributesAt(6).font->bold);
    // A note as users format them keeps its words, its bold and its link.
    const PLAttributedString formatted = backAlpha->textnotes()[2]->text();
    for (const QString& word : FormattedNoteFixture::noteWords())
        EXPECT_TRUE(formatted.string().contains(word)) << word.toStdString() << "\n"
                                                       << formatted.string().toStdString();
    ASSERT_TRUE(formatted.attributesAt(0).font);
    EXPECT_TRUE(formatted.attributesAt(0).font->bold);
    const qsizetype linked = formatted.string().indexOf(QStringLiteral("example.org/minutes"));
    // indexOf() gives -1 when the address is missing, and that must not be used as a position in
    // the next line.
    ASSERT_GE(linked, 0);
    EXPECT_EQ(formatted.attributesAt(int(linked)).link, QStringLiteral("https://example.org/minutes"));

    // Connections: forward and back kept with their ends, the one outside the export gone.
    QStringList connections;
    // Alpha is visited before Beta one, which fixes the order of the expected list. Both
    // directions of the pair are there, and any further connection, such as a leftover of the one
    // whose end was not exported, would make the lists differ.
    for (const auto& branch : {backAlpha, back->branches()[1]->branches()[0]})
        for (const auto& connection : branch->connections())
            connections << branch->title() + QStringLiteral(" -> ") + connection->targetNode()->title();
    EXPECT_EQ(connections, (QStringList {QStringLiteral("Alpha & \"quoted\" -> Beta one"),
                                         QStringLiteral("Beta one -> Alpha & \"quoted\"")}));
    // Attachments: the links of alpha, the button of beta one.
    QStringList links;
    // Lists compare element by element, so this checks the order of the attachments as well as
    // their titles.
    for (const auto& reference : backAlpha->attachments()) links << reference->title();
    EXPECT_EQ(links, (QStringList {"Site", "Mail", "Plan", "Sheet", "Folder"}));
    const auto buttons = back->branches()[1]->branches()[0]->attachments();
    ASSERT_EQ(buttons.size(), 1);
    // A button and a plain link are both attachments; this flag is what tells them apart after the
    // round trip.
    EXPECT_TRUE(buttons.first()->htmlShowAsButton());
    EXPECT_EQ(buttons.first()->title(), QStringLiteral("Button"));
    EXPECT_EQ(buttons.first()->targetRef(), QStringLiteral("http://example.org/button"));

    // Floating objects with their offsets.
    ASSERT_EQ(result.document->pictures().size(), 1);
    const auto floatingBack = std::dynamic_pointer_cast<IXPictureNode>(result.document->pictures().first());
    EXPECT_EQ(floatingBack->floatingTargetNode()->title(), QStringLiteral("Alpha one"));
    EXPECT_EQ(result.document->styleSheet()->styleForReading(floatingBack.get())->value(IXStyle::FloatingTargetOffset),
              PLPoint(40, -12));
    QStringList comments;
    // Each comment is written with the title of the branch it floats at, so a text attached to the
    // wrong branch fails just as a lost one does.
    for (const auto& node : result.document->comments())
        comments << std::static_pointer_cast<IXCommentNode>(node)->title() + QStringLiteral(" @ ")
                + node->floatingTargetNode()->title();
    EXPECT_EQ(comments, (QStringList {"Floating words @ Beta one", "More floating words @ Beta one"}));

    // The attached picture came back as a file of the documents folder, once.
    const auto beta = back->branches()[1];
    QStringList betaLinks;
    for (const auto& reference : beta->attachments()) betaLinks << reference->title();
    EXPECT_TRUE(betaLinks.contains(QStringLiteral("Photo"))) << betaLinks.join(QLatin1Char(',')).toStdString();
    // The folder is named after the root's title, in which the tab has become an underscore while
    // "<", "&" and the quote stay. One file is expected in it, however often the deck refers to
    // the photo.
    EXPECT_EQ(QDir(documents + QStringLiteral("/Ideaflux/PowerPointImport/Plan <&\"_all"))
                  .entryList(QDir::Files)
                  .size(),
              1);
    // The exporter wrote every shape of this deck, so the importer should know each of them: no
    // bullet is left without its slide, and no picture or shape is passed over.
    EXPECT_TRUE(warningKeys(*result.document, {QStringLiteral("PPImportSlideForBranchNotFound"),
                                                QStringLiteral("PPImportPictureIgnored"),
                                                QStringLiteral("PPImportShapeIgnored")})
                    .isEmpty());
}

TEST(IXPPTDocumentImporter, UntitledSlidesMissingJumpsPicturesAndChartsFromOtherPrograms)
{
    QTemporaryDir folder;
    const QByteArray png = WordFixture::png(10, 10, Qt::red);
    const QByteArray picture = "<p:pic><p:nvPicPr><p:cNvPr id=\"5\" name=\"Photo 1\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
                               "<p:blipFill><a:blip r:embed=\"rId3\"/></p:blipFill><p:spPr/></p:pic>";
    // The same picture as the one before, but through rId4, whose target is spelled relative to
    // the slide where rId3's is absolute.
    const QByteArray twice = "<p:pic><p:nvPicPr><p:cNvPr id=\"6\" name=\"Photo 2\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
                             "<p:blipFill><a:blip r:embed=\"rId4\"/></p:blipFill><p:spPr/></p:pic>";
    // A frame with an empty a:graphic: neither text nor picture, so the importer has nothing to
    // keep from it.
    const QByteArray chart = "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"7\" name=\"Chart\"/>"
                             "<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm/><a:graphic/></p:graphicFrame>";
    // The click action jumps to another slide through rId5, whose target slide99.xml is not in the
    // deck. The import has to go on without making a connection.
    const QByteArray jump = "<p:sp><p:nvSpPr><p:cNvPr id=\"8\" name=\"_IX_LinkTextBox_\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>"
                            "<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr><a:hlinkClick r:id=\"rId5\" "
                            "action=\"ppaction://hlinksldjump\"/></a:rPr><a:t>nowhere</a:t></a:r></a:p></p:txBody></p:sp>";
    const QByteArray note = textShape("Text 3", QByteArray(), {QStringLiteral("A free note")});
    // Three empty lists for the slides without relationships, then those of "Last" in the order
    // the shapes count on: rId3 and rId4 for the two pictures, rId5 for the jump. Reordering them
    // would point the shapes at the wrong targets.
    const QByteArray bytes = presentation(
        {slide(titleShape(QStringLiteral("First"))), slide(QByteArray()), slide(QByteArray()),
         slide(titleShape(QStringLiteral("Last")) + picture + twice + chart + jump + note)},
        {{}, {}, {},
         {{QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
           QStringLiteral("/ppt/media/pic.png"), false},
          {QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
           QStringLiteral("../media/pic.png"), false},
          {QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide"),
           QStringLiteral("slide99.xml"), false}}},
        {{QStringLiteral("/ppt/media/pic.png"), png}});
    const Imported result = imported(bytes, folder.path());
    ASSERT_TRUE(result.document) << result.error.failureReason().toStdString();
    // No slide has bullets, so all later ones are direct children of the first. The second and
    // third have no title and take their index from zero as a number.
    EXPECT_EQ(outline(rootOf(*result.document)), QStringLiteral("First(Slide 1, Slide 2, Last)"));
    const auto last = rootOf(*result.document)->branches()[2];
    EXPECT_TRUE(last->connections().isEmpty());  // its slide does not exist
    QStringList attached;
    for (const auto& reference : last->attachments()) attached << reference->title();
    EXPECT_EQ(attached, (QStringList {"Photo 1", "Photo 2"}));
    // Two attachments, but one target: both relationships resolve to the same part, so it is saved
    // once and the folder holds a single pic.png.
    EXPECT_EQ(last->attachments()[0]->targetRef(), last->attachments()[1]->targetRef());
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Ideaflux/PowerPointImport/First"))).entryList(QDir::Files),
              QStringList {QStringLiteral("pic.png")});
    ASSERT_EQ(last->textnotes().size(), 1);
    EXPECT_EQ(last->textnotes().first()->textString().trimmed(), QStringLiteral("A free note"));
    EXPECT_EQ(warningKeys(*result.document, {QStringLiteral("PPImportShapeIgnored")}).size(), 1);
}

TEST(IXPPTDocumentImporter, HostileFilesGiveAClearErrorOrABoundedMap)
{
    const QByteArray good = presentation({slide(titleShape(QStringLiteral("Only")))});
    QByteArray manyIds = presentation({slide(titleShape(QStringLiteral("Many")))});
    {
        // Lists the one slide a further 100,000 times, each entry with an id of its own but the
        // same relationship id. The expected outline is just "Many", so a slide listed again must
        // not become another branch.
        auto package = UTOfficePackage::fromData(manyIds);
        IXPowerPointPackage run(*package);
        PLXMLElement list
            = run.presentationPart()->XMLPartDocument()->rootElement().firstChildElement("p:sldIdLst");
        const QString id = list.firstChildElement().attribute("r:id");
        for (int i = 0; i < 100000; ++i) {
            PLXMLElement entry = list.addChildElement("p:sldId");
            entry.setAttribute("id", QString::number(300 + i));
            entry.setAttribute("r:id", id);
        }
        // The entries were added to the parsed tree of the part. They are stored back into the
        // part before the zip is taken, so that the bytes contain them.
        run.presentationPart()->storeXMLPartDocument();
        manyIds = package->getZipData();
    }
    // A readable zip whose content types name a slide but no presentation, so there is nothing
    // that could list the slide.
    const QByteArray noPresentation = zipOf({{QStringLiteral("[Content_Types].xml"),
                                              contentTypes("<Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\""
                                                           + C::ContentType_Presentationml_Slide.toUtf8() + "\"/>")},
                                             {QStringLiteral("ppt/slides/slide1.xml"), slide(titleShape(QStringLiteral("Lost")))}});
    // Numbers beyond the integer types a reader may use: 999999999999 is larger than 2^31 - 1, and
    // twenty nines are larger than 2^63 - 1, while 1e308 is no integer notation at all. The text
    // has to survive as part of a normal map.
    const QByteArray huge = textShape("Text 3", QByteArray(), {QStringLiteral("big")})
                                .replace("<a:rPr lang=\"en-US\"/>", "<a:rPr sz=\"999999999999\" baseline=\"-99999999999\"/>")
                                .replace("<p:spPr/>", "<p:spPr><a:xfrm><a:off x=\"-99999999999999999999\" y=\"0\"/>"
                                                      "<a:ext cx=\"99999999999999999999\" cy=\"1e308\"/></a:xfrm></p:spPr>");
    QByteArray deep;
    QList<QByteArray> chain;
    // Each slide's one bullet names the next slide, so every slide lands one level below the one
    // before. The loop makes MaximumLevel + 2 slides, L0 to L(MaximumLevel + 1), which puts the
    // last one past the limit.
    for (int i = 0; i <= IXPPTDocumentImporter::MaximumLevel + 1; ++i)
        chain << slide(titleShape(QStringLiteral("L%1").arg(i)) + bulletShape({QStringLiteral("L%1").arg(i + 1)}));
    // Slides as deep as a map may go, the last with a list nested eight levels below.
    QList<QByteArray> nearlyTooDeep;
    // Makes L0 to L(MaximumLevel - 4); the slide appended after the loop, L(MaximumLevel - 3), is
    // the one the last bullet here names.
    for (int i = 0; i < IXPPTDocumentImporter::MaximumLevel - 3; ++i)
        nearlyTooDeep << slide(titleShape(QStringLiteral("L%1").arg(i)) + bulletShape({QStringLiteral("L%1").arg(i + 1)}));
    QByteArray nested;
    for (int level = 0; level <= 8; ++level)
        nested += "<a:p><a:pPr lvl=\"" + QByteArray::number(level) + "\"><a:buChar char=\"-\"/></a:pPr><a:r><a:t>N"
            + QByteArray::number(level) + "</a:t></a:r></a:p>";
    // Counting L0 as level 0, this slide is at MaximumLevel - 3 and its bullets N0, N1 and N2 at
    // the three levels up to the maximum. N3 would be the first beyond it, so the depth has to be
    // checked for bullets as well as for slides.
    nearlyTooDeep << slide(titleShape(QStringLiteral("L%1").arg(IXPPTDocumentImporter::MaximumLevel - 3))
                           + "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Content\"/><p:cNvSpPr/><p:nvPr><p:ph idx=\"1\"/>"
                             "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>"
                           + nested + "</p:txBody></p:sp>");
    // Its rId3 is given in the table below, with a target that climbs above the root of the
    // package. The slide still has to give a map, and no file may end up elsewhere than in the
    // documents folder.
    const QByteArray outside = slide(titleShape(QStringLiteral("Out"))
                                     + "<p:pic><p:nvPicPr><p:cNvPr id=\"5\" name=\"Escape\"/><p:cNvPicPr/><p:nvPr/>"
                                       "</p:nvPicPr><p:blipFill><a:blip r:embed=\"rId3\"/></p:blipFill><p:spPr/></p:pic>");
    QTemporaryDir folder;
    // An empty error text means that some error is required but its wording is left open, as for
    // the truncated file. For a row that gives a map, the outline is compared instead.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error;  // null: a map
        QString outline;
    } cases[] = {
        {"not a zip", "plain text", "failed to open PowerPoint zip arhcive", {}},
        {"truncated", good.left(good.size() / 2), "", {}},
        {"no presentation part", noPresentation, "no presentation", {}},
        {"no slide", presentation({}), "no slide", {}},
        {"only the map slide", presentation({slide(QByteArray(), "_IX_mindmap_")}), "no slide", {}},
        {"100,000 ids of one slide", manyIds, nullptr, QStringLiteral("Many")},
        {"huge sizes", presentation({slide(titleShape(QStringLiteral("T")) + huge)}), nullptr, QStringLiteral("T")},
        {"deeper than a map", presentation(chain), "deeper than a map can hold", {}},
        {"bullets deeper than a map", presentation(nearlyTooDeep), "deeper than a map can hold", {}},
        // A slide that would inflate past the archive's bound is refused before it is inflated.
        {"a zip bomb",
         presentation({slide(titleShape(QStringLiteral("Bomb")) + QByteArray(UTZipArchive::MaximumUncompressedSize, ' '))}),
         "cannot be read", {}},
        {"a title that climbs", presentation({slide(titleShape(QStringLiteral("../../x")) + outside)},
                                             {{{QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
                                                QStringLiteral("../../../../etc/passwd"), false}}}),
         nullptr, QStringLiteral("../../x")},
    };
    // All rows share one documents folder, so the single look at it after the loop covers every
    // file tried here.
    for (const auto& c : cases) {
        const Imported result = imported(c.bytes, folder.path());
        if (c.error) {
            EXPECT_FALSE(result.document) << c.what;
            // Needed beside the next check, because every string contains the empty one: for the
            // truncated file this line alone requires a reason.
            EXPECT_FALSE(result.error.failureReason().isEmpty()) << c.what;
            EXPECT_TRUE(result.error.failureReason().contains(QLatin1String(c.error)))
                << c.what << ": " << result.error.failureReason().toStdString();
            // A reason never stops at a colon with nothing after it.
            EXPECT_FALSE(result.error.failureReason().trimmed().endsWith(QLatin1Char(':'))) << c.what;
        } else {
            ASSERT_TRUE(result.document) << c.what << ": " << result.error.failureReason().toStdString();
            EXPECT_EQ(outline(rootOf(*result.document)), c.outline) << c.what;
        }
    }
    // Nothing was written outside the folder.
    const QStringList written = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // For the title "../../x", an unchanged folder name would lead from Ideaflux/PowerPointImport
    // back up to an entry "x" right here in the folder. Only "Ideaflux", or nothing when no
    // picture was saved, is accepted.
    EXPECT_TRUE(written.isEmpty() || written == QStringList {QStringLiteral("Ideaflux")}) << written.join(u',').toStdString();
}

TEST(IXPPTDocumentImporter, TheSlidesAreThoseThePartsListWithOrWithoutWorkers)
{
    // Archive entries that the package's relationships lead to disagree with the parts in one
    // way in each case: the map must be the one the parts give, whether the slides are read on
    // workers or, without threads, all on the calling thread.
    constexpr int Count = 300;
    // None of the slides has bullets, so all 299 later ones are children of the first: "S0(S1, S2,
    // ...)". Their titles also give their order, which shows at once if slides read on different
    // threads are mixed up.
    QList<QByteArray> slides;
    QStringList titles;
    for (int i = 0; i < Count; ++i) {
        titles << QStringLiteral("S%1").arg(i);
        slides << slide(titleShape(titles.last()));
    }
    const QString all = titles.first() + QLatin1Char('(') + titles.mid(1).join(QStringLiteral(", ")) + QLatin1Char(')');
    // Each slide's last notesSlide relationship leads to an entry that is no part.
    QByteArray notesNoPart;
    {
        // The same extra relationship for each slide. From the slides' folder the target leads to
        // ppt/extra/notes.bin.
        const QList<QList<Relationship>> toEntry(Count, {{C::RelationshipType_PPT_NotesSlide, QStringLiteral("../extra/notes.bin"), false}});
        std::optional<UTZipArchive> archive = UTZipArchive::fromData(presentation(slides, toEntry));
        // Proper notes XML, put straight into the archive and not created as a part of the
        // package. Code that followed the relationship by path alone would find it and give every
        // branch the comment "Not the notes", which the loop at the end rules out.
        const QByteArray notes = "<p:notes " + Namespaces + "><p:cSld><p:spTree>"
            + textShape("Notes 2", "<p:ph type=\"body\"/>", {QStringLiteral("Not the notes")}) + "</p:spTree></p:cSld></p:notes>";
        ASSERT_TRUE(archive->setDataForFilePath(notes, QStringLiteral("ppt/extra/notes.bin")));
        notesNoPart = archive->getZipData();
    }
    const QByteArray plain = presentation(slides);
    // The first slide listed leads to a picture.
    QByteArray pictureListed;
    {
        auto package = UTOfficePackage::fromData(plain);
        IXPowerPointPackage run(*package);
        package->createPart(QStringLiteral("/ppt/media/listed.png"), C::ContentType_PNGImage, WordFixture::png(4, 4, Qt::red));
        // The relationship claims to lead to a slide, while the part it names is typed as a PNG.
        // The entry has to be passed over without shifting or losing the slides after it, so the
        // expected outline is that of the plain deck.
        const UTOfficePackageRelationship toPicture = run.presentationPart()->createRelationshipForTarget(
            QStringLiteral("media/listed.png"), UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_Slide);
        PLXMLElement list = run.presentationPart()->XMLPartDocument()->rootElement().firstChildElement("p:sldIdLst");
        PLXMLElement entry = list.addChildElement("p:sldId");
        entry.setAttribute("id", QStringLiteral("9999"));
        entry.setAttribute("r:id", toPicture.relationshipID());
        // addChildElement() appended the entry; here it is moved to the front of the list, where
        // the root slide would otherwise be.
        PLXMLNode(list).insertChild(0, entry);
        run.presentationPart()->storeXMLPartDocument();
        pictureListed = package->getZipData();
    }
    // The part the package's relationship names is of another type; the presentation is a
    // later part, and lists the first slide only.
    QByteArray otherPresentation;
    {
        // The XML is copied from the original part before the change, then cut down to its first
        // slide and stored as presentation2.xml. That part gets a copy of the original's
        // relationships; it lies in the same folder, so the ids and relative targets still lead to
        // the same slides. Reading the original list by mistake would give all 300 titles rather
        // than "S0".
        auto package = UTOfficePackage::fromData(plain);
        UTOfficePackagePart* first = IXPowerPointPackage(*package).presentationPart();
        PLXMLDocument xml = PLXMLDocument::fromData(first->data().value());
        first->setData(first->data().value(), QStringLiteral("application/vnd.example.other+xml"));
        PLXMLElement list = xml.rootElement().firstChildElement("p:sldIdLst");
        while (list.firstChildElement().nextSiblingElement()) list.firstChildElement().nextSiblingElement().remove();
        package->createPart(QStringLiteral("/ppt/presentation2.xml"), C::ContentType_Presentationml_PresentationMain,
                            xml.xmlData());
        package->createPart(QStringLiteral("/ppt/_rels/presentation2.xml.rels"), C::ContentType_PackageRelationships,
                            package->zipArchive().dataByPath(u"ppt/_rels/presentation.xml.rels").value());
        otherPresentation = package->getZipData();
    }
    const struct {
        const char* what;
        QByteArray bytes;
        QString outline;
    } cases[] = {
        {"notes of an entry that is no part", notesNoPart, all},
        {"a listed picture", pictureListed, all},
        {"another presentation", otherPresentation, titles.first()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        for (int run = 0; run < 3; ++run) {
            // The first two passes import with threads available, twice as their timing may
            // differ. In the third the object refuses threads for as long as it lives, that is to
            // the end of the pass, so the whole import runs under it and must give the same map.
            std::optional<PLWorkers::RefusingThreads> refusing;
            if (run == 2) refusing.emplace();
            const Imported result = imported(row.bytes);
            ASSERT_TRUE(result.document) << result.error.failureReason().toStdString();
            const auto root = rootOf(*result.document);
            EXPECT_EQ(outline(root), row.outline);
            for (const auto& branch : root->branches())
                EXPECT_FALSE(branch->comment()) << branch->title().toStdString();
        }
    }
}

TEST(IXPowerPointMediaFolder, SafeNamesAndFilesNeverReplaced)
{
    // Titles become folder names: empty, "." and ".." fall back to "Document", each slash,
    // backslash, colon and control character becomes an underscore, outer spaces go, and the
    // length is cut to 120. Thus "../../x" has its two slashes replaced and gives ".._.._x", one
    // harmless name instead of a path.
    const struct {
        QString title;
        QString name;
    } names[] = {{QString(), "Document"},         {".", "Document"},       {"..", "Document"},
                 {"../../x", ".._.._x"},          {"a/b\\c:d", "a_b_c_d"}, {"  Plan  ", "Plan"},
                 {QString(QChar(1)) + "x", "_x"}, {QString(300, 'y'), QString(120, 'y')}};
    for (const auto& c : names) EXPECT_EQ(IXPowerPointMediaFolder::safeName(c.title), c.name) << c.title.toStdString();

    QTemporaryDir folder;
    IXPowerPointMediaFolder media(folder.path(), QStringLiteral("Map"));
    // The folder is made by the test itself so that a file of the user's can be there before
    // anything is saved.
    QDir().mkpath(media.path());
    QFile existing(media.path() + QStringLiteral("/image1.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    // image1.png is taken by the file already there, so the first save moves on to "image1 2.png".
    // Saving the same part with the same bytes again returns that path without a new file. The
    // third call has the same file name but comes from another folder of the package with other
    // bytes, so it gets the next free number, 3.
    const auto first = media.save(QStringLiteral("/ppt/media/image1.png"), "one");
    const auto again = media.save(QStringLiteral("/ppt/media/image1.png"), "one");
    const auto other = media.save(QStringLiteral("/ppt/slides/../media2/image1.png"), "two");
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("image1 2.png"));
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(QFileInfo(*other).fileName(), QStringLiteral("image1 3.png"));
    QFile kept(existing.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The numbers in the names alone would not show that the earlier file was left untouched; its
    // content does.
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
}

TEST(IXPPTDocumentImporter, PresentationsLibreOfficeWritesOpenAsMaps)
{
    // Without LibreOffice the test fails with the package to install, rather than passing without
    // having checked anything.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-impress-nogui";
    QTemporaryDir folder;
    // The deck is converted from its source at each run, so the test reads whatever the installed
    // LibreOffice writes.
    const QString pptx = OfficeFiles::convert(QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/slides.fodp"),
                                              QStringLiteral("pptx:Impress MS PowerPoint 2007 XML"), folder.path());
    QFile file(pptx);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString documents = folder.filePath(QStringLiteral("Documents"));
    const Imported result = imported(file.readAll(), documents);
    ASSERT_TRUE(result.document) << result.error.failureReason().toStdString();
    // Goals has the bullets Speed and Quality, so the slides with these titles go below it, while
    // Picture, which no bullet names, goes to the root.
    const auto root = rootOf(*result.document);
    // The bullets of "Goals" name the two slides after it.
    EXPECT_EQ(outline(root), QStringLiteral("Project plan(Goals(Speed, Quality), Picture)"));
    ASSERT_TRUE(root->comment());
    EXPECT_EQ(root->comment()->title(), QStringLiteral("Welcome everyone"));
    ASSERT_EQ(root->textnotes().size(), 1);
    EXPECT_EQ(root->textnotes().first()->textString().trimmed(), QStringLiteral("Kick-off meeting"));
    // The table's text is a note, a line per row; the group's texts are notes.
    EXPECT_TRUE(warningKeys(*result.document, {QStringLiteral("PPImportShapeIgnored")}).isEmpty());
    const auto speed = root->branches()[0]->branches()[0];
    ASSERT_EQ(speed->textnotes().size(), 1);
    // Cells are joined by tabs and rows by line breaks, so a table of two rows and two columns
    // gives "Week\tPages\n1\t40".
    EXPECT_EQ(speed->textnotes().first()->textString(), QStringLiteral("Week\tPages\n1\t40"));
    const auto quality = root->branches()[0]->branches()[1];
    QStringList notes;
    for (const auto& note : quality->textnotes()) notes << note->textString().trimmed();
    EXPECT_EQ(notes, (QStringList {"Review", "Tests"}));
    // The picture is a file of the documents folder, attached.
    const auto picture = root->branches()[1];
    ASSERT_EQ(picture->attachments().size(), 1);
    EXPECT_EQ(picture->attachments().first()->title(), QStringLiteral("Red square"));
    // The attachment holds the full path of the saved file. The prefix checked next contains the
    // folder named after the root's title.
    const QString saved = picture->attachments().first()->targetValue().text();
    EXPECT_TRUE(saved.startsWith(documents + QStringLiteral("/Ideaflux/PowerPointImport/Project plan/")))
        << saved.toStdString();
    EXPECT_TRUE(QFileInfo(saved).isFile());
}

// The texts of a branch's notes, trimmed.
QStringList noteTexts(const IXBranchNode& branch)
{
    QStringList texts;
    for (const auto& note : branch.textnotes()) texts << note->textString().trimmed();
    return texts;
}

TEST(IXPPTDocumentImporter, ADeckOfAnotherProgramKeepsItsListsTablesAndTextsWithoutEmptyNotes)
{
    // data/deck.pptx, as LibreOffice wrote deck.fodp.
    QFile file(QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/deck.pptx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTemporaryDir folder;
    const Imported result = imported(file.readAll(), folder.path());
    ASSERT_TRUE(result.document) << result.error.failureReason().toStdString();
    const auto root = rootOf(*result.document);
    // Nested bullets nest, the slides they name below them; both columns of "Results" are
    // bullets; the hidden slide stays; the title with a line break keeps it.
    EXPECT_EQ(outline(root),
              QStringLiteral("Annual report(Agenda(Results(Strengths, New customers, Weaknesses, Late deliveries, "
                             "Revenue(Europe, Asia), Costs), Outlook, Questions), Backup figures(Only if asked), "
                             "Slide 9, Slide 10(A point without a title), Questions\nand answers, "
                             "Международные рынки(市场概况, نظرة عامة على السوق), Trend, Thank you)"));
    // Branches by their titles (each title once in the deck).
    QHash<QString, std::shared_ptr<IXBranchNode>> branches;
    // Walks the tree with a stack rather than by recursion. The branch is copied out before
    // pop_back(), which destroys the element it came from, and each branch is entered by its
    // title.
    std::vector<std::shared_ptr<IXBranchNode>> walk {root};
    while (!walk.empty()) {
        const auto branch = walk.back();
        walk.pop_back();
        branches.insert(branch->title(), branch);
        for (const auto& child : branch->branches()) walk.push_back(child);
    }
    // Every note of the deck: no empty box, placeholder or slide furniture makes one.
    QStringList notes;
    for (const auto& branch : std::as_const(branches))
        for (const QString& text : noteTexts(*branch)) notes << branch->title() + QStringLiteral(": ") + text;
    // A QHash has no defined order, so the notes are sorted to compare with the list, which is
    // written in sorted order.
    notes.sort();
    EXPECT_EQ(notes, (QStringList {"Annual report: Quarterly review\nSales team", "Asia: Figure 1: sales offices",
                                   "Costs: See the cost sheet for details.\nBold, italic, underlined and red.",
                                   "Europe: North", "Europe: South", "Revenue: Region\t2025\t2026\nEurope\t12\t15\nAsia\t\t9",
                                   "Thank you: sales@example.org"}));
    const auto costs = branches.value(QStringLiteral("Costs"));
    // value() gives a null pointer for a title not in the map, so the branch is checked before its
    // comment.
    ASSERT_TRUE(costs && costs->comment());
    EXPECT_EQ(costs->comment()->title(), QStringLiteral("Costs rose by 4%"));
    const PLAttributedString costNote = costs->textnotes().first()->text();
    // The link and the bold are read at the positions of the words that carry them, which ties the
    // format to its words rather than to an index that shifts with the text before it.
    const int link = int(costNote.string().indexOf(QLatin1String("cost sheet")));
    EXPECT_EQ(costNote.attributesAt(link).link, QStringLiteral("https://example.org/costs"));
    const int bold = int(costNote.string().indexOf(QLatin1String("Bold")));
    ASSERT_TRUE(costNote.attributesAt(bold).font);
    EXPECT_TRUE(costNote.attributesAt(bold).font->bold);
    ASSERT_TRUE(root->comment());
    EXPECT_EQ(root->comment()->title(), QStringLiteral("Greet the board\nMention the weather"));
    const auto markets = branches.value(QStringLiteral("Международные рынки"));
    ASSERT_TRUE(markets && markets->comment());
    EXPECT_EQ(markets->comment()->title(), QStringLiteral("Говорить медленно"));
    const auto asia = branches.value(QStringLiteral("Asia"));
    ASSERT_TRUE(asia);
    ASSERT_EQ(asia->attachments().size(), 1);
    EXPECT_EQ(asia->attachments().first()->title(), QStringLiteral("Map of Asia"));
    EXPECT_TRUE(QFileInfo(asia->attachments().first()->targetValue().text()).isFile());
    // The chart alone is left out.
    EXPECT_EQ(warningKeys(*result.document, {QStringLiteral("PPImportShapeIgnored")}).size(), 1);
    // Bullets such as Strengths and Costs stand for themselves here. In the first test a bullet
    // without a slide did raise this warning, so a deck of another program must not be treated the
    // same way.
    EXPECT_TRUE(warningKeys(*result.document, {QStringLiteral("PPImportSlideForBranchNotFound")}).isEmpty());
}

TEST(IXPPTDocumentImporter, TitlesOfOtherProgramsSlides)
{
    const QByteArray subtitle = textShape("Subtitle 2", "<p:ph type=\"subTitle\" idx=\"1\"/>", {QStringLiteral("Sub")});
    const QByteArray centred = textShape("Title 1", "<p:ph type=\"ctrTitle\"/>", {QStringLiteral("Deck")});
    const QByteArray band = textShape("Band", QByteArray(), {QString()});
    const QByteArray box = textShape("Text 3", QByteArray(), {QStringLiteral("Thanks")});
    const QByteArray emptyTitle = textShape("Title 1", "<p:ph type=\"title\"/>", {QString()});
    // The second slide of each deck is the one tested. A ctrTitle counts as title although the
    // subtitle comes first, and the subtitle is kept as a note. Without a title placeholder the
    // first shape that has text gives the title and is not repeated as a note. An empty title
    // placeholder stops that search: the branch is called "Slide 1" and the text becomes a note.
    const struct {
        const char* what;
        QByteArray shapes;
        QString outline;
        QStringList notes;
    } cases[] = {
        {"a centred title after the subtitle", subtitle + centred, QStringLiteral("First(Deck)"), {"Sub"}},
        {"the first text after an empty shape", band + box, QStringLiteral("First(Thanks)"), {}},
        {"an empty title placeholder", emptyTitle + box, QStringLiteral("First(Slide 1)"), {"Thanks"}},
    };
    for (const auto& c : cases) {
        const Imported result = imported(presentation({slide(titleShape(QStringLiteral("First"))), slide(c.shapes)}));
        ASSERT_TRUE(result.document) << c.what;
        const auto root = rootOf(*result.document);
        EXPECT_EQ(outline(root), c.outline) << c.what;
        // Asserted because the next line takes the first branch, which must exist.
        ASSERT_EQ(root->branches().size(), 1) << c.what;
        EXPECT_EQ(noteTexts(*root->branches().first()), c.notes) << c.what;
    }
}

TEST(IXPPTDocumentImporter, TitlesKeepTheirWholeTextWithNonBreakingSpacesAsSpaces)
{
    // Written with ordinary spaces, as both the bullet and the branch are expected to read.
    const QString title = QStringLiteral("\u201EDiese neue Kaffeemaschine\u2026\u201C");
    // Runs as another program splits them: the quote, a non-breaking space and the rest, one
    // given twice as alternatives.
    const QByteArray runs
        = QStringLiteral("<a:r><a:rPr lang=\"de-DE\"/><a:t>\u201EDiese</a:t></a:r><a:r><a:rPr lang=\"de-DE\"/>"
                         "<a:t>\u00A0</a:t></a:r><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/"
                         "markup-compatibility/2006\"><mc:Choice Requires=\"a14\"><a:r><a:t>neue</a:t></a:r>"
                         "</mc:Choice><mc:Fallback><a:r><a:t>neue</a:t></a:r></mc:Fallback></mc:AlternateContent>"
                         "<a:r><a:t>\u00A0Kaffeemaschine\u2026\u201C</a:t></a:r>")
              .toUtf8();
    // The "@" marks the single run that is then replaced as a whole, so the slide keeps the title
    // shape but gets the split runs.
    QByteArray split = titleShape(QStringLiteral("@"));
    split.replace("<a:r><a:rPr lang=\"en-US\"/><a:t>@</a:t></a:r>", runs);
    // The bullet has ordinary spaces where the slide's title has non-breaking ones. The slide
    // finds its bullet only if both are brought to the same form and the word given twice is read
    // once; otherwise the root would have two children instead of one.
    const QByteArray bullets
        = textShape("Content", "<p:ph idx=\"1\"/>", {title}, "<a:pPr><a:buChar char=\"-\"/></a:pPr>");
    const Imported result
        = imported(presentation({slide(titleShape(QStringLiteral("Produkte")) + bullets), slide(split)}));
    ASSERT_TRUE(result.document);
    EXPECT_EQ(outline(rootOf(*result.document)), QStringLiteral("Produkte(") + title + QLatin1Char(')'));
}

TEST(IXPPTDocumentImporter, EveryVariantOpensFromItsPresentationWhereverTheProducerPutIt)
{
    const QByteArray deck
        = presentation({slide(titleShape(QStringLiteral("First"))), slide(titleShape(QStringLiteral("Second")))});
    const QByteArray mainType = C::ContentType_Presentationml_PresentationMain.toUtf8();
    // Exchanges the main content type in [Content_Types].xml and leaves every other entry alone,
    // so each of these decks differs from the plain one only in what its presentation part is said
    // to be.
    const auto typed = [&](const char* type) {
        return rewritten(deck, [&](QString& name, QByteArray& bytes) {
            if (name == QLatin1String("[Content_Types].xml")) bytes.replace(mainType, type);
        });
    };
    // Sets separately the archive entry of the presentation, the part name that is given a type,
    // and the target of the relationship leading to it. An empty part name is used for the rows in
    // which the part has no type of its own and has to be found through the relationship.
    const auto moved
        = [&](const QString& entry, const QByteArray& partName, const QByteArray& target, bool strict = false) {
              return withMainPart(deck, QStringLiteral("ppt/presentation.xml"), {entry, partName, target, strict});
          };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"slide show", typed("application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml")},
        {"macro-enabled", typed("application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml")},
        {"macro-enabled slide show", typed("application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml")},
        {"template", typed("application/vnd.openxmlformats-officedocument.presentationml.template.main+xml")},
        {"macro-enabled template", typed("application/vnd.ms-powerpoint.template.macroEnabled.main+xml")},
        {"another name", moved(QStringLiteral("ppt/deck.xml"), "/ppt/deck.xml", "ppt/deck.xml")},
        {"no type of its own", moved(QStringLiteral("ppt/presentation.xml"), QByteArray(), "ppt/presentation.xml")},
        {"strict relationship",
         moved(QStringLiteral("ppt/presentation.xml"), QByteArray(), "ppt/presentation.xml", true)},
        {"absolute target", moved(QStringLiteral("ppt/presentation.xml"), QByteArray(), "/ppt/presentation.xml")},
        {"target cased otherwise", moved(QStringLiteral("ppt/presentation.xml"), QByteArray(), "PPT/Presentation.xml")},
        {"escaped name, plain entry",
         moved(QStringLiteral("ppt/my deck.xml"), "/ppt/my%20deck.xml", "ppt/my%20deck.xml")},
    };
    for (const auto& c : cases) {
        const Imported result = imported(c.bytes);
        ASSERT_TRUE(result.document) << c.what << ": " << result.error.failureReason().toStdString();
        // The slides are the same in each row, so the outline is too. Second is named by no bullet
        // and therefore goes below First.
        EXPECT_EQ(outline(rootOf(*result.document)), QStringLiteral("First(Second)")) << c.what;
    }
}

TEST(IXPPTSlideReader, EachSlideComesInOrderAsReadOnTheCallingThreadWithAnyWorkersOrAStopMidway)
{
    // More slides than are read ahead, some so large that their XML waits for room.
    QList<QByteArray> slides;
    // The large titles are at 5, 42, 79 and so on in steps of 37, eight in all, each of 3 << 20 =
    // 3,145,728 characters. They are spread out so that small slides are read around each of them.
    for (int i = 0; i < 300; ++i) {
        const QString title = i % 37 == 5 ? QString(3 << 20, QLatin1Char('x')) : QStringLiteral("Slide %1").arg(i);
        slides << slide(titleShape(title));
    }
    // Ends with its elements open. A slide that fails must come in its place with its error, and
    // the slides after it must be unaffected.
    slides[7] = "<p:sld " + Namespaces + "><p:cSld>";  // does not parse
    const QByteArray bytes = presentation(slides);
    // What the caller's own thread reads.
    const auto expected = [&bytes] {
        QStringList all;
        auto package = UTOfficePackage::fromData(bytes);
        IXPowerPointPackage run(*package);
        for (UTOfficePackagePart* part : IXPowerPointPackage::slides(*run.presentationPart())) {
            PLError error;
            const PLXMLDocument xml = PLXMLDocument::fromData(part->data().value_or(QByteArray()), &error);
            UTOfficePackagePart* notes = IXPowerPointPackage::relatedPartOfType(*part, C::RelationshipType_PPT_NotesSlide);
            QStringList ids;
            for (const UTOfficePackageRelationship& relationship : part->relationships())
                ids << relationship.relationshipID() + QLatin1Char('=') + relationship.targetPath();
            all << QString::fromUtf8(xml ? xml.xmlData() : error.failureReason().toUtf8()) + ids.join(QLatin1Char(' '))
                    + IXPPTSlideReader::notesText(notes->data().value_or(QByteArray()), 2'000'000);
        }
        return all;
    }();
    ASSERT_EQ(expected.size(), 300);
    // If two slides gave the same string, a reader that delivered them in the wrong order would go
    // unnoticed.
    ASSERT_NE(expected[0], expected[1]);

    // With 0 workers the calling thread reads everything itself; 1 and 4 add reading ahead.
    // Stopping at 3 destroys the reader while most of the 300 slides have not been taken, so it
    // must also end cleanly with work still under way.
    for (const size_t workers : {size_t(0), size_t(1), size_t(4)}) {
        for (const qsizetype stopAt : {qsizetype(300), qsizetype(3)}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, stop at " << stopAt);
            // A fresh package for each combination. It and the list of parts are declared before
            // the reader, which uses them and is therefore destroyed first, even when an assertion
            // leaves the loop early.
            auto package = UTOfficePackage::fromData(bytes);
            IXPowerPointPackage run(*package);
            const QList<UTOfficePackagePart*> parts = IXPowerPointPackage::slides(*run.presentationPart());
            IXPPTSlideReader reader(*package, parts, 2'000'000, workers);
            for (qsizetype i = 0; i < stopAt; ++i) {
                // Slides are taken by index in rising order, whichever worker finished first. The
                // limit given to the reader is the one used for the expected notes, so that both
                // cut off alike.
                IXPPTSlideReader::Slide read = reader.take(i);
                QStringList ids;
                for (const UTOfficePackageRelationship& relationship : read.relationships.all())
                    ids << relationship.relationshipID() + QLatin1Char('=') + relationship.targetPath();
                const QString got = QString::fromUtf8(read.xml ? read.xml.xmlData() : read.error.failureReason().toUtf8())
                    + ids.join(QLatin1Char(' ')) + read.notes;
                ASSERT_EQ(got, expected[i]) << i;
                // The slide is moved back to the reader, so its strings are put together and
                // compared before this line and it is not used after it.
                reader.giveBack(std::move(read));
            }
        }
    }
}

TEST(IXPPTSlideReader, NotesAreTheBodyPlaceholdersTextElseTheFirstOtherText)
{
    const QByteArray number = textShape("Number", "<p:ph type=\"sldNum\"/>", {"7"});
    const QByteArray header = textShape("Header", "<p:ph type=\"hdr\"/>", {"Header"});
    const QByteArray box = textShape("Box", "", {"Box text"});
    // Three paragraphs, the middle one empty. They are joined by line breaks and the ends trimmed,
    // which gives "First line\n\nThird" with the empty line kept.
    const QByteArray body = textShape("Notes", "<p:ph type=\"body\" idx=\"1\"/>", {"  First line", "", "Third  "});
    // A body placeholder with no p:txBody at all. It still decides the result: the notes are empty
    // and the text box beside it is not used in its place.
    const QByteArray emptyBody
        = "<p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"Notes\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\"/></p:nvPr>"
          "</p:nvSpPr><p:spPr/></p:sp>";
    const QByteArray picture = "<p:pic><p:nvPicPr><p:cNvPr id=\"5\" name=\"Picture\"/></p:nvPicPr></p:pic>";
    const auto notes = [](const QByteArray& trees) { return "<p:notes " + Namespaces + ">" + trees + "</p:notes>"; };
    const auto tree = [](const QByteArray& shapes) { return "<p:cSld><p:spTree>" + shapes + "</p:spTree></p:cSld>"; };
    // The search stays at the top level of the first shape tree: a body inside a group is passed
    // over for the box next to it, and a body in a second tree is not reached at all. XML cut at
    // its end gives no text even though the box in it is complete.
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"the body after other texts", notes(tree(number + box + body)), QStringLiteral("First line\n\nThird")},
        {"a body without text", notes(tree(box + emptyBody)), QString()},
        {"no body: the first text that is no furniture", notes(tree(picture + header + number + box)),
         QStringLiteral("Box text")},
        {"furniture only", notes(tree(header + number)), QString()},
        {"the first shape tree only", notes("<p:cSld><p:spTree>" + header + "</p:spTree><p:spTree>" + body
                                            + "</p:spTree></p:cSld>" + tree(box)),
         QString()},
        {"shapes nested in a group", notes(tree("<p:grpSp>" + body + "</p:grpSp>" + box)), QStringLiteral("Box text")},
        {"does not parse", notes(tree(box)).chopped(3), QString()},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& each : cases) EXPECT_EQ(IXPPTSlideReader::notesText(each.bytes, 2'000'000), each.text) << each.what;
    // The body ends within the limit, the shapes after it pass it.
    const QByteArray longer = notes(tree(body + box + box));
    // Counted in elements, the three outer ones and the 22 of the body make 25, and each box adds
    // 13, so the whole has 51. A limit of 60 covers that. A limit of 40 is passed within the
    // second box, and the result is then empty although the body had ended long before.
    EXPECT_EQ(IXPPTSlideReader::notesText(longer, 60), QStringLiteral("First line\n\nThird"));
    EXPECT_EQ(IXPPTSlideReader::notesText(longer, 40), QString()) << "more elements than allowed";
}
