#pragma once

#include "Platform/Core/PLWorkerThread.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

// Makes the nodes that a document reader makes by the hundred thousand (make<IXBranchNode>()),
// each block with its shared pointer's count, from chunks whose pages a helper thread has
// already written. The first write into a fresh page is dear on this kind of host (more than
// reading the branch that fills it); the helper takes it off the reading thread, which then
// writes into pages already mapped. A small read never starts the helper: it starts with the
// second chunk. When the reader outruns the helper, it takes a fresh chunk of its own.
//
// Ownership: the pool is the reader's and lives while it reads; the nodes outlive it. A chunk
// counts its blocks in use, plus one while the pool fills it, and the last of them to go
// frees it, on whichever thread drops it: memory goes back as the document's nodes go, and a
// chunk stays only while one of its nodes does. Chunks written ahead and not taken are freed
// with the pool. One thread makes nodes; any thread may drop them.
class IXNodePool {
public:
    IXNodePool() = default;
    ~IXNodePool();
    IXNodePool(const IXNodePool&) = delete;
    IXNodePool& operator=(const IXNodePool&) = delete;

    template <typename Node>
    std::shared_ptr<Node> make()
    {
        return std::allocate_shared<Node>(Allocator<Node>(*this));
    }

    // The bytes of each chunk, and its alignment: a block finds its chunk from its address.
    static constexpr std::size_t ChunkSize = std::size_t(256) * 1024;
    // What the helper keeps written ahead of the reader, in chunks.
    static constexpr std::size_t ChunksAhead = 16;

    // Chunks taken so far, and those of them the helper had written (for tests and benches).
    std::size_t chunksTaken() const { return m_chunksTaken; }
    std::size_t writtenChunksTaken() const { return m_writtenChunksTaken; }
    // The chunks of every pool not yet freed, in the whole process.
    static std::size_t chunksInMemory();

private:
    template <typename T>
    class Allocator {
    public:
        using value_type = T;
        explicit Allocator(IXNodePool& pool) : m_pool(&pool) {}
        template <typename U>
        Allocator(const Allocator<U>& other) : m_pool(other.m_pool) {}
        T* allocate(std::size_t n)
        {
            if (n != 1) throw std::bad_array_new_length();
            static_assert(alignof(T) <= BlockAlignment, "a pool block is not aligned for this node");
            return static_cast<T*>(m_pool->allocate(sizeof(T)));
        }
        // The pool may be gone by then: the chunk is found from the address.
        void deallocate(T* block, std::size_t) noexcept { IXNodePool::deallocate(block); }
        template <typename U>
        bool operator==(const Allocator<U>& other) const { return m_pool == other.m_pool; }

    private:
        template <typename U>
        friend class Allocator;
        IXNodePool* m_pool;
    };

    struct Chunk;
    static constexpr std::size_t BlockAlignment = 16;

    void* allocate(std::size_t size);
    static void deallocate(void* block) noexcept;
    static Chunk* newChunk();
    static void release(Chunk* chunk) noexcept;
    Chunk* takeChunk();
    void startWriter();
    void writeAhead();

    Chunk* m_chunk = nullptr;
    std::size_t m_used = ChunkSize;
    std::size_t m_chunksTaken = 0;
    std::size_t m_writtenChunksTaken = 0;

    std::mutex m_mutex;
    std::condition_variable m_wanted;
    std::deque<Chunk*> m_written;  // guarded by m_mutex
    bool m_stopping = false;
    PLWorkerThread m_writer;
};
