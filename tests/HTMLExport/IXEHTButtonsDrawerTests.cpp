#include "HTMLExport/IXEHTButtonsDrawer.h"

#include "TestSupport/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The relative luminance of a colour, for the contrast of two.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool sameColumn(const QImage& image, int a, int b)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(a, y) != image.pixel(b, y)) return false;
    return true;
}

// The box of the pixels where two pictures of one size differ (the caption's ink).
QRect difference(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

void saveRender(const QImage& image, const QString& name)
{
    if (!qEnvironmentVariableIsSet("IX_SAVE_RENDERS")) return;
    QDir().mkpath(QStringLiteral("renders"));
    // Three times the pixels, each kept sharp, to be looked at.
    image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QStringLiteral("renders/%1.png").arg(name));
}

// A folder "Buttons" of style files made by the test, with plain pictures of a given size.
struct StyleFolder {
    QTemporaryDir root;

    StyleFolder() { QDir(root.path()).mkpath(QStringLiteral("Buttons")); }
    QString path() const { return root.filePath(QStringLiteral("Buttons")); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

    void picture(const QString& name, QSize size, const QColor& colour = QColor(0x20, 0x40, 0x80))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        // A darker right half, so that where the caps and the middle come from shows.
        QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()),
                                  colour.darker(150));
        image.save(filePath(name));
    }
    void style(const QString& name, const QString& text)
    {
        QFile file(filePath(name + QStringLiteral(".btn")));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }
    // A style of the given font line, gaps and picture lines.
    void style(const QString& name, const QString& font, const QString& gaps, const QStringList& pictures)
    {
        style(name,
              font + QStringLiteral("\n-\n#FFFFFF\n") + gaps + QStringLiteral("\n-\n-\n-\n")
                  + pictures.join(QLatin1Char('\n')));
    }
};

}  // namespace

TEST(IXEHTButtonsDrawerTest, ShippedStylesInThreeStates)
{
    const IXEHTButtonsDrawer& drawer = IXEHTButtonsDrawer::sharedButtonsDrawer();
    const QStringList names = drawer.buttonNames();
    ASSERT_GE(names.size(), 3);
    EXPECT_TRUE(std::is_sorted(names.cbegin(), names.cend()));
    QImage sheet(260, int(names.size()) * 3 * 32, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int row = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const IXEHTButtonsDrawer::Style* style = drawer.style(name);
        ASSERT_TRUE(style);
        ASSERT_EQ(drawer.numberOfStatesForButton(name), 3);
        ASSERT_TRUE(style->font);
        EXPECT_EQ(style->font->family, QStringLiteral("Arial"));
        EXPECT_TRUE(style->font->bold);
        double faceLight[3] = {};
        for (int state = 0; state < 3; ++state) {
            const QImage& picture = style->images[state];
            // Transparent corners, the middle alike column for column (it repeats without seams).
            EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
            for (int x = style->leftCap; x < picture.width() - style->rightCap; ++x)
                EXPECT_TRUE(sameColumn(picture, style->leftCap, x)) << "column " << x << " state " << state;
            // The caption reads on every row it may lie on.
            for (int y = style->topMargin; y < picture.height() - style->bottomMargin; ++y)
                EXPECT_GE(contrast(style->color.toQColor(), QColor::fromRgba(picture.pixel(style->leftCap, y))), 4.5)
                    << "row " << y << " state " << state;
            faceLight[state] = luminance(QColor::fromRgba(picture.pixel(style->leftCap, picture.height() / 2)));
            const QImage button = drawer.drawButton(name, QStringLiteral("Button"), 100, state);
            ASSERT_FALSE(button.isNull());
            EXPECT_EQ(button.size(), QSize(style->leftCap + 100 + style->rightCap, picture.height()));
            painter.drawImage(10, 4 + 32 * row++, button);
        }
        EXPECT_GT(faceLight[1], faceLight[0]) << "hovered lighter";
        EXPECT_LT(faceLight[2], faceLight[0]) << "pressed darker";
    }
    painter.end();
    saveRender(sheet, QStringLiteral("buttons-shipped"));
}

TEST(IXEHTButtonsDrawerTest, StyleFiles)
{
    StyleFolder styles;
    styles.picture(QStringLiteral("face.png"), QSize(30, 24));
    styles.style(QStringLiteral("Good"), QStringLiteral("Arial\t10\t1"), QStringLiteral("{{8, 4}, {6, 3}}"),
                 {QStringLiteral("face.png"), QStringLiteral("missing.png"), QStringLiteral("face.png")});
    // Seven lines: not a style.
    styles.style(QStringLiteral("Short"), QStringLiteral("Arial\t10\t1\n-\n#FFFFFF\n{{1, 1}, {1, 1}}\n-\n-\n-"));
    // Pictures only from the folder itself, though the ones named outside it exist.
    QFile::copy(styles.filePath(QStringLiteral("face.png")), styles.root.filePath(QStringLiteral("face.png")));
    styles.style(
        QStringLiteral("Escaping"), QStringLiteral("Arial\t10\t0"), QStringLiteral("{{1, 1}, {1, 1}}"),
        {styles.root.filePath(QStringLiteral("face.png")), QStringLiteral("../face.png"), QStringLiteral("..")});

    IXEHTButtonsDrawer drawer(styles.path());
    EXPECT_EQ(drawer.buttonNames(), (QStringList {QStringLiteral("Escaping"), QStringLiteral("Good")}));
    EXPECT_EQ(drawer.numberOfStatesForButton(QStringLiteral("Good")), 2);
    EXPECT_EQ(drawer.numberOfStatesForButton(QStringLiteral("Escaping")), 0);
    EXPECT_EQ(drawer.numberOfStatesForButton(QStringLiteral("Short")), 0);
    const IXEHTButtonsDrawer::Style* good = drawer.style(QStringLiteral("Good"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->color, PLColor::rgb(1, 1, 1));
    EXPECT_EQ((std::array {good->leftCap, good->topMargin, good->rightCap, good->bottomMargin}),
              (std::array {8, 4, 6, 3}));

    struct FontCase {
        const char* line;
        std::optional<PLFont> font;
    };
    const FontCase fonts[] = {
        {"Arial\t10\t0", PLFont(QStringLiteral("Arial"), 12)},
        {"Arial\t10\t1", PLFont(QStringLiteral("Arial"), 12, true)},
        {"Arial\t10\t2", PLFont(QStringLiteral("Arial"), 12, false, true)},
        {"Arial-BoldMT\t10\t2", PLFont(QStringLiteral("Arial"), 12, true, true)},
        // A face neither installed nor pinned: the default family, with the traits.
        {"No Such Face Anywhere\t10\t1", PLFont(QString(), 12, true)},
        {"Arial\t4\t0", PLFont(QStringLiteral("Arial"), 6)},
        {"Arial\t3\t0", std::nullopt},
        {"Arial\t99999999\t0", PLFont(QStringLiteral("Arial"), 500)},
        {"Arial\t10", std::nullopt},
        {"", std::nullopt},
    };
    for (const FontCase& c : fonts)
        EXPECT_EQ(IXEHTButtonsDrawer::fontFromLine(QLatin1String(c.line)), c.font) << c.line;
}

TEST(IXEHTButtonsDrawerTest, CapsMiddleAndCaption)
{
    StyleFolder styles;
    styles.picture(QStringLiteral("face.png"), QSize(30, 40));
    styles.style(QStringLiteral("Wide"), QStringLiteral("Arial\t10\t0"), QStringLiteral("{{8, 6}, {6, 4}}"),
                 {QStringLiteral("face.png")});
    // Caps that leave no middle column.
    styles.style(QStringLiteral("Caps"), QStringLiteral("Arial\t10\t0"), QStringLiteral("{{20, 0}, {20, 0}}"),
                 {QStringLiteral("face.png")});
    // Without a usable font the default one draws the caption.
    styles.style(QStringLiteral("NoFont"), QStringLiteral("Arial\t1\t0"), QStringLiteral("{{2, 0}, {2, 0}}"),
                 {QStringLiteral("face.png")});
    IXEHTButtonsDrawer drawer(styles.path());
    const QString title = QStringLiteral("Caption");

    EXPECT_TRUE(drawer.drawButton(QStringLiteral("None"), title, 100, 0).isNull());
    EXPECT_TRUE(drawer.drawButton(QStringLiteral("Wide"), title, 100, 1).isNull());
    EXPECT_TRUE(drawer.drawButton(QStringLiteral("Wide"), title, 100, -1).isNull());

    // Caps from the picture's ends, the middle repeated from its middle columns.
    const QImage plain = drawer.drawButton(QStringLiteral("Wide"), QString(), 100, 0);
    ASSERT_EQ(plain.size(), QSize(8 + 100 + 6, 40));
    const QImage face = drawer.style(QStringLiteral("Wide"))->images[0];
    EXPECT_EQ(plain.pixel(0, 0), face.pixel(0, 0));
    EXPECT_EQ(plain.pixel(113, 0), face.pixel(29, 0));
    for (int x = 8; x < 108; ++x) EXPECT_EQ(plain.pixel(x, 20), face.pixel(8 + (x - 8) % 16, 20)) << "column " << x;

    // The caption centred in a wide middle, between the margins.
    const QImage captioned = drawer.drawButton(QStringLiteral("Wide"), title, 100, 0);
    const QRect ink = difference(plain, captioned);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 8 + 50, 3);
    EXPECT_NEAR(ink.center().y(), 6 + (40 - 6 - 4) / 2, 3);
    saveRender(captioned, QStringLiteral("button-centred"));

    // A width below 20: the middle as wide as the caption, which starts at the left cap.
    const QImage narrow = drawer.drawButton(QStringLiteral("Wide"), title, 10, 0);
    const int middle = narrow.width() - 14;
    EXPECT_GT(middle, 30);
    const QRect narrowInk = difference(drawer.drawButton(QStringLiteral("Wide"), QString(), middle, 0), narrow);
    EXPECT_GE(narrowInk.left(), 8);
    EXPECT_LE(narrowInk.left(), 8 + 3);
    EXPECT_LT(narrowInk.right(), 8 + middle);

    // A caption wider than the middle starts at the left cap and runs on over the right cap.
    const QString longTitle = QStringLiteral("A caption much wider than its button");
    const QImage overrun = drawer.drawButton(QStringLiteral("Wide"), longTitle, 20, 0);
    ASSERT_EQ(overrun.width(), 8 + 20 + 6);
    const QRect overrunInk = difference(drawer.drawButton(QStringLiteral("Wide"), QString(), 20, 0), overrun);
    EXPECT_LE(overrunInk.left(), 8 + 3);
    EXPECT_EQ(overrunInk.right(), overrun.width() - 1);

    // Caps meeting: the ends are drawn, the middle stays empty, and drawing ends.
    const QImage caps = drawer.drawButton(QStringLiteral("Caps"), QString(), 50, 0);
    ASSERT_EQ(caps.size(), QSize(20 + 50 + 10, 40));
    EXPECT_EQ(qAlpha(caps.pixel(40, 20)), 0);
    EXPECT_EQ(caps.pixel(0, 0), face.pixel(0, 0));

    EXPECT_FALSE(drawer.style(QStringLiteral("NoFont"))->font);
    EXPECT_FALSE(difference(drawer.drawButton(QStringLiteral("NoFont"), QString(), 60, 0),
                            drawer.drawButton(QStringLiteral("NoFont"), title, 60, 0))
                     .isEmpty());
}
