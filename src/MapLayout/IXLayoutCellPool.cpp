/*
 * Hands a layout memory that a worker thread has already allocated and touched. writeBatches fills
 * each kind's stock batch by batch, and take, on the main thread, moves one batch at a time into
 * filling and gives out its pieces. The mutex guards what both threads use: the written batches,
 * the counts and the flags; filling and next belong to the main thread alone. Pools form a chain
 * through m_outer, which starts at innermost.
 */
#include "MapLayout/IXLayoutCellPool.h"

#include "Platform/Core/PLWorkerThread.h"

#include <algorithm>

namespace {

IXLayoutCellPool* innermost = nullptr;

}  // namespace

IXLayoutCellPool::IXLayoutCellPool(IXLayoutContext* context, std::array<Request, KindCount> requests)
    : m_context(context)
    , m_outer(innermost)
{
    bool any = false;
    for (std::size_t kind = 0; kind < KindCount; ++kind) {
        Stock& stock = m_kinds[kind];
        stock.bytes = std::max<std::size_t>(requests[kind].bytes, 1);
        // Pieces of 1000 bytes go 65 to a batch, pieces of 100 bytes stop at 256, and one larger
        // than BatchBytes gets a batch to itself, as the division gives 0.
        stock.perBatch = std::clamp<std::size_t>(BatchBytes / stock.bytes, 1, BatchCells);
        stock.toWrite = requests[kind].count;
        // For 1000 bytes the limit is 8388 pieces; for very large pieces the division falls to 0
        // and two batches remain the least.
        stock.aheadLimit = std::max(2 * stock.perBatch, AheadBytes / stock.bytes);
        // Rounded up: 600 pieces at 256 a batch make 3 batches, so the thread's push_back never
        // has to grow the vector.
        stock.written.reserve((stock.toWrite + stock.perBatch - 1) / stock.perBatch);
        any = any || stock.toWrite > 0;
    }
    // No thread to spare: cells are made as usual.
    if (any) m_writer = PLWorkerThread::start([this] { writeBatches(); }, PLWorkerThread::Fallback::Skip);
    // Only a pool that was made serves: a constructor that throws leaves no pool to ask.
    innermost = this;
}

IXLayoutCellPool::~IXLayoutCellPool()
{
    // Pools have to go in the reverse order of their making, as this puts back the pool that stood
    // before.
    innermost = m_outer;
    {
        // Set under the lock, so that the thread cannot miss it between its test and its wait.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_taken.notify_all();
    if (m_writer.joinable()) m_writer.join();
    for (Stock& kind : m_kinds) {
        // Pieces before next were handed out and belong to their takers; only the rest are freed
        // here.
        if (kind.filling) freeBatch(*kind.filling, kind.next);
        for (const auto& batch : kind.written) freeBatch(*batch, 0);
    }
}

void IXLayoutCellPool::waitUntilWritten()
{
    {
        const std::lock_guard lock(m_mutex);
        m_unlimited = true;
        m_writerIdle = false;
    }
    m_taken.notify_all();
    // With the limits lifted the thread ends by itself once nothing is left to write, so joining
    // is the wait.
    if (m_writer.joinable()) m_writer.join();
}

void IXLayoutCellPool::waitUntilAhead()
{
    std::unique_lock lock(m_mutex);
    if (m_writer.joinable()) m_pausing.wait(lock, [this] { return m_writerIdle || m_writerDone; });
}

IXLayoutCellPool* IXLayoutCellPool::forContext(const IXLayoutContext* context)
{
    for (IXLayoutCellPool* pool = innermost; pool; pool = pool->m_outer)
        if (pool->m_context == context) return pool;
    return nullptr;
}

void IXLayoutCellPool::freeBatch(const Batch& batch, std::size_t from)
{
    for (std::size_t i = from; i < batch.count; ++i) std::free(batch.memory[i]);
}

void IXLayoutCellPool::writeBatches()
{
    // Smaller than any page size in use: a write every this many bytes reaches every page.
    constexpr std::size_t PageStride = 4096;
    std::unique_lock lock(m_mutex);
    const auto pause = [&](bool done) {
        (done ? m_writerDone : m_writerIdle) = true;
        m_pausing.notify_all();
    };
    for (;;) {
        // Tested again after each batch and each wake, so a stop waits for one batch at most, and
        // a wake without cause does no harm.
        if (m_stopping) return pause(true);
        // The first kind left to write that is not as far ahead as it may be.
        std::size_t kindIndex = KindCount;
        bool left = false;
        for (std::size_t i = 0; i < KindCount && kindIndex == KindCount; ++i) {
            const Stock& stock = m_kinds[i];
            left = left || stock.toWrite > 0;
            if (stock.toWrite > 0 && (m_unlimited || stock.ahead < stock.aheadLimit)) kindIndex = i;
        }
        if (!left) return pause(true);
        if (kindIndex == KindCount) {
            pause(false);
            m_taken.wait(lock);
            m_writerIdle = false;
            continue;
        }
        Stock& stock = m_kinds[kindIndex];
        const std::size_t pieces = std::min(stock.toWrite, stock.perBatch);
        // Counted off even if malloc fails below: the batch then comes out short or empty, and its
        // missing pieces are not tried again.
        stock.toWrite -= pieces;
        const std::size_t bytes = stock.bytes;
        // The slow work runs unlocked, so that take is not held up by it.
        lock.unlock();
        auto batch = std::make_unique<Batch>();
        for (; batch->count < pieces; ++batch->count) {
            void* memory = std::malloc(bytes);
            if (!memory) break;
            // Volatile keeps the compiler from dropping writes that nothing reads.
            auto* const written = static_cast<volatile unsigned char*>(memory);
            for (std::size_t at = 0; at < bytes; at += PageStride) written[at] = 0;
            batch->memory[batch->count] = memory;
        }
        lock.lock();
        stock.ahead += batch->count;
        stock.written.push_back(std::move(batch));
    }
}

void* IXLayoutCellPool::take(Kind kind)
{
    Stock& own = m_kinds[kind];
    // While the current batch lasts, no lock is taken.
    if (!own.filling || own.next == own.filling->count) {
        std::unique_ptr<Batch> next;
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            if (own.written.empty()) return nullptr;
            next = std::move(own.written.back());
            own.written.pop_back();
            own.ahead -= next->count;
            // Marked busy here, so that a wait for it to pause waits for what it writes now.
            wake = std::exchange(m_writerIdle, false);
        }
        if (wake) m_taken.notify_one();
        own.filling = std::move(next);
        own.next = 0;
        // An empty batch stays in filling with next at its count, so the following call asks for
        // another batch.
        if (own.filling->count == 0) return nullptr;
    }
    ++own.taken;
    return own.filling->memory[own.next++];
}
