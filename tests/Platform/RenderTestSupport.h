#pragma once

#include "TestSupport/IXSavedRenders.h"
// Drawing tests render into a small ARGB image; when the environment's IX_SAVE_RENDERS names a
// folder, its image is saved there as "<suite>.<test>.png", to be looked at.

#include <QColor>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

class RenderTest : public ::testing::Test {
protected:
    QImage canvas = blank(100, 100);

    static QImage blank(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }

    void TearDown() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString path = IXSavedRenders::save(
            canvas,
            QStringLiteral("%1.%2.png")
                .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name())));
        if (HasFailure() && !path.isEmpty()) std::printf("render saved to %s\n", qPrintable(path));
    }

    // The pixel at (x, y) of the y-up picture (row 0 at the bottom), unpremultiplied.
    QColor at(int x, int y) const { return canvas.pixelColor(x, canvas.height() - 1 - y); }
};

// Whether two colours agree within tolerance (0...255) on every channel.
inline ::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgba(" << actual.red() << "," << actual.green() << "," << actual.blue() << ","
                                         << actual.alpha() << ") instead of rgba(" << expected.red() << "," << expected.green()
                                         << "," << expected.blue() << "," << expected.alpha() << ")";
}

// A picture drawn the plain way beside one drawn a quicker way: the pixels the plain one covers
// whole and in part, and the largest difference of alpha between the two.
struct AlphaComparison {
    int full = 0, partial = 0, worst = 0;
};
inline AlphaComparison compareAlpha(const QImage& plain, const QImage& quick)
{
    AlphaComparison c;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const int alpha = qAlpha(plain.pixel(x, y));
            c.full += alpha == 255;
            c.partial += alpha > 0 && alpha < 255;
            c.worst = std::max(c.worst, std::abs(qAlpha(quick.pixel(x, y)) - alpha));
        }
    }
    return c;
}
