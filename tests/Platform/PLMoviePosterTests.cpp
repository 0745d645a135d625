/*
 * Checks that PLMoviePoster::posterFrame returns a movie's frame at its own size, and a null image
 * for an absent file or one that is no movie; the ffmpegthumbnailer program must be installed.
 */
#include "Platform/Drawing/PLMoviePoster.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PLMoviePoster, APosterIsTheMoviesFirstFrameAndNoneWithoutOne)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffmpegthumbnailer")).isEmpty())
        << "install ffmpegthumbnailer";
    // A still picture is a movie of one frame to the frame reader, whatever its name.
    QTemporaryDir folder;
    const QString movie = QDir(folder.path()).filePath(QStringLiteral("still.mov"));
    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::red);
    // The format is named because QImage would otherwise choose it by the suffix, and .mov is no
    // image format.
    ASSERT_TRUE(frame.save(movie, "PNG"));
    const QImage poster = PLMoviePoster::posterFrame(movie);
    ASSERT_EQ(poster.size(), QSize(40, 30));
    EXPECT_EQ(QColor(poster.pixel(20, 15)), QColor(Qt::red));

    EXPECT_TRUE(PLMoviePoster::posterFrame(QDir(folder.path()).filePath(QStringLiteral("absent.mov"))).isNull());
    QFile junk(QDir(folder.path()).filePath(QStringLiteral("junk.mov")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a movie");
    // Closing writes the buffered bytes out before the file is read by name.
    junk.close();
    EXPECT_TRUE(PLMoviePoster::posterFrame(junk.fileName()).isNull());
}
