#pragma once

#include "Platform/Core/PLWorkers.h"
#include "Utilities/UTProgressReport.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <optional>

// One step of an export reported at a pace: goOn() is cheap enough to be asked after every
// cell drawn; it reports the step (its label and fraction) to the progress callback at the
// first ask, then only once the interval has passed since the last report, so that a panel
// repaints and answers Cancel that often. A false answer stops the step for good: goOn() stays false and reports no more.
// Without a callback goOn() is always true. Main thread only; not copied (goOn's function
// refers to it).
class UTPacedProgress {
public:
    static constexpr int DefaultIntervalMilliseconds = 100;

    UTPacedProgress(UTProgress progress, QString label, double fraction,
                    int intervalMilliseconds = DefaultIntervalMilliseconds);
    UTPacedProgress(const UTPacedProgress&) = delete;
    UTPacedProgress& operator=(const UTPacedProgress&) = delete;

    bool goOn();
    // goOn as a function (empty without a callback, so that callees skip asking).
    std::function<bool()> question();
    bool isStopped() const { return m_stopped; }

    // The work run on a worker thread while goOn is asked every few milliseconds; its result,
    // or nothing once stopped (the work is still waited for, asking on, then dropped). The
    // work must share nothing with the main thread's doings meanwhile.
    template <typename Result>
    std::optional<Result> whileWorking(std::function<Result()> work)
    {
        if (!m_progress) return work();
        std::future<Result> result = PLWorkers::async(std::move(work));
        PLWorkers::waitAsking(result, std::chrono::milliseconds(PollMilliseconds), [this] { goOn(); });
        if (!goOn()) return std::nullopt;
        return result.get();
    }

private:
    static constexpr int PollMilliseconds = 10;

    UTProgress m_progress;
    QString m_label;
    double m_fraction;
    int m_interval;
    QElapsedTimer m_sinceReport;
    bool m_stopped = false;
};
