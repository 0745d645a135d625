/*
 * Checks the text and colour helpers of the HTML export, partly against literal results and partly
 * against a second way of computing them. Where a cut falls depends on font metrics, so a literal
 * result is expected only where the eight-character minimum decides or the text comes back whole.
 * For other widths cutOfTheWholeText lays out the full title and the helper must cut at the same
 * character, over a grid of titles, fonts and widths.
 */
#include "HTMLExport/IXHTMLHelper.h"

#include "Platform/Text/PLTextLayout.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTStrings.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <algorithm>

// The two directions are not symmetric: writing a colour drops its alpha, while reading takes an
// optional alpha in front of the six colour digits.
TEST(IXHTMLHelperTest, ColoursInTheirHTMLForm)
{
    // Components are cut down to a byte, not rounded: 0.5 * 255 = 127.5 gives 7f, and 0.02 * 255 =
    // 5.1 gives 05. The alpha of 0.5 in the second colour leaves no trace.
    EXPECT_EQ(IXHTMLHelper::getHTMLRepresentationForColor(PLColor::rgb(1, 0.5f, 0)), QStringLiteral("#ff7f00"));
    EXPECT_EQ(IXHTMLHelper::getHTMLRepresentationForColor(PLColor::rgb(0, 0, 0.02f, 0.5f)), QStringLiteral("#000005"));
    EXPECT_EQ(IXHTMLHelper::getHTMLRepresentationForColor(PLColor::white()), QStringLiteral("#ffffff"));

    // With eight digits the first pair is the alpha: 80 is 128, so 128 / 255, and ff0000 is the
    // red that follows.
    const auto red = IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#80ff0000"));
    // The lines below dereference the optional, so a failed parse has to end the test here.
    ASSERT_TRUE(red);
    EXPECT_FLOAT_EQ(red->alpha(), 128 / 255.0f);
    EXPECT_FLOAT_EQ(red->redComponent(), 1);
    EXPECT_EQ(IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#00ff00")), PLColor::rgb(0, 1, 0));
    EXPECT_EQ(IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#a0b0c0")),
              IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#A0B0C0")));
    // Refused are a missing #, lengths other than six or eight digits, and characters that are not
    // hex digits. The plus sign has its own case because number parsers commonly accept a leading
    // sign.
    for (const char* text : {"ff0000", "#fff", "#ff00", "#gg0000", "#+f0000", "#ff00000", ""})
        EXPECT_EQ(IXHTMLHelper::getColorForHTMLRepresentation(QString::fromLatin1(text)), std::nullopt) << text;

    // Nearly invisible counts as transparent, not just an alpha of zero: the limit lies somewhere
    // between 0.005 and 0.02.
    EXPECT_TRUE(IXHTMLHelper::isTransparent(PLColor::rgb(1, 0, 0, 0.005f)));
    EXPECT_FALSE(IXHTMLHelper::isTransparent(PLColor::rgb(1, 0, 0, 0.02f)));
    IXTemplateFont font;
    font.weight = IXTemplateFont::BoldWeight;
    // The comparison is exact, so the order of the declarations and the line feed after each one
    // matter. The upright style is written out too, rather than left to be inherited.
    EXPECT_EQ(
        IXHTMLHelper::getCSSRepresentationForTextAttributes(PLColor::black(), font, true),
        QStringLiteral("color: #000000;\ntext-decoration: underline;\nfont-style: normal;\nfont-weight: bold;\n"));
}

TEST(IXHTMLHelperTest, StringCleaners)
{
    // Replacement is one for one, with runs not merged: the blank, slash and blank become three
    // underscores, and the eleven characters stay eleven.
    EXPECT_EQ(IXHTMLHelper::stringByReplacingInvalidCharacters(QStringLiteral("Q&A / 2024?")),
              QStringLiteral("Q_A___2024_"));
    EXPECT_EQ(IXHTMLHelper::stringByReplacingInvalidCharacters(QStringLiteral("été!@#$^*()-+=_{}[];.")),
              QStringLiteral("été!@#$^*()-+=_{}[];."));
    // A break and a blank before it become one space together, and \r\n counts as a single break.
    EXPECT_EQ(IXHTMLHelper::stringByReplacingLineEndingsBySpace(QStringLiteral("a \r\nb\r\nc \nd\ne")),
              QStringLiteral("a b c d e"));
}

TEST(IXHTMLHelperTest, TitlesShortenedWithAnEllipsis)
{
    const IXTemplateFont font;
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(QString(), font, 10), QString());
    // Line breaks become spaces even when the title fits and nothing is cut.
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(QStringLiteral("Short\ntitle"), font, 500),
              QStringLiteral("Short title"));
    const QString longTitle = QStringLiteral("A rather long branch title that cannot fit in a narrow bar");
    const QString cut = IXHTMLHelper::getTextEllipsesForText(longTitle, font, 120);
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_TRUE(longTitle.startsWith(cut.chopped(1)));
    // The ellipsis is one character, so size() - 1 is the length of the title text that was kept.
    EXPECT_GE(cut.size() - 1, 8);
    EXPECT_LT(cut.size(), longTitle.size());
    // Eight characters at least, however narrow.
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(longTitle, font, 1), longTitle.left(8) + QChar(0x2026));

    // A short text wider than the width keeps within itself, and a cut never splits a
    // character a reader sees as one.
    IXTemplateFont huge = font;
    // At this size two letters are far wider than 20, but the minimum of eight is limited to the
    // text's length of two. Nothing is removed, so no ellipsis is added.
    huge.pointSize = 400;
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(QStringLiteral("Hi"), huge, 20), QStringLiteral("Hi"));
    // The minimum of eight would end between the e and its first accent, so the cut moves back to
    // seven and drops the letter with its marks. In the emoji title below, eight falls between the
    // two halves of a surrogate pair, with the same outcome.
    const QString accents = QStringLiteral("abcdefge\u0301\u0301xyz and more words");
    const QString cutAccents = IXHTMLHelper::getTextEllipsesForText(accents, font, 1);
    EXPECT_EQ(cutAccents, QStringLiteral("abcdefg\u2026"));
    const QString emoji = QStringLiteral("abcdefg\U0001F600 and more words");
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(emoji, font, 1), QStringLiteral("abcdefg\u2026"));
}

namespace {

// The cut as it was made before titles were measured by a prefix: the whole text laid out.
QString cutOfTheWholeText(const QString& text, const IXTemplateFont& font, double maxWidth)
{
    if (text.isEmpty()) return text;
    const QString cleaned = UTStrings::stringByReplacingLineEndingsWithSpace(text);
    PLTextAttributes attributes;
    attributes.font = font.toPLFont();
    PLTextLayout layout;
    layout.setForMeasuringOnly(true);
    // The container is wider than the largest width tested, 9000, so the container does not limit
    // a title before maxWidth does.
    layout.setContainerSize(PLSize(10000, 10000));
    layout.setText(PLAttributedString(cleaned, attributes));
    const auto& lines = layout.lineFragments();
    // Only the first line is compared, and strictly: a title exactly maxWidth wide goes on to be
    // cut.
    if (lines.empty() || lines.front().usedRect.width() < maxWidth) return cleaned;
    // The character is looked up 10 short of the width, at a height inside the first line. For a
    // width of 120 that is x = 110; for a width of 1 it is -9, where the minimum of eight takes
    // over.
    qsizetype cut = std::max<qsizetype>(8, layout.characterIndexAtPoint(QPointF(maxWidth - 10, 4)).value_or(0));
    cut = std::min(cut, cleaned.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, cleaned);
    graphemes.setPosition(cut);
    // Moves back, never forward, so the kept text does not grow past the point found; the outer
    // max covers the -1 Qt returns when there is no earlier boundary.
    if (!graphemes.isAtBoundary()) cut = std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    if (cut >= cleaned.size()) return cleaned;
    return cleaned.left(cut) + QChar(0x2026);
}

}  // namespace

// Long titles are measured by a prefix: every cut is the one the whole text gives, whatever the
// glyphs, direction, marks, font or width.
TEST(IXHTMLHelperTest, TitlesCutByAPrefixAsByTheWholeText)
{
    const QString words = QStringLiteral("Branch 4711 of the exported map, with a title of some length and more words after it");
    // Each title is a way for a prefix to measure differently from the whole: kerning and
    // ligatures across its end, joined emoji, stacked marks, mixed directions. In the digit titles
    // the first letter comes only after 66 characters, so a shorter prefix holds nothing that sets
    // the direction.
    const QStringList titles = {
        QStringLiteral("Short"),
        words,
        words + words + words,
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii.jjjjjjjjjjj"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW mmmmmmmm"),
        QStringLiteral("AVAVAVAV To Ta Te fi fl ffi ffl kerning pairs VAWAY To Yo AVAVAVAV To Ta Te fi fl ffi ffl"),
        QStringLiteral("\u6f22\u5b57\u306e\u9577\u3044\u984c\u540d\u3067\u3059\u6f22\u5b57\u306e\u9577\u3044\u984c\u540d\u3067\u3059"
                       "\u6f22\u5b57\u306e\u9577\u3044\u984c\u540d\u3067\u3059 and Latin after"),
        QStringLiteral("Wide \u2e3b\u2e3b\u2e3b dashes \U0001F600\U0001F600\U0001F600 and faces \U0001F468\u200D\U0001F469\u200D\U0001F467 in a long title"),
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d6\u05d4 \u05db\u05d5\u05ea\u05e8\u05ea \u05d0\u05e8\u05d5\u05db\u05d4 "
                       "\u05de\u05d0\u05d5\u05d3 \u05e9\u05dc \u05e2\u05e0\u05e3 \u05d1\u05de\u05e4\u05d4 \u05d2\u05d3\u05d5\u05dc\u05d4"),
        QStringLiteral("Latin first, then \u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 123 \u0661\u0662\u0663 and Latin again to the end"),
        QStringLiteral("A long Latin title that runs well past the width before any Hebrew \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"),
        QStringLiteral("\u202eOverridden to the left, a long title with an explicit override in front of it all"),
        QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301 a\u0308\u0308\u0308o\u0323\u0302 "
                       "combining marks on every letter e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
        QStringLiteral("1234567890 1234567890 1234567890 1234567890 1234567890 1234567890 digits before the first word"),
        QStringLiteral("1234567890 1234567890 1234567890 1234567890 1234567890 1234567890 \u05e9\u05dc\u05d5\u05dd"),
        QStringLiteral("Tabs\tin\ta\tlong\ttitle\tthat\tgoes\ton\tand\ton\tand\ton\tand\ton"),
        QStringLiteral("Lines\r\nbroken \nin a long\ntitle \r\nthat goes on and on past the width of the bar"),
        QStringLiteral("      leading blanks in front of a long title that does not fit the bar at all"),
        QString(3000, QLatin1Char('w')),
        QStringLiteral("ab ") + QString(20000, QLatin1Char('m')),
    };
    IXTemplateFont small;
    small.pointSize = 9;
    IXTemplateFont large;
    large.pointSize = 40;
    large.weight = IXTemplateFont::BoldWeight;
    large.italic = true;
    IXTemplateFont mono;
    mono.family = QStringLiteral("Courier New");
    mono.pointSize = 13;
    for (const IXTemplateFont& font : {IXTemplateFont(), small, large, mono}) {
        // A width of 1 exercises the minimum of eight, the middle widths cut inside the titles,
        // and the largest let many through whole.
        for (const double width : {1.0, 25.0, 60.0, 150.0, 333.0, 2000.0, 9000.0})
            for (const QString& title : titles)
                EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(title, font, width), cutOfTheWholeText(title, font, width))
                    << title.left(40).toStdString() << " at " << width << " in " << font.pointSize << " pt "
                    << font.family.toStdString();
        // Sizes are kept per text and font: each is the one a layout of its own gives.
        for (const QString& title : titles.mid(0, 6)) {
            // The same six titles are measured in four fonts, so a size kept under the text alone
            // would come back wrong from the second font on. No container size is set here, unlike
            // in cutOfTheWholeText, so the expected size is that of a layout with its default
            // container.
            PLTextAttributes attributes;
            attributes.font = font.toPLFont();
            PLTextLayout layout;
            layout.setForMeasuringOnly(true);
            layout.setText(PLAttributedString(title, attributes));
            EXPECT_EQ(IXHTMLHelper::usedSizeOfText(title, font), layout.usedRect().size()) << title.left(40).toStdString();
        }
    }
}
