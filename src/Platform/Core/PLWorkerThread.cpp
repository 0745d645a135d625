/*
 * Runs a closure on a std::thread or, when none can be had, on the caller as the fallback says.
 * The destructor and move assignment both go through join, since destroying or overwriting a
 * joinable std::thread would terminate the process.
 */
#include "Platform/Core/PLWorkerThread.h"

#include "Platform/Core/PLWorkers.h"

#include <system_error>
#include <utility>

PLWorkerThread::~PLWorkerThread()
{
    join();
}

// A moved-from std::function has an unspecified state; the exchange empties it, so the source
// cannot run the deferred work too.
PLWorkerThread::PLWorkerThread(PLWorkerThread&& other) noexcept
    : m_thread(std::move(other.m_thread))
    , m_deferred(std::exchange(other.m_deferred, {}))
    , m_onWorker(std::exchange(other.m_onWorker, false))
{
}

PLWorkerThread& PLWorkerThread::operator=(PLWorkerThread&& other) noexcept
{
    if (this != &other) {
        join();
        m_thread = std::move(other.m_thread);
        m_deferred = std::exchange(other.m_deferred, {});
        m_onWorker = std::exchange(other.m_onWorker, false);
    }
    return *this;
}

PLWorkerThread PLWorkerThread::start(std::function<void()> work, Fallback fallback)
{
    PLWorkerThread started;
    try {
        // Throws what std::thread itself throws on failure, so both cases reach the one fallback
        // below.
        if (PLWorkers::refusingThreads())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        // The work is kept here until the thread has it, so that a refusal leaves it to run.
        started.m_thread = std::thread([work] { work(); });
        started.m_onWorker = true;
        return started;
    } catch (const std::system_error&) {
    }
    if (fallback == Fallback::RunAtJoin)
        started.m_deferred = std::move(work);
    else if (fallback == Fallback::RunNow)
        work();
    return started;
}

void PLWorkerThread::join()
{
    if (m_thread.joinable()) m_thread.join();
    // Emptied before the call, so a second join finds nothing to run.
    if (m_deferred) std::exchange(m_deferred, {})();
}
