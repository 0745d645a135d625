// Named pictures are read by Qt's own PNG decoder: asking the image plugins would load every
// plugin's library (and those it needs) before the first window, at each start.
#include "Platform/Drawing/PLNamedImages.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

namespace {

bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("/imageformats/");
}

TEST(PLNamedImagesTest, PicturesAreReadWithoutLoadingImagePlugins)
{
    // In a process of its own: another test may have loaded the plugins in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = imagePluginLoaded();
            const QImage scaled = PLNamedImages::imageNamedAtScale(QStringLiteral("ideaflux_app"), 2);
            const QImage named = PLNamedImages::imageNamed(QStringLiteral("ix_splash"));
            const bool read = scaled.size() == QSize(128, 128) && named.size() == QSize(1120, 680);
            std::_Exit(!before && read && !imagePluginLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
