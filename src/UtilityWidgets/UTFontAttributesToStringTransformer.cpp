/*
 * Turns a QFont into the short text a font field shows. transformedValue checks the type and adds
 * the size, displayName joins family and style, and styleName decides whether the style is worth
 * naming.
 */
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"

#include "UtilityWidgets/UTColorToStringTransformer.h"

#include <QFontDatabase>
#include <QFontInfo>

const QString UTFontAttributesToStringTransformer::Name = QStringLiteral("UTFontAttributesToStringTransformer");

QString UTFontAttributesToStringTransformer::styleName(const QFont& font)
{
    QString style = font.styleName();
    // A font described only by weight and slant has no style name of its own, so the font database
    // works one out.
    if (style.isEmpty()) style = QFontDatabase::styleString(font);
    static const QStringList plain = {QStringLiteral("Regular"), QStringLiteral("Normal"), QStringLiteral("Book"), QStringLiteral("Roman")};
    return plain.contains(style) ? QString() : style;
}

QString UTFontAttributesToStringTransformer::displayName(const QFont& font)
{
    const QString style = styleName(font);
    return style.isEmpty() ? font.family() : font.family() + QLatin1Char(' ') + style;
}

QVariant UTFontAttributesToStringTransformer::transformedValue(const QVariant& value) const
{
    if (value.metaType() != QMetaType::fromType<QFont>()) return QString();
    const QFont font = value.value<QFont>();
    // Both arguments go into one arg call, so a "%2" inside a family name is not replaced.
    return QStringLiteral("%1 - %2").arg(displayName(font), QString::number(font.pointSizeF()));
}

void UTFontAttributesToStringTransformer::registerTransformers()
{
    setValueTransformer(std::make_shared<UTFontAttributesToStringTransformer>(), Name);
    setValueTransformer(std::make_shared<UTColorToStringTransformer>(), UTColorToStringTransformer::Name);
}
