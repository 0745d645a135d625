/*
 * Has the external tool write the frame as a PNG into a temporary folder and decodes it before
 * returning, when the folder is removed.
 */
#include "Platform/Drawing/PLMoviePoster.h"

#include "Platform/Drawing/PLImage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

QImage PLMoviePoster::posterFrame(const QString& moviePath)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ffmpegthumbnailer"));
    QTemporaryDir folder;
    if (tool.isEmpty() || !folder.isValid() || !QFile::exists(moviePath)) return QImage();
    const QString out = folder.filePath(QStringLiteral("poster.png"));
    QProcess process;
    process.start(
        tool, {QStringLiteral("-i"), moviePath, QStringLiteral("-o"), out, QStringLiteral("-s"), QStringLiteral("0")});
    if (!process.waitForFinished(TimeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return QImage();
    }
    // The exit code is not consulted: if no poster was written, opening the file fails and the
    // picture is null.
    return PLImage::decodedFile(out);
}
