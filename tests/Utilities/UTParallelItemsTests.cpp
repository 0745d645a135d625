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
    // The calling thread takes items, watches the others, or first does work of its own.
    enum class Caller { Takes, Watches, WorksBeside };
    struct Case {
        size_t count;
        size_t threads;
        Caller caller;
    };
    const Case cases[] = {{0, 4, Caller::Takes},         {1, 1, Caller::Takes},         {1, 8, Caller::Takes},
                          {7, 3, Caller::Takes},         {5000, 16, Caller::Takes},     {5000, 0, Caller::Takes},
                          {0, 4, Caller::Watches},       {1, 1, Caller::Watches},       {3, 2, Caller::Watches},
                          {5000, 6, Caller::Watches},    {0, 3, Caller::WorksBeside},   {1, 1, Caller::WorksBeside},
                          {5000, 4, Caller::WorksBeside}};
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& testCase : cases) {
        std::vector<std::atomic<int>> runs(testCase.count);
        std::atomic<int> onCaller {0};
        std::atomic<int> misnamed {0};
        std::atomic<bool> stop {false};
        int ownWork = 0;
        const auto item = [&](size_t index, bool onCallingThread) {
            ++runs[index];
            if (onCallingThread != (std::this_thread::get_id() == caller)) ++misnamed;
            if (onCallingThread) ++onCaller;
        };
        const bool watched = testCase.caller == Caller::Watches;
        if (testCase.caller == Caller::WorksBeside)
            UTParallelItems::runBeside(testCase.count, testCase.threads, stop, item, [&] {
                // Before any item of its own.
                if (std::this_thread::get_id() == caller && onCaller == 0) ++ownWork;
            });
        else
            UTParallelItems::run(
                testCase.count, testCase.threads, stop, item, watched ? UTParallelItems::Watch([] { return true; }) : nullptr,
                std::chrono::milliseconds(1));
        const std::string label = std::to_string(testCase.count) + " items, " + std::to_string(testCase.threads)
            + " threads, caller " + std::to_string(int(testCase.caller));
        for (size_t i = 0; i < testCase.count; ++i) EXPECT_EQ(runs[i], 1) << label << ", item " << i;
        EXPECT_EQ(misnamed, 0) << label;
        EXPECT_EQ(ownWork, testCase.caller == Caller::WorksBeside ? 1 : 0) << label;
        // A watching caller takes no items while others can; alone, it takes them all.
        if (watched && testCase.threads > 1) EXPECT_EQ(onCaller, 0) << label;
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

    // A watch that says stop once every worker holds an item (each is held in its first until
    // then): exactly one item each runs, and the watch is not asked again.
    constexpr size_t Threads = 3;
    stop = false;
    ran = 0;
    bool saidStop = false;
    int askedAfter = 0;
    UTParallelItems::run(
        1000, Threads, stop,
        [&](size_t, bool) {
            ++ran;
            while (!stop) std::this_thread::yield();
        },
        [&] {
            if (saidStop) ++askedAfter;
            if (ran < int(Threads)) return true;
            saidStop = true;
            return false;
        },
        std::chrono::milliseconds(1));
    EXPECT_TRUE(saidStop);
    EXPECT_EQ(ran, int(Threads));
    EXPECT_EQ(askedAfter, 0);
}

TEST(UTParallelItems, TheCallingThreadsExceptionComesBackOnceTheOthersHaveEnded)
{
    for (const bool fromOwnWork : {false, true}) {
        std::atomic<bool> stop {false};
        std::atomic<bool> callerStarted {false};
        std::atomic<int> ran {0};
        const auto fail = [&callerStarted] {
            callerStarted = true;
            throw std::runtime_error("progress said no");
        };
        // The others wait until the calling thread has begun, so that it always throws.
        const auto item = [&](size_t, bool onCallingThread) {
            if (onCallingThread) fail();
            while (!callerStarted) std::this_thread::yield();
            ++ran;
        };
        if (fromOwnWork)
            EXPECT_THROW(UTParallelItems::runBeside(100000, 4, stop, item, fail), std::runtime_error);
        else
            EXPECT_THROW(UTParallelItems::run(100000, 4, stop, item), std::runtime_error);
        EXPECT_TRUE(stop) << fromOwnWork;
        // Every other thread has ended: nothing runs after the throw reached here.
        const int after = ran;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ran, after) << fromOwnWork;
    }
}

}  // namespace
