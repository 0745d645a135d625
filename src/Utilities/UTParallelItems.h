#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

// Work on numbered items spread over threads: each takes the next number from one shared
// counter until none is left or stop is set. The calling thread is one of them (or watches
// while the others work); threads the system will not start are done without, the others
// share their items. Everything the items use may live in the caller's frame: every thread
// is joined before run returns or throws.
class UTParallelItems {
public:
    // Given each item's number and whether it runs on the calling thread. Items on other
    // threads must not throw (catch inside and set stop, or keep the failure for later).
    using Item = std::function<void(size_t index, bool onCallingThread)>;
    // Called on the calling thread about every interval while the others work; false sets stop.
    using Watch = std::function<bool()>;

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

private:
    static void spread(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item, const Watch& watch,
                       std::chrono::milliseconds interval, const std::function<void()>& own);
};
