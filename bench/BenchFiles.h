#pragma once

// Generated files of the benchmarks: a temporary folder removed at exit, and files written
// with their folders.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace BenchFiles {

inline QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

}  // namespace BenchFiles
