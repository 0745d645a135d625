/*
 * Splits a Windows time into the parts its time scale counts in and copies them to a native date,
 * coarsest first, down to the display resolution. Parts finer than that keep the defaults of the
 * new date. A failed range check and a UTDateTimeInvalid thrown by the date both come out as an
 * empty optional.
 */
#include "WindowsProject/IXWINDateTimeCreation.h"

#include "Utilities/UTDateTimeInvalid.h"

#include <climits>
#include <cmath>

namespace {

// A whole number of a double, when it fits in 63 bits.
std::optional<qint64> whole(double value)
{
    const double cut = std::trunc(value);
    // Written as a negated comparison so that NaN is refused too. The limit lies just under 2^63
    // (about 9.223e18), which keeps the cast defined; 2.9 gives 2 and -2.9 gives -2.
    if (!(std::fabs(cut) < 9.2e18)) return std::nullopt;
    return qint64(cut);
}

}  // namespace

std::optional<UTDateTime> IXWINDateTimeCreation::dateTimeWithWindowsStdTime(const IXWINStdTime& time, int resolution,
                                                                            int timeScale)
{
    if (!std::isfinite(time.getTime())) return std::nullopt;
    if (resolution == -1) resolution = 6;
    try {
        UTDateTime date;
        switch (timeScale) {
        case 1: {
            qint64 day = 0, hour = 0, minute = 0, second = 0;
            time.getDay(&day, &hour, &minute, &second);
            // fromDays() takes an int, so a larger count would be narrowed to a different day.
            if (day > INT_MAX || day < INT_MIN) return std::nullopt;
            date = UTDateTime::fromDays(int(day));
            if (resolution >= 1) date.setHour(hour);
            if (resolution >= 2) date.setMinute(int(minute));
            if (resolution >= 3) date.setSecond(int(second));
            break;
        }
        case 2: {
            qint64 week = 0, day = 0, hour = 0, minute = 0, second = 0;
            time.getWeek(&week, &day, &hour, &minute, &second);
            if (week > INT_MAX || week < INT_MIN) return std::nullopt;
            date = UTDateTime::fromWeeks(int(week), 0);
            if (resolution >= 1) date.setDay(day);
            if (resolution >= 2) date.setHour(hour);
            if (resolution >= 3) date.setMinute(int(minute));
            if (resolution >= 4) date.setSecond(int(second));
            break;
        }
        case 4: {
            // This scale has whole years only, so the resolution plays no part.
            const std::optional<qint64> years = whole(time.getTime());
            if (!years) return std::nullopt;
            date = UTDateTime::fromYears(*years);
            break;
        }
        default: {
            double year = 0;
            int month = 1, day = 1, hour = 0, minute = 0, second = 0;
            time.getYear(&year, &month, &day, &hour, &minute, &second);
            const std::optional<qint64> wholeYear = whole(year);
            if (!wholeYear) return std::nullopt;
            // Resolution numbers mean different parts in each scale: minutes start at 2 for days,
            // 3 for weeks and 5 here. Hours start at 4 here, so a resolution of 3 sets the same
            // year, month and day as 2.
            if (resolution >= 0) date.setYear(*wholeYear);
            if (resolution >= 1) date.setMonth(month);
            if (resolution >= 2) date.setDay(day);
            if (resolution >= 4) date.setHour(hour);
            if (resolution >= 5) date.setMinute(minute);
            if (resolution >= 6) date.setSecond(second);
            break;
        }
        }
        return date;
    } catch (const UTDateTimeInvalid&) {
        return std::nullopt;
    }
}
