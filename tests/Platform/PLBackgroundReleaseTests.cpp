#include "Platform/Core/PLBackgroundRelease.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {
// Records where and in which order it was freed.
struct Freed {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Tracked {
    Freed& freed;
    int number;
    ~Tracked()
    {
        const std::lock_guard lock(freed.mutex);
        freed.order.push_back(number);
        freed.threads.push_back(std::this_thread::get_id());
    }
};
}  // namespace

// What is handed over is freed on another thread, in the order handed over, and the wait
// returns only once all of it is freed (at once when nothing is pending).
TEST(PLBackgroundRelease, FreesOnAnotherThreadInOrderAndTheWaitSeesAllFreed)
{
    Freed freed;
    PLBackgroundRelease::release(nullptr);
    for (int i = 0; i < 200; ++i) PLBackgroundRelease::release(std::unique_ptr<Tracked>(new Tracked {freed, i}));
    PLBackgroundRelease::waitUntilIdle();
    PLBackgroundRelease::waitUntilIdle();
    const std::lock_guard lock(freed.mutex);
    ASSERT_EQ(freed.order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(freed.order[size_t(i)], i);
        EXPECT_NE(freed.threads[size_t(i)], std::this_thread::get_id());
    }
}
