// Text notes in Word documents: written as the document's own paragraphs, lists and tables
// between a note bookmark, read back to the same rich text; notes of earlier exports (RTF
// chunks) still read.
#include "WordImportTestSupport.h"
#include "WordNotesFixture.h"

#include "Office/IXWordDocument.h"
#include "Office/IXWordElements.h"
#include "Office/IXWordExport.h"
#include "Office/IXWordExportOptions.h"
#include "Office/IXWordNoteWriter.h"
#include "Office/IXWordRTFConverter.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficeUtility.h"
#include "Platform/XML/PLXMLNodeFactory.h"
#include "Platform/XML/PLXMLXPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The defaults come first, then the map view is switched off, then the caller's changes go in, so
// a test can override either. The error stays local: when the export yields nothing, callers see
// just an empty optional, which they assert on.
std::optional<QByteArray> exportNotes(IXDocumentNode& document, const QVariantMap& changes = {})
{
    QVariantMap options = IXWordExportOptions::wordExportOptions();
    options.insert(IXWordExportOptions::ExportMapView.name, false);
    for (auto change = changes.constBegin(); change != changes.constEnd(); ++change)
        options.insert(change.key(), change.value());
    PLError error;
    const auto root = WordImport::rootOf(document);
    return IXWordExport::exportToWord(document, root, options, {}, {}, &error);
}

// What a character shows, in words, for comparing texts character by character: its font,
// colour, lines, link, lists, cell, and whether it is a picture.
QString shown(const PLAttributedString& text, int index)
{
    const PLTextAttributes& a = text.attributesAt(index);
    QStringList parts;
    if (a.font)
        parts << QStringLiteral("font %1 %2%3%4")
                     .arg(a.font->family)
                     .arg(a.font->pointSize)
                     .arg(a.font->bold ? QStringLiteral(" bold") : QString())
                     .arg(a.font->italic ? QStringLiteral(" italic") : QString());
    if (a.foregroundColor) parts << QStringLiteral("colour ") + a.foregroundColor->name();
    if (a.underlineStyle) parts << QStringLiteral("underline %1").arg(*a.underlineStyle);
    if (a.strikethroughStyle) parts << QStringLiteral("strike %1").arg(*a.strikethroughStyle);
    if (a.link) parts << QStringLiteral("link ") + *a.link;
    if (a.attachment) parts << QStringLiteral("picture ") + a.attachment->fileName();
    if (a.paragraphStyle) {
        // Each level of nesting adds its own part, so two characters match only when their lists
        // agree in number and order, not just in the innermost marker.
        for (const auto& list : a.paragraphStyle->textLists)
            parts << QStringLiteral("list %1 from %2").arg(list.markerFormat).arg(list.startingItemNumber);
        // The first border width stands in for a cell's edges, and the table is described by its
        // column count alone. Its pointer is left out because a text read back has tables of its
        // own; expectSameText checks the sharing separately.
        for (const auto& cell : a.paragraphStyle->textBlocks)
            parts << QStringLiteral("cell %1,%2 of %3 columns, borders %4")
                         .arg(cell.row)
                         .arg(cell.column)
                         .arg(cell.table->numberOfColumns)
                         .arg(cell.borderWidths[0]);
    }
    return parts.join(QStringLiteral("; "));
}

// A failed ASSERT in here returns from this helper only, so the calling test carries on with its
// remaining checks.
void expectSameText(const PLAttributedString& back, const PLAttributedString& original)
{
    // Equal strings come first: the loop below uses one index for both texts, which would run past
    // the end of a shorter one.
    ASSERT_EQ(back.string(), original.string());
    for (int i = 0; i < original.length(); ++i)
        ASSERT_EQ(shown(back, i), shown(original, i))
            << "at " << i << " in \"" << original.string().mid(std::max(0, i - 10), 20).toStdString() << "\"";
    // One table: its cells share it.
    QList<PLTextTablePtr> tables;
    // Tables are told apart by pointer. Four cells that each got a table of their own would give
    // four entries instead of one, although every character's description matched. The expected
    // count also means this helper suits texts holding exactly one table.
    for (int i = 0; i < back.length(); ++i)
        if (const auto& style = back.attributesAt(i).paragraphStyle; style && !style->textBlocks.isEmpty())
            if (!tables.contains(style->textBlocks.first().table)) tables << style->textBlocks.first().table;
    EXPECT_EQ(tables.size(), 1);
}

}  // namespace

// Runs the fixture map both ways: the exported package's XML is inspected with XPath, then the
// same bytes are imported and compared with the fixture. The first half pins the form Word gets to
// see, which a round trip alone would not show, since writer and reader could agree on a wrong
// one.
TEST(IXWordNotes, FormattedNotesAreWordsOwnParagraphsAndComeBackAsTheyWere)
{
    WordImport::TemporaryHome home;
    const auto document = WordNotes::makeMap();
    const std::optional<QByteArray> bytes = exportNotes(*document);
    ASSERT_TRUE(bytes);

    // No RTF chunks: paragraphs, numbering, a table, a hyperlink, each note in its bookmark.
    const auto package = UTOfficePackage::fromData(*bytes);
    ASSERT_TRUE(package);
    const PLXMLDocument body
        = PLXMLDocument::fromData(*package->zipArchive().dataByPath(QStringLiteral("word/document.xml")));
    // A query that gives no node list counts as zero matches, so a positive expectation fails
    // plainly instead of reading an empty optional.
    const auto count = [&body](QByteArrayView expression) {
        return PLXMLXPath::nodes(body.rootElement(), expression).value_or(QList<PLXMLNode>()).size();
    };
    EXPECT_EQ(count("//w:altChunk"), 0);
    // This path and the table paths below go down from the body in single steps, so the bookmarks
    // and the table must stand beside the paragraphs, not inside one.
    EXPECT_EQ(count("/w:document/w:body/w:bookmarkStart[starts-with(@w:name, 'txt_nt_')]"), 2);
    EXPECT_EQ(count("/w:document/w:body/w:tbl/w:tr"), 2);
    EXPECT_EQ(count("/w:document/w:body/w:tbl/w:tr/w:tc"), 4);
    // Levels count from 0 in w:ilvl, so '1' is the second level: one nested item against four
    // outer ones.
    EXPECT_EQ(count("//w:p[w:pPr/w:numPr/w:ilvl/@w:val = '1']"), 1);
    EXPECT_EQ(count("//w:p[w:pPr/w:numPr/w:ilvl/@w:val = '0']"), 4);
    // w:sz counts half-points, so 28 is a 14 point font. Size, bold and text have to meet in the
    // same run.
    EXPECT_EQ(count("//w:r[w:rPr/w:b and w:rPr/w:sz/@w:val = '28']/w:t[. = 'Bold start']"), 1);
    EXPECT_EQ(count("//w:hyperlink[w:r/w:t = 'the site']"), 1);
    // The hyperlink element holds only a relationship id; the address lies in the part's
    // relationships. It is expected with a bare '&', so XML escaping must have been undone by
    // then.
    const QString linkId = PLXMLXPath::string(body.rootElement(), "string(//w:hyperlink/@r:id)").value_or(QString());
    const auto link = IXWordDocument::wordDocumentPart(*package)->relationshipForID(linkId);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->targetPath(), QStringLiteral("https://example.org/notes?a=1&b=2"));
    const PLXMLDocument numbering
        = PLXMLDocument::fromData(*package->zipArchive().dataByPath(QStringLiteral("word/numbering.xml")));
    ASSERT_TRUE(numbering);
    // Definitions before instances, the bullets' and the steps' own.
    EXPECT_EQ(
        PLXMLXPath::nodes(numbering.rootElement(), "/w:numbering/w:num[1]/following-sibling::w:abstractNum")->size(),
        0);
    // In w:lvlText '%1' stands for the number of the first level, which is w:ilvl 0, so these
    // steps show as '1.', '2.' and so on.
    EXPECT_GE(PLXMLXPath::nodes(numbering.rootElement(),
                                "//w:lvl[@w:ilvl = '0'][w:numFmt/@w:val = 'decimal']"
                                "[w:lvlText/@w:val = '%1.']")
                  ->size(),
              1);

    const WordImport::Imported imported = WordImport::import(*bytes);
    ASSERT_TRUE(imported.document) << imported.error.failureReason().toStdString();
    const auto root = WordImport::rootOf(*imported.document);
    ASSERT_EQ(root->branches().size(), 2);
    const auto noted = root->branches().first();
    // Two notes stay two; the branch after the notes gets none of their paragraphs.
    ASSERT_EQ(noted->textnotes().size(), 2);
    expectSameText(noted->textnotes()[0]->text(), WordNotes::formattedNote());
    EXPECT_EQ(noted->textnotes()[0]->title(), QStringLiteral("Bold start then red italic, underlined and struck."));
    EXPECT_EQ(WordImport::noteText(noted->textnotes()[1]), QStringLiteral("Second note, plain."));
    EXPECT_TRUE(root->branches().last()->textnotes().isEmpty());
}

// Each shape travels alone, as the one note on the root of a new document. Only the string and the
// number of attachments are compared, not fonts or styles. An empty note must still come back as a
// note, which is why the count of notes is asserted before the text is read.
TEST(IXWordNotes, TextOfEveryShapeKeepsItsParagraphs)
{
    // Pictures at the start, the end, side by side and alone; empty paragraphs and notes.
    const auto picture = [] {
        // Every call makes a new attachment, so neighbouring pictures in a case are two separate
        // ones.
        return PLAttributedString::fromAttachment(
            PLTextAttachment::make(QStringLiteral("p.png"), WordFixture::png(8, 8, Qt::blue)));
    };
    const auto joined = [](const QList<PLAttributedString>& pieces) {
        PLAttributedString text;
        for (const auto& piece : pieces) text.append(piece);
        return text;
    };
    const PLAttributedString line(QStringLiteral("words"));
    const PLAttributedString end(QStringLiteral("\n"));
    // The second case has five line breaks and so six paragraphs, of which the first two, the
    // fourth and the last are empty. The picture cases differ in what surrounds the picture: text
    // after, text before, another picture, paragraph breaks, or nothing.
    const QList<PLAttributedString> cases {
        PLAttributedString(),
        PLAttributedString(QStringLiteral("\n\nafter two empty paragraphs\n\nand before an empty one\n")),
        joined({picture(), line}),
        joined({line, picture()}),
        joined({line, picture(), picture(), line}),
        joined({line, end, picture(), end, line}),
        joined({picture()}),
    };
    WordImport::TemporaryHome home;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        auto document = std::make_shared<IXDocumentNode>();
        auto root = WordFixture::branch(QStringLiteral("Root"));
        document->addRootBranch(root);
        root->addTextnote()->setText(cases[i]);
        const std::optional<QByteArray> bytes = exportNotes(*document);
        ASSERT_TRUE(bytes);
        const WordImport::Imported imported = WordImport::import(*bytes);
        ASSERT_TRUE(imported.document);
        const auto back = WordImport::rootOf(*imported.document);
        ASSERT_EQ(back->textnotes().size(), 1) << i;
        const PLAttributedString text = back->textnotes().first()->text();
        EXPECT_EQ(text.string(), cases[i].string()) << i;
        EXPECT_EQ(text.attachments().size(), cases[i].attachments().size()) << i;
    }
}

// Level 1 is the second level, so its number is written '%2', and the text around the braces
// stays: '({lower-alpha})' becomes '(%2)' and returns. Bullets have no placeholder; the character
// decides the marker. In a foreign '%1.%2.' the parent's '%1' is dropped and the rest kept, which
// leaves '.{decimal}.' with its leading dot.
TEST(IXWordNotes, ListMarkersBecomeWordNumberingAndBack)
{
    struct Case {
        const char* marker;
        const char* numberFormat;
        const char16_t* levelText;  // at level 1 (the second)
    };
    const Case cases[] = {
        {"{disc}", "bullet", u"\u2022"},        {"{circle}", "bullet", u"\u25E6"},
        {"{square}", "bullet", u"\u25AA"},      {"{hyphen}", "bullet", u"\u2043"},
        {"{decimal}.", "decimal", u"%2."},      {"({lower-alpha})", "lowerLetter", u"(%2)"},
        {"{upper-roman}", "upperRoman", u"%2"}, {"{decimal-leading-zero}", "decimalZero", u"%2"},
    };
    for (const Case& c : cases) {
        const auto format = IXWordNoteWriter::levelFormat(QString::fromLatin1(c.marker), 1);
        EXPECT_EQ(format.numberFormat, QLatin1String(c.numberFormat)) << c.marker;
        EXPECT_EQ(format.levelText, QString::fromUtf16(c.levelText)) << c.marker;
        // The reverse call is given what levelFormat returned, so the marker has to be recoverable
        // from that pair and the level alone.
        EXPECT_EQ(IXWordNoteWriter::markerFormat(format.numberFormat, format.levelText, 1), QLatin1String(c.marker));
    }
    // Other programs' multi-level numbers keep only the level's own.
    EXPECT_EQ(IXWordNoteWriter::markerFormat(QStringLiteral("decimal"), QStringLiteral("%1.%2."), 1),
              QStringLiteral(".{decimal}."));
    // U+F0B7 is the private-use code Word stores for its Symbol font bullet. It has to read as a
    // disc, although our own disc is written as U+2022.
    EXPECT_EQ(IXWordNoteWriter::markerFormat(QStringLiteral("bullet"), QStringLiteral("\uF0B7"), 0),
              QStringLiteral("{disc}"));
}

TEST(IXWordNotes, NotesOfEarlierExportsAsRTFChunksStillOpen)
{
    // The form our exports had: the map without notes, each note an RTF part brought in by a
    // chunk after its branch's heading.
    WordImport::TemporaryHome home;
    const auto document = WordNotes::makeMap();
    // With text notes switched off the package has no note paragraphs of its own, so the notes the
    // import finds must come from the chunks added below.
    const std::optional<QByteArray> bytes
        = exportNotes(*document, {{IXWordExportOptions::ExportTextNotes.name, false}});
    ASSERT_TRUE(bytes);
    const auto package = UTOfficePackage::fromData(*bytes);
    UTOfficePackagePart* part = IXWordDocument::wordDocumentPart(*package);
    PLXMLDocument* xml = part->XMLPartDocument();
    PLXMLNodeFactory nodes(*xml);
    // The last match is taken, so an earlier paragraph repeating the title would not be mistaken
    // for the heading.
    PLXMLNode heading = PLXMLXPath::lastNode(xml->rootElement(), "//w:p[w:r/w:t = 'Noted branch']");
    const auto noted = WordImport::rootOf(*document)->branches().first();
    // Each chunk goes directly after the heading and pushes the earlier ones down, so running
    // backwards leaves the notes in order: note 1 is inserted first, then note 0 lands between it
    // and the heading.
    for (qsizetype i = noted->textnotes().size() - 1; i >= 0; --i) {
        const PLAttributedString text = noted->textnotes()[i]->text();
        std::optional<UTOfficePackageRelationship> relationship;
        // The RTF becomes a part of its own, and the chunk refers to it by the id of the
        // relationship handed back here.
        UTOfficeUtility::addRTFPart(*part, IXWordRTFConverter::wordRTFFromRange(text, PLRange(0, text.length())),
                                    QStringLiteral("rtf"), &relationship);
        ASSERT_TRUE(relationship);
        heading.insertAfter(IXWordElements::altChunk(nodes, relationship->relationshipID()));
    }
    // The chunks so far exist only in the parsed tree; storing it puts them into the part, so this
    // has to come before getZipData.
    part->storeXMLPartDocument();
    PLError error;
    const QByteArray old = package->getZipData(&error);
    ASSERT_FALSE(old.isEmpty());

    const WordImport::Imported imported = WordImport::import(old);
    ASSERT_TRUE(imported.document) << imported.error.failureReason().toStdString();
    const auto back = WordImport::rootOf(*imported.document)->branches().first();
    ASSERT_EQ(back->textnotes().size(), 2);
    const PLAttributedString first = back->textnotes()[0]->text();
    EXPECT_TRUE(first.string().startsWith(QLatin1String("Bold start then red italic")));
    EXPECT_TRUE(first.string().contains(QLatin1String("Cell B2")));
    ASSERT_TRUE(first.attributesAt(0).font);
    EXPECT_TRUE(first.attributesAt(0).font->bold);
    EXPECT_EQ(first.attachments().size(), 1);
    // Trimmed, so that white space at either end, such as a closing line break, does not count as
    // a difference here.
    EXPECT_EQ(WordImport::noteText(back->textnotes()[1]).trimmed(), QStringLiteral("Second note, plain."));
}

TEST(IXWordNotes, HostileLengthsSizesAndStartsInANoteStayWithinWordsBounds)
{
    // Our export of the formatted note, with every length, size and list start it reads set to
    // one value: each is read within Word's own bounds, never as a number past them.
    WordImport::TemporaryHome home;
    const auto document = WordNotes::makeMap();
    const std::optional<QByteArray> bytes = exportNotes(*document);
    ASSERT_TRUE(bytes);
    struct Target {
        const char* elements;
        const char* attribute;
    };
    const Target targets[] = {
        {"//w:ind", "w:left"},     {"//w:ind", "w:hanging"}, {"//w:tab", "w:pos"},
        {"//w:gridCol", "w:w"},    {"//w:tcW", "w:w"},       {"//w:tcBorders/*", "w:sz"},
        {"//w:rPr/w:sz", "w:val"}, {"//w:lvl/w:start", "w:val"},
    };
    // The first value exceeds 32 bits, the next two are the ends of the signed 32-bit range, and
    // the '1e308' pair are finite doubles that no integer type here could hold. The rest are not
    // finite or not numbers at all.
    for (const char* value : {"99999999999", "2147483647", "-2147483648", "1e308", "-1e308", "nan", "inf", "x"}) {
        const auto package = UTOfficePackage::fromData(*bytes);
        ASSERT_TRUE(package);
        int changed = 0;
        // List starts sit in the numbering part and the table sizes in the document part, so both
        // are run through all targets; a path that matches nothing in one of them is simply passed
        // over.
        for (UTOfficePackagePart* part : {IXWordDocument::wordDocumentPart(*package),
                                          package->partForPath(QStringLiteral("/word/numbering.xml"))}) {
            ASSERT_TRUE(part);
            PLXMLDocument* xml = part->XMLPartDocument();
            for (const Target& target : targets) {
                for (const PLXMLNode& node :
                     PLXMLXPath::nodes(xml->rootElement(), target.elements).value_or(QList<PLXMLNode>())) {
                    node.toElement().setAttribute(target.attribute, QString::fromLatin1(value));
                    ++changed;
                }
            }
            part->storeXMLPartDocument();
        }
        // Guards the test itself: if the paths stopped matching, nothing would be altered and the
        // bounds below would be tried on ordinary values.
        ASSERT_GT(changed, 8) << value;
        PLError error;
        const WordImport::Imported imported = WordImport::import(package->getZipData(&error));
        ASSERT_TRUE(imported.document) << value << ": " << imported.error.failureReason().toStdString();
        const auto noted = WordImport::rootOf(*imported.document)->branches().first();
        ASSERT_FALSE(noted->textnotes().isEmpty()) << value;
        const PLAttributedString note = noted->textnotes().first()->text();
        EXPECT_TRUE(note.string().startsWith(QLatin1String("Bold start"))) << value;
        // 22 inches of 72 points, 1584 points, is the longest page side Word allows. The sign is
        // ignored because indents and tab stops may be negative; widths get their own check
        // against zero.
        const auto withinPage = [](double points) { return std::isfinite(points) && std::abs(points) <= 22 * 72; };
        for (qsizetype at = 0; at < note.length(); ++at) {
            const PLTextAttributes& a = note.attributesAt(at);
            // 1638 points is the largest font size Word accepts.
            if (a.font) EXPECT_TRUE(a.font->pointSize >= 6 && a.font->pointSize <= 1638) << value << " " << at;
            if (!a.paragraphStyle) continue;
            const PLParagraphStyle& style = *a.paragraphStyle;
            // The difference is the first line's offset from the left indent, which is what a
            // hanging indent sets. The two are bounded separately: a left indent of -1584 with a
            // hanging indent of 1584 puts the first line at -3168, and that passes.
            EXPECT_TRUE(withinPage(style.leftIndent) && withinPage(style.firstLineIndent - style.leftIndent)) << value;
            for (const auto& stop : style.tabStops) EXPECT_TRUE(withinPage(stop.location)) << value;
            // 32767 is the highest number a Word list may start at; zero is allowed.
            for (const auto& list : style.textLists)
                EXPECT_TRUE(list.startingItemNumber >= 0 && list.startingItemNumber <= 32767) << value;
            for (const PLTextTableBlock& cell : style.textBlocks) {
                EXPECT_TRUE(cell.width >= 0 && withinPage(cell.width)) << value;
                // Word gives border sizes in eighths of a point, up to 96, hence 12 points as the
                // upper end.
                for (const double border : cell.borderWidths) EXPECT_TRUE(border >= 0 && border <= 12) << value;
                // Column widths are held by the table, apart from each cell's own width, so both
                // need the check.
                for (const double width : cell.table->columnWidths)
                    EXPECT_TRUE(width >= 0 && withinPage(width)) << value;
            }
        }
    }
}
