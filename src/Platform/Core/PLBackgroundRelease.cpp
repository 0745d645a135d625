/*
 * Frees handed-over structures on one worker thread fed by a queue. release appends an entry and
 * wakes the thread, run drops the entries one by one, and waitUntilIdle blocks until none is
 * queued or being freed. One mutex guards the queue, the flags and the start of the thread.
 */
#include "Platform/Core/PLBackgroundRelease.h"

#include "Platform/Core/PLWorkerThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace {
class BackgroundReleaseThread {
public:
    static BackgroundReleaseThread& shared()
    {
        static BackgroundReleaseThread background;
        return background;
    }

    ~BackgroundReleaseThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        // run returns only once the queue is empty, so this join also waits for the pending frees.
        if (m_thread.joinable()) m_thread.join();
    }

    void release(std::shared_ptr<void> owned)
    {
        {
            const std::lock_guard lock(m_mutex);
            // Tested and started under the lock, so that two first callers cannot start two
            // threads.
            if (!m_thread.joinable())
                m_thread = PLWorkerThread::start([this] { run(); }, PLWorkerThread::Fallback::Skip);
            // No thread to be had: freed here.
            if (!m_thread.joinable()) return;
            m_pending.push_back(std::move(owned));
        }
        m_wake.notify_one();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending.empty() && !m_freeing; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_pending.empty()) return;  // stopping, nothing left
            std::shared_ptr<void> owned = std::move(m_pending.front());
            m_pending.pop_front();
            // Set before unlocking: the queue may be empty already, and waitUntilIdle would
            // otherwise return during the last free.
            m_freeing = true;
            lock.unlock();
            // Runs unlocked, so that callers can queue meanwhile and a destructor that itself
            // calls release does not deadlock.
            owned.reset();
            lock.lock();
            m_freeing = false;
            if (m_pending.empty()) m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<void>> m_pending;
    bool m_freeing = false;
    bool m_stopping = false;
    PLWorkerThread m_thread;
};
}  // namespace

void PLBackgroundRelease::release(std::shared_ptr<void> owned)
{
    if (owned) BackgroundReleaseThread::shared().release(std::move(owned));
}

void PLBackgroundRelease::waitUntilIdle()
{
    BackgroundReleaseThread::shared().waitUntilIdle();
}
