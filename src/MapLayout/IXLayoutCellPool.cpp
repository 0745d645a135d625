#include "MapLayout/IXLayoutCellPool.h"

#include <system_error>

namespace {

IXLayoutCellPool* innermost = nullptr;

}  // namespace

IXLayoutCellPool::IXLayoutCellPool(IXLayoutContext* context, std::size_t cells, std::array<std::size_t, KindCount> bytes)
    : m_context(context)
    , m_outer(innermost)
{
    innermost = this;
    for (std::size_t kind = 0; kind < KindCount; ++kind) {
        m_kinds[kind].bytes = bytes[kind];
        m_kinds[kind].toWrite = (cells + BatchCells - 1) / BatchCells;
        m_kinds[kind].written.reserve(m_kinds[kind].toWrite);
    }
    try {
        if (cells > 0) m_writer = std::thread([this] { writeBatches(); });
    } catch (const std::system_error&) {
        // No thread to spare: cells are made as usual.
    }
}

IXLayoutCellPool::~IXLayoutCellPool()
{
    innermost = m_outer;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_writer.joinable()) m_writer.join();
    for (Stock& kind : m_kinds) {
        if (kind.filling) freeBatch(*kind.filling, kind.next);
        for (const auto& batch : kind.written) freeBatch(*batch, 0);
    }
}

void IXLayoutCellPool::waitUntilWritten()
{
    if (m_writer.joinable()) m_writer.join();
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
    // The kinds in turn, a batch each, as the layout takes them about evenly.
    for (std::size_t turn = 0;; ++turn) {
        std::size_t kindIndex = KindCount;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping) return;
            for (std::size_t i = 0; i < KindCount && kindIndex == KindCount; ++i)
                if (m_kinds[(turn + i) % KindCount].toWrite > 0) kindIndex = (turn + i) % KindCount;
            if (kindIndex == KindCount) return;
            --m_kinds[kindIndex].toWrite;
        }
        const std::size_t bytes = m_kinds[kindIndex].bytes;
        auto batch = std::make_unique<Batch>();
        for (; batch->count < BatchCells; ++batch->count) {
            void* memory = std::malloc(bytes);
            if (!memory) break;
            *static_cast<volatile unsigned char*>(memory) = 0;
            batch->memory[batch->count] = memory;
        }
        const std::lock_guard lock(m_mutex);
        m_kinds[kindIndex].written.push_back(std::move(batch));
    }
}

void* IXLayoutCellPool::take(Kind kind)
{
    Stock& own = m_kinds[kind];
    if (!own.filling || own.next == own.filling->count) {
        std::unique_ptr<Batch> next;
        {
            const std::lock_guard lock(m_mutex);
            if (own.written.empty()) return nullptr;
            next = std::move(own.written.back());
            own.written.pop_back();
        }
        own.filling = std::move(next);
        own.next = 0;
        if (own.filling->count == 0) return nullptr;
    }
    ++own.taken;
    return own.filling->memory[own.next++];
}
