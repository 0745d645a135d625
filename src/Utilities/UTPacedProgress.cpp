#include "Utilities/UTPacedProgress.h"

UTPacedProgress::UTPacedProgress(UTProgress progress, QString label, double fraction, int intervalMilliseconds)
    : m_progress(std::move(progress))
    , m_label(std::move(label))
    , m_fraction(fraction)
    , m_interval(intervalMilliseconds)
{
}

bool UTPacedProgress::goOn()
{
    if (m_stopped) return false;
    if (!m_progress || (m_sinceReport.isValid() && m_sinceReport.elapsed() < m_interval)) return true;
    m_stopped = !m_progress(m_label, m_fraction);
    // The pace counts from the end of the report: a slow repaint does not bring the next one on.
    m_sinceReport.start();
    return !m_stopped;
}

std::function<bool()> UTPacedProgress::question()
{
    if (!m_progress) return {};
    return [this] { return goOn(); };
}
