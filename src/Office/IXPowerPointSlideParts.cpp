#include "Office/IXPowerPointSlideParts.h"

#include "Platform/XML/PLXMLSiblingsAside.h"

#include <chrono>

namespace {
// How often a waiting caller's goOn is asked.
constexpr auto PollInterval = std::chrono::milliseconds(10);
}  // namespace

IXPowerPointSlideParts::IXPowerPointSlideParts(std::shared_ptr<const PLXSLTStyleSheet> sheet, PLXMLDocument input,
                                               QList<Run> runs)
    : m_sheet(std::move(sheet))
    , m_input(std::move(input))
    , m_runs(std::move(runs))
{
    m_worker = std::thread([this] { work(); });
}

IXPowerPointSlideParts::~IXPowerPointSlideParts()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_resultTaken.notify_all();
    m_worker.join();
}

PLXMLDocument IXPowerPointSlideParts::next(const std::function<bool()>& goOn, PLError* error)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_ready.empty()) break;
        if (m_taken >= m_runs.size() || m_failed) return PLXMLDocument();
        if (!goOn) {
            m_resultReady.wait(lock, [this] { return !m_ready.empty(); });
            break;
        }
        if (m_resultReady.wait_for(lock, PollInterval, [this] { return !m_ready.empty(); })) break;
        lock.unlock();
        const bool going = goOn();
        lock.lock();
        if (!going) return PLXMLDocument();
    }
    Result result = std::move(m_ready.front());
    m_ready.pop_front();
    ++m_taken;
    lock.unlock();
    m_resultTaken.notify_one();
    if (!result.document) PLSetError(error, result.error);
    return std::move(result.document);
}

bool IXPowerPointSlideParts::finished()
{
    const std::lock_guard lock(m_mutex);
    return !m_failed && m_taken == m_runs.size();
}

void IXPowerPointSlideParts::work()
{
    for (const Run& run : m_runs) {
        {
            std::unique_lock lock(m_mutex);
            m_resultTaken.wait(lock, [this] { return m_stopping || m_ready.size() < Ahead; });
            if (m_stopping) break;
        }
        Result result;
        {
            const PLXMLSiblingsAside narrowed(run.first, run.last);
            result.document = m_sheet->transform(m_input, run.parameters, &result.error, {},
                                                 [this] { return !m_stopping.load(std::memory_order_relaxed); });
        }
        const bool failed = !result.document;
        {
            const std::lock_guard lock(m_mutex);
            m_ready.push_back(std::move(result));
            m_failed = failed;
        }
        m_resultReady.notify_one();
        if (failed) break;
    }
    // Freed here, off the caller's way, as soon as no run needs it.
    m_input = PLXMLDocument();
}
