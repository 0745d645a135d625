#pragma once

#include "Utilities/UTDateTime.h"
#include "WindowsProject/IXWINStdTime.h"

#include <optional>

// The native date of a Windows time, in the time scale of the imported document (0 standard,
// 1 daily, 2 weekly, 3 historic, 4 geological) down to the display resolution (-1 meaning 6,
// all of it). Nothing when the time is not finite, or its value has no native date (a year
// outside the native range, a day the native calendar lacks, a count beyond 64 bits).
class IXWINDateTimeCreation {
public:
    static std::optional<UTDateTime> dateTimeWithWindowsStdTime(const IXWINStdTime& time, int resolution,
                                                                int timeScale);
};
