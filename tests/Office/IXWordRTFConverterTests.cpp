/*
 * Checks the way between rich text and the RTF that Word reads, with the pictures in it as the
 * main concern. It goes from the small steps to the whole: hex digits, finding a picture group in
 * raw RTF bytes, then a text with two attachments written to RTF and read back. The images are
 * generated at a known size and resolution, so the numbers in the picture tag can be stated
 * exactly.
 */
#include "Office/IXWordRTFConverter.h"

#include "Platform/Text/PLRTFReader.h"
#include "Platform/Text/PLTextAttachment.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(2835);  // 72 dpi
    image.setDotsPerMeterY(2835);
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}  // namespace

TEST(IXWordRTFConverter, HexDigitsBothWays)
{
    // Spaces are skipped and both letter cases read, but an odd number of digits gives no data at
    // all. The explicit lengths matter: without one, the literal starting with a zero byte would
    // end up empty.
    EXPECT_EQ(IXWordRTFConverter::dataWithHexString("0A ff"), QByteArray("\x0A\xFF", 2));
    EXPECT_FALSE(IXWordRTFConverter::dataWithHexString("abc"));
    EXPECT_EQ(IXWordRTFConverter::hexStringWithData(QByteArray("\x00\xAB", 2)), QByteArray("00ab"));
}

TEST(IXWordRTFConverter, FindsTheWholePictureGroupPastNestedGroupsAndEscapedBraces)
{
    struct Case {
        QByteArray rtf;
        int location, length;
    };
    // Nested groups are counted and escaped braces are not, so in the second case the group ends
    // at its own brace, 27 bytes in, before " tail". A group that never closes yields just its
    // opening "{\pict", 6 bytes.
    const Case cases[] = {
        {"ab{\\pict{\\*\\picprop x}\\pngblip 00}cd", 2, 32},
        {"{\\pict\\} \\{ {x}\\pngblip 00} tail}", 0, 27},
        {"{\\pict never closed", 0, 6},
        {"x{\\pict {a}{b", 1, 6},
    };
    for (const Case& c : cases) {
        const auto range = IXWordRTFConverter::rangeOfWordRTFImage(c.rtf);
        ASSERT_TRUE(range) << c.rtf.constData();
        EXPECT_EQ(range->location, c.location) << c.rtf.constData();
        EXPECT_EQ(range->length, c.length) << c.rtf.constData();
    }
    EXPECT_FALSE(IXWordRTFConverter::rangeOfWordRTFImage("{\\rtf1 no picture}"));
    EXPECT_FALSE(IXWordRTFConverter::rangeOfRTFImageTag("{\\rtf1}", QStringLiteral("a.png")));
    // A tag that is found but never closed gives a range of length 0, unlike an absent tag, which
    // gives no range.
    EXPECT_EQ(
        IXWordRTFConverter::rangeOfRTFImageTag("x{{\\NeXTGraphic a.png \\width20", QStringLiteral("a.png"))->length, 0);
}

TEST(IXWordRTFConverter, PicturesBecomePNGGroupsOfTheExactFormAndComeBackAsAttachments)
{
    const QImage image = picture(30, 10);
    const QByteArray tag = IXWordRTFConverter::wordRTFTagForImage(image);
    // At 72 dpi a pixel is one point, or 20 twips, so 30 by 10 pixels become goals of 600 by 200.
    // The hex data starts with the PNG signature.
    EXPECT_TRUE(
        tag.startsWith("{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picw30\\pich10"
                       "\\picwgoal600\\pichgoal200\\pngblip\n89504e47"))
        << tag.left(160).constData();
    EXPECT_TRUE(IXWordRTFConverter::wordRTFTagForImage(QImage()).isEmpty());

    PLAttributedString text(QStringLiteral("before "));
    auto attachment = PLTextAttachment::make(QStringLiteral("red.png"), pngOf(image));
    text.append(PLAttributedString::fromAttachment(attachment));
    auto other = PLTextAttachment::make(QStringLiteral("notes.txt"), "plain words");
    text.append(PLAttributedString::fromAttachment(other));
    text.append(QStringLiteral(" after"), {});
    const QByteArray rtf = IXWordRTFConverter::wordRTFFromRange(text, PLRange(0, text.length()));
    EXPECT_TRUE(rtf.contains("\\pngblip\n")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("{{\\NeXTGraphic"));
    EXPECT_TRUE(rtf.contains("{\\*\\NeXTGraphic notes.txt")) << rtf.constData();  // kept, ignorable

    const auto back = IXWordRTFConverter::attributedStringFromWordRTFData(rtf);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->string().startsWith(QStringLiteral("before ")));
    EXPECT_TRUE(back->string().endsWith(QStringLiteral(" after")));
    int pictures = 0;
    for (int i = 0; i < back->length(); ++i) {
        // Only attachments that decode to an image count, so notes.txt could not raise the number
        // if it came back.
        if (const auto& found = back->attributesAt(i).attachment; found && !found->image().isNull()) ++pictures;
    }
    EXPECT_EQ(pictures, 1);

    // A group of another blip type is left out; text without pictures passes unchanged.
    const auto jpegOnly = IXWordRTFConverter::attributedStringFromWordRTFData("{\\rtf1 a{\\pict\\jpegblip 00ff}b}");
    ASSERT_TRUE(jpegOnly);
    EXPECT_EQ(jpegOnly->string(), QStringLiteral("ab"));
    EXPECT_EQ(IXWordRTFConverter::attributedStringFromWordRTFData("{\\rtf1 plain}")->string(), QStringLiteral("plain"));
}
