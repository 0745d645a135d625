/*
 * Converts between a count of seconds and calendar components. Setting a time only stores the
 * seconds and marks the components stale; the next getYear() works them out and caches them. Years
 * 1 to 3000 go through a table of year starts, while times far outside it are first moved by whole
 * 365-day years. getDay() and getWeek() bypass the calendar and split the raw seconds.
 */
#include "WindowsProject/Model/IXWINStdTime.h"

#include "Platform/Core/PLAssert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// For the code outside the class: inside member functions the same name means the class's 64-bit
// integer constant.
constexpr double SecondsPerDay = double(IXWINStdTime::SecondsPerDay);
constexpr double SecondsPer365Days = 365 * SecondsPerDay;
// Above this many days whole 365-day years are counted instead of walked.
constexpr double FarFutureStart = 1098000 * SecondsPerDay;

// The month must be 1 to 12, as it indexes the table unchecked. February gives 29 for year 2000
// and 28 for 2100.
int monthLength(int month, double year)
{
    return MonthLengths[month - 1] + (month == 2 && IXWINStdTime::isLeapYear(year) ? 1 : 0);
}

// Year starts 1 to 3000 (index 0 unused).
const std::array<double, 3001>& yearStarts()
{
    // Built on the first call and shared by all later ones.
    static const std::array<double, 3001> starts = [] {
        std::array<double, 3001> table {};
        double second = 0;
        for (int year = 1; year <= 3000; ++year) {
            // Stored before the year's length is added, so year 1 starts at 0 and year 2 at
            // 31536000.
            table[size_t(year)] = second;
            second += (IXWINStdTime::isLeapYear(year) ? 366 : 365) * SecondsPerDay;
        }
        return table;
    }();
    return starts;
}

}  // namespace

bool IXWINStdTime::isLeapYear(double year)
{
    // Written as a negated range test so that NaN also returns false, before the conversion to
    // int.
    if (!(year >= 0 && year <= 3000)) return false;
    const int whole = int(year);
    // 2000 and 3000 are leap years, 1900 and 2400 are not; the last differs from the Gregorian
    // calendar.
    return whole % 4 == 0 && (whole % 1000 == 0 || whole % 100 != 0);
}

double IXWINStdTime::startOfYear(int year)
{
    // Years outside the table get the nearest end: 0 gives the start of year 1, 5000 that of year
    // 3000.
    return yearStarts()[size_t(std::clamp(year, 1, 3000))];
}

IXWINStdTime IXWINStdTime::fromComponents(double year, int month, int day, int hour, int minute, int second)
{
    IXWINStdTime time;
    time.setYear(year, month, day, hour, minute, second);
    return time;
}

void IXWINStdTime::setTime(double time)
{
    m_time = time;
    // True means the cached components no longer match m_time.
    m_isLastValidTimeDirty = true;
}

void IXWINStdTime::setYear(double year, int month, int day, int hour, int minute, int second)
{
    if (year == 0) PLAssertionFailed("Year must not be 0");
    // Keeps the month within the length table. The day has no upper limit and simply adds seconds,
    // so January 32 becomes February 1.
    month = std::clamp(month == 0 ? 1 : month, 1, 12);
    if (day == 0) day = 1;
    const double timeOfDay = double(hour) * SecondsPerHour + double(minute) * SecondsPerMinute + second;
    double time = 0;
    if (year > 0) {
        // Year 3000 itself has its leap day, as counting forward through it does.
        time = year > 3000 ? startOfYear(3000) + (isLeapYear(3000) ? 366 : 365) * SecondsPerDay
                + (std::trunc(year) - 3001) * SecondsPer365Days
                           : startOfYear(int(year));
        for (int m = 1; m < month; ++m) time += monthLength(m, year) * SecondsPerDay;
        time += (day - 1) * SecondsPerDay + timeOfDay;
    } else {
        // Negative years have no leap day.
        int daysToEnd = 0;
        for (int m = month; m <= 12; ++m) daysToEnd += MonthLengths[m - 1];
        // Counts back from the start of year 1. December 31 of year -1 gives 0 - 31 + 30 = -1 day.
        time = (std::trunc(year) + 1) * SecondsPer365Days - daysToEnd * SecondsPerDay + (day - 1) * SecondsPerDay
            + timeOfDay;
    }
    setTime(time);
}

void IXWINStdTime::computeComponents() const
{
    if (!m_isLastValidTimeDirty) return;
    m_isLastValidTimeDirty = false;
    Components c;
    double s = m_time;
    // Infinity and NaN yield the default components, January 1 of year 1 at midnight.
    if (!std::isfinite(s)) {
        m_components = c;
        return;
    }
    // Far times count whole 365-day years (fmod is exact, so the rest stays in range).
    double years = 0;
    // The threshold is day 1098000, in year 3007 and so past the last leap day. From there, moving
    // by whole 365-day years leaves month and day unchanged. 1000 days beyond it become 2 years
    // and 270 days.
    if (s >= FarFutureStart) {
        const double rest = std::fmod(s - FarFutureStart, SecondsPer365Days);
        years = std::round((s - FarFutureStart - rest) / SecondsPer365Days);
        s = FarFutureStart + rest;
    } else if (s < 0) {
        // A whole number of years before year 1 ends on January 1 of a negative year, never
        // in a year 0.
        double rest = std::fmod(s, SecondsPer365Days);
        if (rest == 0) rest = -SecondsPer365Days;
        years = std::round((s - rest) / SecondsPer365Days);
        s = rest;
    }
    // Rounds down, not toward zero: -1 second is day -1 with 86399 seconds left, 23:59:59.
    const double days = std::floor(s / SecondsPerDay);
    double rest = s - days * SecondsPerDay;
    // A tiny negative time such as -1e-20 rounds to a rest of 86400, which would give hour 24
    // without the clamp.
    rest = std::clamp(rest, 0.0, double(SecondsPerDay - 1));
    c.hour = int(rest / SecondsPerHour);
    c.minute = int((rest - c.hour * SecondsPerHour) / SecondsPerMinute);
    c.second = int(rest - c.hour * SecondsPerHour - c.minute * SecondsPerMinute);
    if (s >= 0) {
        const auto& starts = yearStarts();
        // Finds the first year starting after s, and the one before it contains s. Index 0 is
        // skipped because it is not a year. Past the last entry the result is 3000.
        const auto after = std::upper_bound(starts.begin() + 1, starts.end(), s);
        int year = std::max(1, int(after - starts.begin()) - 1);
        qint64 left = qint64(std::floor((s - starts[size_t(year)]) / SecondsPerDay));
        int month = 1;
        // Day 59 counted from 0 leaves 28 after January: February 29 in 2000, March 1 in 2001.
        // Times after year 3000 walk on from there, as far as 3008.
        while (left >= monthLength(month, year)) {
            left -= monthLength(month, year);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        c.year = year;
        c.month = month;
        c.day = int(left) + 1;
    } else {
        // Back from January 1 of year 1: December 31 of year -1 is the day before.
        qint64 back = -qint64(days);
        int year = -1, month = 12, day = 31;
        // The decrement comes first, so day -1 takes no step and stays December 31, and day -2
        // takes one.
        while (--back > 0) {
            if (--day == 0) {
                if (--month == 0) {
                    month = 12;
                    --year;
                }
                day = MonthLengths[month - 1];
            }
        }
        c.year = year;
        c.month = month;
        c.day = day;
    }
    // Puts back the whole years taken off above; the sum is a double, so far years do not overflow
    // an int.
    c.year += years;
    m_components = c;
}

void IXWINStdTime::getYear(double* year, int* month, int* day, int* hour, int* minute, int* second) const
{
    computeComponents();
    if (year) *year = m_components.year;
    if (month) *month = m_components.month;
    if (day) *day = m_components.day;
    if (hour) *hour = m_components.hour;
    if (minute) *minute = m_components.minute;
    if (second) *second = m_components.second;
}

namespace {

// Whole units of a finite time, cut toward zero, clamped to the 64-bit range.
qint64 wholeUnits(double value)
{
    const double cut = std::trunc(value);
    // NaN fails this comparison too and gives half the minimum. The tests must precede the cast,
    // which is undefined for values qint64 cannot hold.
    if (!(cut > -9.2e18)) return cut > 0 ? 0 : std::numeric_limits<qint64>::min() / 2;
    if (!(cut < 9.2e18)) return std::numeric_limits<qint64>::max() / 2;
    return qint64(cut);
}

}  // namespace

void IXWINStdTime::getDay(qint64* day, qint64* hour, qint64* minute, qint64* second) const
{
    // Every part carries the sign of the time: -90061 seconds give -1 day, -1 hour, -1 minute and
    // -1 second.
    const qint64 days = wholeUnits(m_time / SecondsPerDay);
    const double rest = m_time - double(days) * SecondsPerDay;
    const qint64 hours = wholeUnits(rest / SecondsPerHour);
    const qint64 minutes = wholeUnits((rest - double(hours) * SecondsPerHour) / SecondsPerMinute);
    if (day) *day = days;
    if (hour) *hour = hours;
    if (minute) *minute = minutes;
    if (second) *second = wholeUnits(rest - double(hours) * SecondsPerHour - double(minutes) * SecondsPerMinute);
}

void IXWINStdTime::getWeek(qint64* week, qint64* day, qint64* hour, qint64* minute, qint64* second) const
{
    const qint64 weeks = wholeUnits(m_time / SecondsPerWeek);
    // The remainder is split by getDay(): 700000 seconds are 1 week, 1 day, 2 hours, 26 minutes
    // and 40 seconds.
    IXWINStdTime rest(m_time - double(weeks) * SecondsPerWeek);
    if (week) *week = weeks;
    rest.getDay(day, hour, minute, second);
}
