#include "Office/IXPowerPointPartQueue.h"

#include "Office/UTOfficePackagePart.h"
#include "Platform/Core/PLWorkers.h"

#include <algorithm>
#include <new>

IXPowerPointPartQueue::IXPowerPointPartQueue()
{
    // Writing a slide out and deflating it take less than half the time making it takes:
    // three workers keep up.
    const size_t count = std::clamp<size_t>(PLWorkers::cores(), 2, 4) - 1;
    // Those the system will not start are done without; with none, the caller makes each part.
    for (size_t i = 0; i < count; ++i)
        if (PLWorkerThread worker = PLWorkerThread::start([this] { work(); }, PLWorkerThread::Fallback::Skip);
            worker.joinable())
            m_workers.push_back(std::move(worker));
}

IXPowerPointPartQueue::~IXPowerPointPartQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workToDo.notify_all();
    for (PLWorkerThread& worker : m_workers) worker.join();
}

bool IXPowerPointPartQueue::add(UTOfficePackagePart& part, Job job)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed) return false;
        m_entries.push_back({&part, std::move(job), std::nullopt, std::nullopt, false});
        wake = m_idleWorkers > 0 && pending() >= Batch;
    }
    if (wake) m_workToDo.notify_all();
    return drain(Window);
}

bool IXPowerPointPartQueue::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_workToDo.notify_all();
    return drain(0);
}

bool IXPowerPointPartQueue::drain(size_t keep)
{
    std::unique_lock lock(m_mutex);
    while (m_entries.size() > keep && !m_failed) {
        if (!m_entries.front().done && m_workers.empty()) {
            makeNext(lock);
        } else if (!m_entries.front().done) {
            // The window is full of unfinished jobs: every worker must be at work.
            if (m_idleWorkers > 0) m_workToDo.notify_all();
            m_callerWaits = true;
            m_oldestDone.wait(lock, [this] { return m_entries.front().done || m_failed; });
            m_callerWaits = false;
            if (m_failed) break;
        }
        Entry entry = std::move(m_entries.front());
        m_entries.pop_front();
        ++m_removed;
        lock.unlock();
        // Copied here, so that the bytes kept are allocated on this thread as the parts are:
        // the workers' copies would take the memory their trees free, which the package's
        // bytes later need whole (some 100 MB more at the peak of 100,000 slides).
        if (entry.deflated) {
            UTZipCodec::Deflated& deflated = *entry.deflated;
            deflated.bytes = QByteArray(deflated.bytes.constData(), deflated.bytes.size());
            entry.part->setDeflatedData(std::move(deflated));
        } else if (entry.bytes) {
            entry.part->setData(QByteArray(entry.bytes->constData(), entry.bytes->size()));
        }
        lock.lock();
    }
    return !m_failed;
}

void IXPowerPointPartQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idleWorkers;
        m_workToDo.wait(lock, [this] { return m_stopping || pending() >= (m_finishing ? 1 : Batch); });
        --m_idleWorkers;
        if (m_stopping) return;
        // Jobs are taken one by one while there are any, so that the workers share a batch.
        while (pending() > 0 && !m_stopping) makeNext(lock);
    }
}

void IXPowerPointPartQueue::makeNext(std::unique_lock<std::mutex>& lock)
{
    // The entry stays where it is (a deque keeps its elements in place as it grows at the
    // back) until it is marked done.
    Entry& entry = m_entries[m_started - m_removed];
    ++m_started;
    Job job = std::move(entry.job);
    lock.unlock();
    std::optional<QByteArray> bytes;
    std::optional<UTZipCodec::Deflated> deflated;
    bool failed = false;
    try {
        bytes = job();
        job = nullptr;
        // Bytes that cannot be deflated go to the part plain: its save reports why.
        if (bytes) deflated = UTZipCodec::deflated(*bytes, QString(), nullptr);
        if (deflated) bytes.reset();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    lock.lock();
    entry.bytes = std::move(bytes);
    entry.deflated = std::move(deflated);
    entry.done = true;
    m_failed = m_failed || failed;
    if (m_callerWaits && (failed || &entry == &m_entries.front())) m_oldestDone.notify_one();
}
