#pragma once

#include <functional>
#include <thread>

// A thread of its own for one long job or a service loop, started through PLWorkers' rules:
// when the system gives no thread, the work still runs, on the calling thread, either at once
// or when the thread is joined (for a loop that ends once told to stop, or work whose result
// is only asked for after the join), or not at all when it only helps (work ahead that the
// caller otherwise does as it goes). Joined when destroyed or replaced; movable, not copied.
class PLWorkerThread {
public:
    enum class Fallback {
        RunNow,  // start runs the work before it returns
        RunAtJoin,  // join (or the destructor) runs it
        Skip,  // it does not run; the handle is not joinable
    };

    PLWorkerThread() = default;
    ~PLWorkerThread();
    PLWorkerThread(PLWorkerThread&& other) noexcept;
    PLWorkerThread& operator=(PLWorkerThread&& other) noexcept;
    PLWorkerThread(const PLWorkerThread&) = delete;
    PLWorkerThread& operator=(const PLWorkerThread&) = delete;

    static PLWorkerThread start(std::function<void()> work, Fallback fallback = Fallback::RunNow);

    // Waits for the thread, or runs the work kept for the join; nothing once joined.
    void join();
    // Started and not yet joined (a thread, or work kept for the join).
    bool joinable() const { return m_thread.joinable() || bool(m_deferred); }
    // Whether the work runs on a thread of its own (false for work run or kept on the caller).
    bool onWorker() const { return m_onWorker; }

private:
    std::thread m_thread;
    std::function<void()> m_deferred;
    bool m_onWorker = false;
};
