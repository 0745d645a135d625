#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <type_traits>

// Work on worker threads, with the one fallback every caller shares: work that no thread can
// be had for (the system will not start one, or there is no room to keep it) or that is too
// small to be worth one runs on the calling thread instead, with the same result. Every thread
// the program starts goes through here, PLWorkerThread (a thread of its own for a long job or
// a service loop) or PLWorkerPool (threads kept for repeated work).
//
// Numbered items: each thread takes the next number from one shared counter until none is left
// or stop is set. The calling thread is one of them (or watches while the others work).
// Everything the items use may live in the caller's frame: every thread is joined before run
// returns or throws.
class PLWorkers {
public:
    // Given each item's number and whether it runs on the calling thread. Items on other
    // threads must not throw (catch inside and set stop, or keep the failure for later).
    using Item = std::function<void(size_t index, bool onCallingThread)>;
    // Called on the calling thread about every interval while the others work; false sets stop.
    using Watch = std::function<bool()>;

    // For tests: while one lives, every thread is refused as a system out of threads refuses
    // it, so that the fallbacks run (pool tasks are dropped, their owners doing the work).
    class RefusingThreads {
    public:
        RefusingThreads();
        ~RefusingThreads();
        RefusingThreads(const RefusingThreads&) = delete;
        RefusingThreads& operator=(const RefusingThreads&) = delete;
    };
    static bool refusingThreads();

    // The threads this machine runs at once (at least one).
    static size_t cores();
    // Threads for count pieces of work, one each up to the cores (at least one).
    static size_t threadsFor(size_t count);

    // Runs item for each number below count, each once, on threads threads in all (at least
    // one, the calling thread counted), until stop is set. With a watch and more than one thread
    // the calling thread only watches, and threads others take the items. An exception from
    // the calling thread's item or watch sets stop, and is thrown again once the others end.
    static void run(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item, const Watch& watch = {},
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    // As run without a watch, the calling thread first doing work of its own (which must not
    // touch what the items use) while the others take items, then taking the rest with them.
    // An exception from its work is handled as one from its items.
    static void runBeside(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item,
                          const std::function<void()>& own);
    // Runs work(from, to) over [0, count) in equal chunks, one on each of up to maximumHelpers
    // workers (one per perThread items, no more than the cores less one) and the last on the
    // calling thread; a range shorter than two chunks is done here in one call. Work must only
    // read what the others use. A chunk a worker could not finish (it threw, out of memory) is
    // done again here, where its failure then reaches the caller.
    static void inChunks(size_t count, size_t perThread, size_t maximumHelpers,
                         const std::function<void(size_t from, size_t to)>& work);

    // The result of work run on a worker thread while the caller goes on; without a thread, the
    // work runs when the result is asked for (and not at all if it never is). As std::async's,
    // the future of a started thread waits for it when dropped.
    template <typename Work> static auto async(Work&& work) -> std::future<std::invoke_result_t<std::decay_t<Work>&>>
    {
        // Shared, so that the work is still there to run when no thread takes it.
        auto shared = std::make_shared<std::decay_t<Work>>(std::forward<Work>(work));
        try {
            if (refusingThreads())
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::async(std::launch::async, [shared] { return (*shared)(); });
        } catch (const std::system_error&) {
            return std::async(std::launch::deferred, [shared] { return (*shared)(); });
        }
    }

    // Calls ask about every interval until an async result is ready (a window repaints, a
    // progress panel answers Cancel meanwhile); returns at once for a result no thread took,
    // which get() then makes on the calling thread.
    template <typename Result>
    static void waitAsking(const std::future<Result>& result, std::chrono::milliseconds interval,
                           const std::function<void()>& ask)
    {
        while (result.wait_for(interval) == std::future_status::timeout) ask();
    }

private:
    static void spread(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item, const Watch& watch,
                       std::chrono::milliseconds interval, const std::function<void()>& own);
};
