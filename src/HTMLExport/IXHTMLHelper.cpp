#include "HTMLExport/IXHTMLHelper.h"

#include "Platform/Text/PLHTMLWriter.h"
#include "Platform/Text/PLTextLayout.h"
#include "Utilities/UTStrings.h"

#include <QCryptographicHash>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <optional>

namespace {

constexpr qsizetype kMinimumKept = 8;
const QString kEllipsis = QStringLiteral("\u2026");

// The channel of a component as two lower-case hexadecimal digits (every page writes many).
void appendChannel(QString& text, float component)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const int value = int(std::clamp(component, 0.0f, 1.0f) * 255);
    text += QLatin1Char(kDigits[value >> 4]);
    text += QLatin1Char(kDigits[value & 15]);
}


// A text in a font (cut to a width, for cuts).
struct TextKey {
    QString text;
    IXTemplateFont font;
    double width;

    bool operator==(const TextKey& other) const
    {
        // Widths compare by their bits: a NaN finds itself.
        return text == other.text && font == other.font && std::memcmp(&width, &other.width, sizeof width) == 0;
    }
};

size_t qHash(const TextKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font.family, key.font.pointSize, key.font.weight, key.font.italic,
                      std::bit_cast<quint64>(key.width));
}

// Printable ASCII with single spaces between words, which the cleaning of line ends and blanks
// would give back unchanged (other texts are cleaned to be sure).
bool spacedAlready(const QString& text)
{
    if (text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ')) return text.isEmpty();
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code > 0x7e || code < 0x20 || (code == u' ' && previous == u' ')) return false;
        previous = code;
    }
    return true;
}

// The first line of a text laid out alone in a 10,000-point square: its used width (0 without a
// line) and the index of the character under x on it.
struct FirstLine {
    bool laidOut = false;
    double width = 0;
    qsizetype probedIndex = 0;
};

FirstLine firstLine(const QString& text, const PLTextAttributes& attributes, double probeX)
{
    PLTextLayout layout;
    layout.setForMeasuringOnly(true);
    layout.setContainerSize(PLSize(10000, 10000));
    layout.setText(PLAttributedString(text, attributes));
    const auto& lines = layout.lineFragments();
    if (lines.empty()) return {};
    return {true, lines.front().usedRect.width(), layout.characterIndexAtPoint(QPointF(probeX, 4)).value_or(0)};
}

// A character whose place on a left-to-right line does not depend on what follows it: no
// right-to-left letters or Arabic digits, no embeddings or isolates, no tabs.
bool staysLeftToRight(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
    case QChar::DirS:
    case QChar::DirB: return false;
    default: return true;
    }
}

// Most titles are far longer than the width they are cut to, and shaping the whole title is
// most of the cost. A prefix of a left-to-right text that overfills the width by a margin
// holds the cut the whole text gives: the glyphs up to the probe are placed and shaped alike
// (shaping looks a few glyphs ahead at most), the paragraph's direction and the script of
// its leading digits and signs come from a letter inside the prefix, and a text below 4 em a
// character cannot wrap in the 10,000-point square. The cut, or nothing to lay out the whole.
std::optional<qsizetype> cutFromPrefix(const QString& text, QTextBoundaryFinder& graphemes,
                                       const PLTextAttributes& attributes, int pointSize, double maxWidth)
{
    const double em = std::max(1, pointSize);
    const double margin = 2 * em + 10;
    if (!std::isfinite(maxWidth) || maxWidth <= 0 || double(text.size()) * 4 * em >= 9000) return std::nullopt;
    bool leftToRight = false;  // a left-to-right letter comes before any other strong character
    qsizetype checked = 0;
    // Latin text averages half an em a character or more: a little under it mostly fills in one go.
    qsizetype length = qsizetype(std::ceil((maxWidth + margin) / (0.45 * em))) + 1;
    for (int attempt = 0; attempt < 4 && length < text.size(); ++attempt) {
        graphemes.setPosition(length);
        if (!graphemes.isAtBoundary()) length = graphemes.toNextBoundary();
        if (length < 0 || length >= text.size()) return std::nullopt;
        for (; checked < length; ++checked) {
            const QChar c = text.at(checked);
            if (!staysLeftToRight(c)) return std::nullopt;
            if (c.direction() == QChar::DirL && c.isLetter()) leftToRight = true;
        }
        if (!leftToRight) {
            length *= 2;
            continue;
        }
        const FirstLine prefix = firstLine(text.left(length), attributes, maxWidth - 10);
        if (prefix.width >= maxWidth + margin) return prefix.probedIndex;
        // Longer by the share still missing, and a tenth more.
        const double grown = prefix.width > 0 ? double(length) * (maxWidth + margin) / prefix.width * 1.1 : 2.0 * double(length);
        length = std::max(length + 1, qsizetype(std::ceil(grown)));
    }
    return std::nullopt;
}

}  // namespace

QString IXHTMLHelper::getHTMLRepresentationForColor(const PLColor& color)
{
    const PLColor rgb = color.toRGB();
    QString text;
    text.reserve(7);
    text += QLatin1Char('#');
    for (int i = 0; i < 3; ++i) appendChannel(text, rgb.component(i));
    return text;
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
    // A site lists the same titles on many pages (each page lists its siblings): cuts are kept,
    // a bounded number of them per thread.
    constexpr qsizetype kKeptCuts = 20000;
    thread_local QHash<TextKey, QString> cuts;
    TextKey key {text, font, maxWidth};
    if (const auto found = cuts.constFind(key); found != cuts.cend()) return *found;
    // Sized once: growing the table step by step was a tenth of the cuts' time.
    if (cuts.size() >= kKeptCuts || cuts.capacity() == 0) {
        cuts.clear();
        cuts.reserve(kKeptCuts);
    }
    return *cuts.insert(key, cutTitle(text, font, maxWidth));
}

QSizeF IXHTMLHelper::usedSizeOfText(const QString& text, const IXTemplateFont& font)
{
    // Pages give their items the same texts again and again: sizes are kept, a bounded number
    // of them per thread.
    constexpr qsizetype kKeptSizes = 20000;
    thread_local QHash<TextKey, QSizeF> sizes;
    TextKey key {text, font, 0};
    if (const auto found = sizes.constFind(key); found != sizes.cend()) return *found;
    if (sizes.size() >= kKeptSizes || sizes.capacity() == 0) {
        sizes.clear();
        sizes.reserve(kKeptSizes);
    }
    PLTextAttributes attributes;
    attributes.font = font.toPLFont();
    PLTextLayout layout;
    layout.setForMeasuringOnly(true);
    layout.setText(PLAttributedString(text, attributes));
    return *sizes.insert(key, layout.usedRect().size());
}

QString IXHTMLHelper::cutTitle(const QString& text, const IXTemplateFont& font, double maxWidth)
{
    const QString cleaned = spacedAlready(text) ? text : UTStrings::stringByReplacingLineEndingsWithSpace(text);
    PLTextAttributes attributes;
    attributes.font = font.toPLFont();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, cleaned);
    qsizetype cut = 0;
    if (const auto decided = cutFromPrefix(cleaned, graphemes, attributes, font.pointSize, maxWidth)) {
        cut = *decided;
    } else {
        const FirstLine whole = firstLine(cleaned, attributes, maxWidth - 10);
        if (!whole.laidOut || whole.width < maxWidth) return cleaned;
        cut = whole.probedIndex;
    }
    cut = std::max(kMinimumKept, cut);
    // Within the text and between graphemes (a pair of surrogates, a letter and its accents).
    cut = std::min(cut, cleaned.size());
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
