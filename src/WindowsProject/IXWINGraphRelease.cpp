/*
 * Destroys large project files on background threads, while small ones are destroyed before
 * release() returns to its caller. The threads stay in one shared list, which waitUntilReleased()
 * and the end of the process empty and join.
 */
#include "WindowsProject/IXWINGraphRelease.h"

#include "WindowsProject/IXWINProjectFile.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The threads started, joined when the process's statics are destroyed.
struct GraphReleaseThreads {
    std::mutex mutex;
    std::vector<std::thread> threads;

    std::vector<std::thread> takeAll()
    {
        const std::lock_guard lock(mutex);
        // The list is emptied under the lock but joined outside it, so release() can add threads
        // during a wait; those are not part of that wait.
        return std::exchange(threads, {});
    }
    ~GraphReleaseThreads()
    {
        for (std::thread& thread : takeAll()) thread.join();
    }
};

GraphReleaseThreads& graphReleaseThreads()
{
    static GraphReleaseThreads threads;
    return threads;
}

}  // namespace

void IXWINGraphRelease::release(std::unique_ptr<IXWINProjectFile> file)
{
    // Returning here destroys the file on the calling thread, as the parameter still owns it.
    if (!file || file->objectManager().size() < BackgroundObjectCount) return;
    GraphReleaseThreads& all = graphReleaseThreads();
    const std::lock_guard lock(all.mutex);
    all.threads.emplace_back([owned = std::move(file)]() mutable { owned.reset(); });
}

void IXWINGraphRelease::waitUntilReleased()
{
    for (std::thread& thread : graphReleaseThreads().takeAll()) thread.join();
}
