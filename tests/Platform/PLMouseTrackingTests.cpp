/*
 * Feeds mouse events to PLMouseTracking from timers and run loop work, then checks which ones a
 * wait returns, drops or leaves pending. While a wait goes on, work of the tracking mode runs and
 * work of the default mode is held back, and several tests use this to fix when an event arrives.
 * The pending events are shared through static calls, so the fixture empties them around every
 * test.
 */
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/System/PLMouseTracking.h"
#include "TestSupport/RunLoopPast.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t DragOrUp =
    PLMouseEvent::maskForType(PLMouseEvent::LeftMouseDragged) | PLMouseEvent::maskForType(PLMouseEvent::LeftMouseUp);

// The x position doubles as a label by which the tests recognise an event.
PLMouseEvent eventOf(PLMouseEvent::Type type, float x = 0)
{
    return PLMouseEvent(type, PLPoint(x, 0));
}

// Posts the events later, one per delay, as the view would while the loop waits.
void postLater(const std::vector<std::pair<std::chrono::milliseconds, PLMouseEvent>>& events)
{
    for (const auto& [delay, event] : events)
        QTimer::singleShot(delay, [event = event] { PLMouseTracking::postEvent(event); });
}

// Follows a drag as a resize does: every event until the release.
std::vector<PLMouseEvent> trackUntilRelease(const std::function<void(const PLMouseEvent&)>& perEvent = {})
{
    std::vector<PLMouseEvent> seen;
    for (;;) {
        // The wait is bounded, so a release that never arrives ends the loop with what was seen so
        // far instead of hanging the test.
        const std::optional<PLMouseEvent> event
            = PLMouseTracking::nextEvent(DragOrUp, std::chrono::milliseconds(TestPatience::Milliseconds));
        if (!event) break;
        seen.push_back(*event);
        // Called before the check for the release, so the callback sees the release as well.
        if (perEvent) perEvent(*event);
        if (event->type() == PLMouseEvent::LeftMouseUp) break;
    }
    return seen;
}

struct MouseTrackingTest : ::testing::Test {
    // An event left over from elsewhere would otherwise be the first one the test receives.
    void SetUp() override { PLMouseTracking::takePendingEvents(); }
    void TearDown() override
    {
        PLMouseTracking::takePendingEvents();
        int owner = 0;
        PLRunLoop::cancel(&owner);
    }
};

} // namespace

TEST_F(MouseTrackingTest, DragRunsTrackingWorkAndHoldsDefaultWorkUntilRelease)
{
    QStringList log;
    int owner = 0;
    PLRunLoop::perform(&owner, "tracking", [&] { log << QStringLiteral("tracking work"); }, 0ms,
                       PLRunLoop::commonModes());
    // Registered without modes, this belongs to the default mode. It is due at once, yet must not
    // run before the drag is over.
    PLRunLoop::perform(&owner, "default", [&] { log << QStringLiteral("default work"); });
    postLater({{20ms, eventOf(PLMouseEvent::LeftMouseDragged, 1)},
               {40ms, eventOf(PLMouseEvent::MouseMoved, 2)},
               {60ms, eventOf(PLMouseEvent::LeftMouseDragged, 3)},
               {80ms, eventOf(PLMouseEvent::LeftMouseUp, 4)}});
    EXPECT_FALSE(PLMouseTracking::isTracking());
    const auto seen = trackUntilRelease([&](const PLMouseEvent& event) {
        // The callback runs between two waits, when the loop is back in its default mode; only the
        // waiting itself is tracking.
        EXPECT_EQ(PLRunLoop::currentMode(), PLRunLoopMode::Default);
        log << QStringLiteral("event %1").arg(event.locationInView().x);
    });
    EXPECT_EQ(log, QStringList({"tracking work", "event 1", "event 3", "event 4"}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().type(), PLMouseEvent::LeftMouseUp);
    EXPECT_TRUE(PLMouseTracking::takePendingEvents().empty()); // the move was dropped
    // The first turn outside tracking, in which the held work finally runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.last(), QStringLiteral("default work"));
}

TEST_F(MouseTrackingTest, IsTrackingWhileWaiting)
{
    bool trackingSeen = false;
    // The timer fires inside the wait, the one moment at which isTracking() can be seen as true
    // from here; the release it then posts ends the wait.
    QTimer::singleShot(10ms, [&] {
        trackingSeen = PLMouseTracking::isTracking();
        PLMouseTracking::postEvent(eventOf(PLMouseEvent::LeftMouseUp));
    });
    trackUntilRelease();
    EXPECT_TRUE(trackingSeen);
    EXPECT_FALSE(PLMouseTracking::isTracking());
}

TEST_F(MouseTrackingTest, ChangesRecordedDuringOneDragAreOneUndoStep)
{
    PLUndoManager undo;
    int value = 0;
    // A std::function, so that the undo action can call it again by reference; each call registers
    // its own reversal. The old value is captured by copy, since every registration needs the
    // value of its moment.
    std::function<void(int)> setValue = [&](int newValue) {
        const int old = value;
        undo.registerUndo(&value, [&, old] { setValue(old); });
        value = newValue;
    };
    postLater({{10ms, eventOf(PLMouseEvent::LeftMouseDragged, 5)},
               {20ms, eventOf(PLMouseEvent::LeftMouseDragged, 7)},
               {30ms, eventOf(PLMouseEvent::LeftMouseUp, 9)}});
    trackUntilRelease([&](const PLMouseEvent& event) { setValue(int(event.locationInView().x)); });
    QCoreApplication::processEvents();
    EXPECT_EQ(value, 9);
    // The release sets a value too, so three changes were registered, with old values 0, 5 and 7.
    // One undo must run them all, last first: 7, 5, 0. In the order of registration it would end
    // at 7.
    undo.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(MouseTrackingTest, PressOutcomeLeavesTheEventsForTheNextHandler)
{
    // An event comes while the wait goes on (work of the tracking mode, after its delay), or
    // only once the wait has ended (work of the default mode, held while the mouse is tracked),
    // so each case has one outcome at any pace.
    enum Comes { Before, During, After, Busy };
    struct Case {
        const char* name;
        std::vector<std::tuple<Comes, std::chrono::milliseconds, PLMouseEvent::Type>> posted;
        PLMouseTracking::PressOutcome outcome;
        // Events still queued after the wait: those that came before or during it, including a
        // mouse move, which does not end the wait. Those marked After are not there yet.
        size_t pending;
    };
    const Case cases[] = {
        {"release", {{During, 10ms, PLMouseEvent::LeftMouseUp}}, PLMouseTracking::PressOutcome::Released, 1},
        {"drag then release",
         {{During, 10ms, PLMouseEvent::LeftMouseDragged}, {After, 0ms, PLMouseEvent::LeftMouseUp}},
         PLMouseTracking::PressOutcome::Dragged,
         1},
        {"queued release", {{Before, 0ms, PLMouseEvent::LeftMouseUp}}, PLMouseTracking::PressOutcome::Released, 1},
        {"moves only", {{During, 10ms, PLMouseEvent::MouseMoved}}, PLMouseTracking::PressOutcome::Held, 1},
        {"nothing", {}, PLMouseTracking::PressOutcome::Held, 0},
        {"release too late", {{After, 0ms, PLMouseEvent::LeftMouseUp}}, PLMouseTracking::PressOutcome::Held, 0},
        // A turn that keeps the machine past the wait's end: the release came in time all the same.
        {"release behind a busy turn",
         {{Busy, 0ms, PLMouseEvent::MouseMoved}, {During, 10ms, PLMouseEvent::LeftMouseUp}},
         PLMouseTracking::PressOutcome::Released,
         1},
    };
    // Only its address matters, as the owner under which the run loop keeps the work.
    const char owner = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [comes, delay, type] : c.posted) {
            const PLMouseEvent event = eventOf(type);
            if (comes == Before)
                PLMouseTracking::postEvent(event);
            else if (comes == Busy)
                PLRunLoop::perform(
                    &owner, "busy", [] { std::this_thread::sleep_for(150ms); }, delay, PLRunLoopMode::EventTracking);
            else
                PLRunLoop::perform(
                    &owner, "post", [event] { PLMouseTracking::postEvent(event); }, delay,
                    comes == During ? PLRunLoopMode::EventTracking : PLRunLoopMode::Default);
        }
        EXPECT_EQ(PLMouseTracking::waitForPressOutcome(100ms), c.outcome);
        // Peeking takes nothing; what came in time is still there, in order.
        const auto pending = PLMouseTracking::takePendingEvents();
        EXPECT_EQ(pending.size(), c.pending);
        // The earliest entry that should be queued. Busy and After entries are skipped, as they
        // put nothing in the queue during the wait.
        const auto firstIn = std::find_if(c.posted.begin(), c.posted.end(), [](const auto& posted) {
            return std::get<0>(posted) == Before || std::get<0>(posted) == During;
        });
        if (!pending.empty() && firstIn != c.posted.end()) {
            EXPECT_EQ(pending.front().type(), std::get<2>(*firstIn));
        }
        // What comes after the wait is drained before the next case.
        ASSERT_TRUE(runLoopPast());
        PLMouseTracking::takePendingEvents();
    }
}

TEST_F(MouseTrackingTest, DequeueDropsOtherEventsAheadButKeepsLaterOnes)
{
    PLMouseTracking::postEvent(eventOf(PLMouseEvent::MouseMoved, 1));
    PLMouseTracking::postEvent(eventOf(PLMouseEvent::LeftMouseDragged, 2));
    PLMouseTracking::postEvent(eventOf(PLMouseEvent::RightMouseDown, 3));
    // Searches from the front: the move at 1 is dropped, the drag at 2 returned, and the right
    // press at 3, behind the match, stays untouched.
    const auto event = PLMouseTracking::nextEvent(DragOrUp, 100ms);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->locationInView().x, 2);
    const auto rest = PLMouseTracking::takePendingEvents();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest.front().type(), PLMouseEvent::RightMouseDown);
    // The queue is empty by now, so the wait runs out and returns no event.
    EXPECT_FALSE(PLMouseTracking::nextEvent(DragOrUp, 30ms));
}
