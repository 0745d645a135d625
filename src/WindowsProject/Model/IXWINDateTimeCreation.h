#pragma once

#include "Utilities/UTDateTime.h"
#include "WindowsProject/Model/IXWINStdTime.h"

#include <optional>

// The native date of a Windows time, in the time scale of the imported document (0 standard,
// 1 daily, 2 weekly, 3 historic, 4 geological) down to the display resolution (-1 meaning 6,
// all of it). A date before year 1 keeps its month, day and time. Nothing when the time is
// not finite, or its value has no native date (a month or day after year 3000, a day the
// native calendar lacks, a count beyond 64 bits).
class IXWINDateTimeCreation {
public:
    static std::optional<UTDateTime> dateTimeWithWindowsStdTime(const IXWINStdTime& time, int resolution,
                                                                int timeScale);
    // The inverse on the standard scale: the Windows time of a year-scale date (years before
    // year 1 included; year 0, which that calendar lacks, as the year before year 1) and the
    // resolution that keeps its fields (0 a year, 1 a month, 2 a day, 4 to 6 a time of day).
    // Nothing for the other scales, whose values the standard scale cannot hold.
    struct WindowsTime {
        IXWINStdTime time;
        int resolution = 0;
    };
    static std::optional<WindowsTime> windowsStdTimeWithDateTime(const UTDateTime& date);
};
