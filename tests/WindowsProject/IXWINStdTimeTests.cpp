// The Windows edition's calendar: seconds from year 1 to components and back, its own leap
// rule (1000, not 400), no year 0, and far times that are counted, never walked.
#include "Platform/Core/PLAssert.h"
#include "WindowsProject/Model/IXWINStdTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The year is a double because far times give years that no integer type could hold.
struct Components {
    double year;
    int month, day, hour, minute, second;
    bool operator==(const Components&) const = default;
};

Components componentsOf(double seconds)
{
    Components c {};
    IXWINStdTime(seconds).getYear(&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second);
    return c;
}

// Lets gtest print both dates in words a reader can compare when a check fails.
std::ostream& operator<<(std::ostream& out, const Components& c)
{
    return out << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST(WindowsStdTimeTest, SecondsTurnIntoComponentsAndBack)
{
    const double day = 86400;
    // Second 0 opens year 1, and one second earlier is the end of year -1, as there is no year 0.
    // Going back 365 days reaches the start of year -1, so that year is not a leap year. In the
    // last row 31 days pass January and 3661 seconds make 01:01:01.
    const struct {
        double seconds;
        Components expected;
    } cases[] = {
        {0, {1, 1, 1, 0, 0, 0}},
        {86399, {1, 1, 1, 23, 59, 59}},
        {-1, {-1, 12, 31, 23, 59, 59}},
        {-day * 365, {-1, 1, 1, 0, 0, 0}},
        {-day * 365 - 1, {-2, 12, 31, 23, 59, 59}},
        {31 * day + 3661, {1, 2, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(componentsOf(c.seconds), c.expected) << c.seconds;
        const Components& e = c.expected;
        // Exact comparison of doubles is fine here, since whole seconds of this size are
        // represented exactly.
        EXPECT_EQ(IXWINStdTime::fromComponents(e.year, e.month, e.day, e.hour, e.minute, e.second).getTime(), c.seconds)
            << c.expected;
    }
    // Dates round-trip on both sides of year 3000 and far before year 1.
    for (const Components& c :
         {Components {2000, 2, 29, 12, 0, 0}, Components {1000, 2, 29, 0, 0, 1}, Components {2999, 12, 31, 23, 59, 59},
          Components {3001, 3, 1, 0, 0, 0}, Components {3500, 7, 15, 8, 30, 0}, Components {-4000, 6, 30, 1, 2, 3}}) {
        const double seconds
            = IXWINStdTime::fromComponents(c.year, c.month, c.day, c.hour, c.minute, c.second).getTime();
        EXPECT_EQ(componentsOf(seconds), c) << c;
    }
    // Month and day 0 count as 1.
    EXPECT_EQ(IXWINStdTime::fromComponents(5, 0, 0, 0, 0, 0).getTime(),
              IXWINStdTime::fromComponents(5, 1, 1, 0, 0, 0).getTime());
}

TEST(WindowsStdTimeTest, LeapYearsFollowTheThousandRule)
{
    // Measures a year as the distance between two New Years, in days. It cannot be used for -1,
    // whose successor would be the refused year 0.
    const auto yearLength = [](int year) {
        return (IXWINStdTime::fromComponents(year + 1, 1, 1, 0, 0, 0).getTime()
                - IXWINStdTime::fromComponents(year, 1, 1, 0, 0, 0).getTime())
            / 86400;
    };
    EXPECT_EQ(yearLength(2000), 366);
    EXPECT_EQ(yearLength(1000), 366);
    // 1600 is divisible by 100 but not by 1000, so it is a common year here, unlike in the
    // Gregorian calendar.
    EXPECT_EQ(yearLength(1600), 365);
    EXPECT_EQ(yearLength(1900), 365);
    EXPECT_EQ(yearLength(2004), 366);
    EXPECT_EQ(yearLength(3001), 365);
    EXPECT_EQ(IXWINStdTime::fromComponents(2000, 3, 1, 0, 0, 0).getTime()
                  - IXWINStdTime::fromComponents(2000, 2, 1, 0, 0, 0).getTime(),
              29 * 86400);
    // Divisibility by 4 is not enough outside the covered range: -4 and 3004 are both common
    // years. Year 0 passes this test although no date can be built in it.
    EXPECT_TRUE(IXWINStdTime::isLeapYear(0));
    EXPECT_FALSE(IXWINStdTime::isLeapYear(-4));
    EXPECT_FALSE(IXWINStdTime::isLeapYear(3004));
}

TEST(WindowsStdTimeTest, FarTimesAreCountedInYearsAndYearZeroIsRefused)
{
    // Beyond the table whole 365-day years are counted; no time walks day by day.
    const double far = IXWINStdTime::fromComponents(100000, 1, 1, 0, 0, 0).getTime();
    EXPECT_EQ(componentsOf(far), (Components {100000, 1, 1, 0, 0, 0}));
    // Near the limits of a double the exact date means little, so only a finite year and sensible
    // month and day bounds are required.
    for (double seconds : {1e18, 1e308, -1e308}) {
        Components c = componentsOf(seconds);
        EXPECT_TRUE(std::isfinite(c.year)) << seconds;
        EXPECT_GE(c.month, 1);
        EXPECT_LE(c.day, 31);
    }
    EXPECT_THROW(IXWINStdTime::fromComponents(0, 1, 1, 0, 0, 0), PLAssertionFailure);
}

TEST(WindowsStdTimeTest, DayAndWeekCountsCutTowardZero)
{
    qint64 week = 0, day = 0, hour = 0, minute = 0, second = 0;
    // 90000 seconds are 86400 plus 3600, so one day and one hour.
    IXWINStdTime(90000).getDay(&day, &hour, &minute, &second);
    EXPECT_EQ(std::tuple(day, hour, minute, second), std::tuple(1, 1, 0, 0));
    IXWINStdTime(8 * 86400 + 61).getWeek(&week, &day, &hour, &minute, &second);
    EXPECT_EQ(std::tuple(week, day, hour, minute, second), std::tuple(1, 1, 0, 1, 1));
    // Every part carries the sign: -1 day and -1 hour. Rounding down would give -2 days and 23
    // hours instead.
    IXWINStdTime(-90000).getDay(&day, &hour, &minute, &second);
    EXPECT_EQ(std::tuple(day, hour), std::tuple(-1, -1));
}

}  // namespace
