#include "HTMLExport/IXHTMLHelper.h"

#include "Platform/Text/PLHTMLWriter.h"
#include "Platform/Text/PLTextLayout.h"
#include "Utilities/UTStrings.h"

#include <QCryptographicHash>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace {

constexpr qsizetype kMinimumKept = 8;
const QString kEllipsis = QStringLiteral("\u2026");

// The channel of a component as two lower-case hexadecimal digits.
QString channel(float component)
{
    const int value = int(std::clamp(component, 0.0f, 1.0f) * 255);
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

}  // namespace

QString IXHTMLHelper::getHTMLRepresentationForColor(const PLColor& color)
{
    const PLColor rgb = color.toRGB();
    return QLatin1Char('#') + channel(rgb.component(0)) + channel(rgb.component(1)) + channel(rgb.component(2));
}

std::optional<PLColor> IXHTMLHelper::getColorForHTMLRepresentation(const QString& text)
{
    if ((text.size() != 7 && text.size() != 9) || !text.startsWith(QLatin1Char('#'))) return std::nullopt;
    int channels[4] = {255, 0, 0, 0};
    const qsizetype count = (text.size() - 1) / 2;
    for (qsizetype i = 0; i < count; ++i) {
        bool ok = false;
        const int value = text.mid(1 + 2 * i, 2).toInt(&ok, 16);
        if (!ok || text[1 + 2 * i] == QLatin1Char('+') || text[1 + 2 * i] == QLatin1Char('-')) return std::nullopt;
        channels[4 - count + i] = value;
    }
    return PLColor::rgb(channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f, channels[0] / 255.0f);
}

QString IXHTMLHelper::getCSSRepresentationForTextAttributes(const PLColor& color, const IXTemplateFont& font,
                                                            bool underline)
{
    return QStringLiteral("color: %1;\n").arg(getHTMLRepresentationForColor(color))
        + (underline ? QStringLiteral("text-decoration: underline;\n") : QStringLiteral("text-decoration: none;\n"))
        + (font.italic ? QStringLiteral("font-style: italic;\n") : QStringLiteral("font-style: normal;\n"))
        + (font.isBold() ? QStringLiteral("font-weight: bold;\n") : QStringLiteral("font-weight: normal;\n"));
}

QString IXHTMLHelper::getTextEllipsesForText(const QString& text, const IXTemplateFont& font, double maxWidth)
{
    if (text.isEmpty()) return text;
    const QString cleaned = UTStrings::stringByReplacingLineEndingsWithSpace(text);
    PLTextAttributes attributes;
    attributes.font = font.toPLFont();
    PLTextLayout layout;
    layout.setForMeasuringOnly(true);
    layout.setContainerSize(PLSize(10000, 10000));
    layout.setText(PLAttributedString(cleaned, attributes));
    const auto& lines = layout.lineFragments();
    if (lines.empty() || lines.front().usedRect.width() < maxWidth) return cleaned;
    qsizetype cut
        = std::max<qsizetype>(kMinimumKept, layout.characterIndexAtPoint(QPointF(maxWidth - 10, 4)).value_or(0));
    // Within the text and between graphemes (a pair of surrogates, a letter and its accents).
    cut = std::min(cut, cleaned.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, cleaned);
    graphemes.setPosition(cut);
    if (!graphemes.isAtBoundary()) cut = std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    if (cut >= cleaned.size()) return cleaned;
    return cleaned.left(cut) + kEllipsis;
}

QString IXHTMLHelper::stringByReplacingInvalidCharacters(const QString& text)
{
    static const QString kKept = QStringLiteral("!@#$^*()-+=_{}[];.");
    QString result = text;
    for (QChar& c : result)
        if (!c.isLetter() && !c.isDigit() && !kKept.contains(c)) c = QLatin1Char('_');
    return result;
}

QString IXHTMLHelper::stringByReplacingLineEndingsBySpace(const QString& text)
{
    QString result = text;
    for (const char* ending : {" \r\n", "\r\n", " \n", "\n"})
        result.replace(QLatin1String(ending), QStringLiteral(" "));
    return result;
}

QString IXHTMLHelper::escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        default: result += c;
        }
    }
    return result;
}

QString IXHTMLHelper::localAddress(const QString& path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("/")));
}

QString IXHTMLHelper::safeIdentifier(const QString& id)
{
    const bool safe = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
    });
    if (safe) return id;
    return QLatin1Char('x')
        + QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
}

QString IXHTMLHelper::cssFontFamily(const QString& family)
{
    QString result;
    for (const QChar c : family)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')) result += c;
    return result.isEmpty() ? QStringLiteral("sans-serif") : result;
}

bool IXHTMLHelper::isTransparent(const PLColor& color)
{
    return color.alpha() < 0.01f;
}

QString IXHTMLHelper::htmlString(const PLAttributedString& text, bool useXHTML, bool useStrictRules)
{
    return PLHTMLWriter::bodyFragment(text, {.xhtml = useXHTML, .strictRules = useStrictRules});
}
