#include "Utilities/UTZipDeflateBatch.h"

#include "Utilities/UTZipFormat.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {
// A batch starts one more deflating thread for each this many bytes of input.
constexpr qint64 kBytesPerDeflateThread = qint64(1) << 20;
// How often the calling thread tells the progress while others deflate.
constexpr std::chrono::milliseconds kProgressInterval(100);
}  // namespace

std::optional<std::vector<UTZipCodec::Deflated>> UTZipDeflateBatch::deflated(Entries& entries, PLError* error,
                                                                            const Progress& progress)
{
    // Entries that share their bytes (one buffer handed to many parts) are deflated once.
    std::vector<size_t> sameAs(entries.size());
    std::vector<size_t> firsts;
    QHash<std::pair<const char*, qsizetype>, size_t> byBuffer;
    qint64 total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QByteArray& bytes = entries[i].second;
        const std::pair<const char*, qsizetype> key(bytes.constData(), bytes.size());
        const auto found = bytes.isEmpty() ? byBuffer.cend() : byBuffer.constFind(key);
        sameAs[i] = found == byBuffer.cend() ? i : *found;
        if (sameAs[i] != i) continue;
        if (!bytes.isEmpty()) byBuffer.insert(key, i);
        firsts.push_back(i);
        total += bytes.size();
    }
    byBuffer.clear();
    std::vector<std::optional<UTZipCodec::Deflated>> results(entries.size());
    std::atomic<size_t> next {0};
    std::atomic<qint64> done {0};
    std::atomic<bool> stop {false};
    const auto fraction = [&done, total] { return total > 0 ? double(done.load()) / double(total) : 1.0; };
    // Takes entries until none is left; a failure is left for the calling thread to report.
    const auto work = [&](bool tellsProgress) {
        for (size_t at = next++; at < firsts.size() && !stop; at = next++) {
            const size_t i = firsts[at];
            const qint64 size = entries[i].second.size();
            try {
                results[i] = UTZipCodec::deflated(entries[i].second, entries[i].first, nullptr);
                // Each entry is this thread's alone: its input goes as soon as it is deflated.
                if (results[i]) entries[i].second = QByteArray();
            } catch (const std::bad_alloc&) {
                // Tried again below on the calling thread, which reports the failure.
            }
            done += size;
            if (tellsProgress && progress && !progress(fraction())) stop = true;
        }
    };

    // Threads only where there is enough to deflate to make up for starting them. With a
    // progress the calling thread only watches, so that it answers however long an entry takes.
    const size_t wanted = std::max<size_t>(1, std::min<size_t>({size_t(std::thread::hardware_concurrency()),
                                                                firsts.size(),
                                                                size_t(total / kBytesPerDeflateThread) + 1}));
    const size_t workers = progress && wanted > 1 ? wanted : wanted - 1;
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;
    std::vector<std::thread> threads;
    // Joined however this frame is left (a progress callback may throw), since they use it.
    const auto joined = qScopeGuard([&threads, &stop] {
        if (std::any_of(threads.begin(), threads.end(), [](const std::thread& t) { return t.joinable(); }))
            stop = true;
        for (std::thread& thread : threads)
            if (thread.joinable()) thread.join();
    });
    for (size_t i = 0; i < workers; ++i) {
        try {
            {
                const std::lock_guard lock(mutex);
                ++running;
            }
            threads.emplace_back([&] {
                work(false);
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        } catch (const std::system_error&) {
            const std::lock_guard lock(mutex);
            --running;
            break;  // fewer threads, same result
        }
    }
    if (!progress || threads.empty()) {
        work(true);
    } else {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, kProgressInterval);
            if (running == 0 || stop) continue;
            // Told without the lock: the callback may take its time (a window repaints).
            lock.unlock();
            if (!progress(fraction())) stop = true;
            lock.lock();
        }
    }
    for (std::thread& thread : threads) thread.join();
    if (!stop && progress && !progress(1.0)) stop = true;
    if (stop) {
        UTZipFormat::fail(error, QStringLiteral("Deflating the zip entries was stopped."));
        return std::nullopt;
    }

    std::vector<UTZipCodec::Deflated> deflated;
    deflated.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (sameAs[i] != i) {
            deflated.push_back(deflated[sameAs[i]]);
            entries[i].second = QByteArray();
            continue;
        }
        if (!results[i]) results[i] = UTZipCodec::deflated(entries[i].second, entries[i].first, error);
        if (!results[i]) return std::nullopt;
        entries[i].second = QByteArray();
        deflated.push_back(std::move(*results[i]));
        results[i].reset();
    }
    return deflated;
}
