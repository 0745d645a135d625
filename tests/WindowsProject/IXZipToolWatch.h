#pragma once

// For tests that stop Pack and Go while the zip tool works: a file the tool takes a while over,
// and a wait for the tool's own temporary file ("zi" and six characters) to appear anywhere
// under a folder.

#include "TestSupport/TestPatience.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <functional>

struct IXZipToolWatch {
    // Noise does not compress: the tool works over a second on 64 MB of it.
    static QByteArray noise(qsizetype bytes = 64 * 1024 * 1024)
    {
        QByteArray data(bytes, Qt::Uninitialized);
        QRandomGenerator generator(88);
        generator.fillRange(reinterpret_cast<quint32*>(data.data()), bytes / qsizetype(sizeof(quint32)));
        return data;
    }

    // The tool's temporary file under the folder, once there is one; empty when none came
    // while the work went on.
    static QString waitForTemporaryFile(const QString& folder, const std::function<bool()>& working = {},
                                        int limitMilliseconds = TestPatience::Milliseconds)
    {
        static const QRegularExpression name(QStringLiteral("^zi[A-Za-z0-9]{6}$"));
        const QDeadlineTimer deadline(limitMilliseconds);
        do {
            QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                files.next();
                if (name.match(files.fileName()).hasMatch()) return files.filePath();
            }
            // A look at the folder every few milliseconds leaves the machine to the tool.
            QThread::msleep(2);
        } while (!deadline.hasExpired() && (!working || working()));
        return {};
    }
};
