// The Word import of small hand-written packages: the heading walk, notes, tags and the
// rules for empty text, and the documents it refuses.
#include "WordImportTestSupport.h"

#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXWordParagraphText.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

// The name carries the tag that the importer reads. Start and end belong together through the id,
// so bookmarks in one document need different ids. With nothing inside, the tag stands alone, as
// for an untitled connection.
QByteArray bookmarked(const QByteArray& name, const QByteArray& id, const QByteArray& inside)
{
    return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + name + "\"/>" + inside + "<w:bookmarkEnd w:id=\"" + id
        + "\"/>";
}

QByteArray run(const QByteArray& text)
{
    // Without the space attribute the blanks at the ends of a run could be dropped, and tests that
    // join "a " and "b" would fail. The text goes in as it is, so markup characters must already
    // be escaped.
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A reference as Word writes it: begin, instruction, separator, shown result, end. The target is
// in the instruction; "shown" is just what a reader would see on the page.
QByteArray refField(const QByteArray& target)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> REF " + target
        + " \\h </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run("shown")
        + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// With a uid the text is wrapped in a bookmark "brt" plus that uid, which is what refField()
// points at: heading(1, "B", "UB") is reached through "brtUB". The bookmark id is the uid after a
// 9, so it stays apart from the plain numbers used elsewhere.
QByteArray heading(int level, const QByteArray& text, const QByteArray& uid = {})
{
    const QByteArray inner = run(text);
    return "<w:p><w:pPr><w:pStyle w:val=\"Heading" + QByteArray::number(level) + "\"/></w:pPr>"
        + (uid.isEmpty() ? inner : bookmarked("brt" + uid, "9" + uid, inner)) + "</w:p>";
}

// The expected outline writes notes in braces after the title and children in round brackets, so
// "A{x}(B)" is a branch A with note x and child B.
TEST(IXWordDocumentImporter, HeadingsBecomeBranchesByLevelAndOtherParagraphsNotes)
{
    struct Case {
        const char* what;
        QByteArray body;
        QString outline;
    };
    // A heading goes under the nearest earlier heading of a lower level. With levels 1, 3, 2 the
    // second lands directly under the first, and the third closes it and becomes its sibling.
    // Paragraphs between headings gather in one note, a line each, while a paragraph without text
    // adds neither a line nor a note. Without a Title the root is called Root.
    const Case cases[] = {
        {"title and headings", p("Title", "Plan") + p("Heading1", "A") + p("Heading2", "A1") + p("Heading1", "B"),
         QStringLiteral("Plan(A(A1),B)")},
        {"a level skipped", p("Heading1", "A") + p("Heading3", "deep") + p("Heading2", "A1"),
         QStringLiteral("Root(A(deep,A1))")},
        {"three paragraphs, one note", p("Heading1", "A") + p("", "x") + p("", "y") + p("", "z"),
         QStringLiteral("Root(A{x\ny\nz})")},
        {"no headings: one root holding the text", p("", "one") + p("Normal", "two"),
         QStringLiteral("Root{one\ntwo}")},
        {"a second Title paragraph is a note", p("Title", "T") + p("Title", "again"), QStringLiteral("T{again}")},
        {"text all inside txt_noimp is empty",
         p("Heading1", "A") + "<w:p>" + bookmarked("txt_noimp_1", "5", run("hidden")) + "</w:p>" + p("", "seen"),
         QStringLiteral("Root(A{seen})")},
        {"hidden runs leave the rest",
         p("Heading1", "A") + "<w:p>" + run("a") + bookmarked("txt_noimp_1", "5", run("hidden")) + run("b") + "</w:p>",
         QStringLiteral("Root(A{ab})")},
        // Levels are those of the tree: the level-9 paragraph sits at level 2.
        {"Heading followed by a letter is level 9", p("Heading1", "A") + p("HeadingX", "nine") + p("Heading2", "two")
             + p("Heading1", "B"),
         QStringLiteral("Root(A(nine,two),B)")},
        {"an empty body opens as Root", QByteArray(), QStringLiteral("Root")},
        {"empty paragraphs add nothing", p("", "") + "<w:p/>" + p("Heading1", "A"), QStringLiteral("Root(A)")},
    };
    for (const Case& c : cases) {
        const Imported imported = import(docx(documentXML(c.body)));
        // Compared as standard strings so that a failure prints the two outlines as plain text.
        EXPECT_EQ(outline(imported).toStdString(), c.outline.toStdString()) << c.what;
    }
}

// The title of a note is at most 50 characters of its first line, while the note keeps its full
// text.
TEST(IXWordDocumentImporter, NotesAreTitledWithTheirFirstLineAndNumberedParagraphsGetAMarker)
{
    // The line break that ends the title is kept as a blank, hence the trailing one here.
    EXPECT_EQ(IXWordDocumentImporter::startOfText(QStringLiteral("first\nsecond")), QStringLiteral("first "));
    // Carriage return and line feed each turn into a blank, so two of them follow the "a".
    EXPECT_EQ(IXWordDocumentImporter::startOfText(QStringLiteral("a\r\nb")), QStringLiteral("a  "));
    EXPECT_EQ(IXWordDocumentImporter::startOfText(QString(60, QLatin1Char('x'))), QString(50, QLatin1Char('x')));
    EXPECT_EQ(IXWordDocumentImporter::startOfText(QString()), QString());

    // The paragraph asks for list 1 at its first level. The package has no numbering part to
    // define that list, and the paragraph must still get a marker.
    const QByteArray numbered = "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        + run("item") + "</w:p>";
    // The first paragraph has 70 letters, so the title is cut to 50 and the text is not; the
    // second joins the same note.
    const Imported imported = import(docx(documentXML(p("", QByteArray(70, 'n') + "") + numbered)));
    ASSERT_TRUE(imported.document);
    const auto root = rootOf(*imported.document);
    ASSERT_EQ(root->textnotes().size(), 1);
    EXPECT_EQ(root->textnotes().first()->title(), QString(50, QLatin1Char('n')));
    const PLAttributedString text = root->textnotes().first()->text();
    // The marker is part of the text: tab, bullet, tab, then the words of the item.
    EXPECT_EQ(text.string(), QString(70, QLatin1Char('n')) + QStringLiteral("\n\t\u2022\titem"));
    // The last character belongs to the list item. Its paragraph style must carry the list too,
    // since the bullet in the text alone would be mere characters.
    const auto style = text.attributesAt(text.length() - 1).paragraphStyle;
    ASSERT_TRUE(style);
    ASSERT_EQ(style->textLists.size(), 1);
    EXPECT_EQ(style->textLists.first().markerFormat, QStringLiteral("{disc}"));
}

TEST(IXWordDocumentImporter, RunPropertiesBecomeTextAttributes)
{
    const auto attributes = [](const QByteArray& properties) {
        // The fragment is parsed by itself, so the prefixes have to be declared on it; without
        // them the elements would not be found in their namespace.
        const PLXMLDocument xml = PLXMLDocument::fromData("<w:rPr " + Namespaces + ">" + properties + "</w:rPr>");
        return IXWordParagraphText::runAttributes(xml.rootElement());
    };
    // The off values are accepted in any mix of upper and lower case.
    for (const char* off : {"off", "OFF", "0", "false", "False"}) {
        const PLTextAttributes unbold = attributes(QByteArray("<w:b w:val=\"") + off + "\"/>");
        // An explicit "off" yields a font that is not bold, which is different from no font at
        // all, as the highlight case below gives.
        ASSERT_TRUE(unbold.font) << off;
        EXPECT_FALSE(unbold.font->bold) << off;
    }
    EXPECT_TRUE(attributes("<w:b/>").font->bold);
    EXPECT_TRUE(attributes("<w:i w:val=\"1\"/>").font->italic);
    // Sizes are in half points. 9 would come to 4 as a whole number and is raised to 6, the
    // smallest size given.
    EXPECT_EQ(attributes("<w:sz w:val=\"9\"/>").font->pointSize, 6);
    // 25 half points are 12.5 points; the half is dropped, not rounded up.
    EXPECT_EQ(attributes("<w:sz w:val=\"25\"/>").font->pointSize, 12);
    EXPECT_EQ(attributes("<w:rFonts w:ascii=\"Serif\"/>").font->family, QStringLiteral("Serif"));
    // A property that says nothing about the font leaves it unset, so a run with just a highlight
    // does not replace the font.
    EXPECT_FALSE(attributes("<w:highlight w:val=\"yellow\"/>").font);
    EXPECT_EQ(attributes("<w:color w:val=\"FF0000\"/>").foregroundColor, QColor(255, 0, 0));
    EXPECT_EQ(attributes("<w:vertAlign w:val=\"superscript\"/>").superscript, 1);
    EXPECT_EQ(attributes("<w:vertAlign w:val=\"subscript\"/>").superscript, -1);
    const PLTextAttributes underline = attributes("<w:u w:val=\"double\" w:color=\"00FF00\"/>");
    EXPECT_EQ(underline.underlineStyle, PLTextAttributes::LineStyleDouble);
    EXPECT_EQ(underline.underlineColor, QColor(0, 255, 0));
    // A wavy line has no counterpart here and sets no style, and the colour "auto" is not taken
    // for a colour.
    EXPECT_FALSE(attributes("<w:u w:val=\"wave\" w:color=\"auto\"/>").underlineStyle);
    EXPECT_FALSE(attributes("<w:u w:val=\"wave\" w:color=\"auto\"/>").underlineColor);
    // A colour without a line kind is no underline, so the colour is dropped with it.
    EXPECT_FALSE(attributes("<w:u w:color=\"00FF00\"/>").underlineColor);
}

TEST(IXWordDocumentImporter, TagsBringBackFloatingCommentsConnectionsAndLinks)
{
    // The tag numbers come back as offsets: the last two of a comment tag are its place beside the
    // branch. The text in txt_noimp is kept out of the notes, yet its reference field names the
    // end of the connection. Branch B comes after the connections that lead to it, so the ends can
    // be resolved only once later headings are known.
    const QByteArray body = p("Title", "Map") + heading(1, "A", "UA")
        + "<w:p>" + bookmarked("cmt_fl_0_0_40_-25_C1", "21", run("Floating words")) + "</w:p>"
        // Titled, untitled and dangling connections.
        + "<w:p>" + bookmarked("cnt_br_10_-20_30_40_c1", "22", run("leads to"))
        + bookmarked("txt_noimp_1", "23", run(" > ") + refField("brtUB")) + "</w:p>"
        + "<w:p>" + bookmarked("cnt_br_0_0_5_6_c2", "24", QByteArray())
        + bookmarked("txt_noimp_2", "25", run(" > ") + refField("brtUB")) + "</w:p>"
        + "<w:p>" + bookmarked("cnt_br_0_0_0_0_c3", "26", run("nowhere"))
        + bookmarked("txt_noimp_3", "27", refField("brtMISSING")) + "</w:p>"
        + "<w:p>" + bookmarked("hlnk_at_U1", "28", "<w:r><w:instrText> HYPERLINK \"x\" \\o \"http://example.org/page\" </w:instrText></w:r>" + run("/some/folder/Site.html")) + "</w:p>"
        + "<w:p>" + bookmarked("btn_at_U2", "29", "<w:r><w:instrText> HYPERLINK \"x\" \\o \"mailto:me@example.org\" </w:instrText></w:r>" + run("Mail")) + "</w:p>"
        + heading(1, "B", "UB");
    const Imported imported = import(docx(documentXML(body)));
    ASSERT_TRUE(imported.document) << imported.error.failureReason().toStdString();
    const auto root = rootOf(*imported.document);
    // The outline holds no notes: each tagged paragraph was used up as the object it describes.
    EXPECT_EQ(outline(*root), QStringLiteral("Map(A,B)"));
    const auto a = root->branches().first();
    const auto b = root->branches().last();

    ASSERT_EQ(imported.document->comments().size(), 1);
    const auto comment = std::dynamic_pointer_cast<IXCommentNode>(imported.document->comments().first());
    EXPECT_EQ(comment->title(), QStringLiteral("Floating words"));
    // The comment belongs to the branch whose heading comes before it in the text.
    EXPECT_EQ(comment->floatingTargetNode(), a);
    // From the tag "cmt_fl_0_0_40_-25_C1": 40 across and -25 down the list, with the sign kept.
    EXPECT_EQ(comment->style()->value(IXStyle::FloatingTargetOffset), PLPoint(40, -25));

    ASSERT_EQ(a->connections().size(), 2);  // the dangling one is removed
    const auto titled = a->connections().first();
    EXPECT_EQ(titled->title(), QStringLiteral("leads to"));
    EXPECT_EQ(titled->targetNode(), b);
    // The pairs are crossed: in "cnt_br_10_-20_30_40_c1" the last two numbers, 30 and 40, are the
    // first offset, and 10 and -20 are the second.
    EXPECT_EQ(titled->style()->value(IXStyle::ConnectionOffset1), PLPoint(30, 40));
    EXPECT_EQ(titled->style()->value(IXStyle::ConnectionOffset2), PLPoint(10, -20));
    const auto untitled = a->connections().last();
    // With nothing in the bookmark the title stays what a new connection has, so the test doesn't
    // spell that text out.
    EXPECT_EQ(untitled->title(), IXConnectionNode().title());
    EXPECT_EQ(untitled->targetNode(), b);
    EXPECT_EQ(untitled->style()->value(IXStyle::ConnectionOffset1), PLPoint(5, 6));

    ASSERT_EQ(a->attachments().size(), 2);
    const auto site = a->attachments().first();
    // The shown text was a path, "/some/folder/Site.html"; folder and extension are dropped for
    // the title.
    EXPECT_EQ(site->title(), QStringLiteral("Site"));
    EXPECT_EQ(site->subtype(), IXReferenceNode::SubtypeWeb);
    // The target is taken from the text after the \o switch, not from the first argument, which is
    // just "x" here.
    EXPECT_EQ(site->targetRef(), QStringLiteral("http://example.org/page"));
    EXPECT_FALSE(site->htmlShowAsButton());
    const auto button = a->attachments().last();
    // The scheme of the target decides the kind, so "mailto:" makes a mail link, while the btn tag
    // is what makes it a button.
    EXPECT_EQ(button->subtype(), IXReferenceNode::SubtypeMail);
    EXPECT_EQ(button->targetRef(), QStringLiteral("mailto:me@example.org"));
    EXPECT_TRUE(button->htmlShowAsButton());
}

TEST(IXWordDocumentImporter, CommentsOnHeadingsAndLocalizedOrForeignPrefixedHeadings)
{
    // The comment has two paragraphs, and the last of them, "Remark", becomes the title checked
    // below.
    const QByteArray comments = "<?xml version=\"1.0\"?><w:comments " + Namespaces
        + "><w:comment w:id=\"7\"><w:p>" + run("old") + "</w:p><w:p>" + run("Remark") + "</w:p></w:comment></w:comments>";
    // The id 7 ties the marked range and the reference in the heading to the comment in its own
    // part.
    const QByteArray commented = "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:commentRangeStart w:id=\"7\"/>"
        + run("A") + "<w:commentRangeEnd w:id=\"7\"/><w:r><w:commentReference w:id=\"7\"/></w:r></w:p>";
    // The comments part is reached through its relationship, so both the part and the relationship
    // are passed in.
    const Imported withComment = import(docx(documentXML(commented), {{QStringLiteral("word/comments.xml"), comments}},
                                             relationship("rId9", "comments", "comments.xml")));
    ASSERT_TRUE(withComment.document);
    const auto a = rootOf(*withComment.document)->branches().first();
    ASSERT_TRUE(a->comment());
    EXPECT_EQ(a->comment()->title(), QStringLiteral("Remark"));

    // Word in German: ids "berschrift1", names "heading 1"; ids of HeadingN read as they are.
    const QByteArray styles = "<?xml version=\"1.0\"?><w:styles " + Namespaces
        + "><w:style w:type=\"paragraph\" w:styleId=\"berschrift1\"><w:name w:val=\"heading 1\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"berschrift2\"><w:name w:val=\"heading 2\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Titel\"><w:name w:val=\"Title\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 5\"/></w:style></w:styles>";
    // The style names give the levels where the ids say nothing. For "Heading2" the id wins over
    // its name "heading 5": by the name "Drei" would sit below "Zwei", by the id it is its
    // sibling.
    const QByteArray german = p("Titel", "Karte") + p("berschrift1", "Eins") + p("berschrift2", "Zwei")
        + p("Heading2", "Drei") + p("", "Text");
    EXPECT_EQ(outline(import(docx(documentXML(german), {{QStringLiteral("word/styles.xml"), styles}},
                                  relationship("rId8", "styles", "styles.xml")))),
              QStringLiteral("Karte(Eins(Zwei,Drei{Text}))"));

    // Another program's prefix for the main namespace.
    QByteArray foreign = documentXML(p("Title", "T") + p("Heading1", "A") + p("", "note"));
    // Two replacements are needed: the declaration "xmlns:w=" has no "w:" in it, so the first one
    // leaves it alone and the new prefix would be undeclared.
    foreign.replace("w:", "ns0:").replace("xmlns:w=", "xmlns:ns0=");
    EXPECT_EQ(outline(import(docx(foreign))), QStringLiteral("T(A{note})"));
}

// Reads documents from the test data folder, so the outlines below have to be changed together
// with those files.
TEST(IXWordDocumentImporter, FilesOfAnotherProgramOpenWithTheirHeadingsTextAndPictures)
{
    const auto read = [](const char* name) {
        QFile file(QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/") + QLatin1String(name));
        // An ASSERT can't be used in a lambda that returns a value, so a missing file is reported
        // here and the import goes on with no bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return import(file.readAll());
    };
    // The table is a line per row, the tracked insertion is text; the footnote is not the
    // paragraph's own; the inline picture joins the note of its branch.
    const Imported other = read("other-program.docx");
    // The object character U+FFFC in the note marks the place of the inline picture, and its image
    // is checked further down.
    EXPECT_EQ(outline(other),
              QStringLiteral("Garden plan(Vegetables{Beans need full sun and water.\nSow in May.}(Tomatoes{Planted on "
                             "12/12/26 in rows.\nRow\tPlants\n1\t12\nA picture of the bed:\uFFFC\nAdded later: stakes.}"
                             "(Cherry tomatoes)),Flowers{Tulips first.})"));
    ASSERT_TRUE(other.document);
    const auto vegetables = rootOf(*other.document)->branches().first();
    const PLAttributedString beans = vegetables->textnotes().first()->text();
    // The position is searched for, so the words before it may change. Its first character stands
    // for the whole bold run.
    const qsizetype sun = beans.string().indexOf(QLatin1String("full sun"));
    ASSERT_TRUE(beans.attributesAt(int(sun)).font);
    EXPECT_TRUE(beans.attributesAt(int(sun)).font->bold);
    const auto tomatoes = vegetables->branches().first();
    const auto attachments = tomatoes->textnotes().first()->text().attachments();
    ASSERT_EQ(attachments.size(), 1);
    // The attachment holds encoded picture bytes; decoding them shows that they arrived whole,
    // with 8 x 6 pixels.
    EXPECT_EQ(PLImage::decodedImage(attachments.first()->contents()).size(), QSize(8, 6));

    // Without headings all paragraphs go into one note of the root, the first line included.
    EXPECT_EQ(outline(read("no-headings.docx")), QStringLiteral("Root{Shopping list\nBread and butter.\nMilk.}"));
    // Without its contents list and deleted words; the box once.
    EXPECT_EQ(
        outline(read("word-text.docx")),
        QStringLiteral("Report(Summary{The year went well.\nSales rose sharply in May.},Figures{Month\tSales\nMay\t40\n"
                       "See the box.\nBoxed remark})"));
}

// One body holds all the constructs in a row, and one outline checks them, so a construct that
// swallows its neighbour shows up as well.
TEST(IXWordDocumentImporter, TextInTablesControlsRevisionsFieldsAndTextBoxesIsReadInOrderWithoutContentsLists)
{
    // Cells are parted by tabs and rows by line breaks. Two paragraphs in one cell are joined by a
    // blank, giving "b1 more", and the empty last cell still leaves its tab, so "a2" is followed
    // by one.
    const QByteArray table = "<w:tbl><w:tr><w:tc>" + p("", "a1") + "</w:tc><w:tc>" + p("", "b1") + p("", "more")
        + "</w:tc></w:tr><w:tr><w:tc>" + p("", "a2") + "</w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>";
    // The text is read as if the changes were accepted: inserted words and the new place of a move
    // stay, deleted words and the old place go.
    const QByteArray revisions = "<w:p>" + run("kept ") + "<w:ins w:id=\"1\">" + run("inserted")
        + "</w:ins><w:del w:id=\"2\"><w:r><w:delText>deleted</w:delText></w:r></w:del></w:p><w:p><w:moveFrom "
          "w:id=\"3\">"
        + run("old place") + "</w:moveFrom><w:moveTo w:id=\"4\">" + run("new place") + "</w:moveTo></w:p>";
    // The same box twice, as Word writes it: drawing and VML.
    const QByteArray box = "<w:txbxContent>" + p("", "boxed") + "</w:txbxContent>";
    // A reader that took both the choice and the fallback would give "boxed" twice. The box
    // becomes a line of its own after the paragraph that anchors it.
    const QByteArray textBox = "<w:p>" + run("anchor")
        + "<w:r><mc:AlternateContent><mc:Choice "
          "Requires=\"wps\"><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp>"
          "<wps:txbx>"
        + box
        + "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
          "<mc:Fallback><w:pict><v:shape><v:textbox>"
        + box + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
    // A simple and a complex field: in both the stored result is the text, here 3 and 9, and the
    // instructions PAGE and NUMPAGES must not show.
    const QByteArray fields = "<w:p>" + run("Page ") + "<w:fldSimple w:instr=\" PAGE \">" + run("3") + "</w:fldSimple>"
        + run(" of ")
        + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> NUMPAGES </w:instrText></w:r>"
        + "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run("9")
        + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    // Tab and line break become their characters, the page break adds nothing, and the symbol is
    // its hex code F0B7 as a character.
    const QByteArray characters = "<w:p><w:r><w:t>x</w:t><w:tab/><w:t>y</w:t><w:br/><w:t>z</w:t><w:br w:type=\"page\"/>"
                                  "<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r></w:p>";
    // Wrappers inside a paragraph are looked through, so their runs join without gaps. The last
    // one offers the same "!" twice and only one may be read.
    const QByteArray wrapped = "<w:p><w:smartTag w:element=\"place\">" + run("Paris")
        + "</w:smartTag><w:customXml w:element=\"c\">" + "<w:hyperlink r:id=\"rId7\">" + run(", France")
        + "</w:hyperlink></w:customXml>" + "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + run("!")
        + "</mc:Choice><mc:Fallback>" + run("!") + "</mc:Fallback></mc:AlternateContent></w:p>";
    // This contents list is known by the gallery named in its properties, and the whole control is
    // skipped with its heading.
    const QByteArray contentsControl = "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of Contents\"/>"
                                       "</w:docPartObj></w:sdtPr><w:sdtContent>"
        + p("TOCHeading", "Contents") + p("TOC1", "A\t1") + "</w:sdtContent></w:sdt>";
    // This one is a bare field that begins in one paragraph and ends in the next. The second entry
    // has no contents style, so it is dropped only if the open field is remembered across the
    // paragraph end.
    const QByteArray contentsField
        = "<w:p><w:pPr><w:pStyle w:val=\"TOC1\"/></w:pPr><w:r><w:fldChar w:fldCharType=\"begin\"/>"
          "</w:r><w:r><w:instrText xml:space=\"preserve\"> TOC \\o \"1-3\" </w:instrText></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        + run("First entry") + "</w:p><w:p>" + run("Second entry")
        + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    // An ordinary control is no contents list: a heading inside it has to become a branch like any
    // other.
    const QByteArray control = "<w:sdt><w:sdtPr/><w:sdtContent>" + p("Heading2", "In control") + p("", "controlled")
        + "</w:sdtContent></w:sdt>";
    const QByteArray custom
        = "<w:customXml w:element=\"section\">" + p("Heading1", "B") + p("", "in custom") + "</w:customXml>";
    // The order here is the order of the lines expected below; a piece moved here has to be moved
    // there as well.
    QByteArray document = documentXML(p("Heading1", "A") + table + revisions + textBox + fields + characters + wrapped
                                      + contentsControl + contentsField + control + custom);
    // These prefixes are used above but not declared by the fixture, and an undeclared prefix
    // would make the part unreadable. They go in through the blank after the element name, and
    // must not be declared a second time.
    document.replace("<w:document ",
                     "<w:document xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                     "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
                     "xmlns:v=\"urn:schemas-microsoft-com:vml\" ");
    const Imported imported
        = import(docx(document, {}, relationship("rId7", "hyperlink", "https://example.org/", true)));
    // The heading in the control goes below A, and the one in the custom element starts a new
    // branch beside it.
    EXPECT_EQ(
        outline(imported),
        QStringLiteral("Root(A{a1\tb1 more\na2\t\nkept inserted\nnew place\nanchor\nboxed\nPage 3 of 9\nx\ty\nz\uF0B7\n"
                       "Paris, France!}(In control{controlled}),B{in custom})"));
    ASSERT_TRUE(imported.document);
    const PLAttributedString note = rootOf(*imported.document)->branches().first()->textnotes().first()->text();
    const qsizetype france = note.string().indexOf(QLatin1String("France"));
    // The link is an attribute of the words it covers, with its address taken from the
    // relationship rId7.
    EXPECT_EQ(note.attributesAt(int(france)).link, QStringLiteral("https://example.org/"));

    // An HTML chunk is no RTF: nothing to read.
    const QByteArray chunk = p("Heading1", "A") + "<w:altChunk r:id=\"rId5\"/>" + p("", "after");
    // The chunk adds nothing and does no harm: the paragraph after it still joins the branch
    // before it.
    EXPECT_EQ(
        outline(import(docx(documentXML(chunk), {{QStringLiteral("word/chunk.htm"), "<html><body>x</body></html>"}},
                            relationship("rId5", "aFChunk", "chunk.htm")))),
        QStringLiteral("Root(A{after})"));
}

// The parent of a heading is the nearest one before it with a smaller level, whatever numbers lie
// between.
TEST(IXWordDocumentImporter, HeadingsNestByTheirLevelsWhateverLevelsTheySkip)
{
    // Names the headings A, B, C in order, so the expected outlines can be read against the list
    // of levels.
    const auto headings = [](const QList<int>& levels) {
        QByteArray body;
        for (qsizetype i = 0; i < levels.size(); ++i)
            body += p("Heading" + QByteArray::number(levels[i]), QByteArray(1, char('A' + i)));
        return docx(documentXML(body));
    };
    // In the last case A has level 3 but no heading above it, so it stands under the root; B with
    // level 1 follows beside it. C goes under B, both level-9 headings go under C as siblings, and
    // F with level 1 returns to the root.
    const struct {
        QList<int> levels;
        QString outline;
    } cases[] = {
        {{1, 9, 2}, QStringLiteral("Root(A(B,C))")},
        {{1, 3, 3}, QStringLiteral("Root(A(B,C))")},
        {{1, 3, 2, 3}, QStringLiteral("Root(A(B,C(D)))")},
        {{2, 1}, QStringLiteral("Root(A,B)")},
        {{3, 1, 2, 9, 9, 1}, QStringLiteral("Root(A,B(C(D,E)),F)")},
    };
    for (const auto& c : cases) {
        // These cases have no label, so the levels themselves are printed on failure, as "1 3 2
        // 3".
        QStringList levels;
        for (int level : c.levels) levels << QString::number(level);
        EXPECT_EQ(outline(import(headings(c.levels))), c.outline) << levels.join(QLatin1Char(' ')).toStdString();
    }

    // Headings by outline level: a style's own, its base style's, a paragraph's own; a
    // contents heading based on a heading but set to body text is none. Other producers'
    // ids with the built-in names.
    const QByteArray styles = "<?xml version=\"1.0\"?><w:styles " + Namespaces
        + "><w:style w:type=\"paragraph\" w:styleId=\"Chapter\"><w:name w:val=\"Chapter\"/><w:pPr><w:outlineLvl "
          "w:val=\"0\"/>"
          "</w:pPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Part\"><w:name w:val=\"Part\"/><w:basedOn "
          "w:val=\"Section\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Section\"><w:name w:val=\"Section\"/><w:pPr><w:outlineLvl "
          "w:val=\"1\"/>"
          "</w:pPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"ContentsHeading\"><w:name w:val=\"TOC Heading\"/><w:basedOn "
          "w:val=\"Chapter\"/><w:pPr><w:outlineLvl w:val=\"9\"/></w:pPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"3\"><w:name w:val=\"heading 3\"/></w:style></w:styles>";
    // Outline levels count from 0, so "Chapter" is level 1. "Part" gets level 2 from "Section",
    // which is defined after it, so styles can't be resolved while they are being read. Level 9
    // means body text and overrides the base style, so "Contents" is a note. The id "3" counts
    // through its name "heading 3", and "Own" through its paragraph.
    const QByteArray body = p("Chapter", "One") + p("Part", "Two") + p("ContentsHeading", "Contents") + p("3", "Three")
        + "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>" + run("Own") + "</w:p>";
    EXPECT_EQ(outline(import(docx(documentXML(body), {{QStringLiteral("word/styles.xml"), styles}},
                                  relationship("rId8", "styles", "styles.xml")))),
              QStringLiteral("Root(One(Two{Contents}(Three)),Own)"));
}

TEST(IXWordDocumentImporter, EveryVariantOpensFromItsMainPartWhereverTheProducerPutIt)
{
    // The one package that the moved variants start from, so only the place and naming of the main
    // part differ between them.
    const QByteArray document = docx(documentXML(p("Heading1", "A") + p("", "text")));
    // Sets the zip entry, the declared part name and the relationship target separately, since
    // each case makes one of them differ from the usual.
    const auto moved
        = [&](const QString& entry, const QByteArray& partName, const QByteArray& target, bool strict = false) {
              return withMainPart(document, QStringLiteral("word/document.xml"), {entry, partName, target, strict});
          };
    // Keeps the main part in its usual place and changes just its content type.
    const auto typed
        = [&](const QByteArray& type) { return docx(documentXML(p("Heading1", "A") + p("", "text")), {}, {}, type); };
    // Part names are matched without regard to case, and an escaped name has to find its entry:
    // "my%20document.xml" is stored in the zip with a plain blank.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"macro-enabled document", typed("application/vnd.ms-word.document.macroEnabled.main+xml")},
        {"template", typed("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml")},
        {"macro-enabled template", typed("application/vnd.ms-word.template.macroEnabledTemplate.main+xml")},
        {"another name", moved(QStringLiteral("word/main.xml"), "/word/main.xml", "word/main.xml")},
        {"no type of its own", moved(QStringLiteral("word/document.xml"), QByteArray(), "word/document.xml")},
        {"strict relationship", moved(QStringLiteral("word/document.xml"), QByteArray(), "word/document.xml", true)},
        {"absolute target", moved(QStringLiteral("word/document.xml"), QByteArray(), "/word/document.xml")},
        {"target cased otherwise", moved(QStringLiteral("word/document.xml"), QByteArray(), "Word/Document.xml")},
        {"escaped name, plain entry",
         moved(QStringLiteral("word/my document.xml"), "/word/my%20document.xml", "word/my%20document.xml")},
    };
    // All variants hold the same text, so one outline serves for all and the label tells them
    // apart.
    for (const auto& c : cases) EXPECT_EQ(outline(import(c.bytes)), QStringLiteral("Root(A{text})")) << c.what;

    // A package whose main part is some other kind of document is still refused.
    const Imported sheet = import(typed("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    // Here the text is a sound Word document under a spreadsheet's type: the declared type alone
    // is enough for a refusal.
    EXPECT_FALSE(sheet.document);
}

}  // namespace
