#include "Platform/Core/PLWorkerThread.h"
#include "Platform/Core/PLWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(PLWorkers, EveryItemRunsOnceAndOnlyTheCallingThreadSaysSo)
{
    // The calling thread takes items, watches the others, or first does work of its own.
    enum class Caller { Takes, Watches, WorksBeside };
    struct Case {
        size_t count;
        size_t threads;
        Caller caller;
    };
    const Case cases[] = {{0, 4, Caller::Takes},         {1, 1, Caller::Takes},       {1, 8, Caller::Takes},
                          {7, 3, Caller::Takes},         {5000, 16, Caller::Takes},   {5000, 0, Caller::Takes},
                          {0, 4, Caller::Watches},       {1, 1, Caller::Watches},     {3, 2, Caller::Watches},
                          {5000, 6, Caller::Watches},    {0, 3, Caller::WorksBeside}, {1, 1, Caller::WorksBeside},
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
            PLWorkers::runBeside(testCase.count, testCase.threads, stop, item, [&] {
                // Before any item of its own.
                if (std::this_thread::get_id() == caller && onCaller == 0) ++ownWork;
            });
        else
            PLWorkers::run(testCase.count, testCase.threads, stop, item,
                           watched ? PLWorkers::Watch([] { return true; }) : nullptr, std::chrono::milliseconds(1));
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

TEST(PLWorkers, StopEndsTheRunAfterTheItemsUnderWay)
{
    // Alone, the items after the one that stops are never taken.
    std::atomic<bool> stop {false};
    std::atomic<int> ran {0};
    PLWorkers::run(100, 1, stop, [&](size_t index, bool) {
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
    PLWorkers::run(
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

TEST(PLWorkers, TheCallingThreadsExceptionComesBackOnceTheOthersHaveEnded)
{
    for (const bool fromOwnWork : {false, true}) {
        std::atomic<bool> stop {false};
        std::atomic<bool> callerStarted {false};
        std::atomic<int> ran {0};
        // The threads that ran an item, and those of them that have ended: a thread's own
        // objects go as it ends, before a join of it returns.
        std::atomic<int> threads {0};
        std::atomic<int> ended {0};
        struct ThreadEnd {
            std::atomic<int>* ended = nullptr;
            ~ThreadEnd()
            {
                if (ended) ++*ended;
            }
        };
        const auto fail = [&callerStarted] {
            callerStarted = true;
            throw std::runtime_error("progress said no");
        };
        // The others wait until the calling thread has begun, so that it always throws.
        const auto item = [&](size_t, bool onCallingThread) {
            if (onCallingThread) fail();
            thread_local ThreadEnd end;
            if (!end.ended) {
                end.ended = &ended;
                ++threads;
            }
            while (!callerStarted) std::this_thread::yield();
            ++ran;
        };
        if (fromOwnWork)
            EXPECT_THROW(PLWorkers::runBeside(100000, 4, stop, item, fail), std::runtime_error);
        else
            EXPECT_THROW(PLWorkers::run(100000, 4, stop, item), std::runtime_error);
        EXPECT_TRUE(stop) << fromOwnWork;
        // Every other thread has ended: nothing runs after the throw reached here.
        EXPECT_EQ(ended, threads) << fromOwnWork;
    }
}

TEST(PLWorkers, WorkNoThreadTakesRunsOnTheCallingThreadAsItsFallbackSays)
{
    using Fallback = PLWorkerThread::Fallback;
    // Where the work ran after start and after join: 'w' a worker, 'c' the calling thread, '-'
    // not yet (or never).
    const struct {
        Fallback fallback;
        bool refused;
        const char* afterStart;
        const char* afterJoin;
        bool joinableAfterStart;
    } cases[] = {
        {Fallback::RunNow, true, "c", "c", false},    {Fallback::RunAtJoin, true, "-", "c", true},
        {Fallback::Skip, true, "-", "-", false},      {Fallback::RunNow, false, "?", "w", true},
        {Fallback::RunAtJoin, false, "?", "w", true}, {Fallback::Skip, false, "?", "w", true},
    };
    const std::thread::id caller = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fallback " << int(c.fallback) << (c.refused ? ", refused" : ""));
        std::optional<PLWorkers::RefusingThreads> refusing;
        if (c.refused) refusing.emplace();
        std::atomic<char> ranOn {'-'};
        PLWorkerThread thread
            = PLWorkerThread::start([&] { ranOn = std::this_thread::get_id() == caller ? 'c' : 'w'; }, c.fallback);
        EXPECT_EQ(thread.joinable(), c.joinableAfterStart);
        EXPECT_EQ(thread.onWorker(), !c.refused);
        if (c.afterStart[0] != '?') EXPECT_EQ(ranOn, c.afterStart[0]);
        // Moved, the handle keeps the work; the old one has none.
        PLWorkerThread moved = std::move(thread);
        EXPECT_FALSE(thread.joinable());
        moved.join();
        EXPECT_EQ(ranOn, c.afterJoin[0]);
        EXPECT_FALSE(moved.joinable());
    }
}

TEST(PLWorkers, AResultNoThreadTookIsMadeWhenAskedForAndOnlyThen)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (const bool refused : {false, true}) {
        std::optional<PLWorkers::RefusingThreads> refusing;
        if (refused) refusing.emplace();
        std::atomic<int> runs {0};
        std::future<std::thread::id> result = PLWorkers::async([&runs] {
            ++runs;
            return std::this_thread::get_id();
        });
        // The wait asks on while a thread works, and returns at once for a result left to get().
        int asked = 0;
        PLWorkers::waitAsking(result, std::chrono::milliseconds(1), [&asked] { ++asked; });
        if (refused) EXPECT_EQ(asked, 0);
        EXPECT_EQ(runs, refused ? 0 : 1) << refused;
        EXPECT_EQ(result.get() == caller, refused);
        EXPECT_EQ(runs, 1) << refused;
        // Never asked for, a refused result never runs.
        std::future<void> dropped = PLWorkers::async([&runs] { ++runs; });
        dropped = {};
        EXPECT_EQ(runs, refused ? 1 : 2) << refused;
    }
}

TEST(PLWorkers, ChunksCoverTheRangeOnceAndThoseAWorkerFailedAreDoneHere)
{
    const std::thread::id caller = std::this_thread::get_id();
    struct Case {
        size_t count;
        size_t perThread;
        size_t helpers;
        bool workersThrow;
        bool refused;
    };
    const Case cases[]
        = {{0, 8, 4, false, false},        {7, 8, 4, false, false},         {100000, 8192, 4, false, false},
           {100000, 8192, 4, true, false}, {100000, 8192, 0, false, false}, {100000, 10, 4, false, true},
           {50001, 1, 64, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.perThread << " a thread, " << c.helpers
                                        << " helpers" << (c.workersThrow ? ", workers throw" : "")
                                        << (c.refused ? ", refused" : ""));
        std::optional<PLWorkers::RefusingThreads> refusing;
        if (c.refused) refusing.emplace();
        std::vector<std::atomic<int>> done(c.count);
        std::atomic<int> calls {0};
        PLWorkers::inChunks(c.count, c.perThread, c.helpers, [&](size_t from, size_t to) {
            ++calls;
            if (c.workersThrow && std::this_thread::get_id() != caller) throw std::bad_alloc();
            for (size_t i = from; i < to; ++i) ++done[i];
        });
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(done[i], 1) << i;
        const size_t most = std::min({PLWorkers::cores() - 1, c.helpers, c.count / c.perThread}) + 1;
        if (c.count < 2 * c.perThread || c.helpers == 0)
            EXPECT_EQ(calls, 1);
        else
            EXPECT_LE(size_t(calls), 2 * most);
    }
}

}  // namespace
