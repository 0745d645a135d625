/*
 * Turns attributed strings into HTML with PLHTMLWriter::bodyFragment and checks the result in two
 * ways. The large fixture note is wrapped in a full page, parsed back with libxml2 and queried by
 * XPath, then handed to the external tidy program. The smaller tests compare exact strings,
 * because escaping, list nesting and the output options depend on the precise markup.
 */
#include "Platform/Text/PLHTMLWriter.h"
#include "Platform/Text/PLParagraphStyle.h"
#include "Platform/Text/PLTextAttachment.h"
#include "RichTextTestSupport.h"
#include "TestSupport/TestPatience.h"

#include <QProcess>
#include <QTemporaryDir>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>

namespace {

// Both arguments are taken by value, so a caller can reuse one style for several runs, as the
// right-aligned pieces of the fixture do. The paragraph style replaces whatever the attributes
// held, while font, colour and link are kept.
PLTextAttributes withParagraph(PLParagraphStyle style, PLTextAttributes attributes = {})
{
    attributes.paragraphStyle = std::move(style);
    return attributes;
}

// A note of every kind of content: aligned paragraphs, fonts, colours, a link, a table of two
// rows, a picture, and text that looks like markup.
PLAttributedString fixtureNote()
{
    PLAttributedString note;
    PLParagraphStyle centred;
    centred.alignment = PLParagraphStyle::Alignment::Center;
    PLTextAttributes title;
    title.font = PLFont(QStringLiteral("Georgia"), 18, true);
    note.append(QStringLiteral("A centred title\n"), withParagraph(centred, title));
    PLParagraphStyle right;
    right.alignment = PLParagraphStyle::Alignment::Right;
    PLTextAttributes red;
    red.foregroundColor = QColor(255, 0, 0);
    red.font = PLFont(QStringLiteral("Arial"), 12, false, true);
    // This run, the link and the text after it share one right-aligned style, and only the last
    // ends in a newline, so the three form a single paragraph.
    note.append(QStringLiteral("Red italic, "), withParagraph(right, red));
    PLTextAttributes link;
    // The ampersand must be escaped in the markup and come back as a plain one when the attribute
    // is read.
    link.link = QStringLiteral("https://example.com/?a=1&b=2");
    link.underlineStyle = PLTextAttributes::LineStyleSingle;
    note.append(QStringLiteral("a link"), withParagraph(right, link));
    note.append(QStringLiteral(" and <script>&\n"), withParagraph(right));

    // Made once, outside the loops: the four cells name the same table and differ only in row and
    // column. The test expects one set of two rows from them.
    const auto table = PLTextTable::make(2, {100, 100});
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            PLParagraphStyle cell;
            PLTextTableBlock block;
            block.table = table;
            block.row = row;
            block.column = column;
            block.borderWidths = {1, 1, 1, 1};
            block.backgroundColor = QColor(0xEE, 0xEE, 0xFF);
            cell.textBlocks = {block};
            // The newline ends the cell's paragraph. Row 1, column 0 gives "cell 10", so the text
            // of a cell shows where it belongs.
            note.append(QStringLiteral("cell %1%2\n").arg(row).arg(column), withParagraph(cell));
        }
    PLTextAttributes picture;
    picture.attachment
        = PLTextAttachment::make(QStringLiteral("pic one.png"), RichTextTest::pngBytes(20, 10, Qt::blue));
    note.append(QStringLiteral("Picture: "), {});
    note.append(PLAttributedString::fromAttachment(picture.attachment));
    note.append(QStringLiteral(" the end"), {});
    return note;
}

// The fragment sits directly between the body tags with no added white space, because the test
// compares the whole text of the body with the text of the note. The title is in the head and
// stays out of that comparison.
QByteArray page(const QString& fragment)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Note</title></head><body>"
        + fragment.toUtf8() + "</body></html>\n";
}

// Owns a parsed libxml2 tree and answers XPath queries on it with plain strings. The tree is freed
// with the object, and the strings returned by find are copies that do not depend on it.
struct HTMLDocument {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc {nullptr, xmlFreeDoc};

    explicit HTMLDocument(const QByteArray& bytes)
    {
        // The parser repairs bad markup and is told to keep quiet about it, so getting a tree does
        // not prove the page well formed. That is why tidy is run as well. Network access is
        // turned off.
        doc.reset(htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                 HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    }
    // The values an XPath finds, as texts.
    QStringList find(const char* path) const
    {
        QStringList found;
        // Declared before the result, so it is destroyed after it.
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                                 xmlXPathFreeContext);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context.get()), xmlXPathFreeObject);
        // A path that cannot be evaluated and one that matches nothing both give an empty list.
        if (!result || !result->nodesetval) return found;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // For an element this is the joined text of all its descendants, for an attribute its
            // value with entities resolved. libxml2 allocates the string, so it has to be released
            // with xmlFree after the copy is made.
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            found.append(QString::fromUtf8(reinterpret_cast<const char*>(content)));
            xmlFree(content);
        }
        return found;
    }
};

}  // namespace

TEST(PLHTMLWriterTest, FixtureNoteReadsBackAndPassesTidy)
{
    const PLAttributedString note = fixtureNote();
    const QString fragment = PLHTMLWriter::bodyFragment(note);
    const HTMLDocument html(page(fragment));
    ASSERT_TRUE(html.doc);
    QString text = note.string();
    // Paragraph ends turn into elements, and the U+FFFC character that stands for the picture
    // turns into an img. Neither is text in the page, so both are taken out before comparing.
    text.remove(QLatin1Char('\n'));
    text.remove(QChar(0xFFFC));
    EXPECT_EQ(html.find("/html/body"), QStringList {text});
    // The note contains the literal text "<script>". If it were not escaped, the parser would find
    // an element here.
    EXPECT_TRUE(html.find("//script").isEmpty());
    EXPECT_EQ(html.find("//p[contains(@style, 'text-align: center')]"),
              QStringList {QStringLiteral("A centred title")});
    EXPECT_EQ(html.find("//a/@href"), QStringList {QStringLiteral("https://example.com/?a=1&b=2")});
    EXPECT_EQ(html.find("//a"), QStringList {QStringLiteral("a link")});
    EXPECT_EQ(html.find("//span[contains(@style, 'color: #ff0000') and contains(@style, 'italic')]"),
              QStringList {QStringLiteral("Red italic, ")});
    EXPECT_EQ(html.find("//span[contains(@style, \"font-family: 'Georgia'\") and contains(@style, 'bold')]"),
              QStringList {QStringLiteral("A centred title")});
    // Matches come in document order, so this also checks that cells are written row by row. The
    // path has no tbody step because libxml2 does not insert one.
    EXPECT_EQ(html.find("//table/tr/td"),
              (QStringList {QStringLiteral("cell 00"), QStringLiteral("cell 01"), QStringLiteral("cell 10"),
                            QStringLiteral("cell 11")}));
    EXPECT_EQ(html.find("//table/tr").size(), 2);
    EXPECT_EQ(html.find("//img/@src"), QStringList {QStringLiteral("file:///pic%20one.png")});
    // A picture of 20 pixels at 96 dpi is 15 points wide.
    EXPECT_EQ(html.find("//img/@width"), QStringList {QStringLiteral("15")});

    // Checked by tidy: no errors (warnings about style are allowed).
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("note.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page(fragment));
    // Closing flushes the buffered data, so that tidy reads the complete page.
    file.close();
    QProcess tidy;
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), file.fileName()});
    ASSERT_TRUE(tidy.waitForStarted(TestPatience::Milliseconds)) << "tidy is not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(tidy.waitForFinished(TestPatience::Milliseconds));
    // tidy exits with 0 when it has nothing to report, 1 for warnings and 2 for errors.
    EXPECT_LT(tidy.exitCode(), 2) << tidy.readAllStandardError().toStdString();
}

TEST(PLHTMLWriterTest, EscapesAndUnsafeLinks)
{
    PLTextAttributes plain;
    // Text without a final newline still becomes a full paragraph, while the empty string below
    // gives no paragraph at all.
    EXPECT_EQ(PLHTMLWriter::bodyFragment(PLAttributedString(QStringLiteral("<b>\"x\" & y</b>"), plain)),
              QStringLiteral("<p>&lt;b&gt;&quot;x&quot; &amp; y&lt;/b&gt;</p>"));
    EXPECT_EQ(PLHTMLWriter::bodyFragment(PLAttributedString()), QString());

    struct Case {
        const char* link;
        bool anchored;
    };
    // Scheme names are expected to be recognised despite leading spaces, mixed case or an embedded
    // tab. The last entry holds a quote: it stays a link, but the quote must not end the href and
    // start a new attribute.
    const Case cases[] = {
        {"https://example.com", true},      {"mailto:someone@example.com", true},
        {"javascript:alert(1)", false},     {"  JavaScript:alert(1)", false},
        {"java\tscript:alert(1)", false},   {"VBScript:msgbox", false},
        {"data:text/html,<script>", false}, {"javascript", true},  // a relative address
        {"\" onclick=\"alert(1)", true},
    };
    for (const Case& c : cases) {
        PLTextAttributes link;
        link.link = QString::fromLatin1(c.link);
        const QString fragment = PLHTMLWriter::bodyFragment(PLAttributedString(QStringLiteral("go"), link));
        EXPECT_EQ(fragment.contains(QLatin1String("<a ")), c.anchored) << c.link;
        // The text has to survive whether or not the link around it is written.
        EXPECT_TRUE(fragment.contains(QLatin1String(">go<"))) << c.link;
        EXPECT_FALSE(fragment.contains(QLatin1String("\" onclick"))) << fragment.toStdString();
    }
}

TEST(PLHTMLWriterTest, ListsRulesAndXHTML)
{
    PLParagraphStyle outer;
    outer.textLists = {{QStringLiteral("{disc}"), 1}};
    // Starts as a copy of the outer style and adds a second list, so the number of lists in a
    // style is its nesting depth.
    PLParagraphStyle inner = outer;
    inner.textLists.append({QStringLiteral("{decimal}."), 1});
    PLAttributedString text;
    text.append(QStringLiteral("a\n"), withParagraph(outer));
    text.append(QStringLiteral("b\n"), withParagraph(inner));
    text.append(QStringLiteral("c\n"), withParagraph(outer));
    text.append(QStringLiteral("\nd"), {});
    // "b" is one level deeper than "a", so its list opens inside the item of "a", which is still
    // open. "c" is back at one level: the inner list and that item close, and the same outer list
    // goes on. The empty paragraph before "d" is written with a br inside.
    EXPECT_EQ(PLHTMLWriter::bodyFragment(text),
              QStringLiteral("<ul><li>a<ol><li>b</li></ol></li><li>c</li></ul><p><br></p><p>d</p>"));

    PLTextAttributes decorated;
    decorated.underlineStyle = PLTextAttributes::LineStyleSingle;
    decorated.strikethroughStyle = PLTextAttributes::LineStyleSingle;
    // U+2028 breaks the line without ending the paragraph, so both letters stay in one p with a br
    // between them.
    PLAttributedString lines(QStringLiteral("x\u2028y"), decorated);
    EXPECT_EQ(PLHTMLWriter::bodyFragment(lines),
              QStringLiteral("<p><span style=\"text-decoration: underline line-through;\">x<br>y</span></p>"));
    // With these options the same text uses nested u and s elements instead of a styled span, and
    // the br is self-closed.
    EXPECT_EQ(PLHTMLWriter::bodyFragment(lines, {.xhtml = true, .strictRules = false}),
              QStringLiteral("<p><u><s>x<br />y</s></u></p>"));
}
