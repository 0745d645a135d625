/*
 * Passes each line to the installed sink or, while that is empty, to standard error as UTF-8 with
 * a newline.
 */
#include "Platform/Core/PLLog.h"

#include <QMutex>
#include <QSet>

#include <cstdio>

namespace {
PLLog::Sink& currentSink()
{
    static PLLog::Sink sink;
    return sink;
}
}

void PLLog::write(const QString& line)
{
    if (const Sink& sink = currentSink()) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void PLLog::writeOnce(const QString& line)
{
    static QMutex mutex;
    static QSet<QString> written;
    {
        // The lock covers only the set, so a sink may itself call writeOnce without deadlocking.
        const QMutexLocker locker(&mutex);
        if (written.contains(line)) return;
        written.insert(line);
    }
    write(line);
}

PLLog::Sink PLLog::setSink(Sink sink)
{
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}
