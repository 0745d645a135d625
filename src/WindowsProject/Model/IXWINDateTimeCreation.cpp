/*
 * Converts between Windows times and native dates. The way in splits the time by the document's
 * scale, sets fields from coarse to fine and stops at the resolution; the way out reads the fields
 * and picks the resolution that keeps them. Values that cannot be converted give an empty
 * optional, and UTDateTimeInvalid does not leave the first conversion.
 */
#include "WindowsProject/Model/IXWINDateTimeCreation.h"

#include "Utilities/UTDateTimeInvalid.h"

#include <climits>
#include <cmath>

namespace {

// A whole number of a double, when it fits in 63 bits.
std::optional<qint64> whole(double value)
{
    // Cuts toward zero, so -2.7 gives -2.
    const double cut = std::trunc(value);
    // The limit lies just under 2^63, about 9.223e18, beyond which the cast would be undefined.
    // Written as a negated "less than", the test rejects NaN too.
    if (!(std::fabs(cut) < 9.2e18)) return std::nullopt;
    return qint64(cut);
}

}  // namespace

// Resolution numbers depend on the scale: 2 adds minutes on the daily scale, hours on the weekly
// one and the day on the standard one.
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
            // fromDays gets an int, so a larger count is refused here instead of being cut to a
            // wrong day.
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
            // Starts at day 0 of the week; the day is set only from resolution 1 on.
            date = UTDateTime::fromWeeks(int(week), 0);
            if (resolution >= 1) date.setDay(day);
            if (resolution >= 2) date.setHour(hour);
            if (resolution >= 3) date.setMinute(int(minute));
            if (resolution >= 4) date.setSecond(int(second));
            break;
        }
        case 4: {
            // The time's value is itself the year count here, and the resolution plays no part.
            const std::optional<qint64> years = whole(time.getTime());
            if (!years) return std::nullopt;
            date = UTDateTime::fromYears(*years);
            break;
        }
        // Takes the standard and historic scales and any unknown one. With resolution 5, 14 March
        // 2021 10:20:30 becomes 10:20 on that day, without the seconds; 3 gives the same as 2.
        default: {
            double year = 0;
            int month = 1, day = 1, hour = 0, minute = 0, second = 0;
            time.getYear(&year, &month, &day, &hour, &minute, &second);
            const std::optional<qint64> wholeYear = whole(year);
            if (!wholeYear) return std::nullopt;
            // The setters take a month or a day only in years 1 to 3000: a date before year 1 is
            // made from its fields, so that it keeps its month, day and time.
            if (*wholeYear < 1 && resolution >= 0)
                return UTDateTime::fromYearFields(*wholeYear, resolution >= 1 ? month : 0, resolution >= 2 ? day : 0,
                                                  resolution >= 4 ? hour : 0, resolution >= 5 ? minute : 0,
                                                  resolution >= 6 ? second : 0);
            // The year goes first because the month and day setters depend on it.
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
        // A field the native calendar refuses ends here, and the half-set date is dropped.
        return std::nullopt;
    }
}

std::optional<IXWINDateTimeCreation::WindowsTime>
IXWINDateTimeCreation::windowsStdTimeWithDateTime(const UTDateTime& date)
{
    if (!date.isYears()) return std::nullopt;
    // A month or day of 0 means unset, and everything finer is then forced to 0 as well.
    const int month = int(date.month());
    const int day = month > 0 ? int(date.day()) : 0;
    const int hour = day > 0 ? int(date.hour()) : 0;
    const int minute = day > 0 ? date.minute() : 0;
    const int second = day > 0 ? date.second() : 0;
    // The finest field that is not zero decides: 10:20:00 gives 5, 10:00:00 gives 4 and midnight
    // gives 2. The zeros left out need no resolution of their own.
    int resolution = 0;
    if (second != 0)
        resolution = 6;
    else if (minute != 0)
        resolution = 5;
    else if (hour != 0)
        resolution = 4;
    else if (day > 0)
        resolution = 2;
    else if (month > 0)
        resolution = 1;
    // Year 0 and year -1 therefore both come out as -1.
    const double year = date.year() == 0 ? -1.0 : double(date.year());
    return WindowsTime {IXWINStdTime::fromComponents(year, month, day, hour, minute, second), resolution};
}
