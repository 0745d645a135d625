#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutCellPool.h"
#include "MapLayout/IXMapBranchGroupCell.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Core/PLAllocatorTuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

struct PoolCase {
    const char* name;
    std::size_t asked;
    std::size_t made;
};

std::int64_t heapSince(std::size_t before)
{
    return std::int64_t(PLAllocatorTuning::allocatedBytes()) - std::int64_t(before);
}

// A block of a hundred kilobytes for every thousand cells, as a layout's titles wait in.
constexpr std::size_t BlockBytes = 100 * 1024;
constexpr std::array<std::size_t, IXLayoutCellPool::KindCount> Bytes{
    BlockBytes, IXLayoutCellPool::bytesFor<IXMapBranchGroupCell>(), IXLayoutCellPool::bytesFor<IXBranchCell>(),
    IXLayoutCellPool::bytesFor<IXTextCell>()};

std::array<IXLayoutCellPool::Request, IXLayoutCellPool::KindCount> requests(std::size_t cells)
{
    std::array<IXLayoutCellPool::Request, IXLayoutCellPool::KindCount> asked;
    for (std::size_t kind = 0; kind < asked.size(); ++kind)
        asked[kind] = {Bytes[kind], kind == IXLayoutCellPool::TitleBlocks ? (cells + 999) / 1000 : cells};
    return asked;
}

}  // namespace

// Cells are made in the memory the pool's thread allocated and wrote, each kind in its own, and
// past it as usual; the pool frees what no cell took, every cell outlives the pool, and the heap
// is back where it was once the cells are gone, whatever the order in which they die.
TEST(IXLayoutCellPoolTests, CellsTakeTheMemoryWrittenAheadAndFreeItThemselves)
{
    constexpr std::size_t Batch = IXLayoutCellPool::BatchCells;
    const PoolCase cases[] = {
        {"one batch", Batch, Batch},
        {"more cells than asked for", 16 * Batch, 17 * Batch + 40},
        {"batches left untaken", 40 * Batch, 10},
        {"a batch begun, not filled", 12 * Batch, 3 * Batch + 7},
    };
    // Room for the allocator's thread caches (the heap's count moves when they fill or empty,
    // some hundreds of kilobytes) and the pool's own small parts: a batch left unfreed can hide
    // in it, twenty cannot.
    constexpr std::int64_t Slack = 512 * 1024;
    const bool countsHeap = PLAllocatorTuning::allocator() == PLAllocatorTuning::Allocator::Jemalloc;
    const std::int64_t cellBytes = std::int64_t(Bytes[IXLayoutCellPool::TitleCells]);
    for (const PoolCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::shared_ptr<IXTextCell>> cells;
        std::vector<std::shared_ptr<IXBranchCell>> branchCells;
        cells.reserve(test.made);
        const std::size_t before = PLAllocatorTuning::allocatedBytes();
        {
            std::optional<IXLayoutCellPool> pool(std::in_place, nullptr, requests(test.asked));
            pool->waitUntilWritten();
            const std::int64_t written = heapSince(before);
            for (std::size_t i = 0; i < test.made; ++i)
                cells.push_back(IXLayoutCellPool::make<IXTextCell>(nullptr, IXLayoutCellPool::TitleCells, nullptr,
                                                                   nullptr, nullptr));
            for (std::size_t i = 0; i < 3; ++i)
                branchCells.push_back(IXLayoutCellPool::make<IXBranchCell>(nullptr, IXLayoutCellPool::BranchCells,
                                                                           nullptr, nullptr, nullptr));
            const std::size_t inPool = std::min(test.made, test.asked);
            EXPECT_EQ(pool->madeInPool(IXLayoutCellPool::TitleCells), inPool);
            EXPECT_EQ(pool->madeInPool(IXLayoutCellPool::BranchCells), 3u);
            EXPECT_EQ(pool->madeInPool(IXLayoutCellPool::GroupCells), 0u);
            // Memory taken as such is the caller's to free.
            void* block = pool->take(IXLayoutCellPool::TitleBlocks);
            ASSERT_NE(block, nullptr);
            std::free(block);
            EXPECT_EQ(pool->madeInPool(IXLayoutCellPool::TitleBlocks), 1u);
            if (countsHeap) {
                std::int64_t asked = 0;
                for (const IXLayoutCellPool::Request& request : requests(test.asked))
                    asked += std::int64_t(request.count * request.bytes);
                EXPECT_GE(written, asked - Slack);
                EXPECT_NEAR(double(heapSince(before) - written),
                            double(std::int64_t(test.made - inPool) * cellBytes - std::int64_t(BlockBytes)), double(Slack));
            }
            pool.reset();
            if (countsHeap)
                EXPECT_NEAR(double(heapSince(before)), double(std::int64_t(test.made) * cellBytes), double(Slack));
            // Without a pool, cells are made as usual.
            branchCells.push_back(
                IXLayoutCellPool::make<IXBranchCell>(nullptr, IXLayoutCellPool::BranchCells, nullptr, nullptr, nullptr));
        }
        // Each cell is whole after its pool went.
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i]->setDrawsText(i % 3 == 0);
        for (std::size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(cells[i]->drawsText(), i % 3 == 0) << i;
        // Every other cell first, then the rest from the back.
        for (std::size_t i = 0; i < cells.size(); i += 2) cells[i].reset();
        for (std::size_t i = cells.size(); i-- > 0;) cells[i].reset();
        branchCells.clear();
        if (countsHeap) EXPECT_LT(heapSince(before), Slack);
    }
}

// The thread writes a kind only so far ahead of the cells taken, and on as they are taken, so
// that memory freed meanwhile is what the later cells take; asked to, it writes all.
TEST(IXLayoutCellPoolTests, WritesOnlySoFarAheadOfTheCellsTaken)
{
    if (PLAllocatorTuning::allocator() != PLAllocatorTuning::Allocator::Jemalloc)
        GTEST_SKIP() << "the heap's count is read from jemalloc";
    const std::size_t bytes = Bytes[IXLayoutCellPool::TitleCells];
    const std::size_t ahead = IXLayoutCellPool::AheadBytes / bytes;
    const std::size_t asked = 4 * ahead;
    std::array<IXLayoutCellPool::Request, IXLayoutCellPool::KindCount> requests{};
    requests[IXLayoutCellPool::TitleCells] = {bytes, asked};
    // The thread stops past its limit within a batch; the thread caches move the count too.
    const double slack = double(IXLayoutCellPool::BatchCells * bytes + 512 * 1024);
    // A piece written and not taken, with its place in its batch.
    const std::size_t waiting = bytes + sizeof(void*);
    std::vector<std::shared_ptr<IXTextCell>> cells;
    cells.reserve(asked);
    const std::size_t before = PLAllocatorTuning::allocatedBytes();
    IXLayoutCellPool pool(nullptr, requests);
    pool.waitUntilAhead();
    EXPECT_NEAR(double(heapSince(before)), double(ahead * waiting), slack);
    for (std::size_t i = 0; i < ahead; ++i)
        cells.push_back(IXLayoutCellPool::make<IXTextCell>(nullptr, IXLayoutCellPool::TitleCells, nullptr, nullptr, nullptr));
    pool.waitUntilAhead();
    EXPECT_EQ(pool.madeInPool(IXLayoutCellPool::TitleCells), ahead);
    EXPECT_NEAR(double(heapSince(before)), double(ahead * bytes + ahead * waiting), slack);
    pool.waitUntilWritten();
    EXPECT_NEAR(double(heapSince(before)), double(ahead * bytes + (asked - ahead) * waiting), slack);
}

namespace {

// A pool asked for more batches than a list can hold: its constructor throws.
[[gnu::noinline]] void failToMakePool()
{
    std::array<IXLayoutCellPool::Request, IXLayoutCellPool::KindCount> requests {};
    requests[IXLayoutCellPool::TitleCells] = {SIZE_MAX, SIZE_MAX};
    EXPECT_THROW(IXLayoutCellPool(nullptr, requests), std::length_error);
}

// Writes over the stack where the failed pool stood.
[[gnu::noinline]] void overwriteStack()
{
    volatile unsigned char bytes[16 * 1024];
    for (std::size_t i = 0; i < sizeof(bytes); ++i) bytes[i] = 0xa5;
}

}  // namespace

// A pool whose constructor throws serves nothing afterwards: cells made later look for their
// pool among those alive only (the failed one's memory was reused), and a pool made then serves.
TEST(IXLayoutCellPoolTests, APoolThatFailsToStartIsNotAskedAfterwards)
{
    failToMakePool();
    overwriteStack();
    EXPECT_EQ(IXLayoutCellPool::takeFor(nullptr, IXLayoutCellPool::TitleCells, 1), nullptr);
    IXLayoutCellPool pool(nullptr, requests(IXLayoutCellPool::BatchCells));
    pool.waitUntilWritten();
    void* memory
        = IXLayoutCellPool::takeFor(nullptr, IXLayoutCellPool::TitleCells, Bytes[IXLayoutCellPool::TitleCells]);
    EXPECT_NE(memory, nullptr);
    std::free(memory);
}
