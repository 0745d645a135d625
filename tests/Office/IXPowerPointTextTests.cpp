/*
 * Checks the conversion between attributed text and DrawingML paragraphs in both directions. Most
 * tests parse a small text body, run one conversion on its root and look at the elements or at the
 * string and attributes that come out. Links are the exception: a run holds just a relationship
 * id, so the slide part that owns the relationship is passed along, or null where no links are
 * wanted. The two readers differ at the end: drawingMLToString puts line breaks between
 * paragraphs, while drawingMLToText ends each paragraph with one.
 */
#include "OfficeTestSupport.h"

#include "Office/IXPowerPointText.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Text/PLTextAttachment.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {
const QByteArray Namespaces = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                              "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// The paragraphs are inserted as raw XML, so a case can hold markup that the writer would not
// produce. Without an argument the root is empty and ready to be written to.
PLXMLDocument body(const QByteArray& paragraphs = {})
{
    return PLXMLDocument::fromData("<p:txBody " + Namespaces + ">" + paragraphs + "</p:txBody>");
}

// A package with one slide part, for the links of runs.
struct SlidePackage {
    // The order of the members matters: they are initialised from top to bottom, and slide is
    // created from package. The slide pointer is of use only while the package lives.
    std::unique_ptr<UTOfficePackage> package = UTOfficePackage::fromData(
        zipOf({{QStringLiteral("[Content_Types].xml"), contentTypes("")}}));
    UTOfficePackagePart* slide = package->createPart(
        QStringLiteral("/ppt/slides/slide1.xml"), UTOfficeConstants::ContentType_Presentationml_Slide, QByteArray());
};

PLTextAttributes fontAttributes(const PLFont& font)
{
    PLTextAttributes attributes;
    attributes.font = font;
    return attributes;
}
}  // namespace

// A style combines a line kind in the low bits (1 single, 2 thick, 9 double) with a dash pattern
// in steps of 256.
TEST(IXPowerPointText, UnderlineKindsBothWays)
{
    // The way back is not always exact. DrawingML has no double line with a pattern, so 265 (256 +
    // 9) is written as "dottedHeavy" and returns as 258 (256 + 2). Styles that fit no kind, such
    // as 3 or -1, become "none" and return as 0.
    const struct {
        int style;
        const char* written;
        int readBack;
    } cases[] = {
        {1, "sng", 1},           {2, "heavy", 2},          {9, "dbl", 9},           {257, "dotted", 257},
        {258, "dottedHeavy", 258}, {265, "dottedHeavy", 258}, {513, "dash", 513},     {514, "dashHeavy", 514},
        {521, "dashHeavy", 514}, {769, "dotDash", 769},    {770, "dotDashHeavy", 770}, {777, "dotDashHeavy", 770},
        {1025, "dotDotDash", 1025}, {1026, "dotDotDashHeavy", 1026}, {1033, "dotDotDashHeavy", 1026},
        {0, "none", 0},          {3, "none", 0},           {0x8001, "none", 0},     {-1, "none", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IXPowerPointText::underlineKind(c.style), QLatin1String(c.written)) << c.style;
        EXPECT_EQ(IXPowerPointText::underlineStyle(QString::fromLatin1(c.written)), c.readBack) << c.style;
    }
    // A valid DrawingML kind without a matching style reads as no underline.
    EXPECT_EQ(IXPowerPointText::underlineStyle(u"wavy"), 0);
}

TEST(IXPowerPointText, PlainParagraphsKeepEmptyLinesAndEveryKindOfSeparator)
{
    // A carriage return with a line feed counts as one separator, so it leaves no empty paragraph
    // between "a" and "b". The empty string still gives one paragraph.
    const struct {
        QString text;
        QStringList paragraphs;
    } cases[] = {
        {QStringLiteral("one\n\ntwo"), {QStringLiteral("one"), QString(), QStringLiteral("two")}},
        {QStringLiteral("a\r\nb\rc") + QChar(0x2029) + QStringLiteral("d"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {QString(), {QString()}},
        {QStringLiteral(" "), {QStringLiteral(" ")}},
    };
    for (const auto& c : cases) {
        PLXMLDocument document = body();
        IXPowerPointText::stringToDrawingML(c.text, document.rootElement());
        const QList<PLXMLElement> paragraphs = document.rootElement().childElements("a:p");
        ASSERT_EQ(paragraphs.size(), c.paragraphs.size()) << c.text.toStdString();
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            const PLXMLElement text = paragraphs[i].firstChildElement("a:r").firstChildElement("a:t");
            // Even an empty line gets a run with a text element, unlike in textToDrawingML, which
            // writes no run for it.
            ASSERT_TRUE(text);
            EXPECT_EQ(text.text(), c.paragraphs[i]);
            EXPECT_FALSE(paragraphs[i].firstChildElement("a:r").firstChildElement("a:rPr"));
        }
        // Whatever separator came in, a plain line feed comes out, and none follows the last
        // paragraph.
        EXPECT_EQ(IXPowerPointText::drawingMLToString(document.rootElement()), c.paragraphs.join(QLatin1Char('\n')));
    }
}

// Writes two styled runs, an empty line and a single space, then serialises, parses and reads them
// back. The values checked after that show which properties survive and which change on the way.
TEST(IXPowerPointText, RichRunsWriteTheirPropertiesAndReadBack)
{
    SlidePackage package;
    PLAttributedString text(QStringLiteral("Bold "), fontAttributes(PLFont(QStringLiteral("Arial"), 14, true)));
    PLTextAttributes styled = fontAttributes(PLFont(QStringLiteral("Arial"), 10.5, false, true));
    styled.foregroundColor = QColor(0x12, 0x34, 0xAB);
    styled.underlineStyle = 265;
    styled.superscript = 1;
    styled.link = QStringLiteral("https://example.org/a?b=1&c=2");
    text.append(QStringLiteral("rest"), styled);
    // Two line breaks close the first paragraph and leave an empty one, so the space that follows
    // is in the third.
    text.append(QStringLiteral("\n\n"), PLTextAttributes());
    text.append(QStringLiteral(" "), fontAttributes(PLFont(QString(), 12)));

    PLXMLDocument document = body();
    IXPowerPointText::textToDrawingML(text, document.rootElement(), package.slide);
    const QList<PLXMLElement> paragraphs = document.rootElement().childElements("a:p");
    ASSERT_EQ(paragraphs.size(), 3);
    const QList<PLXMLElement> runs = paragraphs[0].childElements("a:r");
    ASSERT_EQ(runs.size(), 2);
    const PLXMLElement bold = runs[0].firstChildElement("a:rPr");
    // Sizes are written in hundredths of a point: 14 becomes 1400 and 10.5 becomes 1050, so half
    // points are kept.
    EXPECT_EQ(bold.attribute("sz"), QStringLiteral("1400"));
    EXPECT_EQ(bold.attribute("b"), QStringLiteral("1"));
    EXPECT_EQ(bold.firstChildElement("a:latin").attribute("typeface"), QStringLiteral("Arial"));
    const PLXMLElement rest = runs[1].firstChildElement("a:rPr");
    EXPECT_EQ(rest.attribute("sz"), QStringLiteral("1050"));
    EXPECT_EQ(rest.attribute("u"), QStringLiteral("dottedHeavy"));
    // The baseline is in thousandths of a percent, so one superscript level is written as a rise
    // of 25 percent.
    EXPECT_EQ(rest.attribute("baseline"), QStringLiteral("25000"));
    EXPECT_EQ(rest.firstChildElement("a:solidFill").firstChildElement("a:srgbClr").attribute("val"),
              QStringLiteral("1234AB"));
    const QString relationshipId = rest.firstChildElement("a:hlinkClick").attribute("r:id");
    const auto relationship = package.slide->relationshipForID(relationshipId);
    ASSERT_TRUE(relationship);
    EXPECT_EQ(relationship->targetMode(), UTOfficePackageRelationship::External);
    EXPECT_EQ(relationship->type(), UTOfficeConstants::RelationshipType_Hyperlink);
    // The empty middle paragraph keeps its properties as the end of paragraph.
    EXPECT_FALSE(paragraphs[1].firstChildElement("a:r"));
    EXPECT_TRUE(paragraphs[1].firstChildElement("a:endParaRPr"));
    EXPECT_EQ(paragraphs[2].firstChildElement("a:r").firstChildElement("a:t").text(), QStringLiteral(" "));

    // Serialised and parsed again, as the import reads a part.
    const PLXMLDocument reread = PLXMLDocument::fromData(document.xmlData(PLXMLDocument::Format::Compact));
    const PLAttributedString back = IXPowerPointText::drawingMLToText(reread.rootElement(), package.slide);
    // The text went in without a final line break and comes back with one, because each paragraph
    // read is closed by "\n".
    ASSERT_EQ(back.string(), QStringLiteral("Bold rest\n\n \n"));
    const PLTextAttributes first = back.attributesAt(0);
    ASSERT_TRUE(first.font);
    EXPECT_TRUE(first.font->bold);
    EXPECT_DOUBLE_EQ(first.font->pointSize, 14);
    EXPECT_EQ(first.font->family, QStringLiteral("Arial"));
    // "Bold " has five characters, so offset 5 is the first one of "rest".
    const PLTextAttributes second = back.attributesAt(5);
    ASSERT_TRUE(second.font);
    EXPECT_TRUE(second.font->italic);
    EXPECT_FALSE(second.font->bold);
    EXPECT_DOUBLE_EQ(second.font->pointSize, 10.5);
    // 265 went in; "dottedHeavy" can only be read as 258.
    EXPECT_EQ(second.underlineStyle, 258);
    EXPECT_EQ(second.superscript, 1);
    EXPECT_EQ(second.foregroundColor, QColor(0x12, 0x34, 0xAB));
    EXPECT_EQ(second.link, QStringLiteral("https://example.org/a?b=1&c=2"));
}

TEST(IXPowerPointText, ReadingBoundsSizesAndLevelsAndSkipsWhatDoesNotParse)
{
    // Each properties string continues an open "a:rPr" tag and closes it with its own ">". Sizes
    // below 6 points are raised to 6 ("300" means 3 points), a size that is not a number gives 12,
    // and huge values stop at the maximum. A pointSize of 0 means that the font is not checked.
    const struct {
        QByteArray properties;
        double pointSize;
        std::optional<int> superscript;
        bool colour;
    } cases[] = {
        {"sz=\"300\">", 6, std::nullopt, false},
        {"sz=\"99999999999\">", IXPowerPointText::MaximumFontSize, std::nullopt, false},
        {"sz=\"-5\">", 6, std::nullopt, false},
        {"sz=\"abc\" b=\"1\">", 12, std::nullopt, false},
        {"baseline=\"-30000\">", 0, -1, false},
        {"baseline=\"999999999999\">", 0, IXPowerPointText::MaximumSuperscript, false},
        {"><a:solidFill><a:srgbClr val=\"GG0000\"/></a:solidFill>", 0, std::nullopt, false},
        {"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>", 0, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // The last "a:rPr" of a run counts.
        const PLXMLDocument document
            = body("<a:p><a:r><a:rPr b=\"1\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:rPr><a:rPr "
                   + c.properties + "</a:rPr><a:t>x</a:t></a:r></a:p>");
        ASSERT_TRUE(document) << c.properties.constData();
        const PLTextAttributes attributes
            = IXPowerPointText::drawingMLToText(document.rootElement(), nullptr).attributesAt(0);
        if (c.pointSize > 0) {
            ASSERT_TRUE(attributes.font) << c.properties.constData();
            EXPECT_DOUBLE_EQ(attributes.font->pointSize, c.pointSize) << c.properties.constData();
            // The first "a:rPr" is bold, so this shows that its settings are not merged into the
            // last one. The same holds for its red colour: with the bad value "GG0000" there is no
            // colour at all.
            EXPECT_EQ(attributes.font->bold, c.properties.contains("b=")) << c.properties.constData();
        }
        EXPECT_EQ(attributes.superscript, c.superscript) << c.properties.constData();
        EXPECT_EQ(attributes.foregroundColor.has_value(), c.colour) << c.properties.constData();
    }
}

TEST(IXPowerPointText, BulletsBecomeMarkersAndLinksResolveOnlyAgainstThePart)
{
    SlidePackage package;
    // The id is assigned by the part, so it is taken from the new relationship and put into the
    // XML below.
    const QString id = package.slide
                           ->createRelationshipForTarget(QStringLiteral("mailto:a@b.c"),
                                                         UTOfficePackageRelationship::External,
                                                         UTOfficeConstants::RelationshipType_Hyperlink)
                           .relationshipID();
    const PLXMLDocument document = body("<a:p><a:pPr><a:buChar char=\"-\"/></a:pPr><a:r><a:t>item</a:t></a:r></a:p>"
                                        "<a:p><a:pPr><a:buFont typeface=\"Arial\"/></a:pPr><a:r><a:t>dot</a:t></a:r></a:p>"
                                        "<a:p><a:r><a:rPr><a:hlinkClick r:id=\""
                                        + id.toUtf8()
                                        + "\"/></a:rPr><a:t>mail</a:t></a:r>"
                                          "<a:r><a:rPr><a:hlinkClick r:id=\"rId999\"/></a:rPr><a:t>none</a:t></a:r>"
                                          "<a:r><a:t></a:t></a:r></a:p>"
                                          "<a:extLst/>");
    const PLAttributedString text = IXPowerPointText::drawingMLToText(document.rootElement(), package.slide);
    PLParagraphStyle::TextList circle {QStringLiteral("{circle}")};
    // The marker stands between tabs in front of the item. A paragraph with just a bullet font
    // gets the circle marker. The empty run and the "a:extLst" element add nothing to the text.
    ASSERT_EQ(text.string(), QStringLiteral("\t-\titem\n\t%1\tdot\nmailnone\n").arg(circle.marker(0)));
    ASSERT_TRUE(text.attributesAt(0).paragraphStyle);
    EXPECT_EQ(text.attributesAt(0).paragraphStyle->textLists.first().markerFormat, QStringLiteral("-"));
    const int mail = int(text.string().indexOf(QLatin1String("mail")));
    EXPECT_EQ(text.attributesAt(mail).link, QStringLiteral("mailto:a@b.c"));
    // "mail" has four characters, so this is the first one of "none". Its id is unknown to the
    // part, so the text stays and the link is dropped.
    EXPECT_FALSE(text.attributesAt(mail + 4).link);
    // Without a part even the valid id cannot be resolved.
    EXPECT_FALSE(IXPowerPointText::drawingMLToText(document.rootElement(), nullptr).attributesAt(mail).link);
}

// An attachment takes up a character in the attributed string, and that character must not reach
// the written runs.
TEST(IXPowerPointText, AttachedPicturesAreLeftOutOfTheRuns)
{
    PLAttributedString text(QStringLiteral("before "));
    text.append(PLAttributedString::fromAttachment(PLTextAttachment::make(QStringLiteral("dot.png"), QByteArray("x"))));
    text.append(QStringLiteral(" after\n"), {});
    text.append(PLAttributedString::fromAttachment(PLTextAttachment::make(QStringLiteral("dot.png"), QByteArray("x"))));
    PLXMLDocument document = body();
    IXPowerPointText::textToDrawingML(text, document.rootElement(), nullptr);
    // The two spaces are those on either side of the dropped picture. The last paragraph held just
    // a picture, so it remains as an empty one, which gives the final line break.
    EXPECT_EQ(IXPowerPointText::drawingMLToString(document.rootElement()), QStringLiteral("before  after\n"));
    EXPECT_FALSE(document.rootElement().lastChildElement("a:p").firstChildElement("a:r"));
}

TEST(IXPowerPointText, LineBreaksAndFieldsReadInPlace)
{
    // A break inside a paragraph reads as "\n", the same as a paragraph end. In the second case
    // the paragraphs are "\nx" and "y\n"; joined they give "\nx\ny\n", and text has one more at
    // the end. A field gives the text stored in it.
    const struct {
        QByteArray paragraphs;
        QString string;
        QString text;
        int boldAt;  // a character of the field's bold run, or -1
    } cases[] = {
        {"<a:p><a:r><a:t>one</a:t></a:r><a:br><a:rPr/></a:br><a:r><a:t>two</a:t></a:r></a:p>", "one\ntwo", "one\ntwo\n", -1},
        {"<a:p><a:br/><a:r><a:t>x</a:t></a:r></a:p><a:p><a:r><a:t>y</a:t></a:r><a:br/></a:p>", "\nx\ny\n", "\nx\ny\n\n", -1},
        {"<a:p><a:r><a:t>Page </a:t></a:r><a:fld id=\"{1}\" type=\"slidenum\"><a:rPr b=\"1\"/><a:t>7</a:t></a:fld>"
         "<a:r><a:t> of 9</a:t></a:r></a:p>",
         "Page 7 of 9", "Page 7 of 9\n", 5},
        {"<a:p><a:fld id=\"{2}\" type=\"datetime1\"><a:t>14/12/2026</a:t></a:fld></a:p>", "14/12/2026", "14/12/2026\n", -1},
    };
    for (const auto& c : cases) {
        const PLXMLDocument document = body(c.paragraphs);
        ASSERT_TRUE(document) << c.paragraphs.constData();
        EXPECT_EQ(IXPowerPointText::drawingMLToString(document.rootElement()), c.string) << c.paragraphs.constData();
        const PLAttributedString text = IXPowerPointText::drawingMLToText(document.rootElement(), nullptr);
        EXPECT_EQ(text.string(), c.text) << c.paragraphs.constData();
        if (c.boldAt < 0) continue;
        ASSERT_TRUE(text.attributesAt(c.boldAt).font) << c.paragraphs.constData();
        EXPECT_TRUE(text.attributesAt(c.boldAt).font->bold);
        // "Page " has five characters, so the bold field is at offset 5 and " of 9" starts at 6.
        // That run has no properties, so it may have no font, which is why the font is tested
        // first.
        EXPECT_FALSE(text.attributesAt(c.boldAt + 1).font && text.attributesAt(c.boldAt + 1).font->bold);
    }
}
