#pragma once

#include <QtGlobal>

// A time of the Windows edition: seconds (a double) from year 1, January 1, 00:00:00, turned
// into calendar components and back with that edition's own calendar: a leap day in years 0
// to 3000 divisible by 4 and either by 1000 or not by 100; no leap days outside that range;
// no year 0 (the second before year 1 is December 31 of year -1, 23:59:59); years after 3000
// of 365 days. Components are recomputed only when the time changed.
class IXWINStdTime {
public:
    static constexpr qint64 SecondsPerMinute = 60;
    static constexpr qint64 SecondsPerHour = 3600;
    static constexpr qint64 SecondsPerDay = 86400;
    static constexpr qint64 SecondsPerWeek = 604800;

    explicit IXWINStdTime(double time = 0)
        : m_time(time)
    {
    }
    // Month and day 0 count as 1; a year of 0 is a programming error (asserted).
    static IXWINStdTime fromComponents(double year, int month, int day, int hour, int minute, int second);

    void setTime(double time);
    double getTime() const { return m_time; }
    void setYear(double year, int month, int day, int hour, int minute, int second);

    // The components of a finite time (any pointer may be null).
    void getYear(double* year, int* month, int* day, int* hour, int* minute, int* second) const;
    // Whole days (cut toward zero), then the hours, minutes and seconds of the rest.
    void getDay(qint64* day, qint64* hour, qint64* minute, qint64* second) const;
    void getWeek(qint64* week, qint64* day, qint64* hour, qint64* minute, qint64* second) const;

    static bool isLeapYear(double year);
    // The first second of a year from 1 to 3000 (from a table built once).
    static double startOfYear(int year);

private:
    struct Components {
        double year = 1;
        int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };
    void computeComponents() const;

    double m_time = 0;
    mutable Components m_components;
    mutable bool m_isLastValidTimeDirty = true;
};
