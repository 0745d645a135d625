#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

class IXLayoutContext;

// The memory of the cells a full layout makes for every branch (its group, branch and title
// cells), allocated and written once by a thread of the pool's own while the main thread is
// still busy before it makes them, so that the first write into fresh memory (the page fault,
// and on a virtual machine the hypervisor's own fault at a page's first use) is paid on that
// thread: on a large map the first writes into new cells were a fifth or more of the main
// thread's first layout. Each cell's memory is an ordinary allocation of the size make_shared
// takes (the cell and its count block), freed with the cell, so cells weigh and reuse freed
// memory as before. Memory goes out in batches per kind of cell as the thread has written them;
// when none is ready, or past the cells asked for, cells are made as usual. What is not taken
// is freed with the pool. While it lives, the pool serves its context's cells (make); pools
// nest. Main thread only (cells may die on any thread).
class IXLayoutCellPool {
public:
    enum Kind { GroupCells, BranchCells, TitleCells, KindCount };
    static constexpr std::size_t BatchCells = 256;

    // Room for that many cells of each kind, whose memory takes the bytes given per kind.
    IXLayoutCellPool(IXLayoutContext* context, std::size_t cells, std::array<std::size_t, KindCount> bytes);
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
    // The bytes make_shared takes for a cell of the class, as the pool is asked for them.
    template <typename Cell>
    static constexpr std::size_t bytesFor()
    {
        // The count block: a table pointer and two counts before the cell.
        return sizeof(Cell) + sizeof(void*) + 2 * sizeof(int);
    }

    // Waits until the thread has written all it was asked for (for a caller that wants every
    // cell from the pool, as tests do).
    void waitUntilWritten();
    // Cells of the kind made in the pool's memory so far.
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
        std::size_t toWrite = 0;  // batches the thread has yet to make
        std::vector<std::unique_ptr<Batch>> written;
        std::unique_ptr<Batch> filling;
        std::size_t next = 0;  // in filling
        std::size_t taken = 0;
    };

    static IXLayoutCellPool* forContext(const IXLayoutContext* context);
    void* take(Kind kind);
    void writeBatches();
    static void freeBatch(const Batch& batch, std::size_t from);

    static inline void* s_next = nullptr;
    static inline std::size_t s_nextBytes = 0;

    IXLayoutContext* m_context;
    IXLayoutCellPool* m_outer;
    std::array<Stock, KindCount> m_kinds;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::thread m_writer;
};
