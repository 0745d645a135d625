#include "TestSupport/TestPatience.h"
#include "Utilities/UTPacedProgress.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// Records each report; answers false from the given report on (0: never).
struct PacedReports {
    QStringList labels;
    QList<double> fractions;
    std::atomic<int> count = 0;
    int stopAt = 0;

    UTProgress callback()
    {
        return [this](const QString& label, double fraction) {
            labels << label;
            fractions << fraction;
            ++count;
            return stopAt == 0 || labels.size() < stopAt;
        };
    }
};

void sleepForMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

TEST(UTPacedProgress, ReportsAtTheFirstAskThenOncePerIntervalAndAStopIsFinal)
{
    {
        // Asked a thousand times within an interval no run of the tests outlasts: the first ask only reported.
        PacedReports reports;
        UTPacedProgress paced(reports.callback(), QStringLiteral("Drawing"), 0.25, TestPatience::Milliseconds);
        for (int i = 0; i <= 1000; ++i) EXPECT_TRUE(paced.goOn());
        EXPECT_EQ(reports.labels, QStringList {QStringLiteral("Drawing")});
    }
    // Once the interval has passed (a sleep lasts at least its time), the next ask reports.
    PacedReports reports;
    UTPacedProgress paced(reports.callback(), QStringLiteral("Drawing"), 0.25, 60);
    EXPECT_TRUE(paced.goOn());
    const qsizetype before = reports.labels.size();
    sleepForMilliseconds(80);
    EXPECT_TRUE(paced.goOn());
    EXPECT_EQ(reports.labels.size(), before + 1);
    EXPECT_EQ(reports.labels.last(), QStringLiteral("Drawing"));
    EXPECT_EQ(reports.fractions.last(), 0.25);

    reports.stopAt = int(reports.labels.size()) + 1;
    sleepForMilliseconds(80);
    EXPECT_FALSE(paced.goOn());
    EXPECT_TRUE(paced.isStopped());
    const qsizetype stopped = reports.labels.size();
    sleepForMilliseconds(80);
    const std::function<bool()> question = paced.question();
    ASSERT_TRUE(question);
    EXPECT_FALSE(question());
    EXPECT_FALSE(paced.goOn());
    EXPECT_EQ(reports.labels.size(), stopped);

    // No callback: always on, and no question for callees to ask.
    UTPacedProgress silent({}, QStringLiteral("x"), 0);
    EXPECT_TRUE(silent.goOn());
    EXPECT_FALSE(silent.question());
    EXPECT_EQ(silent.whileWorking<int>([] { return 7; }), 7);
}

TEST(UTPacedProgress, WorkOnAWorkerIsReportedMeanwhileAndAStopDropsItsResultOnceDone)
{
    const struct {
        int stopAt;
        std::optional<int> result;
    } cases[] = {{0, 42}, {2, std::nullopt}};
    for (const auto& c : cases) {
        PacedReports reports;
        reports.stopAt = c.stopAt;
        UTPacedProgress paced(reports.callback(), QStringLiteral("Encoding"), 0.5, 20);
        std::atomic<bool> finished = false;
        const std::thread::id mainThread = std::this_thread::get_id();
        std::thread::id workThread;
        const std::optional<int> result = paced.whileWorking<int>([&] {
            workThread = std::this_thread::get_id();
            // Works on until the main thread has reported twice meanwhile, however long that takes.
            const auto patience
                = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestPatience::Milliseconds);
            while (reports.count < 2 && std::chrono::steady_clock::now() < patience) sleepForMilliseconds(5);
            finished = true;
            return 42;
        });
        EXPECT_EQ(result, c.result) << c.stopAt;
        // The work ran apart and was waited for, stopped or not.
        EXPECT_TRUE(finished);
        EXPECT_NE(workThread, mainThread);
        EXPECT_GE(reports.labels.size(), 2) << c.stopAt;
        if (c.stopAt) EXPECT_EQ(reports.labels.size(), c.stopAt);
        EXPECT_EQ(paced.isStopped(), c.stopAt != 0);
    }
}
