/*
 * Answers small questions about one paragraph element by reading its children, its runs and, for
 * images, its following siblings; nothing is kept between calls. Styles are found by walking child
 * elements or by an XPath query through lastValue. The two field readers both start from
 * firstInstruction and then cut their answer out of the instruction text. branchImageParagraph
 * uses styleName to know where its search ends.
 */
#include "Office/IXWordParagraph.h"

#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXMLXPath.h"

namespace {
// The expression must end in an attribute step, so that the text of the node found is the
// attribute's value; an attribute that is present but empty is still a result.
std::optional<QString> lastValue(const PLXMLElement& paragraph, QByteArrayView expression)
{
    const PLXMLNode found = PLXMLXPath::lastNode(paragraph, expression);
    if (!found) return std::nullopt;
    return found.text();
}

// The text of the first field instruction of the paragraph's runs.
std::optional<QString> firstInstruction(const PLXMLElement& paragraph)
{
    // Only runs that are direct children count, and the walk ends at the first instruction
    // element, so both field readers judge the paragraph by that one piece of text.
    for (PLXMLElement run = paragraph.firstChildElement(); run; run = run.nextSiblingElement()) {
        if (!run.hasNamespacedName("w:r")) continue;
        for (PLXMLElement child = run.firstChildElement(); child; child = child.nextSiblingElement())
            if (child.hasNamespacedName("w:instrText")) return PLXMLNode(child).text();
    }
    return std::nullopt;
}
}  // namespace

std::optional<QString> IXWordParagraph::styleName(const PLXMLElement& paragraph)
{
    // By a walk of the children, not a query: the import asks this of every paragraph.
    std::optional<QString> found;
    for (PLXMLElement properties = paragraph.firstChildElement(); properties;
         properties = properties.nextSiblingElement()) {
        if (!properties.hasNamespacedName("w:pPr")) continue;
        for (PLXMLElement style = properties.firstChildElement(); style; style = style.nextSiblingElement()) {
            if (!style.hasNamespacedName("w:pStyle")) continue;
            // A style element without a value leaves an earlier one standing, while an empty value
            // replaces it, because only null means absent.
            if (QString value = style.namespacedAttribute("w:val"); !value.isNull()) found = std::move(value);
        }
    }
    return found;
}

std::optional<QString> IXWordParagraph::specialStyleName(const PLXMLElement& paragraph)
{
    return lastValue(paragraph, "w:r/w:rPr/w:rStyle[@w:val]/@w:val");
}

std::optional<QString> IXWordParagraph::hyperlinkTip(const PLXMLElement& paragraph)
{
    const std::optional<QString> instruction = firstInstruction(paragraph);
    if (!instruction || !instruction->contains(QLatin1String("HYPERLINK"))) return std::nullopt;
    // The switch is two characters, a backslash and an "o", which is why the tip starts at + 2.
    const qsizetype at = instruction->indexOf(QLatin1String("\\o"));
    if (at < 0) return std::nullopt;
    QString tip = instruction->mid(at + 2).trimmed();
    if (tip.startsWith(QLatin1Char('"'))) {
        // A quoted field argument: up to its closing quote, with backslash escapes read.
        QString argument;
        // Starts after the opening quote. An escaped character is added without its backslash and
        // cannot end the tip, so "a\"b" gives a"b. A backslash in last place has nothing to escape
        // and is kept; without a closing quote the tip runs to the end.
        for (qsizetype i = 1; i < tip.size() && tip[i] != QLatin1Char('"'); ++i) {
            if (tip[i] == QLatin1Char('\\') && i + 1 < tip.size()) ++i;
            argument += tip[i];
        }
        if (argument.isEmpty()) return std::nullopt;
        return argument;
    }
    while (!tip.isEmpty() && (tip.front() == QLatin1Char('"') || tip.front() == QLatin1Char('\''))) tip.remove(0, 1);
    while (!tip.isEmpty() && (tip.back() == QLatin1Char('"') || tip.back() == QLatin1Char('\''))) tip.chop(1);
    if (tip.isEmpty()) return std::nullopt;
    return tip;
}

std::optional<QString> IXWordParagraph::connectionTargetUid(const PLXMLElement& paragraph)
{
    const std::optional<QString> instruction = firstInstruction(paragraph);
    if (!instruction || !instruction->contains(QLatin1String("REF"))) return std::nullopt;
    const qsizetype at = instruction->indexOf(QLatin1String("brt"));
    if (at < 0) return std::nullopt;
    // In "REF brt12 \h" the name starts at 4 and the space is at 9, so five characters are taken:
    // "brt12". With no space after it, the length -1 takes the rest of the text.
    const qsizetype space = instruction->indexOf(QLatin1Char(' '), at);
    return instruction->mid(at, space < 0 ? -1 : space - at);
}

bool IXWordParagraph::hasComments(const PLXMLElement& paragraph)
{
    return bool(PLXMLXPath::lastNode(paragraph, "w:r/w:commentReference/@w:id"));
}

PLXMLElement IXWordParagraph::branchImageParagraph(const PLXMLElement& paragraph)
{
    for (PLXMLElement sibling = paragraph.nextSiblingElement(); sibling; sibling = sibling.nextSiblingElement()) {
        const QString style = styleName(sibling).value_or(QString());
        // Tested before the bookmarks, so an image bookmark inside the next heading is not taken
        // for the branch before it.
        if (style == QLatin1String("Title") || style.startsWith(QLatin1String("Heading"))) return PLXMLElement();
        // The paragraph's last bookmark start among its children, without an XPath query for each
        // of the paragraphs a long table of contents puts between a title and its first heading.
        PLXMLElement last;
        for (PLXMLElement child = sibling.firstChildElement(); child; child = child.nextSiblingElement())
            if (child.hasNamespacedName("w:bookmarkStart")) last = child;
        if (last && last.namespacedAttribute("w:name").startsWith(QLatin1String("img_br"))) return sibling;
    }
    return PLXMLElement();
}

PLColor IXWordParagraph::colorFromHexString(const QString& text)
{
    QStringView digits = QStringView(text).trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    // As strtoul: a number too large for its type reads as the largest.
    quint64 value = 0;
    // Text without a leading hexadecimal digit leaves the value at 0, which is black.
    for (const QChar c : digits) {
        const int digit = c.isDigit() ? c.digitValue()
            : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) ? c.toLower().unicode() - 'a' + 10
                                                                                   : -1;
        if (digit < 0) break;
        // Once the top four bits are in use another shift would lose them, so the value becomes
        // all ones and stays so: seventeen digits starting with 1 read as white.
        value = value >> 60 ? ~quint64(0) : (value << 4) | quint64(digit);
    }
    // "FF8000" gives red 255, green 128 and blue 0, each divided by 255; bits above 23 are
    // ignored.
    return PLColor::rgb(float((value >> 16) & 0xFF) / 255, float((value >> 8) & 0xFF) / 255,
                        float(value & 0xFF) / 255);
}

bool IXWordParagraph::isFalse(const PLXMLElement& element)
{
    const QString value = element.namespacedAttribute("w:val").toUpper();
    if (value.isNull()) return false;
    return value == QLatin1String("0") || value == QLatin1String("OFF") || value == QLatin1String("FALSE");
}
