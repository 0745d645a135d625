#include "Utilities/UTParallelItems.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(UTParallelItems, EveryItemRunsOnceAndOnlyTheCallingThreadSaysSo)
{
    struct Case {
        size_t count;
        size_t threads;
        bool watched;
    };
    const Case cases[] = {{0, 4, false}, {1, 1, false}, {1, 8, false}, {7, 3, false},  {5000, 16, false},
                          {0, 4, true},  {1, 1, true},  {3, 2, true},  {5000, 6, true}, {5000, 0, false}};
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& testCase : cases) {
        std::vector<std::atomic<int>> runs(testCase.count);
        std::atomic<int> onCaller {0};
        std::atomic<int> misnamed {0};
        std::atomic<bool> stop {false};
        UTParallelItems::Watch watch;
        if (testCase.watched) watch = [] { return true; };
        UTParallelItems::run(
            testCase.count, testCase.threads, stop,
            [&](size_t index, bool onCallingThread) {
                ++runs[index];
                if (onCallingThread != (std::this_thread::get_id() == caller)) ++misnamed;
                if (onCallingThread) ++onCaller;
            },
            watch, std::chrono::milliseconds(1));
        const std::string label = std::to_string(testCase.count) + " items, " + std::to_string(testCase.threads)
            + " threads" + (testCase.watched ? ", watched" : "");
        for (size_t i = 0; i < testCase.count; ++i) EXPECT_EQ(runs[i], 1) << label << ", item " << i;
        EXPECT_EQ(misnamed, 0) << label;
        // A watching caller takes no items while others can; alone, it takes them all.
        if (testCase.watched && testCase.threads > 1) EXPECT_EQ(onCaller, 0) << label;
        if (testCase.threads <= 1) EXPECT_EQ(onCaller, int(testCase.count)) << label;
    }
}

TEST(UTParallelItems, StopEndsTheRunAfterTheItemsUnderWay)
{
    // Alone, the items after the one that stops are never taken.
    std::atomic<bool> stop {false};
    std::atomic<int> ran {0};
    UTParallelItems::run(100, 1, stop, [&](size_t index, bool) {
        ++ran;
        if (index == 9) stop = true;
    });
    EXPECT_EQ(ran, 10);

    // A watch that says stop: each worker is held in its first item until then, so exactly one
    // item each runs, and the watch is not asked again.
    constexpr size_t Threads = 3;
    stop = false;
    ran = 0;
    int watches = 0;
    UTParallelItems::run(
        1000, Threads, stop,
        [&](size_t, bool) {
            ++ran;
            while (!stop) std::this_thread::yield();
        },
        [&] {
            ++watches;
            return false;
        },
        std::chrono::milliseconds(1));
    EXPECT_EQ(ran, int(Threads));
    EXPECT_EQ(watches, 1);
}

TEST(UTParallelItems, TheCallingThreadsExceptionComesBackOnceTheOthersHaveEnded)
{
    std::atomic<bool> stop {false};
    std::atomic<bool> callerStarted {false};
    std::atomic<int> ran {0};
    // The others wait until the calling thread has an item, so that it always gets one.
    EXPECT_THROW(UTParallelItems::run(100000, 4, stop,
                                      [&](size_t, bool onCallingThread) {
                                          if (onCallingThread) {
                                              callerStarted = true;
                                              throw std::runtime_error("progress said no");
                                          }
                                          while (!callerStarted) std::this_thread::yield();
                                          ++ran;
                                      }),
                 std::runtime_error);
    EXPECT_TRUE(stop);
    // Every other thread has ended: nothing runs after the throw reached here.
    const int after = ran;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran, after);
}

}  // namespace
