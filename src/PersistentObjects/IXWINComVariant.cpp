/*
 * Converts a variant between its type codes and reads it back in the range of its type. The type
 * code and the stored value are kept apart: a conversion between number types changes only the
 * code, and the integer getters clamp the value when they are called. Text is scanned at
 * conversion time instead, and a failed scan leaves both untouched.
 */
#include "PersistentObjects/IXWINComVariant.h"

#include "Platform/Core/PLAssert.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A double as an integer of the range of T: NaN gives 0, others are clamped.
template <typename T> T clampedInteger(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return T(value);
}

// The leading integer of a text ("12ab" gives 12), as the scanner reads it.
std::optional<qint64> scanInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+'))) ++end;
    const qsizetype digits = end;
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    // No digit followed the optional sign, so a lone "-" or "abc" is no number.
    if (end == digits) return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    if (ok) return value;
    // A digit run too long for 64 bits ends up at the limit its sign points to, and the getter
    // then clamps that further.
    return trimmed.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                : std::numeric_limits<qint64>::max();
}

// The leading decimal number of a text ("2.5cm" gives 2.5).
std::optional<double> scanDouble(const QString& text)
{
    // An exponent counts only with digits, so "2e" gives 2, and the decimal separator is a point,
    // so "2,5" gives 2 as well.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(0).toDouble();
}

}  // namespace

bool IXWINComVariant::isNumberType(int type)
{
    return type == I2 || type == I4 || type == R4 || type == R8 || type == Bool || type == UI2 || type == UI4;
}

qint16 IXWINComVariant::shortValue() const
{
    PL_ASSERT(m_type == I2);
    // The stored number may exceed the type after a conversion. An I4 of 70000 turned into I2
    // reads 32767 here, yet still holds 70000 and reads so again once turned back into I4.
    return clampedInteger<qint16>(m_value.toDouble());
}

quint16 IXWINComVariant::unsignedShortValue() const
{
    PL_ASSERT(m_type == UI2);
    return clampedInteger<quint16>(m_value.toDouble());
}

qint32 IXWINComVariant::intValue() const
{
    PL_ASSERT(m_type == I4);
    return clampedInteger<qint32>(m_value.toDouble());
}

quint32 IXWINComVariant::unsignedIntValue() const
{
    PL_ASSERT(m_type == UI4);
    // Clamped, not reinterpreted: an I4 of -1 turned into UI4 reads 0, not 4294967295.
    return clampedInteger<quint32>(m_value.toDouble());
}

float IXWINComVariant::floatValue() const
{
    PL_ASSERT(m_type == R4);
    return m_value.toFloat();
}

double IXWINComVariant::doubleValue() const
{
    PL_ASSERT(m_type == R8);
    return m_value.toDouble();
}

bool IXWINComVariant::boolValue() const
{
    PL_ASSERT(m_type == Bool);
    return m_value.toBool();
}

// Takes one of three routes by the current type: EMPTY, number or text. Each route rejects a
// target before it changes anything.
bool IXWINComVariant::convertToType(int type)
{
    // Only a range check; codes inside it without an enumerator, such as 6, are turned down
    // further on.
    if (type < 0 || type > UI4) return false;
    if (m_type == Empty) {
        if (type != Empty && !isNumberType(type) && type != BStr) return false;
        m_type = type;
        // The value stays null, so a number getter called after the conversion reads 0.
        m_value = QVariant();
        return true;
    }
    if (isNumberType(m_type)) {
        if (type == Empty) {
            m_value = QVariant();
        } else if (type == BStr) {
            // The text comes from the stored number, not the clamped one: 70000 held as I2 becomes
            // "70000".
            m_value = m_value.toString();
        } else if (!isNumberType(type)) {
            return false;
        }
        m_type = type;
        return true;
    }
    if (m_type != BStr) return false;
    const QString text = m_value.toString();
    switch (type) {
    case Empty:
        m_value = QVariant();
        break;
    case I2:
    case I4:
    case UI2:
    case UI4: {
        const std::optional<qint64> number = scanInteger(text);
        if (!number) return false;
        // Kept as 64 bits whatever the target; the range of the type is applied by its getter.
        m_value = QVariant::fromValue(*number);
        break;
    }
    case R4:
    case R8: {
        const std::optional<double> number = scanDouble(text);
        if (!number) return false;
        m_value = *number;
        break;
    }
    case Bool: {
        // Unlike the number scans, this does not trim, so the word has to match without
        // surrounding spaces.
        const QString word = text.toLower();
        if (word == QLatin1String("1") || word == QLatin1String("yes") || word == QLatin1String("true"))
            m_value = true;
        else if (word == QLatin1String("0") || word == QLatin1String("no") || word == QLatin1String("false"))
            m_value = false;
        // Other text is kept and the conversion still succeeds; boolValue then leaves the reading
        // to QVariant, which takes "maybe" as true.
        break;
    }
    case BStr:
        break;
    default:
        return false;
    }
    m_type = type;
    return true;
}

// Accepts codes a variant here never holds; those without an enumerator in Type appear as bare
// numbers.
QString IXWINComVariant::descriptionForType(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("EMPTY");
    case 1:
        return QStringLiteral("NULL");
    case I2:
        return QStringLiteral("I2");
    case I4:
        return QStringLiteral("I4");
    case R4:
        return QStringLiteral("R4");
    case R8:
        return QStringLiteral("R8");
    case 6:
        return QStringLiteral("CY");
    case 7:
        return QStringLiteral("DATE");
    case BStr:
        return QStringLiteral("BSTR");
    case 9:
        return QStringLiteral("DISPATCH");
    case 10:
        return QStringLiteral("ERROR");
    case Bool:
        return QStringLiteral("BOOL");
    case 12:
        return QStringLiteral("VARIANT");
    case 13:
        return QStringLiteral("UNKNOWN");
    case 14:
        return QStringLiteral("DECIMAL");
    case 16:
        return QStringLiteral("I1");
    case 17:
        return QStringLiteral("UI1");
    case UI2:
        return QStringLiteral("UI2");
    case UI4:
        return QStringLiteral("UI4");
    case 20:
        return QStringLiteral("I8");
    case 21:
        return QStringLiteral("UI8");
    case 22:
        return QStringLiteral("INT");
    case 23:
        return QStringLiteral("UINT");
    default:
        // An unlisted code is shown as its number, so 15 gives "15".
        return QStringLiteral("%1").arg(type);
    }
}

QString IXWINComVariant::description() const
{
    // Both places are filled in one call, so a value that itself contains "%1" is not substituted
    // again.
    return QStringLiteral("[type:%1; value:%2]").arg(descriptionForType(m_type), m_value.toString());
}
