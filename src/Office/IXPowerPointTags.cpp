/*
 * Reads the uid, size and offset out of a shape name by splitting it at underscores. The leading
 * underscore makes field 0 empty, so the uid is field 2, the kind field 3, and numbers start at
 * field 4.
 */
#include "Office/IXPowerPointTags.h"

#include <QStringList>

#include <cmath>

namespace {
QStringList components(const QString& name)
{
    return name.startsWith(QLatin1String("_IX_")) ? name.split(QLatin1Char('_')) : QStringList();
}

// A tag number within what a map holds; 0 for what does not read.
float number(const QStringList& parts, qsizetype index)
{
    bool ok = false;
    // A missing field reads as an empty string, which fails to convert and so ends as 0.
    const double value = parts.value(index).toDouble(&ok);
    return ok && std::isfinite(value) ? float(std::clamp(value, -1e6, 1e6)) : 0.0f;
}
}  // namespace

QString IXPowerPointTags::nameFromIXExportTag(const QString& name)
{
    const QStringList parts = components(name);
    if (parts.size() < 3) return QString();
    const QString uid = parts[2];
    // "Button12" gives "12", while a bare "Button" is returned whole.
    if (uid.startsWith(QLatin1String("Button")) && uid.size() > 6) return uid.mid(6);
    return uid;
}

PLSize IXPowerPointTags::sizeFromIXExportTag(const QString& name)
{
    const QStringList parts = components(name);
    const QString kind = parts.value(3);
    // "_IX_7_branch_120_40" splits into six fields, giving 120 by 40.
    if (kind == QLatin1String("branch") && parts.size() > 5) return PLSize(number(parts, 4), number(parts, 5));
    // Here the offset fills fields 4 and 5, so the size follows in 6 and 7.
    if ((kind == QLatin1String("floating") || kind == QLatin1String("Comment")) && parts.size() >= 8)
        return PLSize(number(parts, 6), number(parts, 7));
    return PLSize();
}

PLPoint IXPowerPointTags::offsetFromIXExportTag(const QString& name)
{
    const QStringList parts = components(name);
    const QString kind = parts.value(3);
    if ((kind == QLatin1String("floating") || kind == QLatin1String("Comment")) && parts.size() >= 8)
        return PLPoint(number(parts, 4), number(parts, 5));
    return PLPoint();
}
