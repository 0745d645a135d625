/*
 * Prints a line per start-up milestone when the environment asks for it. One mutex covers both the
 * set of names already seen and the printing, so two threads can neither print the same name twice
 * nor mix their lines.
 */
#include "Utilities/UTStartupTrace.h"

#include "Platform/Core/PLAllocatorTuning.h"

#include <QDateTime>
#include <QMutex>
#include <QtGlobal>

#include <cstdio>
#include <unordered_set>

#include <unistd.h>

namespace {

// The resident size in KiB, from the second field of /proc/self/statm (in pages).
long long residentKilobytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    long long size = 0;
    long long resident = 0;
    const bool read = std::fscanf(file, "%lld %lld", &size, &resident) == 2;
    std::fclose(file);
    // With pages of 4096 bytes, 2500 resident pages give 2500 x 4 = 10000 KiB.
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

bool UTStartupTrace::isEnabled()
{
    // Read once, so changing the environment later has no effect.
    static const bool enabled = qEnvironmentVariableIsSet("IX_STARTUP_TRACE");
    return enabled;
}

void UTStartupTrace::mark(const char* name)
{
    if (!isEnabled()) return;
    // Workers mark too (a map read ahead).
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    static std::unordered_set<const char*> marked;
    if (!marked.insert(name).second) return;
    const long long milliseconds = QDateTime::currentMSecsSinceEpoch();
    std::printf("%s %lld %lld %lld\n", name, milliseconds,
                static_cast<long long>(PLAllocatorTuning::allocatedBytes() / 1024), residentKilobytes());
    // Standard output is buffered in blocks when it is a pipe; flushing hands the line over at
    // once.
    std::fflush(stdout);
}
