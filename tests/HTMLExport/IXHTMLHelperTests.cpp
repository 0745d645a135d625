#include "HTMLExport/IXHTMLHelper.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(IXHTMLHelperTest, ColoursInTheirHTMLForm)
{
    EXPECT_EQ(IXHTMLHelper::getHTMLRepresentationForColor(PLColor::rgb(1, 0.5f, 0)), QStringLiteral("#ff7f00"));
    EXPECT_EQ(IXHTMLHelper::getHTMLRepresentationForColor(PLColor::rgb(0, 0, 0.02f, 0.5f)), QStringLiteral("#000005"));
    EXPECT_EQ(IXHTMLHelper::getHTMLRepresentationForColor(PLColor::white()), QStringLiteral("#ffffff"));

    const auto red = IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#80ff0000"));
    ASSERT_TRUE(red);
    EXPECT_FLOAT_EQ(red->alpha(), 128 / 255.0f);
    EXPECT_FLOAT_EQ(red->redComponent(), 1);
    EXPECT_EQ(IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#00ff00")), PLColor::rgb(0, 1, 0));
    EXPECT_EQ(IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#a0b0c0")),
              IXHTMLHelper::getColorForHTMLRepresentation(QStringLiteral("#A0B0C0")));
    for (const char* text : {"ff0000", "#fff", "#ff00", "#gg0000", "#+f0000", "#ff00000", ""})
        EXPECT_EQ(IXHTMLHelper::getColorForHTMLRepresentation(QString::fromLatin1(text)), std::nullopt) << text;

    EXPECT_TRUE(IXHTMLHelper::isTransparent(PLColor::rgb(1, 0, 0, 0.005f)));
    EXPECT_FALSE(IXHTMLHelper::isTransparent(PLColor::rgb(1, 0, 0, 0.02f)));
    IXTemplateFont font;
    font.weight = IXTemplateFont::BoldWeight;
    EXPECT_EQ(
        IXHTMLHelper::getCSSRepresentationForTextAttributes(PLColor::black(), font, true),
        QStringLiteral("color: #000000;\ntext-decoration: underline;\nfont-style: normal;\nfont-weight: bold;\n"));
}

TEST(IXHTMLHelperTest, StringCleaners)
{
    EXPECT_EQ(IXHTMLHelper::stringByReplacingInvalidCharacters(QStringLiteral("Q&A / 2024?")),
              QStringLiteral("Q_A___2024_"));
    EXPECT_EQ(IXHTMLHelper::stringByReplacingInvalidCharacters(QStringLiteral("été!@#$^*()-+=_{}[];.")),
              QStringLiteral("été!@#$^*()-+=_{}[];."));
    EXPECT_EQ(IXHTMLHelper::stringByReplacingLineEndingsBySpace(QStringLiteral("a \r\nb\r\nc \nd\ne")),
              QStringLiteral("a b c d e"));
}

TEST(IXHTMLHelperTest, TitlesShortenedWithAnEllipsis)
{
    const IXTemplateFont font;
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(QString(), font, 10), QString());
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(QStringLiteral("Short\ntitle"), font, 500),
              QStringLiteral("Short title"));
    const QString longTitle = QStringLiteral("A rather long branch title that cannot fit in a narrow bar");
    const QString cut = IXHTMLHelper::getTextEllipsesForText(longTitle, font, 120);
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_TRUE(longTitle.startsWith(cut.chopped(1)));
    EXPECT_GE(cut.size() - 1, 8);
    EXPECT_LT(cut.size(), longTitle.size());
    // Eight characters at least, however narrow.
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(longTitle, font, 1), longTitle.left(8) + QChar(0x2026));

    // A short text wider than the width keeps within itself, and a cut never splits a
    // character a reader sees as one.
    IXTemplateFont huge = font;
    huge.pointSize = 400;
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(QStringLiteral("Hi"), huge, 20), QStringLiteral("Hi"));
    const QString accents = QStringLiteral("abcdefge\u0301\u0301xyz and more words");
    const QString cutAccents = IXHTMLHelper::getTextEllipsesForText(accents, font, 1);
    EXPECT_EQ(cutAccents, QStringLiteral("abcdefg\u2026"));
    const QString emoji = QStringLiteral("abcdefg\U0001F600 and more words");
    EXPECT_EQ(IXHTMLHelper::getTextEllipsesForText(emoji, font, 1), QStringLiteral("abcdefg\u2026"));
}
