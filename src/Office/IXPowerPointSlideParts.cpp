/*
 * Makes slides in a two-stage pipeline: work() runs the style sheet, take() splits each result
 * into slide documents, and next() hands them to the caller in run order. m_made carries results
 * between the workers and m_ready carries them to the caller, both guarded by m_mutex. A full
 * queue holds its producer back, which bounds memory however slow the caller is. When the workers
 * cannot be started, next() does both stages on the calling thread.
 */
#include "Office/IXPowerPointSlideParts.h"

#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXMLSiblingsAside.h"
#include "Platform/XML/PLXMLTakenElement.h"

#include <chrono>
#include <new>

namespace {
// How often a waiting caller's goOn is asked.
constexpr auto PollInterval = std::chrono::milliseconds(10);

PLError outOfMemory()
{
    return PLError(QStringLiteral("IXPowerPointSlideParts"), 1,
                   {{PLError::FailureReasonKey, QStringLiteral("There was not enough memory to make the slides.")}});
}
}  // namespace

IXPowerPointSlideParts::IXPowerPointSlideParts(std::shared_ptr<const PLXSLTStyleSheet> sheet, PLXMLDocument input,
                                               QList<Run> runs, Prepare prepare)
    : m_sheet(std::move(sheet))
    , m_input(std::move(input))
    , m_runs(std::move(runs))
    , m_prepare(std::move(prepare))
{
    // The taker starts first because it only waits until a result is queued. Were the worker
    // running without a taker, work() would release m_input, which next() needs to make the slides
    // itself.
    m_taker = PLWorkerThread::start([this] { take(); }, PLWorkerThread::Fallback::Skip);
    if (!m_taker.joinable()) return;
    m_worker = PLWorkerThread::start([this] { work(); }, PLWorkerThread::Fallback::Skip);
    if (m_worker.joinable()) return;
    // The taker alone: it ends, and the caller makes the slides.
    {
        const std::lock_guard lock(m_mutex);
        m_lastMade = true;
    }
    m_madeChanged.notify_all();
    m_taker.join();
}

IXPowerPointSlideParts::~IXPowerPointSlideParts()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex so that a thread between testing its condition and falling asleep
        // cannot miss the wake-up. It is atomic as well because the running transform polls it
        // without the lock.
        m_stopping = true;
    }
    m_resultTaken.notify_all();
    m_madeChanged.notify_all();
    m_worker.join();
    m_taker.join();
}

std::optional<IXPowerPointSlideParts::Slides> IXPowerPointSlideParts::next(const std::function<bool()>& goOn,
                                                                           PLError* error)
{
    if (!m_worker.onWorker()) {
        if (m_taken >= m_runs.size() || m_failed) return std::nullopt;
        Result result = resultOf(made(m_runs[m_taken], goOn));
        ++m_taken;
        m_failed = !result.slides;
        if (!result.slides) PLSetError(error, result.error);
        return std::move(result.slides);
    }
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Queued results come before the end conditions: m_failed is set as the failed result is
        // queued, so testing it first would lose that error and the good results ahead of it.
        if (!m_ready.empty()) break;
        if (m_taken >= m_runs.size() || m_failed) return std::nullopt;
        if (!goOn) {
            m_resultReady.wait(lock, [this] { return !m_ready.empty(); });
            break;
        }
        if (m_resultReady.wait_for(lock, PollInterval, [this] { return !m_ready.empty(); })) break;
        // The lock is released while goOn runs so that the workers can go on queueing. If it
        // answers false nothing is consumed, and a later call can still take the result.
        lock.unlock();
        const bool going = goOn();
        lock.lock();
        if (!going) return std::nullopt;
    }
    Result result = std::move(m_ready.front());
    m_ready.pop_front();
    ++m_taken;
    lock.unlock();
    m_resultTaken.notify_one();
    if (!result.slides) PLSetError(error, result.error);
    return std::move(result.slides);
}

bool IXPowerPointSlideParts::finished()
{
    const std::lock_guard lock(m_mutex);
    return !m_failed && m_taken == m_runs.size();
}

IXPowerPointSlideParts::Slides IXPowerPointSlideParts::slides(PLXMLDocument& result) const
{
    Slides slides;
    for (PLXMLElement element = result.rootElement().firstChildElement("p:sld"); element;) {
        // Looked up now, because taking or removing the element cuts it off from its siblings.
        const PLXMLElement following = element.nextSiblingElement("p:sld");
        Slide slide {element.firstChildElement("p:cSld").attribute("name"), PLXMLDocument()};
        if (m_prepare) m_prepare(element);
        // Taken out of the result's tree, or written and read when a parse would not give
        // the same tree.
        slide.document = PLXMLTakenElement::document(element);
        if (!slide.document) {
            slide.document = PLXMLDocument::fromData(PLXMLNode(element).xmlData());
            element.remove();
        }
        slides.push_back(std::move(slide));
        element = following;
    }
    return slides;
}

IXPowerPointSlideParts::Made IXPowerPointSlideParts::made(const Run& run, const std::function<bool()>& goOn) const
{
    Made made;
    try {
        // This narrows the input that the runs share, so calls to made() must not overlap.
        const PLXMLSiblingsAside narrowed(run.first, run.last);
        made.document = m_sheet->transform(m_input, run.parameters, &made.error, {}, goOn);
    } catch (const std::bad_alloc&) {
        made.document = PLXMLDocument();
        made.error = outOfMemory();
    }
    return made;
}

IXPowerPointSlideParts::Result IXPowerPointSlideParts::resultOf(Made made) const
{
    Result result;
    result.error = made.error;
    try {
        // A result without any "p:sld" gives an empty list, which counts as success; a missing
        // document or exhausted memory leaves slides unset.
        if (made.document) result.slides = slides(made.document);
    } catch (const std::bad_alloc&) {
        result.slides.reset();
        result.error = outOfMemory();
    }
    return result;
}

void IXPowerPointSlideParts::work()
{
    for (const Run& run : m_runs) {
        {
            std::unique_lock lock(m_mutex);
            m_madeChanged.wait(lock, [this] { return m_stopping || m_made.empty(); });
            if (m_stopping) break;
        }
        Made result = made(run, [this] { return !m_stopping.load(std::memory_order_relaxed); });
        const bool failed = !result.document;
        {
            const std::lock_guard lock(m_mutex);
            m_made.push_back(std::move(result));
        }
        m_madeChanged.notify_all();
        if (failed) break;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_lastMade = true;
    }
    m_madeChanged.notify_all();
    // Freed here, off the caller's way, as soon as no run needs it.
    m_input = PLXMLDocument();
}

void IXPowerPointSlideParts::take()
{
    for (;;) {
        Made made;
        {
            std::unique_lock lock(m_mutex);
            m_madeChanged.wait(lock, [this] { return m_stopping || !m_made.empty() || m_lastMade; });
            // A result still queued is handled even after m_lastMade is set, so a failed last run
            // reaches the caller with its error.
            if (m_stopping || m_made.empty()) return;
            made = std::move(m_made.front());
            m_made.pop_front();
        }
        // The first worker runs the sheet again meanwhile.
        m_madeChanged.notify_all();
        Result result = resultOf(std::move(made));
        const bool failed = !result.slides;
        {
            std::unique_lock lock(m_mutex);
            // With Ahead at 2 and a caller that takes nothing, two results lie in m_ready, the
            // third is held here, the fourth waits in m_made, and work() does not start the fifth
            // run.
            m_resultTaken.wait(lock, [this] { return m_stopping || m_ready.size() < Ahead; });
            if (m_stopping) return;
            m_ready.push_back(std::move(result));
            m_failed = failed;
        }
        m_resultReady.notify_one();
        if (failed) return;
    }
}
