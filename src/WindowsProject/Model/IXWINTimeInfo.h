#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"
#include "WindowsProject/Model/IXWINStdTime.h"

#include <QString>
#include <optional>

// The begin and end of a Windows node's time information, in seconds from the start of year
// 1 (see IXWINStdTime), with the display resolution of each.
class IXWINTimeInfo : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINTimeInfo"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // Nothing when not stored or not finite.
    std::optional<IXWINStdTime> startTime() const;
    std::optional<IXWINStdTime> endTime() const;
    qint32 startFormatResolution() const { return m_startFormatResolution; }
    qint32 endFormatResolution() const { return m_endFormatResolution; }

private:
    std::optional<double> m_startTime;
    std::optional<double> m_endTime;
    qint32 m_startFormatResolution = 0;
    qint32 m_endFormatResolution = 0;
    QString m_timeInfoGroupObjectId;
};
