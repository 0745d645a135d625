/*
 * Decodes single property records of the object stream and converts their values to the type a
 * caller asks for. read takes its bytes through the cursor and keeps only views of the name and
 * value, so a property must not outlive the stream. The conversions test for text first, then turn
 * away binary blocks, and only then touch the stored bytes, whose width read has fixed by type.
 * Text wanted as a number goes through leadingNumber, and a result wanted as an integer is then
 * clamped rather than cast directly.
 */
#include "PersistentObjects/IXPSProperty.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

template <typename T> T clampedReal(double value)
{
    // Not-a-number fails both comparisons below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // The test includes the bound itself because the largest qint64, 2^63 - 1, becomes 2^63 as a
    // double, and casting that back would overflow.
    if (value >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(value);
}

// The number a text starts with (after white space): an integer, or with fraction a decimal
// number with an exponent; 0 when it starts with none. Integers beyond the range saturate.
double leadingNumber(const QString& text, bool fraction)
{
    QByteArray digits;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        digits += char(text[i++].unicode());
    const auto takeDigits = [&] {
        bool any = false;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            digits += char(text[i++].unicode());
            any = true;
        }
        return any;
    };
    bool any = takeDigits();
    if (fraction) {
        if (i < text.size() && text[i] == QLatin1Char('.')) {
            digits += '.';
            ++i;
            // takeDigits must come first: with any already true, the other order would skip the
            // call and "12.5" would read as 12. Digits on either side of the point are enough, so
            // ".5" counts and "." alone does not.
            any = takeDigits() || any;
        }
        // An exponent needs a mantissa before it and at least one character after the "e", which
        // also keeps the sign test below inside the text.
        if (any && i + 1 < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
            const qsizetype mark = i;
            const qsizetype length = digits.size();
            digits += 'e';
            ++i;
            if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) digits += char(text[i++].unicode());
            // An exponent without digits is dropped whole: "12e+" has grown digits to "12e+",
            // which is cut back to "12" and reads as 12 instead of failing the conversion.
            if (!takeDigits()) {
                i = mark;
                digits.truncate(length);
            }
        }
    }
    if (!any) return 0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0;
}

}  // namespace

std::optional<IXPSProperty> IXPSProperty::read(IXStreamCursor& cursor, QString* failure)
{
    const auto fail = [&](const QString& reason) -> std::optional<IXPSProperty> {
        if (failure) *failure = reason;
        return std::nullopt;
    };
    IXPSProperty property;
    quint32 nameLength = 0;
    const char* name = nullptr;
    if (!cursor.read(nameLength) || !(name = cursor.take(nameLength)) || !cursor.read(property.m_type))
        return fail(cursor.failureText());
    property.m_name = QByteArrayView(name, nameLength);
    qint64 size = 0;
    // The length of the value view when it is shorter than the stored size; -1 means the whole
    // value is kept.
    qint64 kept = -1;
    switch (property.m_type) {
    case Long:
    case Float:
        size = 4;
        break;
    case Double:
    case Int64:
        size = 8;
        break;
    case Bool:
        size = 1;
        break;
    case String:
    case String2: {
        // N units with the terminator; 2N is counted in 64 bits, so no N wraps.
        quint32 units = 0;
        if (!cursor.read(units)) return fail(cursor.failureText());
        size = qint64(units) * 2;
        // Five units occupy 10 bytes, of which 8 are kept. A count of 0 or 1 holds no text, and
        // the test keeps 0 from giving a negative length.
        kept = units < 2 ? 0 : (qint64(units) - 1) * 2;
        break;
    }
    case Binary: {
        quint32 length = 0;
        if (!cursor.read(length)) return fail(cursor.failureText());
        size = length;
        break;
    }
    case Variant:
        return fail(QStringLiteral("Variant properties are not supported."));
    default:
        return fail(QStringLiteral("Invalid property type %1").arg(property.m_type));
    }
    // The full stored size is taken, terminator included, so that the cursor ends at the next
    // record even though the view may be shorter.
    const char* value = cursor.take(size);
    if (!value) return fail(cursor.failureText());
    property.m_value = QByteArrayView(value, kept < 0 ? size : kept);
    return property;
}

// Valid only for Long, Bool and Int64, the last being the default case; callers rule out texts,
// blocks and reals first. Nothing checks the length here, as read has already taken 4, 1 or 8
// bytes.
qint64 IXPSProperty::storedInteger() const
{
    switch (m_type) {
    case Long:
        return qFromLittleEndian<qint32>(m_value.data());
    case Bool:
        return m_value[0] != 0;
    default:
        return qFromLittleEndian<qint64>(m_value.data());
    }
}

double IXPSProperty::storedReal() const
{
    if (m_type == Float) {
        const quint32 bits = qFromLittleEndian<quint32>(m_value.data());
        float value;
        // Copying the bits reinterprets them as a real without breaking the aliasing rules; the
        // float then widens to double exactly.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const quint64 bits = qFromLittleEndian<quint64>(m_value.data());
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<qint64> IXPSProperty::int64Value() const
{
    if (isText()) return clampedReal<qint64>(leadingNumber(stringValue(), false));
    if (!isNumber()) return std::nullopt;
    // A stored integer is returned directly, since a detour through double would lose low bits
    // beyond 2^53.
    return isReal() ? clampedReal<qint64>(storedReal()) : storedInteger();
}

// Text and reals saturate while stored integers wrap: the text "3000000000" gives 2147483647, but
// an Int64 of 3000000000 gives -1294967296.
std::optional<qint32> IXPSProperty::intValue() const
{
    if (isText()) return clampedReal<qint32>(leadingNumber(stringValue(), false));
    if (!isNumber()) return std::nullopt;
    // A 64-bit integer keeps its low 32 bits, as a C conversion would.
    return isReal() ? clampedReal<qint32>(storedReal()) : qint32(quint32(quint64(storedInteger())));
}

std::optional<double> IXPSProperty::doubleValue() const
{
    // Not-a-number reads as 0 and infinities as the largest finite values, whatever the bytes.
    const auto finite = [](double value) {
        if (std::isnan(value)) return 0.0;
        return std::clamp(value, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    };
    // The fraction flag makes "1e3" read as 1000 here, where the integer conversions stop at the
    // "e" and give 1.
    if (isText()) return finite(leadingNumber(stringValue(), true));
    if (!isNumber()) return std::nullopt;
    return isReal() ? finite(storedReal()) : double(storedInteger());
}

std::optional<bool> IXPSProperty::boolValue() const
{
    if (isText()) {
        const QString text = stringValue();
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace()) ++i;
        // For " -007" the scan passes the space, the sign and both zeros and stops at 7, so the
        // answer is true. "0.5" stops at the point and is false, and "000" runs out of text and is
        // false.
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
        while (i < text.size() && text[i] == QLatin1Char('0')) ++i;
        if (i >= text.size()) return false;
        const char16_t c = text[i].unicode();
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    if (!isNumber()) return std::nullopt;
    return isReal() ? storedReal() != 0 : storedInteger() != 0;
}

QString IXPSProperty::stringValue() const
{
    if (!isText()) return QString();
    QString text(m_value.size() / 2, Qt::Uninitialized);
    // Each unit is built from its low byte and then its high byte, whatever the byte order of the
    // machine. The quint8 casts stop a byte of 0x80 or more from being sign-extended into the
    // other half.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(quint16(quint8(m_value[2 * i]) | quint16(quint8(m_value[2 * i + 1])) << 8));
    return text;
}
