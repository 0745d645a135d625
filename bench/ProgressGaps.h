#pragma once

#include "Utilities/UTProgressReport.h"

#include <QElapsedTimer>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>

// Measures an export's longest span without a progress report (where a panel could neither
// repaint nor answer Cancel) and the span from its last report to its end. start() before the
// export, callback() as its progress, finish() after it; report() puts them, and how many spans
// exceed half a second, on the benchmark.
class ProgressGaps {
public:
    void start() { m_sinceReport.start(); }
    UTProgress callback()
    {
        return [this](const QString& label, double fraction) {
            const double gap = double(m_sinceReport.nsecsElapsed()) / 1e6;
            if (gap > 500) ++m_spansOver500Ms;
            if (gap > m_longestMs) {
                m_longestMs = gap;
                m_longestEndsAt = QStringLiteral("%1 (%2)").arg(label).arg(fraction, 0, 'f', 3);
            }
            m_sinceReport.restart();
            return true;
        };
    }
    void finish()
    {
        m_afterLastMs = double(m_sinceReport.nsecsElapsed()) / 1e6;
        if (m_afterLastMs > 500) ++m_spansOver500Ms;
    }
    void report(benchmark::State& state) const
    {
        state.counters["longest_unreported_ms"] = std::max(m_longestMs, m_afterLastMs);
        state.counters["after_last_report_ms"] = m_afterLastMs;
        state.counters["spans_over_500_ms"] = m_spansOver500Ms;
        state.SetLabel(("the longest span ends at " + m_longestEndsAt).toStdString());
    }

private:
    QElapsedTimer m_sinceReport;
    double m_longestMs = 0;
    double m_afterLastMs = 0;
    int m_spansOver500Ms = 0;
    QString m_longestEndsAt;
};
