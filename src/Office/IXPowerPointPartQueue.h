#pragma once

#include "Platform/Core/PLWorkerThread.h"
#include "Utilities/UTZipCodec.h"

#include <QByteArray>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class UTOfficePackagePart;

// Makes the bytes of package parts on worker threads while the caller goes on with the next
// slide: each job (a slide's tree written out, a notes slide filled in) owns what it reads and
// frees it; its bytes are deflated there too, and a copy of them is set into its part (as
// deflated data, which the package's save stores as they are) on the calling thread, in the
// order the jobs came, so the package is only ever touched there. At most Window jobs wait or run (add then waits for
// the oldest), which bounds the memory in flight. Workers are woken for Batch jobs at a time,
// not for each (a wake-up costs about what a small job does). The destructor drops what is
// not finished (after a failure or a cancel); parts of dropped jobs keep their old bytes.
// Without workers (the system starts none) the caller makes each part as it drains.
class IXPowerPointPartQueue {
public:
    // The part's new bytes, or nothing to leave it as it is.
    using Job = std::function<std::optional<QByteArray>()>;
    static constexpr size_t Window = 64;
    static constexpr size_t Batch = 16;

    IXPowerPointPartQueue();
    ~IXPowerPointPartQueue();
    IXPowerPointPartQueue(const IXPowerPointPartQueue&) = delete;
    IXPowerPointPartQueue& operator=(const IXPowerPointPartQueue&) = delete;

    // Hands the job over; false once a job has failed (it ran out of memory).
    bool add(UTOfficePackagePart& part, Job job);
    // Waits for every job and sets its bytes; false when one failed.
    bool finish();

private:
    struct Entry {
        UTOfficePackagePart* part;
        Job job;
        // The bytes deflated, or plain where they could not be.
        std::optional<UTZipCodec::Deflated> deflated;
        std::optional<QByteArray> bytes;
        bool done = false;
    };
    void work();
    // Takes the next job no one has started, makes its bytes and marks it done (the lock held
    // on entry and on return, released meanwhile).
    void makeNext(std::unique_lock<std::mutex>& lock);
    // Sets the bytes of the oldest jobs into their parts until at most keep are left.
    bool drain(size_t keep);

    // Jobs not yet taken by a worker.
    size_t pending() const { return m_removed + m_entries.size() - m_started; }

    std::mutex m_mutex;
    // Workers wait for work, the caller for the oldest job.
    std::condition_variable m_workToDo;
    std::condition_variable m_oldestDone;
    size_t m_idleWorkers = 0;
    bool m_callerWaits = false;
    // Set while finish() waits: workers then take jobs however few.
    bool m_finishing = false;
    // Jobs in the order they came; the first m_started - m_removed have been taken by workers.
    std::deque<Entry> m_entries;
    size_t m_removed = 0;
    size_t m_started = 0;
    bool m_failed = false;
    bool m_stopping = false;
    std::vector<PLWorkerThread> m_workers;
};
