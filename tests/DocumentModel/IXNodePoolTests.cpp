#include "DocumentModel/IXNodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// A block about the size of a branch, filled with a pattern of its own number: a page write
// landing in a block in use, or two blocks overlapping, changes some pattern.
struct NodePoolPayload {
    NodePoolPayload() = default;
    explicit NodePoolPayload(std::uint64_t n) { words.fill(n * 0x9E3779B97F4A7C15ull); }
    std::array<std::uint64_t, 29> words{};
    bool holds(std::uint64_t n) const
    {
        return std::all_of(words.begin(), words.end(), [n](std::uint64_t word) { return word == n * 0x9E3779B97F4A7C15ull; });
    }
};

std::vector<std::shared_ptr<NodePoolPayload>> makePayloads(IXNodePool& pool, std::uint64_t count)
{
    std::vector<std::shared_ptr<NodePoolPayload>> nodes;
    nodes.reserve(count);
    for (std::uint64_t n = 0; n < count; ++n) {
        auto node = pool.make<NodePoolPayload>();
        *node = NodePoolPayload(n);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

// Nodes from a few blocks (one chunk, never a helper thread) to many chunks (the helper writing
// ahead while the blocks are filled): each keeps its own bytes, outlives the pool, and the
// chunks are freed when the last node of each goes, dropped in any order on two threads.
TEST(IXNodePool, NodesKeepTheirBytesOutliveThePoolAndTheirChunksGoWithTheLastOfThem)
{
    const std::size_t perChunk = (IXNodePool::ChunkSize - 64) / 256;
    for (const std::uint64_t count : {std::uint64_t(3), std::uint64_t(perChunk * 40 + 7)}) {
        SCOPED_TRACE(count);
        const std::size_t before = IXNodePool::chunksInMemory();
        std::vector<std::shared_ptr<NodePoolPayload>> nodes;
        std::size_t taken = 0;
        {
            IXNodePool pool;
            nodes = makePayloads(pool, count);
            taken = pool.chunksTaken();
            // The first chunk is always the pool's own.
            EXPECT_EQ(taken == 1, count < perChunk);
            EXPECT_LE(pool.writtenChunksTaken(), taken - 1);
        }
        // The chunks written ahead and never taken went with the pool.
        EXPECT_EQ(IXNodePool::chunksInMemory(), before + taken);
        for (std::uint64_t n = 0; n < count; ++n) ASSERT_TRUE(nodes[n]->holds(n)) << n;

        // Every node but one of the first chunk's, shuffled over two threads.
        std::shared_ptr<NodePoolPayload> last = nodes.front();
        std::shuffle(nodes.begin(), nodes.end(), std::mt19937(7));
        std::vector<std::shared_ptr<NodePoolPayload>> other(nodes.begin() + std::ptrdiff_t(nodes.size() / 2), nodes.end());
        nodes.resize(nodes.size() / 2);
        std::thread dropping([&other] { other.clear(); });
        nodes.clear();
        dropping.join();
        EXPECT_EQ(IXNodePool::chunksInMemory(), before + 1);
        EXPECT_TRUE(last->holds(0));
        last.reset();
        EXPECT_EQ(IXNodePool::chunksInMemory(), before);
    }
}
