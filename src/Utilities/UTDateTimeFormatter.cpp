/*
 * Turns UTDateTime values into text for display and for editing, and reads typed text back into
 * values. Writing starts from the scale of the value: the formatter's type only chooses between
 * the year styles, and scales without a style fall back to the stored text form. Reading starts
 * from the formatter's type, which picks one parser; the parser scans the text into plain
 * integers, checks the count against its limits and then runs the throwing setters of UTDateTime,
 * whose refusal comes back as a PLError. A part that is 0 counts as not set, and smaller parts are
 * written or applied only when the larger ones they depend on are there. Month and weekday names
 * come from UTDateLocale::current() in both directions, so edited text reads back under the locale
 * that wrote it.
 */
#include "Utilities/UTDateTimeFormatter.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLScanner.h"
#include "Utilities/UTDateLocale.h"
#include "Utilities/UTDateTimeInvalid.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The hyphen is left out on purpose: historic, geological, week and day text may hold negative
// numbers, and skipping the hyphen as a separator would drop their sign.
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u':':
    case u'/':
    case u'\\':
    case u',':
    case u'.':
    case u';': return true;
    default: return c.isSpace();
    }
}

// Common-era text also splits at hyphens, as in 2008-3-15.
bool isSeparatorOrHyphen(QChar c)
{
    return c == u'-' || isSeparator(c);
}

// Tests for ASCII digits, so a run of characters that stops here can go straight to toLongLong in
// appendDigits.
bool isNotDigit(QChar c)
{
    return c < u'0' || c > u'9';
}

// Pads to two places, so 7 gives "07"; a longer number is not cut.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// ", hh:mm" or ", hh:mm:ss" (seconds only when set) after prefix.
QString clock(const UTDateTime& value, const QString& prefix)
{
    QString text = prefix + twoDigits(static_cast<int>(value.hour())) + QLatin1Char(':') + twoDigits(value.minute());
    if (value.second() != 0) text += QLatin1Char(':') + twoDigits(value.second());
    return text;
}

// Midnight cannot be told from a time that was not set, so 0:00:00 is left out of the text.
bool hasTime(const UTDateTime& value)
{
    return value.hour() != 0 || value.minute() != 0 || value.second() != 0;
}

// The position from 1 of the first name whose upper case is a prefix of word, else of the
// first that begins with word; 0 when none does.
int matchName(const QString& word, const QStringList& names)
{
    // Each name begins with the empty string, so without this test a missing word would match the
    // first name.
    if (word.isEmpty()) return 0;
    // Full names come first: "MARCH" begins with "MAR" and gives 3. The word must already be in
    // upper case, as scanWord returns it.
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].toUpper();
        if (!name.isEmpty() && word.startsWith(name)) return i + 1;
    }
    // Abbreviations come second, and the earliest name wins: with English names "MA" gives March,
    // not May. This pass also finds names that end in a separator, such as "janv.", because the
    // scanned word stops before the dot.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].toUpper().startsWith(word)) return i + 1;
    }
    return 0;
}

// Reads the number after a day of the month when it is a year: not followed by a colon,
// which makes it the hour of a time. Leaves the scanner where it was otherwise.
bool scanYearAfterDay(PLScanner& scanner, bool (*separator)(QChar), int* year)
{
    // On a false return *year may already hold the hour that was read, so the caller may use it
    // only after true.
    const qsizetype start = scanner.location();
    scanner.skipCharacters(separator);
    if (scanner.scanInt(year) && scanner.peek() != u':') return true;
    scanner.setLocation(start);
    return false;
}

// Skips the word the display puts before a count ("week 3", "day 5"), in any case.
void skipCountWord(PLScanner& scanner, QLatin1StringView word)
{
    // No separator is needed after the word, so "week3" works as well as "week 3". A longer word
    // such as "weekly" loses its first letters here and then fails in readCount.
    scanner.skipCharacters(isSeparator);
    if (QStringView(scanner.string()).mid(scanner.location()).startsWith(word, Qt::CaseInsensitive))
        scanner.setLocation(scanner.location() + word.size());
}

// Reads a count after skipping separators; false when no number is there.
bool readCount(PLScanner& scanner, int* count)
{
    // Unlike readInt, this reports a missing number, so that a text without a count can be refused
    // instead of becoming week or day 0.
    scanner.skipCharacters(isSeparator);
    return scanner.scanInt(count);
}

// Reads a word up to the next separator, in upper case.
QString scanWord(PLScanner& scanner, bool (*separator)(QChar))
{
    return scanner.scanUpToCharacters(separator).toUpper();
}

// A missing number reads as 0, which setTime and the date builders take as not set. The colon is a
// separator too, so successive calls read "10:30", "10.30" and "10 30" alike.
int readInt(PLScanner& scanner, bool (*separator)(QChar))
{
    int value = 0;
    scanner.skipCharacters(separator);
    scanner.scanInt(&value);
    return value;
}

// After a false return *value holds a wrapped product and must be discarded.
bool multiplyByPowerOfTen(qint64* value, qsizetype exponent)
{
    for (qsizetype i = 0; i < exponent; ++i) {
        if (__builtin_mul_overflow(*value, 10, value)) return false;
    }
    return true;
}

// Appends digits to value as decimal places: value * 10^digits.size() + digits.
bool appendDigits(qint64* value, const QString& digits)
{
    // For example 12 with "500" becomes 12 * 1000 + 500 = 12500. The value must not be negative,
    // since the digits are added and would otherwise pull it towards 0.
    if (!multiplyByPowerOfTen(value, digits.size())) return false;
    bool ok = true;
    // toLongLong reports failure for an empty string, so empty digits are handled apart and leave
    // the value as it is. A run too long for 64 bits makes ok false.
    const qint64 tail = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    return ok && !__builtin_add_overflow(*value, tail, value);
}

std::optional<UTDateTime> failure(PLError* error, const char* reason)
{
    PLSetError(error, UTDateTimeInvalid::errorWithReason(QString::fromLatin1(reason)));
    return std::nullopt;
}

// Sets the time of day of value unless it is all 0.
void setTime(UTDateTime& value, int hour, int minute, int second)
{
    // A setter may throw after an earlier one has taken effect, so value should be a local that is
    // dropped on failure, as it is inside build.
    if (hour == 0 && minute == 0 && second == 0) return;
    value.setHour(hour);
    value.setMinute(minute);
    value.setSecond(second);
}

// The value that make builds, or nothing with the reason of the setter that refused.
template <typename Make>
std::optional<UTDateTime> build(PLError* error, Make make)
{
    // Only UTDateTimeInvalid is turned into an error; other exceptions pass through.
    try {
        return make();
    } catch (const UTDateTimeInvalid& invalid) {
        PLSetError(error, invalid.error());
        return std::nullopt;
    }
}

// Applies to the magnitude in years, after any thousands or millions are multiplied out, and so to
// both signs.
constexpr qint64 GeologicalYearLimit = 20'000'000'000;

} // namespace

// The copy constructor and the assignment list the same three settings; a new setting has to be
// added to both or copies will lose it.
UTDateTimeFormatter::UTDateTimeFormatter(const UTDateTimeFormatter& other)
    : m_type(other.m_type), m_yearScale(other.m_yearScale), m_yearSuffix(other.m_yearSuffix)
{
}

UTDateTimeFormatter& UTDateTimeFormatter::operator=(const UTDateTimeFormatter& other)
{
    m_type = other.m_type;
    m_yearScale = other.m_yearScale;
    m_yearSuffix = other.m_yearSuffix;
    return *this;
}

int UTDateTimeFormatter::formatTypeForTimeScale(int timeScale)
{
    switch (timeScale) {
    case 1: return Daily;
    case 2: return Weekly;
    case 3: return Historic;
    case 4: return Geological;
    default: return CommonEra;
    }
}

// yearScale is a power of ten for geological text: with 3, the year 12500 is written as 12.5. Zero
// or less leaves years unscaled. The suffix is added to the display text but not to the editing
// text.
void UTDateTimeFormatter::setYearScale(int yearScale, const QString& suffix)
{
    m_yearScale = yearScale;
    m_yearSuffix = suffix;
}

// Stands in for the year when a text names a month without one, as in "15 Mar".
int UTDateTimeFormatter::cur_year()
{
    return QDate::currentDate().year();
}

// The value's scale outranks the formatter's type: a weekly formatter given a year value writes it
// in the common-era style. Month and hour values have no style and give -1, which sends the
// callers to the stored text form.
int UTDateTimeFormatter::styleFor(const UTDateTime& value) const
{
    if (value.isYears()) return m_type == Historic || m_type == Geological ? m_type : CommonEra;
    if (value.isWeeks()) return Weekly;
    if (value.isDays()) return Daily;
    return -1;
}

QString UTDateTimeFormatter::stringForObjectValue(const std::optional<UTDateTime>& value) const
{
    // The range test relies on CommonEra being the lowest format type and Daily the highest; a
    // type added outside these bounds would give empty text.
    if (!value || m_type < CommonEra || m_type > Daily) return QString();
    switch (styleFor(*value)) {
    case CommonEra: return stringForCommonEraDate(value);
    case Historic: return stringForHistoricDate(value);
    case Geological: return stringForGeologicalDate(value);
    case Weekly: return stringForWeeklyDate(value);
    case Daily: return stringForDailyDate(value);
    }
    return value->stringRepresentation();
}

QString UTDateTimeFormatter::editingStringForObjectValue(const std::optional<UTDateTime>& value) const
{
    if (!value || m_type < CommonEra || m_type > Daily) return QString();
    switch (styleFor(*value)) {
    case CommonEra:
        // Years before 1 have no common-era form; the historic one keeps them editable.
        return value->year() > 0 ? editingStringForCommonEraDate(value) : editingStringForHistoricDate(value);
    case Historic: return editingStringForHistoricDate(value);
    case Geological: return editingStringForGeologicalDate(value);
    case Weekly: return editingStringForWeeklyDate(value);
    case Daily: return editingStringForDailyDate(value);
    }
    return value->stringRepresentation();
}

bool UTDateTimeFormatter::getObjectValue(std::optional<UTDateTime>* value, const QString& text, PLError* error) const
{
    // Empty text is a valid entry meaning no date: result stays empty and the call succeeds.
    std::optional<UTDateTime> result;
    if (!text.isEmpty()) {
        switch (m_type) {
        case CommonEra: result = parseCommonEraDate(text, error); break;
        case Historic: result = parseHistoricDate(text, error); break;
        case Geological: result = parseGeologicalDate(text, error); break;
        case Weekly: result = parseWeeklyDate(text, error); break;
        case Daily: result = parseDailyDate(text, error); break;
        // An unknown type fails without setting an error.
        default: return false;
        }
        if (!result) return false;
    }
    // Reached only on success, so a failed parse leaves the caller's value alone. A null value
    // pointer lets a caller merely check the text.
    if (value) *value = result;
    return true;
}

QString UTDateTimeFormatter::stringForCommonEraDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isYears(), "value && [value isYears]");
    const qint64 year = value->year();
    // Years before 1 have no common-era form and display as empty text.
    if (year <= 0) return QString();
    const QString yearText = QString::number(year);
    // Each missing part ends the text early, so a time appears only with a full date: with "Mar"
    // as the name of March, 2008/3/15 14:30 gives "15 Mar 2008, 14:30".
    if (value->month() == 0) return yearText;
    const QString month = UTDateLocale::current().shortMonthName(value->month());
    if (value->day() == 0) return month + QLatin1Char(' ') + yearText;
    const QString date = QString::number(value->day()) + QLatin1Char(' ') + month + QLatin1Char(' ') + yearText;
    return hasTime(*value) ? clock(*value, date + QStringLiteral(", ")) : date;
}

QString UTDateTimeFormatter::stringForHistoricDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isYears(), "value && [value isYears]");
    const qint64 year = value->year();
    // Year -44 gives "44 BC". A month or day is not shown before year 1.
    if (year <= 0) return QString::number(-year) + QStringLiteral(" BC");
    const QString yearText = QString::number(year);
    // The era marks short years that stand alone: 476 gives "476 AD", while 1066 stays "1066".
    // With a month the text already reads as a date and gets no era. The time of day is not shown
    // in this style.
    if (value->month() == 0) return year < 1000 ? yearText + QStringLiteral(" AD") : yearText;
    const QString month = UTDateLocale::current().shortMonthName(value->month());
    if (value->day() == 0) return month + QLatin1Char(' ') + yearText;
    return QString::number(value->day()) + QLatin1Char(' ') + month + QLatin1Char(' ') + yearText;
}

QString UTDateTimeFormatter::stringForGeologicalDate(const std::optional<UTDateTime>& value) const
{
    return editingStringForGeologicalDate(value) + m_yearSuffix;
}

QString UTDateTimeFormatter::stringForWeeklyDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isWeeks(), "value && [value isWeeks]");
    const QString week = QStringLiteral("week ") + QString::number(value->week());
    // A time is shown only with a weekday. Day 1 is Sunday, so week 12, day 3 at 14:30 gives "week
    // 12 Tue, 14:30" with English names.
    if (value->day() == 0) return week;
    const QString day = week + QLatin1Char(' ') + UTDateLocale::current().shortWeekdayName(value->day());
    return hasTime(*value) ? clock(*value, day + QStringLiteral(", ")) : day;
}

QString UTDateTimeFormatter::stringForDailyDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isDays(), "value && [value isDays]");
    const QString day = QStringLiteral("day ") + QString::number(value->day());
    return hasTime(*value) ? clock(*value, day + QStringLiteral(", ")) : day;
}

QString UTDateTimeFormatter::editingStringForCommonEraDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isYears() && value->year() > 0, "value && [value isYears] && [value year] > 0");
    // The text grows from the year outwards, with each smaller part put in front; the time alone
    // goes at the end.
    QString text = QString::number(value->year());
    if (value->month() == 0) return text;
    text = UTDateLocale::current().shortMonthName(value->month()) + QLatin1Char(' ') + text;
    if (value->day() == 0) return text;
    text = QString::number(value->day()) + QLatin1Char(' ') + text;
    return hasTime(*value) ? clock(*value, text + QStringLiteral(", ")) : text;
}

QString UTDateTimeFormatter::editingStringForHistoricDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isYears(), "value && [value isYears]");
    const qint64 year = value->year();
    // Unlike the display, the editing text carries the era for every year, so 1066 gives "1066
    // AD". On reading, "AD" names no month and is passed over.
    QString text = year > 0 ? QString::number(year) + QStringLiteral(" AD") : QString::number(-year) + QStringLiteral(" BC");
    if (value->month() == 0) return text;
    text = UTDateLocale::current().shortMonthName(value->month()) + QLatin1Char(' ') + text;
    if (value->day() == 0) return text;
    return QString::number(value->day()) + QLatin1Char(' ') + text;
}

QString UTDateTimeFormatter::editingStringForGeologicalDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isYears(), "value && [value isYears]");
    double years = static_cast<double>(value->year());
    // The month, day and time of the value play no part here; only the year is scaled.
    if (m_yearScale > 0) years /= std::pow(10.0, m_yearScale);
    // Thousands grouped by "," and at most three decimals after ".", whatever the locale, so
    // that the text reads back through parseGeologicalDate.
    QString number = QString::number(years, 'f', 3);
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    // The loop above stops at the point, so zeros of the whole part survive: "10.000" becomes
    // "10." and then "10".
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    // A small negative year can round to nothing: -100 in millions gives "-0.000", which is
    // trimmed to "-0".
    if (number == QLatin1String("-0")) number = QStringLiteral("0");
    const qsizetype sign = number.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype point = number.indexOf(QLatin1Char('.'));
    if (point < 0) point = number.size();
    // Commas go in from right to left, so the positions still to come do not shift. Stopping at
    // the sign avoids a comma after it: "-123456" gets one at 4 and becomes "-123,456", and
    // position 1 is skipped.
    for (qsizetype at = point - 3; at > sign; at -= 3) number.insert(at, QLatin1Char(','));
    return number;
}

QString UTDateTimeFormatter::editingStringForWeeklyDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isWeeks(), "value && [value isWeeks]");
    QString text = QString::number(value->week());
    if (value->day() == 0) return text;
    // The word "week" and the comma before the time are left out here; parseWeeklyDate accepts
    // both forms.
    text += QLatin1Char(' ') + UTDateLocale::current().shortWeekdayName(value->day());
    return hasTime(*value) ? clock(*value, text + QLatin1Char(' ')) : text;
}

QString UTDateTimeFormatter::editingStringForDailyDate(const std::optional<UTDateTime>& value) const
{
    PL_ASSERT_PARAM(value && value->isDays(), "value && [value isDays]");
    const QString text = QString::number(value->day());
    return hasTime(*value) ? clock(*value, text + QLatin1Char(' ')) : text;
}

// Reads up to three numbers, where a word may stand in place of the second, and decides which is
// the day, month and year. Outputs are written only for parts that were found, so the caller must
// set them to 0 first. The scanner ends after the date, where a time may follow. Nothing is
// checked against a calendar here; that is left to the setters.
void UTDateTimeFormatter::scanDate(PLScanner& scanner, bool (*separator)(QChar), qint64* day, qint64* month, qint64* year)
{
    int a = 0, b = 0, c = 0;
    scanner.skipCharacters(separator);
    const bool hasA = scanner.scanInt(&a);
    scanner.skipCharacters(separator);
    const bool hasB = scanner.scanInt(&b);
    int namedMonth = 0;
    bool beforeYearOne = false;
    if (!hasB) {
        const QString word = scanWord(scanner, separator);
        namedMonth = matchName(word, UTDateLocale::current().shortMonthNames());
        // The dot is a separator, so "B.C." yields the word "B". Month names are tried first.
        if (namedMonth == 0) beforeYearOne = word == QLatin1String("BC") || word == QLatin1String("B");
    }
    scanner.skipCharacters(separator);
    // Must be looked at before the scan, because the integer loses its leading zero. In a date of
    // three numbers "5/3/08" then means 2008, while "5/3/98" means the year 98.
    const bool shortYear = scanner.peek() == u'0';
    const bool hasC = scanner.scanInt(&c);

    // Without a leading number the second scan stood at the same place and failed too, so only a
    // word and perhaps a number remain. If the word names no month, the number is the year.
    if (!hasA) {
        if (namedMonth) {
            *month = namedMonth;
            *year = hasC ? c : cur_year();
            // "March 15, 2024": a number that can be a day of the month, then another number,
            // are the day and the year. One followed by a colon begins a time of day instead
            // ("Mar 20, 14:30" stays March of year 20).
            int followingYear = 0;
            if (hasC && c >= 1 && c <= 31 && scanYearAfterDay(scanner, separator, &followingYear)) {
                *day = c;
                *year = followingYear;
            }
        } else if (hasC) {
            *year = c;
        }
    } else if (!hasB) {
        // "15 Mar 2024" and "2024 Mar 15" both work: a first number below 32 is the day, a larger
        // one is the year and the number after the month is then the day.
        if (namedMonth) {
            *month = namedMonth;
            // A number that can be a day of the month is one.
            if (a < 32) {
                *day = a;
                *year = hasC ? c : cur_year();
            } else {
                *year = a;
                if (hasC) *day = c;
            }
        } else if (hasC) {
            *month = a < 13 ? a : c;
            *year = a < 13 ? c : a;
        } else {
            *year = a;
        }
    } else if (hasC) {
        // A first number above 31 can only be a year, so "2008-3-15" is read as year, month, day.
        // Otherwise the year comes last: 15/3/2008 and 3/15/2008 are settled by the number above
        // 12, and 3/4/2008 by the order in the locale's short date format.
        if (a > 31) {
            *year = a;
            *month = b;
            *day = c;
        } else {
            *year = qint64(c) + (shortYear ? 2000 : 0);
            // A first number of 13 to 31 can only be a day; the month follows it.
            const bool monthFirst = a <= 12 && (b >= 13 || UTDateLocale::current().isMonthFirst());
            *day = monthFirst ? b : a;
            *month = monthFirst ? a : b;
        }
    } else {
        *month = a < 13 ? a : b;
        *year = a < 13 ? b : a;
    }
    // Done last, since the branches above assign the year without its era: "44 BC" arrives here as
    // 44 and leaves as -44.
    if (beforeYearOne) *year = -*year;
}

std::optional<UTDateTime> UTDateTimeFormatter::parseYearDate(const QString& text, bool historic, PLError* error) const
{
    if (text.isEmpty()) return std::nullopt;
    PLScanner scanner(text);
    // Historic text keeps the hyphen as a minus sign; in common-era text it only divides the
    // parts.
    bool (*separator)(QChar) = historic ? isSeparator : isSeparatorOrHyphen;
    qint64 day = 0, month = 0, year = 0;
    scanDate(scanner, separator, &day, &month, &year);
    int hour = 0, minute = 0, second = 0;
    // Historic dates carry no time, so whatever follows the date is not read for them.
    if (!historic && !scanner.isAtEnd()) {
        hour = readInt(scanner, separator);
        minute = readInt(scanner, separator);
        second = readInt(scanner, separator);
    }
    // The upper bound of 3000 matches the years in which setMonth and setDay accept a value. Year
    // 0 is refused in both styles.
    const bool validYear = historic ? year >= -5'000'000 && year != 0 && year <= 3000 : year >= 1 && year <= 3000;
    if (!validYear) return failure(error, "invalid year value");
    // Year, month and day must be set in this order, because setDay checks the length of the month
    // already set: 30 February is refused, and 29 February passes only in a leap year.
    return build(error, [&] {
        UTDateTime value = UTDateTime::fromYears(year);
        // setMonth throws before year 1, so a month or day given there is dropped and the year
        // alone is kept.
        if (year >= 1 && month != 0) {
            value.setMonth(month);
            if (day != 0) {
                value.setDay(day);
                setTime(value, hour, minute, second);
            }
        }
        return value;
    });
}

std::optional<UTDateTime> UTDateTimeFormatter::parseCommonEraDate(const QString& text, PLError* error) const
{
    return parseYearDate(text, false, error);
}

std::optional<UTDateTime> UTDateTimeFormatter::parseHistoricDate(const QString& text, PLError* error) const
{
    return parseYearDate(text, true, error);
}

std::optional<UTDateTime> UTDateTimeFormatter::parseGeologicalDate(const QString& text, PLError* error) const
{
    if (text.isEmpty()) return std::nullopt;
    PLScanner scanner(text);
    scanner.skipCharacters(isSeparator);
    // The sign is noted apart from the number, because "-0.5" scans a leading 0 that cannot carry
    // it.
    const bool negative = scanner.peek() == u'-';
    qint64 leading = 0;
    scanner.scanLongLong(&leading);
    // The smallest 64-bit number has no positive counterpart, so the negation below would
    // overflow.
    if (leading == std::numeric_limits<qint64>::min()) return failure(error, "invalid year value");

    // Digit groups after "," or ".", each with the separator that introduced it.
    QList<std::pair<QChar, QString>> groups;
    while (!scanner.isAtEnd() && (scanner.peek() == u',' || scanner.peek() == u'.')) {
        const QChar mark = scanner.peek();
        // May skip several separators at once; the group keeps the first one as its mark.
        scanner.skipCharacters(isSeparator);
        const QString digits = scanner.scanUpToCharacters(isNotDigit);
        if (digits.isEmpty()) break;
        groups.append({mark, digits});
    }
    scanner.skipCharacters(isSeparator);
    int exponent = 0;
    // A bare number is in the formatter's own unit. A letter m or t after it sets millions or
    // thousands instead, and any other text means plain years.
    if (scanner.isAtEnd()) exponent = std::max(m_yearScale, 0);
    else if (scanner.peek() == u'm' || scanner.peek() == u'M') exponent = 6;
    else if (scanner.peek() == u't' || scanner.peek() == u'T') exponent = 3;

    // With a unit of thousands or millions, one last group after "." holds the decimals the
    // display writes (1.5 thousand years); otherwise every group is one of thousands.
    QString decimals;
    // In thousands, "1,234.5" keeps 234 as a group and 5 as decimals. Two dots, as in "1.234.567",
    // mean that the dot groups thousands, so no decimals are taken.
    if (exponent > 0 && !groups.isEmpty() && groups.last().first == u'.' &&
        std::count_if(groups.begin(), groups.end(), [](const auto& group) { return group.first == u'.'; }) == 1)
        decimals = groups.takeLast().second;

    qint64 magnitude = leading < 0 ? -leading : leading;
    bool fits = true;
    for (const auto& group : groups) {
        // A short group is filled up on the right, so "1,5" counts as 1,500.
        QString digits = group.second;
        while (digits.size() % 3 != 0) digits.append(QLatin1Char('0'));
        fits = fits && appendDigits(&magnitude, digits);
    }
    // The decimals are cut or filled to exactly exponent digits, so appending them also multiplies
    // by the unit: 1.5 thousand has magnitude 1 and decimals "500", giving 1500. Without decimals
    // the zeros alone do the scaling, and with exponent 0 nothing changes.
    decimals = decimals.left(exponent).leftJustified(exponent, QLatin1Char('0'));
    fits = fits && appendDigits(&magnitude, decimals);
    if (!fits || magnitude > GeologicalYearLimit) return failure(error, "invalid year value");
    // Needs no build around it: at the limit the sort key is about 6.3e17 seconds, which fits in
    // 64 bits, so setYear does not throw.
    return UTDateTime::fromYears(negative ? -magnitude : magnitude);
}

std::optional<UTDateTime> UTDateTimeFormatter::parseWeeklyDate(const QString& text, PLError* error) const
{
    if (text.isEmpty()) return std::nullopt;
    PLScanner scanner(text);
    // As shown ("week 3 Mon, 10:30") or as edited ("3 Mon 10:30"); without a count it is no week.
    skipCountWord(scanner, QLatin1StringView("week"));
    int week = 0;
    if (!readCount(scanner, &week)) return failure(error, "invalid week value");
    int day = 0;
    scanner.skipCharacters(isSeparator);
    // The weekday may be a number, 1 for Sunday, or a name. With neither, day stays 0 and the
    // value is the week as a whole.
    if (!scanner.scanInt(&day)) {
        const QString word = scanWord(scanner, isSeparator);
        day = matchName(word, UTDateLocale::current().shortWeekdayNames());
        // A word that names no weekday would drop the day the user meant.
        if (day == 0 && !word.isEmpty()) return failure(error, "invalid day value");
    }
    const int hour = readInt(scanner, isSeparator);
    const int minute = readInt(scanner, isSeparator);
    const int second = readInt(scanner, isSeparator);
    if (week < -100'000 || week > 100'000) return failure(error, "invalid week value");
    return build(error, [&] {
        UTDateTime value = UTDateTime::fromWeeks(week, 0);
        // A time without a weekday is dropped, in line with the display, which shows none. A day
        // outside 1 to 7 makes setDay throw, and build reports it.
        if (day != 0) {
            value.setDay(day);
            setTime(value, hour, minute, second);
        }
        return value;
    });
}

std::optional<UTDateTime> UTDateTimeFormatter::parseDailyDate(const QString& text, PLError* error) const
{
    if (text.isEmpty()) return std::nullopt;
    PLScanner scanner(text);
    // As shown ("day 5, 10:30") or as edited ("5 10:30"); without a count it is no day.
    skipCountWord(scanner, QLatin1StringView("day"));
    int days = 0;
    if (!readCount(scanner, &days)) return failure(error, "invalid day value");
    // The separators between count and time are skipped here, so "5, 10:30" gives hour 10 and
    // minute 30.
    const int hour = readInt(scanner, isSeparator);
    const int minute = readInt(scanner, isSeparator);
    const int second = readInt(scanner, isSeparator);
    // Day 0 and negative days are valid counts; only the size is limited.
    if (days < -1'000'000 || days > 1'000'000) return failure(error, "invalid day value");
    return build(error, [&] {
        UTDateTime value = UTDateTime::fromDays(days);
        setTime(value, hour, minute, second);
        return value;
    });
}
