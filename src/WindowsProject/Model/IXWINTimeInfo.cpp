/*
 * Reads a task's start and end as seconds and hands them out as calendar times. Loading makes a
 * relative end absolute, so endTime() needs no knowledge of the start.
 */
#include "WindowsProject/Model/IXWINTimeInfo.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

namespace {

// A double, or an int64 taken as an unsigned count of seconds.
std::optional<double> seconds(const IXBasePersistentStorage& storage, const QString& name)
{
    double value = 0;
    if (storage.loadDouble(value, name)) return value;
    qint64 count = 0;
    // The double is tried first. A negative count wraps: -1 becomes about 1.8e19, not a time
    // before year 1.
    if (storage.loadInt64(count, name)) return double(quint64(count));
    return std::nullopt;
}

}  // namespace

std::optional<IXWINStdTime> IXWINTimeInfo::startTime() const
{
    // A stored infinity or NaN counts as no time, so callers get only finite ones.
    return m_startTime && std::isfinite(*m_startTime) ? std::optional(IXWINStdTime(*m_startTime)) : std::nullopt;
}

std::optional<IXWINStdTime> IXWINTimeInfo::endTime() const
{
    return m_endTime && std::isfinite(*m_endTime) ? std::optional(IXWINStdTime(*m_endTime)) : std::nullopt;
}

bool IXWINTimeInfo::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_startTime = seconds(storage, QStringLiteral("StartTime"));
    m_endTime = seconds(storage, QStringLiteral("EndTime"));
    bool relative = false;
    // Needs both times loaded first, and the flag is read only then. A start of 100 and a relative
    // end of 50 give 150.
    if (m_startTime && m_endTime && storage.loadBOOL(relative, QStringLiteral("EndIsRelative")) && relative)
        *m_endTime += *m_startTime;
    storage.loadInt(m_startFormatResolution, QStringLiteral("StartFormatResolution"));
    storage.loadInt(m_endFormatResolution, QStringLiteral("EndFormatResolution"));
    m_timeInfoGroupObjectId
        = storage.loadStringWithPropertyName(QStringLiteral("TimeInfoGroupObjectId")).value_or(QString());
    return IXWINDisplayableObject::loadFromStorage(storage);
}
