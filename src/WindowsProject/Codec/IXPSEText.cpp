/*
 * Converts between the values of the stream and their text in the XML form, both ways and without
 * keeping any state. GUID and escape decoding is strict and reports bad input as nothing or as an
 * empty text, while the number scanners skip or stop at what they cannot read and limit what is
 * too large. IXPSEStreamWriter builds on the scanning half, and leans on details such as the zero
 * record for an empty GUID and isKeptAsIs as a test for plain ASCII.
 */
#include "WindowsProject/Codec/IXPSEText.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

const char kHex[] = "0123456789ABCDEF";

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool keptInUrl(unsigned char c)
{
    // Space is the one character at or below 0x20 that stays; controls, DEL and all bytes of a
    // multi-byte UTF-8 character are refused here.
    if (c <= 0x20 || c >= 0x7F) return c == ' ';
    switch (c) {
    case '%':
    case '#':
    case '<':
    case '>':
    case '"':
    case '{':
    case '}':
    case '|':
    case '^':
    case '[':
    case ']':
    case '`':
        // "%" has to be among these, or unescaped would take a literal one for the start of an
        // escape.
        return false;
    default:
        return true;
    }
}

// The integers of the text, in order, each clamped to [low, high] only by the caller's cast.
template <typename Append> void scanIntegers(QByteArrayView text, const Append& append)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text[i];
        const bool minus = c == '-';
        if (!minus && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        qsizetype j = minus ? i + 1 : i;
        // A "-" counts as a sign only directly before a digit; otherwise it is skipped like other
        // text. "3-4" therefore gives 3 and -4, and "1.5" gives 1 and 5.
        if (j >= n || text[j] < '0' || text[j] > '9') {
            ++i;
            continue;
        }
        qint64 value = 0;
        // Capping at each digit keeps the multiplication from overflowing on long runs of digits.
        // The cap of 2^40 lies well outside 32 bits, so int32Array still sees such a value as too
        // large.
        for (; j < n && text[j] >= '0' && text[j] <= '9'; ++j)
            value = std::min<qint64>(value * 10 + (text[j] - '0'), qint64(1) << 40);
        append(minus ? -value : value);
        i = j;
    }
}

template <typename T> QString shortest(T value)
{
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same value of
    // type T, with "." as the decimal point in any locale. 64 characters are ample for that.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QByteArrayView skipSpace(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return text.sliced(i);
}

}  // namespace

QString IXPSEText::guidText(QByteArrayView record)
{
    // A record of another size gives a null text, not a partial one.
    if (record.size() != 16) return QString();
    const auto* b = reinterpret_cast<const uchar*>(record.data());
    QString text;
    text.reserve(32);
    const auto hex = [&](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            text.append(QLatin1Char(kHex[(value >> shift) & 0xF]));
    };
    // The fields are stored low byte first but shown high digit first: bytes 78 56 34 12 appear as
    // "12345678". The last eight bytes have no such swap.
    hex(qFromLittleEndian<quint32>(b), 8);
    hex(qFromLittleEndian<quint16>(b + 4), 4);
    hex(qFromLittleEndian<quint16>(b + 6), 4);
    for (int i = 8; i < 16; ++i) hex(b[i], 2);
    return text;
}

std::optional<QByteArray> IXPSEText::guidRecord(QByteArrayView text)
{
    QByteArray record(16, '\0');
    // writeHeader depends on this for objects without a GUID.
    if (text.isEmpty()) return record;
    qsizetype at = 0;
    // Reads the given number of digits at the shared position and moves it on, so the groups must
    // be read in the order of the text. Running out of text counts as a bad digit.
    const auto group = [&](int digits) -> std::optional<quint32> {
        quint32 value = 0;
        for (int i = 0; i < digits; ++i, ++at) {
            const int digit = at < text.size() ? hexValue(text[at]) : -1;
            if (digit < 0) return std::nullopt;
            value = value << 4 | quint32(digit);
        }
        if (at < text.size() && text[at] == '-') ++at;
        return value;
    };
    const auto data1 = group(8);
    const auto data2 = group(4);
    const auto data3 = group(4);
    if (!data1 || !data2 || !data3) return std::nullopt;
    qToLittleEndian(*data1, record.data());
    qToLittleEndian(quint16(*data2), record.data() + 4);
    qToLittleEndian(quint16(*data3), record.data() + 6);
    for (int i = 8; i < 16; ++i) {
        const auto byte = group(2);
        if (!byte) return std::nullopt;
        record[i] = char(*byte);
    }
    // Anything after the last byte, apart from one "-", makes the whole text invalid.
    if (at != text.size()) return std::nullopt;
    return record;
}

QString IXPSEText::escaped(QStringView text)
{
    // Escapes are made per UTF-8 byte, not per character, so "é" becomes "%C3%A9".
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = uchar(c);
        if (keptInUrl(byte)) {
            out.append(QLatin1Char(c));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(kHex[byte >> 4]));
            out.append(QLatin1Char(kHex[byte & 0xF]));
        }
    }
    return out;
}

bool IXPSEText::isKeptAsIs(QByteArrayView bytes)
{
    // True for empty input as well, so an empty string takes the writer's plain path.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return keptInUrl(uchar(c)); });
}

QString IXPSEText::unescaped(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.append(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%41" is decoded to "A", while a "%4" at the end
        // makes the result empty.
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) return QString();
        bytes.append(char(high << 4 | low));
        // Steps over the two digits; the loop itself steps over the "%".
        i += 2;
    }
    const QString decoded = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 come back as replacement characters: such text cannot be decoded.
    if (decoded.toUtf8() != bytes) return QString();
    return decoded;
}

QString IXPSEText::int8ArrayText(QByteArrayView bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i) text.append(QLatin1String(", "));
        text.append(QString::number(uchar(bytes[i])));
    }
    return text;
}

QString IXPSEText::int32ArrayText(QByteArrayView bytes)
{
    QString text;
    // One to three bytes left at the end do not make a value and are dropped.
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
        if (i) text.append(QLatin1String(", "));
        text.append(QString::number(qFromLittleEndian<qint32>(bytes.data() + i)));
    }
    return text;
}

QByteArray IXPSEText::int8Array(QByteArrayView text)
{
    QByteArray bytes;
    // The cast keeps the low eight bits: 255 gives FF, -1 gives FF too, and 256 gives 00.
    scanIntegers(text, [&](qint64 value) { bytes.append(char(value)); });
    return bytes;
}

QByteArray IXPSEText::int32Array(QByteArrayView text)
{
    QByteArray bytes;
    scanIntegers(text, [&](qint64 value) {
        char field[4];
        // Out-of-range values stop at the limits and do not wrap: 3000000000 is stored as
        // 2147483647.
        qToLittleEndian(
            qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())),
            field);
        bytes.append(field, 4);
    });
    return bytes;
}

QList<double> IXPSEText::reals(QByteArrayView text)
{
    QList<double> numbers;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        const char c = *at;
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            double value = 0;
            // The end pointer bounds the read, as a view need not be zero-terminated. On success,
            // scanning goes on right after the number, so its digits are not read twice.
            const auto result = std::from_chars(at, end, value);
            if (result.ec == std::errc() && result.ptr > at) {
                numbers.append(value);
                at = result.ptr;
                continue;
            }
        }
        ++at;
    }
    return numbers;
}

QString IXPSEText::doubleText(double value)
{
    return shortest(value);
}

QString IXPSEText::floatText(float value)
{
    // Must stay a float here: 0.1f gives "0.1", but widened to double first it would give
    // "0.10000000149011612".
    return shortest(value);
}

qint64 IXPSEText::scanInt64(QByteArrayView text)
{
    text = skipSpace(text);
    bool minus = false;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    quint64 magnitude = 0;
    // Negative numbers reach one further than positive ones, so the limit depends on the sign.
    const quint64 limit
        = minus ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const quint64 digit = quint64(text[i] - '0');
        // Tests before multiplying, so nothing overflows; once at the limit, further digits leave
        // it there. For 9223372036854775808 the last step compares 922337203685477580 with
        // 922337203685477579 and gives the limit, 9223372036854775807.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!minus) return qint64(magnitude);
    // The magnitude 2^63 does not fit a qint64, so the minimum is returned directly, not by
    // negation.
    return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

qint32 IXPSEText::scanInt32(QByteArrayView text)
{
    return qint32(
        std::clamp<qint64>(scanInt64(text), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

double IXPSEText::scanDouble(QByteArrayView text)
{
    text = skipSpace(text);
    // from_chars accepts a leading "-" but not a "+".
    if (text.startsWith('+')) text = text.sliced(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double's range: read wider and let the conversion give 0 or an infinity.
        long double wide = 0;
        std::from_chars(text.data(), text.data() + text.size(), wide);
        return double(wide);
    }
    return result.ec == std::errc() ? value : 0.0;
}
