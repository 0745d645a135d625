/*
 * Turns an option's text into a value of the option's kind, and describes in words what texts it
 * takes. Both entry points first ask the option table for the kind, which rules out unknown and
 * read-only keys, and then switch on it. Two options are narrower than their kind, the button
 * style's name and its index, and are checked against the shared drawer's list. A change to what
 * value() accepts needs the same change in takes().
 */
#include "HTMLExport/IXHTMLTemplateOptionText.h"

#include "DocumentModel/IXOptionText.h"
#include "HTMLExport/IXEHTButtonsDrawer.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "Platform/Drawing/PLColor.h"

#include <QColor>
#include <QFileInfo>
#include <QStringList>

namespace {

using Kind = IXHTMLTemplateOptionKind;
namespace Key = IXHTMLTemplateOption;

bool is(const QString& key, const IXHTMLTemplateOptionKey& option)
{
    return key == QLatin1String(option.name);
}

std::optional<Kind> settableKind(const QString& key)
{
    // isReadOnly is false for an unknown key too, so such a key goes on to kindForKey, which gives
    // nothing for it.
    return IXHTMLTemplateOptions::isReadOnly(key) ? std::nullopt : IXHTMLTemplateOptions::kindForKey(key);
}

// "family,size[,weight][,italic]" as the options' font map.
std::optional<QVariant> font(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2 || parts.size() > 4 || parts[0].trimmed().isEmpty()) return std::nullopt;
    const auto size = IXOptionText::number(parts[1].trimmed());
    if (!size || *size <= 0) return std::nullopt;
    QVariantMap map {{QStringLiteral("family"), parts[0].trimmed()}, {QStringLiteral("size"), *size}};
    // Weight may stand only third and italic only last. "Arial,12,700,italic" and
    // "Arial,12,italic" pass; "Arial,12,italic,700" fails at i = 2, where italic is not the last
    // part and is no number either.
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        const auto weight = IXOptionText::integer(part);
        if (part.compare(QLatin1String("italic"), Qt::CaseInsensitive) == 0 && i == parts.size() - 1)
            map.insert(QStringLiteral("italic"), true);
        else if (weight && *weight >= 100 && *weight <= 900 && i == 2)
            map.insert(QStringLiteral("weight"), *weight);
        else
            return std::nullopt;
    }
    return map;
}

}  // namespace

std::optional<QVariant> IXHTMLTemplateOptionText::value(const QString& key, const QString& text)
{
    const std::optional<Kind> kind = settableKind(key);
    if (!kind) return std::nullopt;
    const QStringList buttons = IXEHTButtonsDrawer::sharedButtonsDrawer().buttonNames();
    switch (*kind) {
    case Kind::Flag:
        if (const auto flag = IXOptionText::flag(text)) return QVariant(*flag);
        return std::nullopt;
    case Kind::Integer: {
        const auto number = IXOptionText::integer(text);
        // With an empty list of styles no index passes, as 0 is already not below the size.
        if (!number || (is(key, Key::ContentAreaButtonStylesIndex) && (*number < 0 || *number >= buttons.size())))
            return std::nullopt;
        return QVariant(*number);
    }
    case Kind::Color: {
        const QColor colour = QColor::fromString(text);
        if (!colour.isValid()) return std::nullopt;
        return QVariant::fromValue(PLColor::fromQColor(colour));
    }
    case Kind::Font:
        return font(text);
    case Kind::Text:
        if (is(key, Key::ContentAreaButtonTypeFilePath) && !buttons.contains(text)) return std::nullopt;
        return QVariant(text);
    case Kind::Path:
        if (!QFileInfo(text).isFile()) return std::nullopt;
        // A relative path is resolved against the current directory now, so the value keeps naming
        // the same file if that directory changes later.
        return QVariant(QFileInfo(text).absoluteFilePath());
    // Not reached: the one picture option is read-only, so settableKind has already given nothing.
    case Kind::Picture:
        break;
    }
    return std::nullopt;
}

QString IXHTMLTemplateOptionText::takes(const QString& key)
{
    const std::optional<Kind> kind = settableKind(key);
    if (!kind) return {};
    const QStringList buttons = IXEHTButtonsDrawer::sharedButtonsDrawer().buttonNames();
    switch (*kind) {
    case Kind::Flag:
        return QStringLiteral("YES or NO");
    case Kind::Integer:
        if (is(key, Key::ContentAreaButtonStylesIndex))
            return QStringLiteral("a whole number from 0 to %1").arg(buttons.size() - 1);
        return QStringLiteral("any whole number");
    case Kind::Color:
        return QStringLiteral("a colour, #RRGGBB or a name");
    case Kind::Font:
        return QStringLiteral("a font, family,size[,weight 100-900][,italic]");
    case Kind::Text:
        if (is(key, Key::ContentAreaButtonTypeFilePath))
            return QStringLiteral("one of %1").arg(buttons.join(QStringLiteral(", ")));
        return QStringLiteral("a text");
    case Kind::Path:
        return QStringLiteral("the path of a picture file");
    case Kind::Picture:
        break;
    }
    return {};
}
