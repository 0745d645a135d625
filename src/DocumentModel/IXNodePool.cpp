#include "DocumentModel/IXNodePool.h"

#include <atomic>
#include <cstdint>

struct IXNodePool::Chunk {
    // Blocks in use, plus one while the pool fills the chunk.
    std::atomic<std::size_t> uses{1};
};

namespace {
// Blocks start after the chunk's count, aligned.
constexpr std::size_t NodePoolFirstBlock = 64;
// Writing one byte of each such stretch maps every page of a chunk.
constexpr std::size_t NodePoolPageStride = 4096;

std::atomic<std::size_t> nodePoolChunksInMemory{0};
}  // namespace

std::size_t IXNodePool::chunksInMemory()
{
    return nodePoolChunksInMemory.load(std::memory_order_relaxed);
}

IXNodePool::~IXNodePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wanted.notify_one();
    if (m_writer.joinable()) m_writer.join();
    for (Chunk* chunk : m_written) release(chunk);
    if (m_chunk) release(m_chunk);
}

void* IXNodePool::allocate(std::size_t size)
{
    size = (size + BlockAlignment - 1) / BlockAlignment * BlockAlignment;
    if (size > ChunkSize - NodePoolFirstBlock) throw std::bad_alloc();
    if (m_used + size > ChunkSize) {
        Chunk* next = takeChunk();
        if (m_chunk) release(m_chunk);
        m_chunk = next;
        m_used = NodePoolFirstBlock;
    }
    m_chunk->uses.fetch_add(1, std::memory_order_relaxed);
    void* block = reinterpret_cast<std::byte*>(m_chunk) + m_used;
    m_used += size;
    return block;
}

void IXNodePool::deallocate(void* block) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    release(reinterpret_cast<Chunk*>(address & ~std::uintptr_t(ChunkSize - 1)));
}

IXNodePool::Chunk* IXNodePool::newChunk()
{
    auto* chunk = new (::operator new(ChunkSize, std::align_val_t(ChunkSize))) Chunk;
    nodePoolChunksInMemory.fetch_add(1, std::memory_order_relaxed);
    return chunk;
}

void IXNodePool::release(Chunk* chunk) noexcept
{
    if (chunk->uses.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    chunk->~Chunk();
    nodePoolChunksInMemory.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete(chunk, std::align_val_t(ChunkSize));
}

IXNodePool::Chunk* IXNodePool::takeChunk()
{
    Chunk* chunk = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_written.empty()) {
            chunk = m_written.front();
            m_written.pop_front();
        }
    }
    ++m_chunksTaken;
    if (chunk) {
        ++m_writtenChunksTaken;
        m_wanted.notify_one();
        return chunk;
    }
    // The first chunk is the reader's own: a small read never starts the writer.
    if (m_chunksTaken == 2) startWriter();
    return newChunk();
}

void IXNodePool::startWriter()
{
    // Without a thread the reader writes its own pages, as it would without the pool.
    m_writer = PLWorkerThread::start([this] { writeAhead(); }, PLWorkerThread::Fallback::Skip);
}

void IXNodePool::writeAhead()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_written.size() >= ChunksAhead) {
            m_wanted.wait(lock, [this] { return m_stopping || m_written.size() < ChunksAhead; });
            continue;
        }
        lock.unlock();
        Chunk* chunk = nullptr;
        try {
            chunk = newChunk();
        } catch (const std::bad_alloc&) {
            return;  // the reader's own allocation will tell
        }
        // The chunk is no one else's yet. Its count lies in the first page, written already.
        auto* bytes = reinterpret_cast<volatile std::byte*>(chunk);
        for (std::size_t offset = NodePoolPageStride; offset < ChunkSize; offset += NodePoolPageStride)
            bytes[offset] = std::byte{0};
        lock.lock();
        m_written.push_back(chunk);
    }
}
