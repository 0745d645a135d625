#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLRunLoopModeScope.h"
#include "TestSupport/ExpectAssertion.h"
#include "TestSupport/PLExpectBoundaryCatch.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the condition holds or the tests' patience runs out.
bool runUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(TestPatience::Milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Runs the event loop until a marker requested now, due after the given delay and allowed in
// every mode, has run. Work is run in due order, so any work due before the marker that was
// going to run has run by then, however slow the machine: what has not run was held back.
void runPast(const void* owner, std::chrono::milliseconds delay = {})
{
    bool passed = false;
    PLRunLoop::perform(
        owner, "marker", [&passed] { passed = true; }, delay, PLRunLoop::commonModes());
    ASSERT_TRUE(runUntil([&passed] { return passed; }));
}

struct Owner {
    int tag = 0;
};

struct OtherBase {
    virtual ~OtherBase() = default;
    int padding = 0;
};
// An owner whose QObject part does not sit at the start of the object.
class MixedOwner : public OtherBase, public QObject {};

} // namespace

TEST(PLRunLoop, RunsLaterInDueOrderAndNeverFromWithinPerform)
{
    // A request is due its delay after the call that makes it. The clock read around each call
    // bounds that moment, so the due order the log must show is known at any pace: a busy
    // machine may reach "outer" after "late" is due, and then "late" must run first.
    using Clock = std::chrono::steady_clock;
    struct Due {
        Clock::time_point earliest, latest;
    };
    Owner owner;
    QStringList log;
    std::map<QString, Due> due;
    const auto request = [&](const char* name, std::chrono::milliseconds delay = {}) {
        const Clock::time_point before = Clock::now();
        PLRunLoop::perform(
            &owner, name, [&log, name] { log << QString::fromLatin1(name); }, delay);
        due[QString::fromLatin1(name)] = {before + delay, Clock::now() + delay};
    };
    request("late", 40ms);
    for (const char* name : {"a", "b", "c"}) request(name);
    EXPECT_TRUE(log.isEmpty());
    bool nestedRanInside = false;
    PLRunLoop::perform(&owner, "outer", [&] {
        request("inner");
        nestedRanInside = log.contains(QStringLiteral("inner"));
    });
    ASSERT_TRUE(runUntil([&] { return log.size() == 5; })) << log.join(u' ').toStdString();
    EXPECT_FALSE(nestedRanInside);
    const QString order = log.join(u' ');
    // Due together or in their order: a, b, c, and "inner" (asked for once they had run).
    const auto at = [&log](const char* name) { return log.indexOf(QString::fromLatin1(name)); };
    EXPECT_TRUE(at("a") < at("b") && at("b") < at("c") && at("c") < at("inner")) << order.toStdString();
    // "late" runs after what was surely due before it and before what was surely due after it.
    const Due late = due.at(QStringLiteral("late"));
    for (const char* name : {"a", "b", "c", "inner"}) {
        const Due other = due.at(QString::fromLatin1(name));
        if (other.latest < late.earliest)
            EXPECT_LT(at(name), at("late")) << name << " was due first: " << order.toStdString();
        if (other.earliest > late.latest)
            EXPECT_GT(at(name), at("late")) << name << " was due later: " << order.toStdString();
    }

    // No coalescing: two requests run twice.
    log.clear();
    PLRunLoop::perform(&owner, "twice", [&] { log << QStringLiteral("x"); });
    PLRunLoop::perform(&owner, "twice", [&] { log << QStringLiteral("x"); });
    EXPECT_TRUE(PLRunLoop::isPending(&owner, "twice"));
    ASSERT_TRUE(runUntil([&] { return log.size() == 2; }));
    EXPECT_FALSE(PLRunLoop::isPending(&owner, "twice"));
}

TEST(PLRunLoop, AThrowingActionIsLoggedAndAbandonedAndTheOthersRun)
{
    const PLExpectBoundaryCatch expect;
    QStringList log;
    const PLLog::Sink previous = PLLog::setSink([&log](const QString& line) { log << line; });
    Owner owner;
    QStringList ran;
    PLRunLoop::perform(&owner, "first", [&] { ran << QStringLiteral("first"); });
    PLRunLoop::perform(&owner, "assert", [] { PL_ASSERT_PARAM(false, "node"); });
    PLRunLoop::perform(&owner, "setter", [] { throw std::runtime_error("invalid day value"); });
    PLRunLoop::perform(&owner, "last", [&] { ran << QStringLiteral("last"); });
    PLRunLoop::perform(&owner, "later", [&] { ran << QStringLiteral("later"); }, 30ms);
    // Nothing unwinds through the event loop; the work of this and later turns still runs.
    ASSERT_TRUE(runUntil([&] { return ran.contains(QStringLiteral("later")); }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("later")}));
    EXPECT_EQ(log, (QStringList{QStringLiteral("Deferred action \"assert\" abandoned: Invalid parameter not satisfying: node"),
                                QStringLiteral("Deferred action \"setter\" abandoned: invalid day value")}));
    PLLog::setSink(previous);
}

TEST(PLRunLoop, WorkWaitsForAModeThatItNames)
{
    const struct {
        PLRunLoopMode mode;
        const char* label;
    } modes[] = {{PLRunLoopMode::EventTracking, "tracking"}, {PLRunLoopMode::ModalPanel, "modal"}};
    for (const auto& m : modes) {
        Owner owner;
        QStringList log;
        PLRunLoop::perform(&owner, "default", [&] { log << QStringLiteral("default"); });
        {
            PLRunLoopModeScope scope(m.mode);
            EXPECT_EQ(PLRunLoop::currentMode(), m.mode);
            PLRunLoop::perform(&owner, "common", [&] { log << QStringLiteral("common"); }, 0ms, PLRunLoop::commonModes());
            PLRunLoop::perform(&owner, "own", [&] { log << QStringLiteral("own"); }, 0ms, m.mode);
            ASSERT_TRUE(runUntil([&] { return log.size() == 2; })) << m.label;
            runPast(&owner);
            EXPECT_EQ(log, (QStringList{QStringLiteral("common"), QStringLiteral("own")})) << m.label;
            {   // Scopes nest; the work of the outer mode stays held in the inner one.
                PLRunLoopModeScope inner(m.mode == PLRunLoopMode::EventTracking ? PLRunLoopMode::ModalPanel : PLRunLoopMode::EventTracking);
                PLRunLoop::perform(&owner, "outer mode", [&] { log << QStringLiteral("outer mode"); }, 0ms, m.mode);
                runPast(&owner);
                EXPECT_EQ(log.size(), 2) << m.label;
            }
            ASSERT_TRUE(runUntil([&] { return log.size() == 3; })) << m.label;
        }
        EXPECT_EQ(PLRunLoop::currentMode(), PLRunLoopMode::Default);
        // Held work runs on a later turn, not when the scope ends.
        EXPECT_EQ(log.size(), 3) << m.label;
        ASSERT_TRUE(runUntil([&] { return log.size() == 4; })) << m.label;
        EXPECT_EQ(log.last(), QStringLiteral("default")) << m.label;
    }
}

TEST(PLRunLoop, CancelByOwnerOrByAction)
{
    Owner first, second;
    QStringList log;
    const auto record = [&](const char* name) { return [&log, name] { log << QString::fromLatin1(name); }; };
    PLRunLoop::perform(&first, "reload", record("first reload"));
    PLRunLoop::perform(&first, "layout", record("first layout"));
    PLRunLoop::perform(&second, "reload", record("second reload"));
    PLRunLoop::perform(&second, "layout", record("second layout"), 20ms);
    PLRunLoop::perform(&second, "tooltip", record("second tooltip"), 20ms);
    PLRunLoop::cancel(&first, "reload");
    PLRunLoop::cancel(&second);
    EXPECT_FALSE(PLRunLoop::isPending(&first, "reload"));
    EXPECT_TRUE(PLRunLoop::isPending(&first, "layout"));
    EXPECT_FALSE(PLRunLoop::isPending(&second, "layout"));

    // Work cancelled by earlier work of the same turn does not run either.
    PLRunLoop::perform(&second, "canceller", [&] { PLRunLoop::cancel(&second, "victim"); });
    PLRunLoop::perform(&second, "victim", record("victim"));
    ASSERT_TRUE(runUntil([&] { return !log.isEmpty(); }));
    runPast(&first, 20ms);
    EXPECT_EQ(log, QStringList{QStringLiteral("first layout")});
}

TEST(PLRunLoop, DestroyingAnOwnerCancelsItsWork)
{
    QStringList log;
    auto plain = std::make_unique<QObject>();
    auto mixed = std::make_unique<MixedOwner>();
    QObject survivor;
    PLRunLoop::perform(plain.get(), "reload", [&] { log << QStringLiteral("plain"); });
    PLRunLoop::perform(plain.get(), "layout", [&] { log << QStringLiteral("plain later"); }, 10ms);
    PLRunLoop::perform(static_cast<QObject*>(mixed.get()), "reload", [&] { log << QStringLiteral("mixed"); });
    PLRunLoop::perform(&survivor, "reload", [&] { log << QStringLiteral("survivor"); });
    // The owner is the whole object, whichever base it is named by.
    EXPECT_TRUE(PLRunLoop::isPending(static_cast<OtherBase*>(mixed.get()), "reload"));
    plain.reset();
    mixed.reset();
    ASSERT_TRUE(runUntil([&] { return !log.isEmpty(); }));
    runPast(&survivor, 10ms);
    EXPECT_EQ(log, QStringList{QStringLiteral("survivor")});
}

TEST(PLRunLoop, MissingArgumentsAreProgrammingErrors)
{
    Owner owner;
    const struct {
        const char* condition;
        std::function<void()> call;
    } cases[] = {
        {"owner", [] { PLRunLoop::perform(static_cast<const void*>(nullptr), "k", [] {}); }},
        {"action", [&] { PLRunLoop::perform(&owner, "k", {}); }},
        {"modes", [&] { PLRunLoop::perform(&owner, "k", [] {}, 0ms, PLRunLoopModes()); }},
    };
    for (const auto& c : cases) expectAssertion(c.condition, c.call);
    EXPECT_FALSE(PLRunLoop::isPending(&owner, "k"));
}
