/*
 * Exercises the conversion between PLAttributedString and QTextDocument in both directions,
 * including what Qt cannot express. One sample string is converted, read back, inspected through
 * Qt's own formats and edited through a QTextCursor, and the results are compared with the source
 * string. Other tests start from documents built in Qt, or from RTF run through the reader, so
 * lists and tables are covered from either side. Character positions in the string and in the
 * document are the same, and the tests rely on that to find a run in both.
 */
#include "Platform/Text/PLRTFReader.h"
#include "Platform/Text/PLRTFWriter.h"
#include "Platform/Text/PLTextDocumentConversion.h"

#include "RichTextTestSupport.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Returns a fresh value on each call, so a run can change its copy without passing the change on
// to later runs.
PLTextAttributes helvetica()
{
    PLTextAttributes a;
    a.font = PLFont(QStringLiteral("Helvetica"), 12);
    return a;
}

// Paragraph by paragraph: what Qt shows, what it cannot show, a picture and a link.
PLAttributedString sampleText()
{
    // Three newlines make four paragraphs. The searches in the tests take the first match of words
    // such as "kept", "link" and "sub", so new text placed before them must not contain those
    // words.
    PLAttributedString text;
    PLTextAttributes a = helvetica();
    text.append(QStringLiteral("Plain "), a);
    a.font = PLFont(QStringLiteral("Arial"), 14.5, true, true);
    a.foregroundColor = QColor(10, 20, 30);
    a.backgroundColor = QColor::fromRgbF(1, 1, 0, 0.5);
    // The line style and the dash pattern are flags in one value. Qt has a single enum for both,
    // and this pair is expected there as DashUnderline.
    a.underlineStyle = PLTextAttributes::LineStyleSingle | PLTextAttributes::LinePatternDash;
    a.underlineColor = QColor(Qt::green);
    text.append(QStringLiteral("styled"), a);
    // Starts again from the base attributes, so the Arial font and the colours set on the previous
    // run do not leak into this one.
    PLTextAttributes hidden = helvetica();
    hidden.underlineStyle = PLTextAttributes::LineStyleDouble; // Qt draws a single line
    hidden.strikethroughStyle = PLTextAttributes::LineStyleThick;
    hidden.strikethroughColor = QColor(Qt::red);
    // Qt knows superscript but no level for it, so the 2 has to be kept beside the visible format
    // to come back.
    hidden.superscript = 2;
    hidden.baselineOffset = 3.5;
    text.append(QStringLiteral(" kept"), hidden);
    PLTextAttributes sub = helvetica();
    // A negative level means subscript.
    sub.superscript = -1;
    text.append(QStringLiteral("sub"), sub);
    // Starts from empty attributes instead of helvetica(), so the run holds nothing but a font and
    // must not pick up other values from its neighbours or the document.
    PLTextAttributes sized;
    sized.font = PLFont(QString(), 20);
    text.append(QStringLiteral(" sized"), sized);
    // The newline belongs to a run without attributes, so the paragraph separator's own attributes
    // take part in the round trip too.
    text.append(QStringLiteral(" bare\n"), PLTextAttributes());

    PLParagraphStyle centred;
    centred.alignment = PLParagraphStyle::Alignment::Center;
    centred.leftIndent = 20;
    // Measured from the same edge as leftIndent, not from leftIndent itself: 30 against 20 becomes
    // a Qt text indent of 10.
    centred.firstLineIndent = 30;
    centred.rightIndent = 5;
    centred.spacingBefore = 4;
    centred.spacingAfter = 8;
    centred.lineHeightMultiple = 1.5;
    centred.maximumLineHeight = 40; // Qt keeps one kind of line height
    centred.defaultTabInterval = 20;
    using K = PLParagraphStyle::TabStop::Kind;
    centred.tabStops = {{50, K::Left}, {100, K::Right}, {150, K::Center}, {200, K::Decimal}};
    // The paragraph style is stored as a character attribute, so each run of this paragraph has to
    // be built from p to carry it.
    PLTextAttributes p = helvetica();
    p.paragraphStyle = centred;
    text.append(QStringLiteral("Centred with a "), p);
    PLTextAttributes link = p;
    link.link = QStringLiteral("https://example.com/");
    text.append(QStringLiteral("link"), link);
    text.append(QStringLiteral(" and a picture "), p);
    // An attachment takes up one U+FFFC character. The picture has 12 x 6 pixels but is shown at
    // 24 x 12, so a mix-up of pixel size and display size becomes visible.
    text.append(PLAttributedString::fromAttachment(
        PLTextAttachment::make(QStringLiteral("red.png"), RichTextTest::pngBytes(12, 6, Qt::red), QSizeF(24, 12)), p));
    // Comes after the picture, so a search for the first U+FFFC still finds the picture.
    text.append(PLAttributedString::fromAttachment(
        PLTextAttachment::make(QStringLiteral("notes.txt"), QByteArray("not a picture")), p));
    // U+2028 breaks the line inside the paragraph; the newline at the end is what closes the
    // block.
    text.append(QString::fromUtf8("\u2028second line\n"), p);

    PLParagraphStyle list;
    list.textLists = {{QStringLiteral("{disc}"), 1}};
    list.writingDirection = PLParagraphStyle::WritingDirection::LeftToRight;
    PLTextAttributes l = helvetica();
    l.paragraphStyle = list;
    // The marker and its tabs are part of the string itself, while textLists describes the list
    // they belong to.
    text.append(QString::fromUtf8("\t\u2022\tItem\n"), l);
    text.append(QStringLiteral("last"), helvetica());
    return text;
}

// Gives the format of the character at a string index. QTextCursor::charFormat() reports the
// character before the cursor, hence the step of one: "styled" starts at 6, and a cursor at 7
// reads the format of its "s".
QTextCharFormat formatAt(QTextDocument& document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

TEST(PLTextDocumentConversion, TextComesBackUnchanged)
{
    const PLAttributedString text = sampleText();
    QTextDocument document;
    PLTextDocumentConversion::toTextDocument(text, &document);
    // Compares attributes as well as characters, so a value that Qt cannot show fails here if the
    // conversion drops it.
    EXPECT_EQ(PLTextDocumentConversion::fromTextDocument(&document), text);

    // Empty text, and text of nothing but empty paragraphs, must gain or lose no newline. The
    // document still holds the sample, so this also shows that converting replaces the old
    // content.
    for (const PLAttributedString& edge : {PLAttributedString(), PLAttributedString(QStringLiteral("\n\n"), helvetica())}) {
        PLTextDocumentConversion::toTextDocument(edge, &document);
        EXPECT_EQ(PLTextDocumentConversion::fromTextDocument(&document), edge);
    }
}

TEST(PLTextDocumentConversion, QtShowsWhatItCan)
{
    const PLAttributedString text = sampleText();
    QTextDocument document;
    PLTextDocumentConversion::toTextDocument(text, &document);
    EXPECT_EQ(document.blockCount(), 4);

    const QTextCharFormat styled = formatAt(document, int(text.string().indexOf(QLatin1String("styled"))));
    EXPECT_EQ(styled.font().families().value(0), QStringLiteral("Arial"));
    EXPECT_EQ(styled.fontPointSize(), 14.5);
    EXPECT_EQ(styled.fontWeight(), QFont::Bold);
    EXPECT_TRUE(styled.fontItalic());
    EXPECT_EQ(styled.foreground().color(), QColor(10, 20, 30));
    EXPECT_EQ(styled.underlineStyle(), QTextCharFormat::DashUnderline);
    EXPECT_EQ(styled.underlineColor(), QColor(Qt::green));
    // The run begins at the space before the word, so this index lies inside it. The double
    // underline shows as a single one, and the superscript level as plain superscript.
    const QTextCharFormat kept = formatAt(document, int(text.string().indexOf(QLatin1String("kept"))));
    EXPECT_EQ(kept.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_TRUE(kept.fontStrikeOut());
    EXPECT_EQ(kept.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatAt(document, int(text.string().indexOf(QLatin1String("sub")))).verticalAlignment(),
              QTextCharFormat::AlignSubScript);
    const QTextCharFormat link = formatAt(document, int(text.string().indexOf(QLatin1String("link"))));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.com/"));

    // Block 1 is the centred paragraph, as blocks are counted from 0.
    const QTextBlockFormat centred = document.findBlockByNumber(1).blockFormat();
    // The mask removes vertical and absolute flags that may be set beside the horizontal
    // alignment.
    EXPECT_EQ(centred.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(centred.leftMargin(), 20);
    EXPECT_EQ(centred.textIndent(), 10);
    EXPECT_EQ(centred.rightMargin(), 5);
    EXPECT_EQ(centred.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // Proportional heights are percentages in Qt, so the multiple 1.5 becomes 150.
    EXPECT_EQ(centred.lineHeight(), 150);
    EXPECT_EQ(centred.tabPositions().size(), 4);

    const int picture = int(text.string().indexOf(QChar(0xFFFC)));
    const QTextCharFormat image = formatAt(document, picture);
    ASSERT_TRUE(image.isImageFormat());
    EXPECT_EQ(image.toImageFormat().width(), 24);
    // The image format holds just a name; the bytes are a resource of the document under that name
    // and must decode to a picture.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(image.toImageFormat().name()));
    EXPECT_FALSE(QImage::fromData(resource.toByteArray()).isNull());
    QImage canvas(800, 300, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    document.drawContents(&painter);
    painter.end();
    int redPixels = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) == qRgb(255, 0, 0)) ++redPixels;
    // At one pixel per unit the 24 x 12 picture covers 288 pixels, so 100 leaves room for softened
    // edges.
    EXPECT_GT(redPixels, 100) << "the picture is drawn";
    // toRawText() keeps Qt's internal characters, so the strings match once newlines are turned
    // into paragraph separators. This is what makes string indices valid cursor positions.
    EXPECT_EQ(document.toRawText(), QString(text.string()).replace(QLatin1Char('\n'), QChar::ParagraphSeparator));
}

TEST(PLTextDocumentConversion, EditsInQtWinOverKeptValues)
{
    const PLAttributedString text = sampleText();
    QTextDocument document;
    PLTextDocumentConversion::toTextDocument(text, &document);

    const int kept = int(text.string().indexOf(QLatin1String("kept")));
    QTextCursor cursor(&document);
    cursor.setPosition(kept);
    cursor.setPosition(kept + 4, QTextCursor::KeepAnchor);
    // Holds two properties, and merging touches just those. The strikethrough and its colour must
    // therefore survive, although they sit in the same run.
    QTextCharFormat edit;
    edit.setUnderlineStyle(QTextCharFormat::DotLine);
    edit.setVerticalAlignment(QTextCharFormat::AlignNormal);
    cursor.mergeCharFormat(edit);
    // Moves the anchor along with the position, which ends the selection, so the block format
    // below reaches this one paragraph.
    cursor.setPosition(text.string().indexOf(QLatin1String("Centred")));
    QTextBlockFormat block;
    // Without AlignAbsolute, Qt reads AlignRight relative to the layout direction and would swap
    // it in right-to-left text.
    block.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    block.setLineHeight(12, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(block);

    const PLAttributedString back = PLTextDocumentConversion::fromTextDocument(&document);
    ASSERT_EQ(back.string(), text.string());
    const PLTextAttributes& edited = back.attributesAt(kept);
    // The stored double line has to give way: the edited underline is what Qt now shows, a single
    // dotted line.
    EXPECT_EQ(edited.underlineStyle, PLTextAttributes::LineStyleSingle | PLTextAttributes::LinePatternDot);
    EXPECT_FALSE(edited.superscript);
    EXPECT_EQ(edited.strikethroughStyle, PLTextAttributes::LineStyleThick) << "what was not edited keeps its value";
    EXPECT_EQ(edited.strikethroughColor, QColor(Qt::red));
    const PLParagraphStyle paragraph = back.attributesAt(int(text.string().indexOf(QLatin1String("Centred")))).paragraphStyle.value();
    EXPECT_EQ(paragraph.alignment, PLParagraphStyle::Alignment::Right);
    // A fixed height is expressed as equal minimum and maximum. It must displace both the stored
    // maximum of 40 and the multiple of 1.5.
    EXPECT_EQ(paragraph.minimumLineHeight, 12);
    EXPECT_EQ(paragraph.maximumLineHeight, 12);
    EXPECT_EQ(paragraph.lineHeightMultiple, 0);
    EXPECT_EQ(paragraph.leftIndent, 20) << "what was not edited keeps its value";
    EXPECT_EQ(paragraph.defaultTabInterval, 20);
}

TEST(PLTextDocumentConversion, QtListsAndSeparatorsBecomeRichTextForms)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Intro"));
    cursor.insertBlock();
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbered);
    cursor.insertText(QStringLiteral("One"));
    // A block inserted inside a list joins that list, so "Two" becomes item 2 without another
    // createList().
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Two"));

    const PLAttributedString text = PLTextDocumentConversion::fromTextDocument(&document);
    // Qt draws list numbers without storing them in the block's text, so the conversion has to
    // write each one out between tabs.
    EXPECT_EQ(text.string(), QStringLiteral("Intro\n\t1.\tOne\n\t2.\tTwo"));
    const PLParagraphStyle style = text.attributesAt(int(text.string().indexOf(QLatin1String("Two")))).paragraphStyle.value();
    ASSERT_EQ(style.textLists.size(), 1);
    EXPECT_EQ(style.textLists[0].markerFormat, QStringLiteral("{decimal}."));
    // A paragraph with Qt's defaults comes back without a paragraph style, not with one full of
    // default values.
    EXPECT_FALSE(text.attributesAt(0).paragraphStyle);

    // Four breaks give five blocks, as "\r\n" counts once. Each kind of break reads back as a
    // plain newline.
    PLTextDocumentConversion::toTextDocument(PLAttributedString(QString::fromUtf8("a\r\nb\rc\u2029d\ne")), &document);
    EXPECT_EQ(document.blockCount(), 5);
    EXPECT_EQ(PLTextDocumentConversion::fromTextDocument(&document).string(), QStringLiteral("a\nb\nc\nd\ne"));
}

// A list item's text, its first line and the lines it wraps to, starts where Qt showed it
// before the text was stored as RTF and read back: the marker that the stored text carries
// between tabs takes the place of the list's indent, not a place of its own after it.
TEST(PLTextDocumentConversion, ListItemsKeepTheirIndentThroughRTF)
{
    const QString item = QStringLiteral("An item long enough to wrap onto a second line in a narrow note");
    const struct {
        QTextListFormat::Style style;
        int indent;
        qreal leftMargin;
    } cases[] = {
        {QTextListFormat::ListDisc, 1, 0},
        {QTextListFormat::ListDecimal, 1, 0},
        {QTextListFormat::ListSquare, 2, 0},
        {QTextListFormat::ListDisc, 1, 30},
    };
    // Where the item's text starts on its first and second line.
    const auto textStarts = [](QTextDocument& document, int blockNumber, int offset) {
        // Narrow enough that the item wraps, which the comparison of second lines needs.
        document.setTextWidth(200);
        (void)document.size();  // lays the document out
        const QTextBlock block = document.findBlockByNumber(blockNumber);
        QTextLayout* layout = block.layout();
        EXPECT_GE(layout->lineCount(), 2);
        // The first line is measured at the item's text, past any stored marker; a wrapped line
        // has no marker, so its own x will do. The -1 avoids reading a second line that is not
        // there, as the check above does not stop the lambda.
        return std::pair {layout->lineAt(0).cursorToX(offset), layout->lineCount() > 1 ? layout->lineAt(1).x() : -1.0};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " indent " << c.indent << " margin "
                                        << c.leftMargin);
        QTextDocument shown;
        QTextCursor cursor(&shown);
        cursor.insertText(QStringLiteral("Intro"));
        QTextBlockFormat margin;
        margin.setLeftMargin(c.leftMargin);
        cursor.insertBlock(margin);
        QTextListFormat list;
        list.setStyle(c.style);
        list.setIndent(c.indent);
        cursor.createList(list);
        cursor.insertText(item);
        // The offset is 0 because the marker is not yet part of the block's text.
        const auto before = textStarts(shown, 1, 0);

        const QByteArray rtf = PLRTFWriter::write(PLTextDocumentConversion::fromTextDocument(&shown));
        PLError error;
        const std::optional<PLAttributedString> stored = PLRTFReader::read(rtf, nullptr, &error);
        ASSERT_TRUE(stored && !error) << rtf.toStdString();
        QTextDocument reopened;
        PLTextDocumentConversion::toTextDocument(*stored, &reopened);
        const QString line = reopened.findBlockByNumber(1).text();
        ASSERT_TRUE(line.endsWith(item)) << line.toStdString();
        // The marker now precedes the item in the block, so its length is the offset: "\t1.\t"
        // gives 4.
        const auto after = textStarts(reopened, 1, int(line.size() - item.size()));
        EXPECT_NEAR(after.first, before.first, 0.5) << rtf.toStdString();
        EXPECT_NEAR(after.second, before.second, 0.5) << rtf.toStdString();
        // The marker stays in front of the text, after the paragraph's own margin.
        EXPECT_GE(reopened.findBlockByNumber(1).layout()->lineAt(0).cursorToX(1), c.leftMargin);
    }
}

TEST(PLTextDocumentConversion, TablesBecomeQtTablesAndComeBack)
{
    // Two cells with a table nested in the first, then a row whose single cell reaches the same
    // right edge of 2000 and so spans both columns. The line break inside the literal has no
    // meaning in RTF.
    const char* const hand = R"({\rtf1 \trowd\cellx1000\cellx2000\pard\intbl\itap2 in\nestcell{\*\nesttableprops\trowd\cellx500\nestrow}
\pard\intbl\cell\pard\intbl b\cell\row\trowd\clbrdrt\brdrs\brdrw30\brdrcf1\clpadl80\clcbpat1\clvertalb\cellx2000\pard\intbl wide\cell\row})";
    for (const QByteArray& rtf : {RichTextTest::fixture("libreoffice-tables.rtf"), RichTextTest::fixture("editor-tables.rtf"), QByteArray(hand)}) {
        SCOPED_TRACE(rtf.left(60).toStdString());
        const PLAttributedString text = *PLRTFReader::read(rtf);
        QTextDocument document;
        PLTextDocumentConversion::toTextDocument(text, &document);
        const PLAttributedString back = PLTextDocumentConversion::fromTextDocument(&document);
        EXPECT_EQ(RichTextTest::tableOutline(back), RichTextTest::tableOutline(text));
        // Must stop the test on a mismatch, since the loop below uses one index for both strings.
        ASSERT_EQ(back.string(), text.string());
        for (int i = 0; i < text.length(); ++i) {
            const auto blocks = [](const PLAttributedString& t, int at) {
                const auto& style = t.attributesAt(at).paragraphStyle;
                return style ? style->textBlocks : QList<PLTextTableBlock>();
            };
            const QList<PLTextTableBlock> before = blocks(text, i);
            const QList<PLTextTableBlock> after = blocks(back, i);
            ASSERT_EQ(before.size(), after.size()) << i;
            for (int level = 0; level < before.size(); ++level) EXPECT_TRUE(before[level].sameCell(after[level])) << i;
            // And so do the other attributes, those of the separators between cells too.
            const auto withoutTables = [](PLTextAttributes a) {
                // Works on its own copy of the attributes. The table blocks are taken out because
                // they were compared cell by cell above.
                if (a.paragraphStyle) a.paragraphStyle->textBlocks.clear();
                return a;
            };
            EXPECT_EQ(withoutTables(back.attributesAt(i)), withoutTables(text.attributesAt(i))) << i;
        }
    }

    // Qt sees the structure: the spans, the nesting, the cell settings.
    const PLAttributedString text = *PLRTFReader::read(hand);
    QTextDocument document;
    PLTextDocumentConversion::toTextDocument(text, &document);
    // The found cursor lies within the cell, and currentTable() returns the innermost table around
    // it.
    QTextCursor cursor = document.find(QStringLiteral("wide"));
    QTextTable* outer = cursor.currentTable();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->rows(), 2);
    EXPECT_EQ(outer->cellAt(cursor).columnSpan(), 2);
    const QTextTableCellFormat wide = outer->cellAt(cursor).format().toTableCellFormat();
    // RTF gives these lengths in twentieths of a point: a border of 30 is 1.5 points, and a
    // padding of 80 below is 4.
    EXPECT_EQ(wide.topBorder(), 1.5);
    EXPECT_EQ(wide.leftPadding(), 4);
    EXPECT_EQ(wide.verticalAlignment(), QTextCharFormat::AlignBottom);
    QTextTable* inner = document.find(QStringLiteral("in")).currentTable();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->parentFrame(), outer);

    // Edits made in Qt come back as they are: a row added at the end holds new cells.
    outer->appendRows(1);
    // Rows 0 and 1 came from the RTF, so the appended one is row 2.
    QTextCursor added = outer->cellAt(2, 1).firstCursorPosition();
    added.insertText(QStringLiteral("new"));
    const PLAttributedString edited = PLTextDocumentConversion::fromTextDocument(&document);
    EXPECT_TRUE(RichTextTest::tableOutline(edited).endsWith(QStringLiteral("[0 2,0]\n[0 2,1]new\n")))
        << RichTextTest::tableOutline(edited).toStdString();
}
