#include "MapLayout/IXTextMeasuringBatch.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLWorkerPool.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/Text/PLTextLayout.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<std::uint64_t> measuredTexts{0};

// Measuring has a pool of its own (as many threads as cores): its workers wait for nothing but
// the chunks their batch publishes, and keep their font caches between layouts.
PLWorkerPool& measuringPool()
{
    static PLWorkerPool pool;
    return pool;
}

struct Chunk {
    std::vector<const PLAttributedString*> texts;
    std::vector<IXTextMeasurement> results;
    qsizetype first = 0;   // the index of the first text
    bool taken = false;    // by a worker or the owner (or dropped)
    bool measured = false; // or dropped
};

}  // namespace

// What the owner and the workers share: the published chunks, taken in order by the workers,
// and by the owner in any order.
struct IXTextMeasuringBatch::Shared {
    PLSize container;
    std::mutex mutex;
    std::condition_variable published;  // a chunk was published or the batch closed
    std::condition_variable measured;   // a chunk was measured
    std::vector<std::unique_ptr<Chunk>> chunks;
    size_t next = 0;          // no chunk before it is left to take
    bool closed = false;      // no more chunks come

    // The first chunk nobody has taken, marked taken (the mutex held).
    Chunk* takeNextLocked()
    {
        while (next < chunks.size() && chunks[next]->taken) ++next;
        if (next == chunks.size()) return nullptr;
        Chunk* chunk = chunks[next++].get();
        chunk->taken = true;
        return chunk;
    }

    // The next chunk; waits for one while the batch is open when asked to.
    Chunk* take(bool wait)
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (Chunk* chunk = takeNextLocked()) return chunk;
            if (!wait || closed) return nullptr;
            published.wait(lock);
        }
    }

    // A worker leaves a chunk that failed (an assertion) without results, for the owner to
    // measure again where the failure reaches it as it would have serially.
    void measure(Chunk& chunk, PLTextLayout& layout, bool onWorker)
    {
        try {
            chunk.results.reserve(chunk.texts.size());
            for (const PLAttributedString* text : chunk.texts)
                chunk.results.push_back(IXTextMeasurements::layOut(layout, *text, container));
            measuredTexts += chunk.texts.size();
        } catch (...) {
            chunk.results.clear();
            if (!onWorker) {
                markMeasured(chunk);
                throw;
            }
        }
        markMeasured(chunk);
    }

    void markMeasured(Chunk& chunk)
    {
        {
            const std::lock_guard lock(mutex);
            chunk.measured = true;
        }
        measured.notify_all();
    }

    // Every chunk taken has been measured (the mutex held).
    bool takenMeasuredLocked() const
    {
        return std::all_of(chunks.begin(), chunks.end(), [](const auto& chunk) { return !chunk->taken || chunk->measured; });
    }
};

int IXTextMeasuringBatch::idealWorkerCount()
{
    return int(PLWorkers::cores()) - 1;
}

std::uint64_t IXTextMeasuringBatch::measuredCount()
{
    return measuredTexts;
}

IXTextMeasuringBatch::IXTextMeasuringBatch(PLSize container, int workerCount, int startAt)
    : m_shared(std::make_shared<Shared>()), m_workerCount(workerCount), m_startAt(startAt)
{
    m_shared->container = container;
    m_filling.reserve(ChunkSize);
}

IXTextMeasuringBatch::~IXTextMeasuringBatch()
{
    // Chunks not taken are dropped; those being measured read the owner's texts, so they are
    // waited for (a chunk per worker at most).
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    shared.closed = true;
    for (const auto& chunk : shared.chunks)
        if (!chunk->taken) chunk->taken = chunk->measured = true;
    shared.published.notify_all();
    shared.measured.wait(lock, [&] { return shared.takenMeasuredLocked(); });
}

void IXTextMeasuringBatch::add(const PLAttributedString& text)
{
    m_filling.push_back(&text);
    ++m_count;
    if (m_filling.size() >= chunkSize()) publish();
}

size_t IXTextMeasuringBatch::chunkSize() const
{
    return size_t(std::clamp<qsizetype>(m_count / 64, ChunkSize, MaxChunkSize));
}

void IXTextMeasuringBatch::publish()
{
    if (m_filling.empty()) return;
    auto chunk = std::make_unique<Chunk>();
    chunk->first = m_count - qsizetype(m_filling.size());
    chunk->texts = std::move(m_filling);
    m_filling = {};
    m_filling.reserve(ChunkSize);
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->chunks.push_back(std::move(chunk));
    }
    m_shared->published.notify_one();
    if (m_workersStarted == 0 && m_count >= m_startAt) startWorkers();
}

void IXTextMeasuringBatch::startWorkers()
{
    for (; m_workersStarted < m_workerCount; ++m_workersStarted) {
        measuringPool().start([shared = m_shared] {
            PLTextLayout layout;  // this thread's own, with Qt's font cache of this thread
            while (Chunk* chunk = shared->take(true)) shared->measure(*chunk, layout, true);
        });
    }
}

void IXTextMeasuringBatch::close()
{
    publish();
    Shared& shared = *m_shared;
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.closed) return;
        shared.closed = true;
    }
    shared.published.notify_all();
}

size_t IXTextMeasuringBatch::chunkCount() const
{
    return m_shared->chunks.size();
}

IXTextMeasuringBatch::MeasuredChunk IXTextMeasuringBatch::chunkOf(qsizetype index)
{
    PL_ASSERT_PARAM(index >= 0 && index < m_count, "index");
    close();
    Shared& shared = *m_shared;
    // Only the owner adds chunks: it reads the list without the lock.
    const auto after = std::upper_bound(shared.chunks.begin(), shared.chunks.end(), index,
                                        [](qsizetype at, const auto& chunk) { return at < chunk->first; });
    const size_t number = size_t(after - shared.chunks.begin()) - 1;
    Chunk& chunk = *shared.chunks[number];
    if (!m_ownerLayout) m_ownerLayout = std::make_unique<PLTextLayout>();
    bool ownTurn = false;
    for (;;) {
        std::unique_lock lock(shared.mutex);
        if (chunk.measured) break;
        if (!chunk.taken) {
            chunk.taken = ownTurn = true;
            break;
        }
        // A worker measures it. Meanwhile the owner measures a chunk nobody has taken rather
        // than wait idle: with few cores it would otherwise wait for every chunk in turn.
        if (Chunk* other = shared.takeNextLocked()) {
            lock.unlock();
            shared.measure(*other, *m_ownerLayout, false);
            continue;
        }
        shared.measured.wait(lock, [&] { return chunk.measured; });
        break;
    }
    // A chunk that failed on a worker is measured again here, where the failure then reaches.
    if (ownTurn || chunk.results.size() != chunk.texts.size()) shared.measure(chunk, *m_ownerLayout, false);
    return {number, chunk.first, &chunk.results};
}

std::vector<IXTextMeasurement> IXTextMeasuringBatch::finish()
{
    close();
    Shared& shared = *m_shared;
    // The owner measures what is left rather than wait idle.
    if (!m_ownerLayout) m_ownerLayout = std::make_unique<PLTextLayout>();
    PLTextLayout& layout = *m_ownerLayout;
    while (Chunk* chunk = shared.take(false)) shared.measure(*chunk, layout, false);

    std::vector<IXTextMeasurement> results;
    results.reserve(size_t(m_count));
    {
        std::unique_lock lock(shared.mutex);
        shared.measured.wait(lock, [&] { return shared.takenMeasuredLocked(); });
    }
    for (const auto& chunk : shared.chunks) {
        if (chunk->results.size() != chunk->texts.size()) shared.measure(*chunk, layout, false);
        results.insert(results.end(), chunk->results.begin(), chunk->results.end());
    }
    // A fresh state (and workers) for the next texts, if any; the old workers have stopped.
    const PLSize container = shared.container;
    m_shared = std::make_shared<Shared>();
    m_shared->container = container;
    m_count = 0;
    m_workersStarted = 0;
    return results;
}
