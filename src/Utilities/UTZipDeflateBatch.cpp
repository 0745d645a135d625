#include "Utilities/UTZipDeflateBatch.h"

#include "Utilities/UTZipFormat.h"

#include "Platform/Core/PLWorkers.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>

namespace {
// A batch starts one more deflating thread for each this many bytes of input.
constexpr qint64 kBytesPerDeflateThread = qint64(1) << 20;
// How often the calling thread tells the progress while others deflate.
constexpr std::chrono::milliseconds kProgressInterval(100);
}  // namespace

std::optional<std::vector<UTZipCodec::Deflated>> UTZipDeflateBatch::deflated(Entries& entries, PLError* error,
                                                                             const UTProgress& progress)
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
    std::atomic<qint64> done {0};
    std::atomic<bool> stop {false};
    const auto fraction = [&done, total] { return total > 0 ? double(done.load()) / double(total) : 1.0; };
    // A failure is left for the calling thread to report.
    const auto item = [&](size_t at, bool onCallingThread) {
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
        if (onCallingThread && !UTProgressReport::report(progress, QString(), fraction())) stop = true;
    };

    // Threads only where there is enough to deflate to make up for starting them. With a
    // progress the calling thread only watches, so that it answers however long an entry takes.
    const size_t threads
        = PLWorkers::threadsFor(std::min<size_t>(firsts.size(), size_t(total / kBytesPerDeflateThread) + 1));
    PLWorkers::Watch watch;
    if (progress) watch = [&] { return progress(QString(), fraction()); };
    PLWorkers::run(firsts.size(), threads, stop, item, watch, kProgressInterval);
    if (!stop && !UTProgressReport::report(progress, QString(), 1.0)) stop = true;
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
