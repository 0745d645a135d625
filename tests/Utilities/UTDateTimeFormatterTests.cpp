/*
 * Tests the formatter that shows stored date values, prepares them for editing and reads typed
 * text back, and the locale data it uses for names and for the order of day and month. Values are
 * written in their stored form, whose first letter gives the time scale, as in Y2008/3/15 or
 * W12/3. The formatter's style chooses how text is read and, for values of its own scale, how they
 * are shown. The installed date locale is shared by the whole process, so the fixture sets it
 * before each of its tests and removes it afterwards.
 */
#include "Platform/Core/PLAssert.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTDateLocale.h"
#include "Utilities/UTDateTimeFormatter.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using Style = UTDateTimeFormatter::FormatType;

// The parser takes only the order of day and month from these: the tests read four-digit years
// under either.
const QString DayFirst = QStringLiteral("dd/MM/yyyy");
const QString MonthFirst = QStringLiteral("M/d/yy");

// Throws when the text is not a valid stored value, so a mistyped row fails instead of testing an
// empty date.
UTDateTime stored(const char* text)
{
    return UTDateTime::fromString(QString::fromLatin1(text)).value();
}

// Every test formats with English names and a day-first short date unless it installs another.
class UTDateTimeFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { useDateFormat(DayFirst); }
    // Removes the installed locale, because it would otherwise last beyond this test and reach
    // those that do not use the fixture.
    void TearDown() override { UTDateLocale::install(std::nullopt); }
    // The empty name lists are filled with the English names, so only the order of the short date
    // differs between calls.
    static void useDateFormat(const QString& format) { UTDateLocale::install(UTDateLocale({}, {}, format)); }
};

} // namespace

// Formats each value in both ways and, where the text keeps everything, parses both texts back to
// the same value.
TEST_F(UTDateTimeFormatterTest, DisplayAndEditingTextReadBack)
{
    const struct {
        // A plain int, so that the last rows can pass 7 and -1. These are no styles, and both
        // texts are then expected to be empty.
        int style;
        const char* value;
        // The power of ten that one displayed unit stands for: Y-65000000 at 6 shows as -65, Y1500
        // at 3 as 1.5. Three decimals are kept, so Y1234567 at 6 shows as 1.235.
        int yearScale;
        // Added to the displayed number only. The editing text leaves it out, as it does the words
        // "week" and "day".
        const char* suffix;
        const char* display;
        // The historic rows with a positive year always carry AD here, while the display shows it
        // for year 800 but not for 1200.
        const char* editing;
        // False where the text loses something or is not accepted: 1.235 would come back as
        // 1235000, the historic style drops the time of day, year 0 is refused, and a value of
        // another scale does not fit the style's parser.
        bool readsBack;  // the display and the editing text parse to the same value
    } table[] = {
        {Style::CommonEra, "Y2008", 0, "", "2008", "2008", true},
        {Style::CommonEra, "Y2008/3", 0, "", "Mar 2008", "Mar 2008", true},
        {Style::CommonEra, "Y2008/3/15", 0, "", "15 Mar 2008", "15 Mar 2008", true},
        {Style::CommonEra, "Y2008/3/15 14:30:0", 0, "", "15 Mar 2008, 14:30", "15 Mar 2008, 14:30", true},
        {Style::CommonEra, "Y2008/3/15 14:30:5", 0, "", "15 Mar 2008, 14:30:05", "15 Mar 2008, 14:30:05", true},
        {Style::CommonEra, "Y2008/12/1 0:0:1", 0, "", "1 Dec 2008, 00:00:01", "1 Dec 2008, 00:00:01", true},
        {Style::CommonEra, "Y0", 0, "", "", "0 BC", false},
        {Style::Historic, "Y800", 0, "", "800 AD", "800 AD", true},
        {Style::Historic, "Y1200", 0, "", "1200", "1200 AD", true},
        {Style::Historic, "Y0", 0, "", "0 BC", "0 BC", false},
        {Style::Historic, "Y-44", 0, "", "44 BC", "44 BC", true},
        {Style::Historic, "Y1200/3/1", 0, "", "1 Mar 1200", "1 Mar 1200 AD", true},
        {Style::Historic, "Y99/7", 0, "", "Jul 99", "Jul 99 AD", true},
        {Style::Historic, "Y2008/3/15 14:30:0", 0, "", "15 Mar 2008", "15 Mar 2008 AD", false},
        {Style::Geological, "Y1050", 0, " y", "1,050 y", "1,050", true},
        {Style::Geological, "Y-20000000000", 0, "", "-20,000,000,000", "-20,000,000,000", true},
        {Style::Geological, "Y-65000000", 6, " my", "-65 my", "-65", true},
        {Style::Geological, "Y1500", 3, " ty", "1.5 ty", "1.5", true},
        {Style::Geological, "Y-500", 3, " ty", "-0.5 ty", "-0.5", true},
        {Style::Geological, "Y1234567", 6, " my", "1.235 my", "1.235", false},
        {Style::Geological, "Y-1", 6, "", "0", "0", false},
        {Style::Weekly, "W12", 0, "", "week 12", "12", true},
        {Style::Weekly, "W12/3", 0, "", "week 12 Tue", "12 Tue", true},
        {Style::Weekly, "W12/3 14:30:0", 0, "", "week 12 Tue, 14:30", "12 Tue 14:30", true},
        {Style::Weekly, "W12/3 14:30:5", 0, "", "week 12 Tue, 14:30:05", "12 Tue 14:30:05", true},
        {Style::Weekly, "W-2/1", 0, "", "week -2 Sun", "-2 Sun", true},
        {Style::Daily, "D40", 0, "", "day 40", "40", true},
        {Style::Daily, "D40 6:0:0", 0, "", "day 40, 06:00", "40 06:00", true},
        {Style::Daily, "D-40 6:0:7", 0, "", "day -40, 06:00:07", "-40 06:00:07", true},
        // A file may pair any value with any time scale: it shows in the form of its own scale.
        {Style::Weekly, "Y2008/3", 0, "", "Mar 2008", "Mar 2008", false},
        {Style::CommonEra, "W12/3", 0, "", "week 12 Tue", "12 Tue", false},
        {Style::Historic, "D40", 0, "", "day 40", "40", false},
        {Style::Daily, "M5/3", 0, "", "M5/3", "M5/3", false},
        {Style::Geological, "H100:30:0", 0, "", "H100:30:0", "H100:30:0", false},
        {7, "Y2008", 0, "", "", "", false},
        {-1, "W12", 0, "", "", "", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.value) + " in style " + std::to_string(row.style));
        UTDateTimeFormatter formatter(row.style);
        // Must come before formatting. Rows of the other styles pass 0 and no suffix.
        formatter.setYearScale(row.yearScale, QString::fromLatin1(row.suffix));
        const UTDateTime value = stored(row.value);
        EXPECT_EQ(formatter.stringForObjectValue(value), QString::fromLatin1(row.display));
        EXPECT_EQ(formatter.editingStringForObjectValue(value), QString::fromLatin1(row.editing));
        if (!row.readsBack) continue;
        // The displayed text may carry a suffix that the parser reads as a unit: in "-65 my" the m
        // means millions and takes the place of the scale of 6, which again gives -65000000.
        for (const char* text : {row.display, row.editing}) {
            std::optional<UTDateTime> back;
            PLError error;
            // ASSERT, because the value is dereferenced below.
            ASSERT_TRUE(formatter.getObjectValue(&back, QString::fromLatin1(text), &error))
                << text << ": " << error.failureReason().toStdString();
            // Needed beside the check above: the parser can succeed and still give no date, as it
            // does for empty text.
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(back->stringRepresentation(), value.stringRepresentation()) << text;
        }
    }
    // No value gives empty text rather than an assertion, unlike the methods of the single styles.
    EXPECT_EQ(UTDateTimeFormatter().stringForObjectValue(std::nullopt), QString());
    EXPECT_EQ(UTDateTimeFormatter().editingStringForObjectValue(std::nullopt), QString());
}

// Runs typed text through the parser of each style. A row expects either a stored value or the
// reason of the failure, which names the part that was wrong.
TEST_F(UTDateTimeFormatterTest, ParsesTypedText)
{
    // Text without a year, such as "march", takes the current one, so the expected value has to be
    // worked out when the test runs.
    const QString thisYear = QString::number(UTDateTimeFormatter::cur_year());
    // The rows try the edges of the ranges. Historic accepts 5000000 BC but not one year more,
    // geological 20000000000 years either way, weekly refuses 100001 and daily 1000001. The limit
    // holds after the unit is applied: "20,000,001 t" is 20000001000 years and fails. Numbers too
    // large for 64 bits must be refused as well, not wrap round to a valid year.
    const struct {
        int style;
        // Decides only what the numbers leave open: 5/3/2008 is 5 March day first and 3 May month
        // first, but 3/15/2008 is 15 March under both, since there is no month 15. It is a
        // reference to one of the two constants above, which outlive the table.
        const QString& dateFormat;
        // Applies to geological numbers without a unit: "65" at 6 is 65000000. A unit in the text
        // replaces it, so "65 t" at 6 is 65000. At 0 a fraction counts in thousands: "1.5" and
        // "1,5" give 1500, while the comma in "1,050" only groups digits. A scale of 40 is beyond
        // any year and must fail.
        int yearScale;
        // A year may be short: in "5/3/08" it becomes 2008, while 99 stays the year 99. Weekdays
        // may be numbers or names counted from Sunday as 1, so "12 3" and "12 tue" are both W12/3.
        const char* text;
        QString result; // stored text, empty when it fails
        // Null marks a row that must parse; otherwise the exact failure reason expected.
        const char* error;
    } table[] = {
        {Style::CommonEra, DayFirst, 0, "5/3/2008", "Y2008/3/5", nullptr},
        {Style::CommonEra, MonthFirst, 0, "5/3/2008", "Y2008/5/3", nullptr},
        {Style::CommonEra, DayFirst, 0, "3/15/2008", "Y2008/3/15", nullptr},
        {Style::CommonEra, MonthFirst, 0, "3/15/2008", "Y2008/3/15", nullptr},
        {Style::CommonEra, MonthFirst, 0, "20/3/15", "Y15/3/20", nullptr},  // 13 to 31 first: a day
        {Style::CommonEra, DayFirst, 0, "2008-3-15", "Y2008/3/15", nullptr},
        {Style::CommonEra, DayFirst, 0, "5/3/08", "Y2008/3/5", nullptr},
        {Style::CommonEra, DayFirst, 0, "5/3/99", "Y99/3/5", nullptr},
        {Style::CommonEra, DayFirst, 0, "Mar 2008", "Y2008/3", nullptr},
        {Style::CommonEra, DayFirst, 0, "march", "Y" + thisYear + "/3", nullptr},
        {Style::CommonEra, DayFirst, 0, "15 mar", "Y" + thisYear + "/3/15", nullptr},
        {Style::CommonEra, DayFirst, 0, "1 March 1200", "Y1200/3/1", nullptr},
        {Style::CommonEra, DayFirst, 0, "2008 Mar 15", "Y2008/3/15", nullptr},
        {Style::CommonEra, DayFirst, 0, "2008", "Y2008", nullptr},
        {Style::CommonEra, DayFirst, 0, "3/2008", "Y2008/3", nullptr},
        {Style::CommonEra, DayFirst, 0, "2008.3", "Y2008/3", nullptr},
        {Style::CommonEra, DayFirst, 0, "15 Mar 2008, 14:30", "Y2008/3/15 14:30:0", nullptr},
        {Style::CommonEra, DayFirst, 0, "15/3/2008 14:30:15", "Y2008/3/15 14:30:15", nullptr},
        {Style::CommonEra, DayFirst, 0, "Mar 2008, 14:30", "Y2008/3", nullptr},  // no day, no time
        // A month name, a number that can be its day and another number: day, then year.
        {Style::CommonEra, DayFirst, 0, "March 15, 2024", "Y2024/3/15", nullptr},
        {Style::CommonEra, MonthFirst, 0, "Mar 5 2024", "Y2024/3/5", nullptr},
        {Style::CommonEra, DayFirst, 0, "Feb 29 2024", "Y2024/2/29", nullptr},
        {Style::CommonEra, DayFirst, 0, "March 15, 2024, 10:30", "Y2024/3/15 10:30:0", nullptr},
        {Style::CommonEra, DayFirst, 0, "Feb 30 2025", "", "invalid day value"},
        {Style::CommonEra, DayFirst, 0, "Feb 0 2025", "", "invalid year value"},
        // A number followed by a colon begins a time of day, not a year.
        {Style::CommonEra, DayFirst, 0, "Mar 20, 14:30", "Y20/3", nullptr},
        {Style::CommonEra, DayFirst, 0, "30 Feb 2008", "", "invalid day value"},
        {Style::CommonEra, DayFirst, 0, "29 Feb 1900", "", "invalid day value"},
        {Style::CommonEra, DayFirst, 0, "15 Mar 2008 25:00", "", "invalid time value"},
        {Style::CommonEra, DayFirst, 0, "13/2008", "", "invalid month value"},
        {Style::CommonEra, DayFirst, 0, "0", "", "invalid year value"},
        {Style::CommonEra, DayFirst, 0, "3001", "", "invalid year value"},
        {Style::CommonEra, DayFirst, 0, "44 BC", "", "invalid year value"},
        {Style::CommonEra, DayFirst, 0, "99999999999", "", "invalid year value"},
        {Style::CommonEra, DayFirst, 0, "abc", "", "invalid year value"},
        {Style::Historic, DayFirst, 0, "44 BC", "Y-44", nullptr},
        {Style::Historic, DayFirst, 0, "44 b", "Y-44", nullptr},
        {Style::Historic, DayFirst, 0, "-44", "Y-44", nullptr},
        {Style::Historic, DayFirst, 0, "800 AD", "Y800", nullptr},
        {Style::Historic, DayFirst, 0, "1 March 1200", "Y1200/3/1", nullptr},
        {Style::Historic, DayFirst, 0, "5000000 BC", "Y-5000000", nullptr},
        {Style::Historic, DayFirst, 0, "5000001 BC", "", "invalid year value"},
        {Style::Historic, DayFirst, 0, "0 BC", "", "invalid year value"},
        {Style::Historic, DayFirst, 0, "3001", "", "invalid year value"},
        {Style::Historic, DayFirst, 0, "31 Apr 1200", "", "invalid day value"},
        {Style::Historic, DayFirst, 0, "Jul 99 AD", "Y99/7", nullptr},
        {Style::Historic, DayFirst, 0, "March 15, 1200", "Y1200/3/15", nullptr},
        {Style::Historic, DayFirst, 0, "Apr 31 1200", "", "invalid day value"},
        {Style::Geological, DayFirst, 0, "1,050", "Y1050", nullptr},
        {Style::Geological, DayFirst, 0, "1,500,000", "Y1500000", nullptr},
        {Style::Geological, DayFirst, 0, "1.5", "Y1500", nullptr},
        {Style::Geological, DayFirst, 0, "1,5", "Y1500", nullptr},
        {Style::Geological, DayFirst, 0, "-1,500", "Y-1500", nullptr},
        {Style::Geological, DayFirst, 0, "65 m", "Y65000000", nullptr},
        {Style::Geological, DayFirst, 0, "65M", "Y65000000", nullptr},
        {Style::Geological, DayFirst, 0, "-65 m", "Y-65000000", nullptr},
        {Style::Geological, DayFirst, 0, "4 t", "Y4000", nullptr},
        {Style::Geological, DayFirst, 6, "65", "Y65000000", nullptr},
        {Style::Geological, DayFirst, 6, "65 t", "Y65000", nullptr},
        {Style::Geological, DayFirst, 3, "1.5", "Y1500", nullptr},
        {Style::Geological, DayFirst, 0, "1.5 m", "Y1500000", nullptr},
        {Style::Geological, DayFirst, 0, "1,250.75 t", "Y1250750", nullptr},
        {Style::Geological, DayFirst, 3, "-0.5", "Y-500", nullptr},
        {Style::Geological, DayFirst, 0, "20000000000", "Y20000000000", nullptr},
        {Style::Geological, DayFirst, 0, "-20,000,000,000", "Y-20000000000", nullptr},
        {Style::Geological, DayFirst, 0, "20000000001", "", "invalid year value"},
        {Style::Geological, DayFirst, 0, "20,000,001 t", "", "invalid year value"},
        {Style::Geological, DayFirst, 0, "99999999999999999999", "", "invalid year value"},
        {Style::Geological, DayFirst, 0, "-9223372036854775808", "", "invalid year value"},
        {Style::Geological, DayFirst, 0, "9223372036854775807 m", "", "invalid year value"},
        {Style::Geological, DayFirst, 0, "1,0000000000000000000000000", "", "invalid year value"},
        {Style::Geological, DayFirst, 40, "5", "", "invalid year value"},
        {Style::Weekly, DayFirst, 0, "12", "W12", nullptr},
        {Style::Weekly, DayFirst, 0, "12 3", "W12/3", nullptr},
        {Style::Weekly, DayFirst, 0, "12 tue", "W12/3", nullptr},
        {Style::Weekly, DayFirst, 0, "12, Tuesday 14:30", "W12/3 14:30:0", nullptr},
        {Style::Weekly, DayFirst, 0, "-100000 sat", "W-100000/7", nullptr},
        {Style::Weekly, DayFirst, 0, "12 8", "", "invalid day value"},
        {Style::Weekly, DayFirst, 0, "12 tue 24:00", "", "invalid time value"},
        {Style::Weekly, DayFirst, 0, "100001", "", "invalid week value"},
        // The form the weekly scale shows, and text without a week count.
        {Style::Weekly, DayFirst, 0, "week 3", "W3", nullptr},
        {Style::Weekly, DayFirst, 0, "week 3 Monday", "W3/2", nullptr},
        {Style::Weekly, DayFirst, 0, "Week -3 mon, 10:30", "W-3/2 10:30:0", nullptr},
        {Style::Weekly, DayFirst, 0, "3 Monday 10:30", "W3/2 10:30:0", nullptr},
        {Style::Weekly, DayFirst, 0, "week", "", "invalid week value"},
        {Style::Weekly, DayFirst, 0, "Monday", "", "invalid week value"},
        {Style::Weekly, DayFirst, 0, "abc", "", "invalid week value"},
        {Style::Weekly, DayFirst, 0, "day 5", "", "invalid week value"},
        {Style::Weekly, DayFirst, 0, "3 Mnday", "", "invalid day value"},
        {Style::Daily, DayFirst, 0, "40", "D40", nullptr},
        {Style::Daily, DayFirst, 0, "40 6:30", "D40 6:30:0", nullptr},
        {Style::Daily, DayFirst, 0, "40, 6:30:15", "D40 6:30:15", nullptr},
        {Style::Daily, DayFirst, 0, "-1000000", "D-1000000", nullptr},
        {Style::Daily, DayFirst, 0, "1000001", "", "invalid day value"},
        {Style::Daily, DayFirst, 0, "40 24", "", "invalid time value"},
        // The form the daily scale shows, and text without a day count.
        {Style::Daily, DayFirst, 0, "day 5", "D5", nullptr},
        {Style::Daily, DayFirst, 0, "day 5, 10:30", "D5 10:30:0", nullptr},
        {Style::Daily, DayFirst, 0, "DAY -5, 10:30:15", "D-5 10:30:15", nullptr},
        {Style::Daily, DayFirst, 0, "5 10:30", "D5 10:30:0", nullptr},
        {Style::Daily, DayFirst, 0, "day", "", "invalid day value"},
        {Style::Daily, DayFirst, 0, "abc", "", "invalid day value"},
        {Style::Daily, DayFirst, 0, "week 3", "", "invalid day value"},
    };
    // Each row gets a new formatter, so no scale or style carries over from the row before.
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.text) + " in style " + std::to_string(row.style));
        // Replaces the format installed by SetUp. It stays until the next row or TearDown.
        useDateFormat(row.dateFormat);
        UTDateTimeFormatter formatter(row.style);
        // No suffix is needed: the units t and m are understood without one.
        formatter.setYearScale(row.yearScale, QString());
        std::optional<UTDateTime> value;
        PLError error;
        const bool parsed = formatter.getObjectValue(&value, QString::fromLatin1(row.text), &error);
        if (row.error) {
            EXPECT_FALSE(parsed);
            // Compares the reason too, so that a row failing on the wrong part of the date is
            // noticed.
            EXPECT_EQ(error.failureReason(), QString::fromLatin1(row.error));
        } else {
            // Stops here on failure, as the next line reads a value that would not be there.
            ASSERT_TRUE(parsed) << error.failureReason().toStdString();
            EXPECT_EQ(value->stringRepresentation(), row.result);
        }
    }
}

// Clearing a date field is valid input, not an error: parsing succeeds and the result holds no
// date.
TEST_F(UTDateTimeFormatterTest, EmptyTextIsNoDate)
{
    // Counts through the numeric values of the styles, so CommonEra and Daily have to stay the two
    // ends of the range.
    for (int style = Style::CommonEra; style <= Style::Daily; ++style) {
        // Starts with a date, so that an empty result proves the parser cleared it and did not
        // just leave it alone.
        std::optional<UTDateTime> value = stored("Y2008");
        EXPECT_TRUE(UTDateTimeFormatter(style).getObjectValue(&value, QString()));
        EXPECT_FALSE(value);
    }
    PLError error;
    // The parser of a single style returns no date for empty text and sets no error. The null
    // error is how a caller can tell this from bad text.
    EXPECT_FALSE(UTDateTimeFormatter().parseCommonEraDate(QString(), &error));
    EXPECT_TRUE(error.isNull());
    std::optional<UTDateTime> value;
    // 9 is no style, so even a plain year fails. The error argument may be left out, as it is
    // here.
    EXPECT_FALSE(UTDateTimeFormatter(9).getObjectValue(&value, QStringLiteral("2008")));
}

// Month and weekday names are both shown and understood as the installed locale has them, not in
// English only.
TEST_F(UTDateTimeFormatterTest, NamesComeFromTheInstalledLocale)
{
    // The short date puts the day first, so "5.3.2008" below is read as 5 March.
    UTDateLocale::install(UTDateLocale({"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."},
                                       {"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."}, QStringLiteral("dd.MM.yy")));
    UTDateTimeFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(stored("Y2008/3/15")), QStringLiteral("15 März 2008"));
    // The name matches whatever its case, and the point after the day number is accepted.
    EXPECT_EQ(formatter.parseCommonEraDate(QStringLiteral("15. märz 2008"))->stringRepresentation(), QStringLiteral("Y2008/3/15"));
    EXPECT_EQ(formatter.parseCommonEraDate(QStringLiteral("5.3.2008"))->stringRepresentation(), QStringLiteral("Y2008/3/5"));
    formatter.setFormatType(Style::Weekly);
    // The fourth day counted from Sunday is Wednesday, hence "Mi.". The word "week" is not taken
    // from the locale and stays English.
    EXPECT_EQ(formatter.stringForObjectValue(stored("W2/4")), QStringLiteral("week 2 Mi."));
    // The name is typed without the point that the locale's "Mi." has, and in lower case.
    EXPECT_EQ(formatter.parseWeeklyDate(QStringLiteral("2 mi"))->stringRepresentation(), QStringLiteral("W2/4"));
}

// Builds locale objects directly and installs none, so it needs no fixture and leaves the other
// tests alone.
TEST(UTDateLocale, ReadsQtLocalesAndFillsGaps)
{
    const UTDateLocale us = UTDateLocale::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.shortMonthName(1), QStringLiteral("Jan"));
    // Days and months are numbered from 1, and the week starts with Sunday whatever the country's
    // own custom.
    EXPECT_EQ(us.shortWeekdayName(1), QStringLiteral("Sun"));
    EXPECT_EQ(us.shortWeekdayName(7), QStringLiteral("Sat"));
    EXPECT_TRUE(us.isMonthFirst());
    EXPECT_FALSE(UTDateLocale::fromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)).isMonthFirst());
    EXPECT_FALSE(UTDateLocale::fromLocale(QLocale(QLocale::German, QLocale::Germany)).isMonthFirst());
    EXPECT_TRUE(UTDateLocale::english().isMonthFirst());

    // Gives two month names, the second empty, and one weekday. Empty and absent names are both
    // filled with the English ones, here "Feb" and "Mon", while a given name is kept as it is.
    const UTDateLocale partial({"jan", ""}, {"su"}, QStringLiteral("dddd MMM d"));
    EXPECT_EQ(partial.shortMonthNames().size(), 12);
    EXPECT_EQ(partial.shortMonthName(1), QStringLiteral("jan"));
    EXPECT_EQ(partial.shortMonthName(2), QStringLiteral("Feb"));
    EXPECT_EQ(partial.shortWeekdayName(2), QStringLiteral("Mon"));
    // Numbers outside 1 to 12, or 1 to 7 for weekdays, give an empty name instead of reading past
    // the list.
    EXPECT_EQ(partial.shortMonthName(13), QString());
    EXPECT_EQ(partial.shortWeekdayName(0), QString());
    EXPECT_TRUE(partial.isMonthFirst()); // "dddd" is the weekday, "d" the day
    // A format with neither a day nor a month counts as day first.
    EXPECT_FALSE(UTDateLocale({}, {}, QStringLiteral("yyyy")).isMonthFirst());
}

// The methods of the single styles demand a value of their own scale and assert otherwise. Code
// that may meet any value has to go through stringForObjectValue or editingStringForObjectValue,
// which choose the form by the value's scale.
TEST_F(UTDateTimeFormatterTest, StylesAssertTheirScale)
{
    const UTDateTimeFormatter formatter;
    const struct {
        // Wrapped in a function so that the assertion is thrown inside the try below and not while
        // the table is built.
        std::function<QString()> call;
        // The exact text of the failed condition. Editing in the common era also demands a year
        // above 0, which is why Y0 fails there although its scale is right.
        const char* condition;
    } table[] = {
        {[&] { return formatter.stringForCommonEraDate(std::nullopt); }, "value && [value isYears]"},
        {[&] { return formatter.stringForHistoricDate(stored("W1")); }, "value && [value isYears]"},
        {[&] { return formatter.stringForGeologicalDate(stored("D1")); }, "value && [value isYears]"},
        {[&] { return formatter.stringForWeeklyDate(stored("Y2008")); }, "value && [value isWeeks]"},
        {[&] { return formatter.stringForDailyDate(stored("H1")); }, "value && [value isDays]"},
        {[&] { return formatter.editingStringForCommonEraDate(stored("Y0")); }, "value && [value isYears] && [value year] > 0"},
        {[&] { return formatter.editingStringForWeeklyDate(stored("M1")); }, "value && [value isWeeks]"},
        {[&] { return formatter.editingStringForDailyDate(std::nullopt); }, "value && [value isDays]"},
    };
    for (const auto& row : table) {
        try {
            row.call();
            // Reached only when the call returned, that is, when no assertion stopped it.
            ADD_FAILURE() << "no assertion for " << row.condition;
        } catch (const PLAssertionFailure& failure) {
            EXPECT_EQ(failure.condition(), row.condition);
        }
    }
}

// Values read from any file shown in every style never reach an assertion.
TEST_F(UTDateTimeFormatterTest, StoredValuesShowInEveryStyle)
{
    // Mixes the scales with awkward values: year 0, negative years, both ends of the geological
    // range, dates with a time of day, and negative days and hours.
    for (const char* text : {"Y0", "Y-5/3/15", "Y5000/3/31 23:0:0", "Y20000000000", "Y-20000000000", "M5/3 1:0:0", "W3/7", "D-2 3:0:0", "H-1:59:59"}) {
        const UTDateTime value = stored(text);
        for (int style = Style::CommonEra; style <= Style::Daily; ++style) {
            UTDateTimeFormatter formatter(style);
            // A scale other than 0 makes the geological style divide the year as well as group its
            // digits.
            formatter.setYearScale(3, QStringLiteral(" ty"));
            // A failed assertion arrives as a PLAssertionFailure exception, so the absence of any
            // exception covers it.
            EXPECT_NO_THROW(formatter.stringForObjectValue(value)) << text << " in " << style;
            EXPECT_NO_THROW(formatter.editingStringForObjectValue(value)) << text << " in " << style;
        }
    }
}

TEST(UTDateTimeFormatter, StyleOfTimeScaleAndCopies)
{
    // Indexed by the number of the time scale: 1 is daily, 2 weekly, 3 historic and 4 geological,
    // while 0 and 5 both give the common era.
    const int styles[] = {Style::CommonEra, Style::Daily, Style::Weekly, Style::Historic, Style::Geological, Style::CommonEra};
    for (int scale = 0; scale < 6; ++scale) EXPECT_EQ(UTDateTimeFormatter::formatTypeForTimeScale(scale), styles[scale]) << scale;

    UTDateTimeFormatter original(Style::Geological);
    original.setYearScale(6, QStringLiteral(" my"));
    // No real picker is needed, only an address that is not null. It points to an object of
    // another type and must not be dereferenced.
    original.setPicker(reinterpret_cast<UTDateTimePicker*>(&original));
    const UTDateTimeFormatter copy = original;
    EXPECT_EQ(copy.formatType(), Style::Geological);
    EXPECT_EQ(copy.yearScale(), 6);
    EXPECT_EQ(copy.yearScaleSuffix(), QStringLiteral(" my"));
    // The copy takes over the style, the scale and the suffix, but not the picker, which stays
    // with the original formatter.
    EXPECT_EQ(copy.picker(), nullptr);
}
