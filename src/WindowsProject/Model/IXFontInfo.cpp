#include "WindowsProject/Model/IXFontInfo.h"

#include "Platform/Text/PLFontNames.h"

#include <algorithm>
#include <cstring>

#include <QStringList>

namespace {

// The leading integer after white space and a sign; 0 when there is none. Large values stop
// growing at a bound far beyond any font size or flag set.
int leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'), 1'000'000'000);
    return int(negative ? -value : value);
}

}  // namespace

std::optional<PLFont> IXFontInfo::fontWithStringFontInfo(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('\t'));
    if (fields.size() < 3) return std::nullopt;
    const QString& family = fields[0];
    if (family.isEmpty() || !PLFontNames::hasFamily(family)) return std::nullopt;
    const int flags = leadingInteger(fields[2]);
    return PLFont(family, double(float(leadingInteger(fields[1]))), (flags & 1) != 0, (flags & 2) != 0);
}
