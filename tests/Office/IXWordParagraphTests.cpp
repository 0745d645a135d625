/*
 * Checks what IXWordParagraph reads out of WordprocessingML, using small fragments written by hand
 * instead of whole documents. Each fragment is wrapped into a body, parsed, and its first element
 * handed to the reader under test, so the tests share no state. They cover paragraph and run
 * styles, comments, field instructions, the search for a branch's picture, colours and on/off
 * switches. Much of the input is deliberately odd, since the answer for absent, repeated or
 * malformed values is part of what callers get.
 */
#include "Office/IXWordParagraph.h"
#include "Platform/XML/PLXMLDocument.h"

#include <gtest/gtest.h>

namespace {
// A body of the paragraphs, in the main namespace.
PLXMLDocument body(const QByteArray& paragraphs)
{
    // The w prefix is bound once here, so the fragments can use it without declaring it; unbound,
    // they would not be well-formed with namespaces.
    return PLXMLDocument::fromData("<w:body xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                   + paragraphs + "</w:body>");
}

// The second instruction run always offers the tip "second". A reader that took the last run, or
// joined them all, would return it in the cases that expect another tip or none.
QByteArray instruction(const QByteArray& text)
{
    return "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>" + text
        + "</w:instrText></w:r><w:r><w:instrText>HYPERLINK \\o \"second\"</w:instrText></w:r></w:p>";
}
}  // namespace

TEST(IXWordParagraph, StylesAreTheLastNamedOnesAndFieldsAreReadFromTheFirstInstruction)
{
    // The middle w:pStyle has no value and is passed over, so the last one with a name wins:
    // Heading2. The run's w:rStyle is a separate answer, the special style. The empty second
    // paragraph must give nothing for all three readers.
    const PLXMLDocument styled = body("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:pStyle/><w:pStyle w:val=\"Heading2\"/>"
                                      "</w:pPr><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>x</w:t></w:r>"
                                      "<w:r><w:commentReference w:id=\"1001\"/></w:r></w:p><w:p/>");
    ASSERT_TRUE(styled);
    const PLXMLElement first = styled.rootElement().firstChildElement();
    EXPECT_EQ(IXWordParagraph::styleName(first), QStringLiteral("Heading2"));
    EXPECT_EQ(IXWordParagraph::specialStyleName(first), QStringLiteral("Hyperlink"));
    EXPECT_TRUE(IXWordParagraph::hasComments(first));
    const PLXMLElement plain = first.nextSiblingElement();
    EXPECT_FALSE(IXWordParagraph::styleName(plain));
    EXPECT_FALSE(IXWordParagraph::specialStyleName(plain));
    EXPECT_FALSE(IXWordParagraph::hasComments(plain));

    struct Case {
        QByteArray text;
        std::optional<QString> tip, target;
    };
    // A tip may stand in double or single quotes, and a backslash keeps the next character
    // literal, so \"hi\" yields "hi" and a doubled backslash yields one. An empty tip counts as no
    // tip. A target has to begin with "brt" and ends at a space or at the end of the text.
    const Case cases[] = {
        {" HYPERLINK \"file:/a b\" \\o \"The tip\" ", QStringLiteral("The tip"), std::nullopt},
        {" HYPERLINK \"x\" \\o   'single'  ", QStringLiteral("single"), std::nullopt},
        {" HYPERLINK \"x\" \\o \"\" ", std::nullopt, std::nullopt},
        {" HYPERLINK \"x\" \\o \"say \\\"hi\\\" \\\\ there\" ", QStringLiteral("say \"hi\" \\ there"), std::nullopt},
        {" HYPERLINK \"x\" ", std::nullopt, std::nullopt},
        {" REF brtABC123 \\h ", std::nullopt, QStringLiteral("brtABC123")},
        {" REF brtABC123", std::nullopt, QStringLiteral("brtABC123")},
        {" REF other \\h ", std::nullopt, std::nullopt},
        {" PAGEREF brtX \\h ", std::nullopt, QStringLiteral("brtX")},  // "REF" anywhere in the instruction
    };
    for (const Case& c : cases) {
        const PLXMLDocument document = body(instruction(c.text));
        ASSERT_TRUE(document) << c.text.constData();
        const PLXMLElement paragraph = document.rootElement().firstChildElement();
        EXPECT_EQ(IXWordParagraph::hyperlinkTip(paragraph), c.tip) << c.text.constData();
        EXPECT_EQ(IXWordParagraph::connectionTargetUid(paragraph), c.target) << c.text.constData();
    }
}

TEST(IXWordParagraph, TheBranchPictureIsFoundBeforeTheNextHeadingOnly)
{
    // The search walks on from the given heading and judges a paragraph by its last bookmark. The
    // second paragraph has the tag first but "other" last, so the third is chosen. The fifth lies
    // behind Heading2 and belongs to the next branch.
    const PLXMLDocument document = body(
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr></w:p>"
        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"img_br_1_2_0_0_A\"/><w:bookmarkStart w:id=\"2\" w:name=\"other\"/></w:p>"
        "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"x\"/><w:bookmarkStart w:id=\"4\" w:name=\"img_br_5_6_0_0_B\"/></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr></w:p>"
        "<w:p><w:bookmarkStart w:id=\"5\" w:name=\"img_br_7_8_0_0_C\"/></w:p>");
    ASSERT_TRUE(document);
    const PLXMLElement heading1 = document.rootElement().firstChildElement();
    const PLXMLElement found = IXWordParagraph::branchImageParagraph(heading1);
    ASSERT_TRUE(found);  // the third paragraph: the second's last bookmark is not the tag
    EXPECT_EQ(found.firstChildElement().nextSiblingElement().attribute("w:name"), QStringLiteral("img_br_5_6_0_0_B"));

    // A Title paragraph ends the search just as a heading does, so the tagged picture after it is
    // not returned.
    const PLXMLDocument stopped = body("<w:p/><w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr></w:p>"
                                       "<w:p><w:bookmarkStart w:id=\"5\" w:name=\"img_br_7_8_0_0_C\"/></w:p>");
    EXPECT_FALSE(IXWordParagraph::branchImageParagraph(stopped.rootElement().firstChildElement()));
}

TEST(IXWordParagraph, ColoursReadLeadingHexDigitsAndSwitchesAreOffOnlyBySaying)
{
    struct Colour {
        const char* text;
        int red, green, blue;
    };
    // The leading hex digits form one number with blue in the lowest byte. "auto" therefore stops
    // after 'a' and gives blue 10, and "12zz" gives blue 18. A "0x" prefix is accepted, an empty
    // text is black, and too many digits still end as white.
    for (const Colour& c : {Colour {"FF8000", 255, 128, 0}, Colour {"auto", 0, 0, 10}, Colour {"0x0000ff", 0, 0, 255},
                            Colour {"12zz", 0, 0, 0x12}, Colour {"", 0, 0, 0}, Colour {"FFFFFFFFFFFFFFFFFFFF", 255, 255, 255}}) {
        const PLColor colour = IXWordParagraph::colorFromHexString(QString::fromLatin1(c.text));
        EXPECT_EQ(qRound(colour.redComponent() * 255), c.red) << c.text;
        EXPECT_EQ(qRound(colour.greenComponent() * 255), c.green) << c.text;
        EXPECT_EQ(qRound(colour.blueComponent() * 255), c.blue) << c.text;
    }
    struct Switch {
        QByteArray element;
        bool off;
    };
    // The bare element means on. Just "off", "0" and "false" switch it off, whatever the case of
    // the letters; another word such as "none" leaves it on.
    for (const Switch& c : {Switch {"<w:b/>", false}, Switch {"<w:b w:val=\"off\"/>", true},
                            Switch {"<w:b w:val=\"OfF\"/>", true}, Switch {"<w:b w:val=\"0\"/>", true},
                            Switch {"<w:b w:val=\"false\"/>", true}, Switch {"<w:b w:val=\"1\"/>", false},
                            Switch {"<w:b w:val=\"none\"/>", false}}) {
        const PLXMLDocument document = body(c.element);
        EXPECT_EQ(IXWordParagraph::isFalse(document.rootElement().firstChildElement()), c.off) << c.element.constData();
    }
}
