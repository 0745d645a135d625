/*
 * Runs numbered items over several threads; run and runBeside both end in spread. The threads draw
 * numbers from one atomic counter, so a slow item holds up only its own thread. The calling thread
 * either takes items too or waits on a condition variable and asks the watch between waits. The
 * count of running threads is kept under the mutex, while stop belongs to the caller and is set
 * here but never cleared.
 */
#include "Utilities/UTParallelItems.h"

#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

size_t UTParallelItems::threadsFor(size_t count)
{
    // hardware_concurrency may be 0 when the number is unknown; clamp needs an upper bound no
    // lower than its lower one.
    return std::clamp<size_t>(count, 1, std::max<size_t>(std::thread::hardware_concurrency(), 1));
}

void UTParallelItems::run(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item, const Watch& watch,
                          std::chrono::milliseconds interval)
{
    spread(count, threads, stop, item, watch, interval, {});
}

void UTParallelItems::runBeside(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item,
                                const std::function<void()>& own)
{
    spread(count, threads, stop, item, {}, std::chrono::milliseconds(0), own);
}

void UTParallelItems::spread(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item,
                             const Watch& watch, std::chrono::milliseconds interval, const std::function<void()>& own)
{
    std::atomic<size_t> next {0};
    const auto work = [&](bool onCallingThread) {
        // stop is looked at only between items, so an item under way runs to its end.
        for (size_t i = next++; i < count && !stop; i = next++) item(i, onCallingThread);
    };
    const bool watching = watch && threads > 1;
    // With threads 4, a watched run starts 4 others, an unwatched one 3, the caller being the
    // fourth.
    const size_t others = watching ? threads : std::max<size_t>(threads, 1) - 1;
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;
    std::vector<std::thread> started;
    // Joined however this frame is left, since they use it.
    const auto joined = qScopeGuard([&started, &stop] {
        for (std::thread& thread : started)
            if (thread.joinable()) {
                // Reached only when an exception leaves the frame early: after the joins at the
                // end no thread is joinable, and stop stays as it was.
                stop = true;
                thread.join();
            }
    });
    try {
        started.reserve(others);
    } catch (const std::bad_alloc&) {
        // Then as many as fit without.
    }
    for (size_t i = 0; i < others; ++i) {
        {
            // Counted before the thread starts, since its own decrement could otherwise come first
            // and wrap the unsigned count.
            const std::lock_guard lock(mutex);
            ++running;
        }
        try {
            started.emplace_back([&] {
                work(false);
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        } catch (const std::exception&) {
            // No more threads to be had (or no room to keep one): fewer threads, same items.
            const std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    // When no thread could be started, a watched run comes here too: the caller does the items and
    // the watch is not asked.
    if (!watching || started.empty()) {
        if (own) own();
        work(true);
    } else {
        std::unique_lock lock(mutex);
        while (running > 0) {
            // A finishing thread also wakes this wait, so the watch may be asked sooner than the
            // interval.
            finished.wait_for(lock, interval);
            if (running == 0 || stop) continue;
            // Called without the lock: a watch may take its time (a window repaints).
            lock.unlock();
            if (!watch()) stop = true;
            lock.lock();
        }
    }
    for (std::thread& thread : started) thread.join();
}
