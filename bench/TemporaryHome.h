#pragma once

// The user's data, cache and settings folders (XDG) in one temporary folder for the whole
// run, so that a benchmark writes nothing among the user's own files.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace TemporaryHome {

inline QTemporaryDir& folder()
{
    static QTemporaryDir home;
    return home;
}

inline void use()
{
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        const QString path = folder().filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    }
}

}  // namespace TemporaryHome
