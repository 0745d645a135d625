#pragma once

#include "Platform/System/PLWorkspace.h"
#include "TestSupport/WaitUntil.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

// Stands for the desktop's opener while it lives: a small shell command that notes each file
// or address it is handed, one a line, and ends with the status given (0: a program took it).
class RecordingOpener {
public:
    explicit RecordingOpener(int status = 0) { setStatus(status); }
    ~RecordingOpener() { PLWorkspace::setOpener({}); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    void setStatus(int status)
    {
        PLWorkspace::setOpener({QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("printf '%s\\n' \"$1\" >> '%1'; exit %2").arg(notes(), QString::number(status)),
                                QStringLiteral("opener")});
    }

    // What it was handed, once every opener started has ended: a file as its file URL.
    QList<QUrl> opened() const
    {
        waitUntil([] { return PLWorkspace::openersRunning() == 0; });
        QFile file(notes());
        QList<QUrl> urls;
        if (!file.open(QIODevice::ReadOnly)) return urls;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            const QString text = QString::fromUtf8(line);
            urls += text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text);
        }
        return urls;
    }
    void clear() const { QFile::remove(notes()); }

private:
    QString notes() const { return m_folder.filePath(QStringLiteral("opened")); }

    QTemporaryDir m_folder;
};
