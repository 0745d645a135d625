/*
 * Queues posted mouse events and hands them to handlers that wait in nested event loops. Posting
 * appends to the queue and quits the innermost waiting loop; nextEvent then searches the queue
 * again and returns a match or goes on waiting. The queue, the loop pointer and the depth are
 * shared without a lock, which is why posting and waiting assert the main thread.
 */
#include "Platform/System/PLMouseTracking.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLRunLoopModeScope.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace {

std::deque<PLMouseEvent> queuedEvents;
// The innermost loop now running, or null. It points to a local of runNestedLoop, which puts the
// outer loop back before its own is destroyed.
QEventLoop* waitingLoop = nullptr;
// A count, since work run by the nested loop may call nextEvent again; tracking ends only when the
// outermost call returns.
int trackingDepth = 0;

void assertMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    PL_ASSERT_PARAM(application && QThread::currentThread() == application->thread(), "main thread");
}

// Runs a nested loop until an event is posted or the wait ends (at once for zero).
void runNestedLoop(std::chrono::milliseconds wait)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::max(wait, std::chrono::milliseconds(0)));
    QEventLoop* outer = waitingLoop;
    waitingLoop = &loop;
    loop.exec();
    waitingLoop = outer;
}

} // namespace

bool PLMouseTracking::isTracking()
{
    return trackingDepth > 0;
}

void PLMouseTracking::postEvent(const PLMouseEvent& event)
{
    assertMainThread();
    queuedEvents.push_back(event);
    if (waitingLoop) waitingLoop->quit();
}

std::optional<PLMouseEvent> PLMouseTracking::nextEvent(std::uint32_t mask, std::optional<std::chrono::milliseconds> timeout,
                                                       bool dequeue)
{
    assertMainThread();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    PLRunLoopModeScope mode(PLRunLoopMode::EventTracking);
    ++trackingDepth;
    // Lowers the count on every way out, an exception included.
    struct Depth {
        ~Depth() { --trackingDepth; }
    } depth;

    // Gives due timers and new input a turn even when a match is already queued.
    runNestedLoop(std::chrono::milliseconds(0));
    bool lastLook = false;
    for (;;) {
        const auto match = std::find_if(queuedEvents.begin(), queuedEvents.end(),
                                        [mask](const PLMouseEvent& event) { return event.matchesMask(mask); });
        if (match != queuedEvents.end()) {
            const PLMouseEvent event = *match;
            // With moved, dragged, up queued and a mask for dragged and up, this removes moved and
            // dragged; up stays for the next call.
            if (dequeue) queuedEvents.erase(queuedEvents.begin(), match + 1);
            return event;
        }
        // Without a timeout the wait simply starts over after a day.
        std::chrono::milliseconds wait = std::chrono::hours(24);
        if (timeout) {
            // Measured from the start of the call, so events that do not match cannot extend it:
            // with a timeout of 500 ms and such an event at 200 ms, 300 ms remain.
            wait = *timeout - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (wait <= std::chrono::milliseconds(0)) {
                if (lastLook) return std::nullopt;
                // A busy machine can be past the time before it handed on input that came in
                // time: one more turn takes what is due, so a quick release is never a hold.
                lastLook = true;
                wait = std::chrono::milliseconds(0);
            }
        }
        runNestedLoop(wait);
    }
}

PLMouseTracking::PressOutcome PLMouseTracking::waitForPressOutcome(std::chrono::milliseconds wait)
{
    const std::uint32_t mask =
        PLMouseEvent::maskForType(PLMouseEvent::LeftMouseUp) | PLMouseEvent::maskForType(PLMouseEvent::LeftMouseDragged);
    const std::optional<PLMouseEvent> event = nextEvent(mask, wait, false);
    if (!event) return PressOutcome::Held;
    return event->type() == PLMouseEvent::LeftMouseUp ? PressOutcome::Released : PressOutcome::Dragged;
}

std::vector<PLMouseEvent> PLMouseTracking::takePendingEvents()
{
    std::vector<PLMouseEvent> events(queuedEvents.begin(), queuedEvents.end());
    queuedEvents.clear();
    return events;
}
