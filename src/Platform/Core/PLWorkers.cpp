/*
 * Spreads numbered items over short-lived threads that draw from one atomic counter, with the
 * calling thread working alongside or watching. run and runBeside are thin fronts for spread, and
 * inChunks turns a range into items for run. When a thread cannot be started, spread carries on
 * with those it has, down to the calling thread alone.
 */
#include "Platform/Core/PLWorkers.h"

#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// A count rather than a flag, so with nested RefusingThreads objects the refusal lasts until the
// last one is gone.
std::atomic<int> refusals {0};
}  // namespace

PLWorkers::RefusingThreads::RefusingThreads()
{
    ++refusals;
}

PLWorkers::RefusingThreads::~RefusingThreads()
{
    --refusals;
}

bool PLWorkers::refusingThreads()
{
    // Relaxed order is enough, as no other data is published through this count.
    return refusals.load(std::memory_order_relaxed) > 0;
}

size_t PLWorkers::cores()
{
    // hardware_concurrency may answer 0 when the number is unknown; the floor of 1 also keeps
    // cores() - 1 from wrapping.
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

size_t PLWorkers::threadsFor(size_t count)
{
    return std::clamp<size_t>(count, 1, cores());
}

void PLWorkers::inChunks(size_t count, size_t perThread, size_t maximumHelpers,
                         const std::function<void(size_t from, size_t to)>& work)
{
    // With count 10, perThread 3, maximumHelpers 4 and 8 cores, helpers is min(7, 4, 3) = 3 and
    // chunk is 10 / 4 = 2: the ranges are 0-2, 2-4, 4-6 and 6-10, the last taking the remainder.
    const size_t helpers = std::min({cores() - 1, maximumHelpers, count / std::max<size_t>(perThread, 1)});
    const size_t chunks = helpers + 1;
    const size_t chunk = count / chunks;
    const auto range = [&](size_t index) { work(index * chunk, index + 1 == chunks ? count : (index + 1) * chunk); };
    if (chunks == 1) {
        range(0);
        return;
    }
    // Not vector<bool>, whose packed bits would make threads setting neighbouring flags race.
    std::vector<char> finished(chunks, 0);
    std::atomic<bool> stop {false};
    run(chunks, chunks, stop, [&](size_t index, bool onCallingThread) {
        if (onCallingThread) {
            range(index);
        } else {
            try {
                range(index);
            } catch (...) {
                // The flag stays 0, so the loop after run repeats the whole range; work must
                // therefore bear being started twice on the same range.
                return;
            }
        }
        finished[index] = 1;
    });
    for (size_t index = 0; index < chunks; ++index)
        if (!finished[index]) range(index);
}

void PLWorkers::run(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item, const Watch& watch,
                    std::chrono::milliseconds interval)
{
    spread(count, threads, stop, item, watch, interval, {});
}

void PLWorkers::runBeside(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item,
                          const std::function<void()>& own)
{
    spread(count, threads, stop, item, {}, std::chrono::milliseconds(0), own);
}

void PLWorkers::spread(size_t count, size_t threads, std::atomic<bool>& stop, const Item& item, const Watch& watch,
                       std::chrono::milliseconds interval, const std::function<void()>& own)
{
    std::atomic<size_t> next {0};
    const auto work = [&](bool onCallingThread) {
        // stop is looked at only between items: an item already begun runs to its end.
        for (size_t i = next++; i < count && !stop; i = next++) item(i, onCallingThread);
    };
    const bool watching = watch && threads > 1;
    // A watching caller takes no items, so 4 threads means starting 4; otherwise it counts as one
    // and 3 are started.
    const size_t others = watching ? threads : std::max<size_t>(threads, 1) - 1;
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = 0;
    std::vector<std::thread> started;
    // Joined however this frame is left, since they use it.
    const auto joined = qScopeGuard([&started, &stop] {
        for (std::thread& thread : started)
            if (thread.joinable()) {
                // Reached only when an exception leaves this frame, as the normal path has joined
                // them all; setting stop first keeps the wait down to the items in progress.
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
            // Counted before the thread exists, since a quick worker could otherwise decrement
            // first and wrap running below zero.
            const std::lock_guard lock(mutex);
            ++running;
        }
        try {
            if (refusingThreads())
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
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
    // If no thread started, even a caller with a watch does the items itself, and the watch is not
    // called.
    if (!watching || started.empty()) {
        if (own) own();
        work(true);
    } else {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, interval);
            // After stop the watch is not asked again, yet the loop waits until the last worker
            // has counted itself out.
            if (running == 0 || stop) continue;
            // Called without the lock: a watch may take its time (a window repaints).
            lock.unlock();
            if (!watch()) stop = true;
            lock.lock();
        }
    }
    for (std::thread& thread : started) thread.join();
}
