#pragma once

#include "Platform/Core/PLWorkerThread.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

class IXLayoutContext;

// The memory a full layout takes for every branch (its group, branch and title cells, and the
// blocks in which its titles wait to be taken), allocated and written once by a thread of the
// pool's own while the main thread is still busy before it takes it, so that the first write
// into fresh memory (the page fault, and on a virtual machine the hypervisor's own fault at a
// page's first use) is paid on that thread: on a large map the first writes into new cells
// were a fifth or more of the main thread's first layout. Each piece is an ordinary allocation
// of the size asked (for a cell, what make_shared takes: the cell and its count block), freed
// with what is made in it, so it weighs and reuses freed memory as before. Memory goes out in
// batches per kind as the thread has written them, the kinds written in the order of the
// enumeration; when none is ready, or past the count asked for, memory is allocated as usual.
// The thread keeps at most about AheadBytes of each kind written and not yet taken, writing on
// as the main thread takes: memory the layout frees meanwhile (the titles' blocks, the
// measuring's tables) is then taken again by the pieces written after it, instead of every
// piece taking fresh memory at the start and the layout's peak holding both (a million
// branches: some 150 MB). What is not taken is freed with the pool. While it lives, the pool serves its context's cells
// (make); pools nest. Main thread only (what is made in its memory may die on any thread).
class IXLayoutCellPool {
public:
    // TitleCells: the titles a full layout keeps for their cells (IXBranchCell), or title cells.
    enum Kind { TitleBlocks, GroupCells, BranchCells, TitleCells, KindCount };
    // The most pieces a batch holds; a batch holds about BatchBytes, one piece at least.
    static constexpr std::size_t BatchCells = 256;
    static constexpr std::size_t BatchBytes = 64 * 1024;
    // Of each kind, the most bytes written ahead of the taking (two batches at least).
    static constexpr std::size_t AheadBytes = 8 * 1024 * 1024;
    struct Request {
        std::size_t bytes = 0;
        std::size_t count = 0;
    };

    // Room for the count of pieces of the bytes asked, of each kind.
    IXLayoutCellPool(IXLayoutContext* context, std::array<Request, KindCount> requests);
    ~IXLayoutCellPool();
    IXLayoutCellPool(const IXLayoutCellPool&) = delete;
    IXLayoutCellPool& operator=(const IXLayoutCellPool&) = delete;

    // A new cell of the context, in a pool's memory when one serves the context.
    template <typename Cell, typename... Args>
    static std::shared_ptr<Cell> make(IXLayoutContext* context, Kind kind, Args&&... args)
    {
        if (IXLayoutCellPool* pool = forContext(context))
            if (void* memory = pool->take(kind)) {
                s_next = memory;
                s_nextBytes = pool->m_kinds[kind].bytes;
                return std::allocate_shared<Cell>(Allocator<Cell>(), std::forward<Args>(args)...);
            }
        return std::make_shared<Cell>(std::forward<Args>(args)...);
    }
    // A piece of the kind's memory from the pool serving the context, when one does and its
    // pieces hold the bytes (freed with std::free), else null.
    static void* takeFor(const IXLayoutContext* context, Kind kind, std::size_t bytes)
    {
        IXLayoutCellPool* pool = forContext(context);
        return pool && pool->m_kinds[kind].bytes >= bytes ? pool->take(kind) : nullptr;
    }
    // The bytes make_shared takes for a cell of the class, as the pool is asked for them.
    template <typename Cell>
    static constexpr std::size_t bytesFor()
    {
        // The count block: a table pointer and two counts before the cell.
        return sizeof(Cell) + sizeof(void*) + 2 * sizeof(int);
    }

    // Waits until the thread has written all it was asked for, however far ahead (for a caller
    // that wants every cell from the pool, as tests do).
    void waitUntilWritten();
    // Waits until the thread has written as far ahead as it may for now (tests).
    void waitUntilAhead();
    // A piece of the kind's memory, written ahead (freed with std::free), or null when none is
    // ready or left.
    void* take(Kind kind);
    // Pieces of the kind taken so far.
    std::size_t madeInPool(Kind kind) const { return m_kinds[kind].taken; }

private:
    template <typename T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <typename U>
        Allocator(const Allocator<U>&) noexcept
        {
        }
        T* allocate(std::size_t count)
        {
            void* memory = std::exchange(s_next, nullptr);
            // Memory too small for the count block as this library makes it is not used.
            if (count != 1 || !memory || sizeof(T) > s_nextBytes || alignof(T) > alignof(std::max_align_t)) {
                std::free(memory);
                memory = std::malloc(count * sizeof(T));
                if (!memory) throw std::bad_alloc();
            }
            return static_cast<T*>(memory);
        }
        void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
        template <typename U>
        bool operator==(const Allocator<U>&) const noexcept
        {
            return true;
        }
    };
    struct Batch {
        std::array<void*, BatchCells> memory;
        std::size_t count = 0;
    };
    struct Stock {
        std::size_t bytes = 0;
        std::size_t perBatch = 0;
        std::size_t toWrite = 0;  // pieces the thread has yet to make
        std::size_t aheadLimit = 0;  // pieces written and not taken, at most (but a batch)
        std::size_t ahead = 0;       // pieces in the written batches
        std::vector<std::unique_ptr<Batch>> written;
        std::unique_ptr<Batch> filling;
        std::size_t next = 0;  // in filling
        std::size_t taken = 0;
    };

    static IXLayoutCellPool* forContext(const IXLayoutContext* context);
    void writeBatches();
    static void freeBatch(const Batch& batch, std::size_t from);

    static inline void* s_next = nullptr;
    static inline std::size_t s_nextBytes = 0;

    IXLayoutContext* m_context;
    IXLayoutCellPool* m_outer;
    std::array<Stock, KindCount> m_kinds;
    std::mutex m_mutex;
    std::condition_variable m_taken;    // a batch was taken, or the limits or the pool went
    std::condition_variable m_pausing;  // the thread waits for a batch to be taken, or ended
    bool m_stopping = false;
    bool m_unlimited = false;
    bool m_writerIdle = false;  // waiting for a batch to be taken
    bool m_writerDone = false;
    PLWorkerThread m_writer;
};
