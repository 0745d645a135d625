/*
 * Turns option text into typed values and describes in words what a key accepts. Both value and
 * takes visit the key's variant, and the key's static type selects the matching read or said
 * overload. The number overloads parse first and then check the key's bounds, the same bounds that
 * range puts into words. A new value type in the variant needs an overload of both, or the visits
 * do not compile.
 */
#include "DocumentModel/IXOptionText.h"

#include <cmath>

namespace {

// Both bounds are inclusive, and a missing one leaves its side open: with lowest 0 and no highest,
// 0 passes and -1 fails.
template <typename T> bool within(const IXOptionKey<T>& key, T value)
{
    return (!key.lowest || value >= *key.lowest) && (!key.highest || value <= *key.highest);
}

template <typename T> QString range(const IXOptionKey<T>& key, const char* what)
{
    const QString kind = QString::fromLatin1(what);
    if (key.lowest && key.highest)
        return QStringLiteral("%1 from %2 to %3")
            .arg(kind, QString::number(*key.lowest), QString::number(*key.highest));
    if (key.lowest) return QStringLiteral("%1 from %2").arg(kind, QString::number(*key.lowest));
    if (key.highest) return QStringLiteral("%1 up to %2").arg(kind, QString::number(*key.highest));
    // Drops the article up to the first space, so "a whole number" becomes "any whole number".
    return QStringLiteral("any %1").arg(kind.mid(kind.indexOf(QLatin1Char(' ')) + 1));
}

std::optional<QVariant> read(const IXOptionKey<bool>&, const QString& text)
{
    const auto value = IXOptionText::flag(text);
    return value ? std::optional(QVariant(*value)) : std::nullopt;
}

std::optional<QVariant> read(const IXOptionKey<int>& key, const QString& text)
{
    const auto value = IXOptionText::integer(text);
    return value && within(key, *value) ? std::optional(QVariant(*value)) : std::nullopt;
}

std::optional<QVariant> read(const IXOptionKey<double>& key, const QString& text)
{
    const auto value = IXOptionText::number(text);
    return value && within(key, *value) ? std::optional(QVariant(*value)) : std::nullopt;
}

// Any text is a valid value here, the empty one included, so value never refuses a text key.
std::optional<QVariant> read(const IXOptionKey<QString>&, const QString& text)
{
    return QVariant(text);
}

QString said(const IXOptionKey<bool>&)
{
    return QStringLiteral("YES or NO");
}

QString said(const IXOptionKey<int>& key)
{
    return range(key, "a whole number");
}

QString said(const IXOptionKey<double>& key)
{
    return range(key, "a number");
}

QString said(const IXOptionKey<QString>&)
{
    return QStringLiteral("a text");
}

}  // namespace

std::optional<QVariant> IXOptionText::value(const IXAnyOptionKey& key, const QString& text)
{
    return std::visit([&text](const auto* typed) { return read(*typed, text); }, key);
}

QString IXOptionText::takes(const IXAnyOptionKey& key)
{
    return std::visit([](const auto* typed) { return said(*typed); }, key);
}

// The whole text must match one of the words: "yes" is a flag, while "y" and "2" give nothing
// rather than false.
std::optional<bool> IXOptionText::flag(const QString& text)
{
    for (const char* yes : {"YES", "true", "1"})
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
    for (const char* no : {"NO", "false", "0"})
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// Base 10 is fixed, so "0x10" is refused, and so is a number too large for an int, such as
// 3000000000.
std::optional<int> IXOptionText::integer(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> IXOptionText::number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The conversion accepts "inf" and "nan" as numbers, so being finite needs a check of its own.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}
