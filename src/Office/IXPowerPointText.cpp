/*
 * Converts between strings and DrawingML paragraphs in both directions. Writing cuts the text at
 * paragraph ends and then at attribute changes, one run for each stretch; reading walks a
 * paragraph's children and appends their text. writeRunProperties and readRunProperties are
 * counterparts for run formatting, so their units and the shared underline table must stay in
 * step. The plain string functions leave formatting out altogether.
 */
#include "Office/IXPowerPointText.h"

#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackagePart.h"
#include "Platform/Drawing/PLColor.h"
#include "Utilities/UTConversions.h"

#include <QColor>
#include <QRegularExpression>

#include <cmath>

namespace {
// Underline kinds by the platform's style, in the order they are looked up when reading.
struct UnderlineKind {
    const char* kind;
    int style;
};
// Each style holds a line form in the low byte and a dash pattern in the bits above: 258 is 0x102,
// the form of "heavy" with pattern 0x100.
constexpr UnderlineKind UnderlineKinds[] = {
    {"sng", 1},           {"heavy", 2},         {"dbl", 9},           {"dotted", 257},
    {"dottedHeavy", 258}, {"dash", 513},        {"dashHeavy", 514},   {"dotDash", 769},
    {"dotDashHeavy", 770}, {"dotDotDash", 1025}, {"dotDotDashHeavy", 1026},
};

bool isParagraphEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2029);
}

// The paragraphs' ranges, separators excluded; a text ending in a separator has no empty
// paragraph after it, an empty text has one empty paragraph.
QList<PLRange> paragraphRanges(const QString& string)
{
    QList<PLRange> ranges;
    int start = 0;
    const int length = int(string.size());
    for (int i = 0; i < length; ++i) {
        if (!isParagraphEnd(string[i])) continue;
        ranges.append(PLRange(start, i - start));
        // "\r\n" counts as one end: "a\r\nb" gives the ranges (0, 1) and (3, 1), without an empty
        // paragraph between them.
        if (string[i] == QLatin1Char('\r') && i + 1 < length && string[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < length || ranges.isEmpty()) ranges.append(PLRange(start, length - start));
    return ranges;
}

// Only attributes that are set get written; the rest are left for the slide to inherit. The child
// elements must keep the schema's order of fill, latin and hlinkClick, so a new one has to go in
// at its proper place.
void writeRunProperties(PLXMLElement properties, const PLTextAttributes& attributes, UTOfficePackagePart* part)
{
    if (attributes.foregroundColor && attributes.foregroundColor->isValid()) {
        const QString hex = UTConversions::hexRGBFromColor(PLColor::fromQColor(*attributes.foregroundColor));
        if (hex.size() == 6)
            properties.addChildElement("a:solidFill").addChildElement("a:srgbClr").setAttribute("val", hex);
    }
    if (attributes.font) {
        const PLFont& font = *attributes.font;
        // Written as "0" too, since a missing attribute would let the shape's or layout's own bold
        // or italic show through.
        properties.setAttribute("b", font.bold ? u"1" : u"0");
        properties.setAttribute("i", font.italic ? u"1" : u"0");
        // The schema's range: 1 to 4000 points.
        const double size = std::isfinite(font.pointSize) ? std::clamp(font.pointSize, 1.0, 4000.0) : 12.0;
        // Hundredths of a point, so 12.5 points become 1250.
        properties.setAttribute("sz", QString::number(std::lround(size * 100)));
        if (!font.family.isEmpty()) properties.addChildElement("a:latin").setAttribute("typeface", font.family);
    }
    if (attributes.underlineStyle)
        properties.setAttribute("u", IXPowerPointText::underlineKind(*attributes.underlineStyle));
    if (attributes.superscript) {
        // The baseline is in thousandths of a percent, 25000 for each level: level 1 is raised by
        // 25%, level -1 lowered by as much. The clamp also keeps the product small enough for an
        // int.
        const int level = std::clamp(*attributes.superscript, -IXPowerPointText::MaximumSuperscript,
                                     IXPowerPointText::MaximumSuperscript);
        properties.setAttribute("baseline", QString::number(level * 25000));
    }
    if (part && attributes.link && !attributes.link->isEmpty()) {
        const UTOfficePackageRelationship relationship = part->createRelationshipForTarget(
            *attributes.link, UTOfficePackageRelationship::External, UTOfficeConstants::RelationshipType_Hyperlink);
        properties.addChildElement("a:hlinkClick").setAttribute("r:id", relationship.relationshipID());
    }
}

// Keeps a missing or unreadable number apart from a real 0, so callers can leave the attribute
// unset.
std::optional<long long> integerAttribute(const PLXMLElement& element, QByteArrayView name)
{
    const std::optional<QByteArray> bytes = element.attributeBytes(name);
    if (!bytes) return std::nullopt;
    bool ok = false;
    const long long value = bytes->trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

// A missing attribute reads as false, which is why callers ask hasAttribute first where absence
// means something else.
bool flagAttribute(const PLXMLElement& element, QByteArrayView name)
{
    const QString value = element.attribute(name);
    return value == QLatin1String("1") || value == QLatin1String("true") || value == QLatin1String("on");
}

PLTextAttributes readRunProperties(const PLXMLElement& properties, UTOfficePackagePart* part)
{
    PLTextAttributes attributes;
    if (!properties) return attributes;
    const PLXMLElement latin = properties.firstChildElement("a:latin");
    const QString typeface = latin ? latin.attribute("typeface") : QString();
    // Without any of these the font stays unset, so a run that says nothing about its font is not
    // given the default one as if it had.
    if (properties.hasAttribute("b") || properties.hasAttribute("i") || properties.hasAttribute("sz")
        || !typeface.isEmpty()) {
        PLFont font;
        // This replaces the whole font, so it must come before the size, bold and italic are set.
        if (!typeface.isEmpty()) font = PLFont::fromName(typeface, font.pointSize);
        // A value of 1800 gives 18 points; 400 would be 4 points and is raised to the minimum of
        // 6.
        if (const auto size = integerAttribute(properties, "sz"))
            font.pointSize = std::clamp(double(*size) / 100.0, IXPowerPointText::MinimumFontSize,
                                        IXPowerPointText::MaximumFontSize);
        if (properties.hasAttribute("b")) font.bold = flagAttribute(properties, "b");
        if (properties.hasAttribute("i")) font.italic = flagAttribute(properties, "i");
        attributes.font = font;
    }
    if (properties.hasAttribute("u")) attributes.underlineStyle = IXPowerPointText::underlineStyle(properties.attribute("u"));
    if (const auto baseline = integerAttribute(properties, "baseline")) {
        // Rounded to the nearest level, so 30000 gives 1 and 12000 gives 0. The clamp is done on
        // the double because a huge attribute value would not fit the int.
        const double level = std::round(double(*baseline) / 25000.0);
        attributes.superscript = int(std::clamp(level, -double(IXPowerPointText::MaximumSuperscript),
                                                double(IXPowerPointText::MaximumSuperscript)));
    }
    // Only literal RGB colours are read; a theme colour leaves the foreground colour unset.
    const PLXMLElement colour = properties.firstChildElement("a:solidFill").firstChildElement("a:srgbClr");
    static const QRegularExpression hexColour(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (colour && hexColour.match(colour.attribute("val")).hasMatch())
        attributes.foregroundColor = UTConversions::colorFromHexRGB(colour.attribute("val")).toQColor();
    const PLXMLElement link = properties.firstChildElement("a:hlinkClick");
    if (part && link && link.hasAttribute("r:id")) {
        // An unknown relationship or an empty target leaves the run as plain text without a link.
        const auto relationship = part->relationshipForID(link.attribute("r:id"));
        if (relationship && !relationship->targetPath().isEmpty()) attributes.link = relationship->targetPath();
    }
    return attributes;
}
}  // namespace

// A dotted double line, 0x109, has its form replaced by the thick one and is found as
// "dottedHeavy". A plain double line has no pattern bits and stays "dbl". A style that is not in
// the table gives "none".
QString IXPowerPointText::underlineKind(int style)
{
    // Thick patterns are also written for their double forms (a dotted double line is heavy).
    const int kind = (style & 0xFF) == PLTextAttributes::LineStyleDouble && (style & 0xF00) != 0
        ? (style & 0xF00) | PLTextAttributes::LineStyleThick
        : style;
    for (const UnderlineKind& entry : UnderlineKinds) {
        if (entry.style == kind) return QString::fromLatin1(entry.kind);
    }
    return QStringLiteral("none");
}

// Both "none" and an unknown kind give 0, no underline.
int IXPowerPointText::underlineStyle(QStringView kind)
{
    for (const UnderlineKind& entry : UnderlineKinds) {
        if (kind == QLatin1String(entry.kind)) return entry.style;
    }
    return 0;
}

void IXPowerPointText::textToDrawingML(const PLAttributedString& text, PLXMLElement body, UTOfficePackagePart* part)
{
    for (const PLRange range : paragraphRanges(text.string())) {
        PLXMLElement paragraph = body.addChildElement("a:p");
        if (range.isEmpty()) {
            // An empty paragraph takes its formatting from its own separator, so the blank line
            // keeps its height: in "a\n\nb" the second paragraph reads character 2. For an empty
            // text the index is -1 and default attributes are used.
            const int at = std::min(range.location, text.length() - 1);
            writeRunProperties(paragraph.addChildElement("a:endParaRPr"),
                               at >= 0 ? text.attributesAt(at) : PLTextAttributes(), part);
            continue;
        }
        int index = range.location;
        while (index < range.end()) {
            PLRange run;
            const PLTextAttributes& attributes = text.attributesAt(index, &run);
            // Attributes can run on past the paragraph: in an evenly formatted "ab\ncd" the run
            // covers 0 to 5 and is cut at 2, then picked up again at 3 for the next paragraph.
            const int end = std::min(run.end(), range.end());
            // Attached files and pictures have no place in a text body.
            QString characters = text.string().mid(index, end - index);
            characters.remove(QChar(PLAttributedString::AttachmentCharacter));
            // Moves on by at least one character, so the loop ends even if a run comes back empty.
            index = std::max(end, index + 1);
            if (characters.isEmpty()) continue;
            PLXMLElement element = paragraph.addChildElement("a:r");
            writeRunProperties(element.addChildElement("a:rPr"), attributes, part);
            element.addChildElement("a:t").setText(characters);
        }
    }
}

void IXPowerPointText::stringToDrawingML(const QString& text, PLXMLElement body)
{
    for (const PLRange range : paragraphRanges(text))
        body.addChildElement("a:p").addChildElement("a:r").addChildElement("a:t").setText(
            QStringView(text).mid(range.location, range.length));
}

// Bullets and line breaks become ordinary characters here. Writing the text back with
// textToDrawingML therefore gives a typed marker instead of a bullet, and a paragraph of its own
// after each line break.
PLAttributedString IXPowerPointText::drawingMLToText(PLXMLElement body, UTOfficePackagePart* part)
{
    PLAttributedString result;
    for (PLXMLElement paragraph = body.firstChildElement("a:p"); paragraph;
         paragraph = paragraph.nextSiblingElement("a:p")) {
        const int start = result.length();
        PLParagraphStyle style;
        const PLXMLElement properties = paragraph.firstChildElement("a:pPr");
        // A bullet character decides first; a bullet font alone still makes a list item, with a
        // circle as its marker.
        if (const PLXMLElement bullet = properties.firstChildElement("a:buChar")) {
            const QString character = bullet.attribute("char");
            style.textLists.append({character.isEmpty() ? QStringLiteral("{circle}") : character});
        } else if (properties.firstChildElement("a:buFont")) {
            style.textLists.append({QStringLiteral("{circle}")});
        }
        // Fields (a date, a slide number) show their last value; a line break within the
        // paragraph is a line of its own.
        for (PLXMLElement run = paragraph.firstChildElement(); run; run = run.nextSiblingElement()) {
            const bool lineBreak = run.hasName("a:br");
            if (!lineBreak && !run.hasName("a:r") && !run.hasName("a:fld")) continue;
            const QString string = lineBreak ? QStringLiteral("\n") : run.lastChildElement("a:t").text();
            if (string.isEmpty()) continue;
            // A line break passes here too, so its "\n" keeps the formatting of the break's own
            // "a:rPr".
            result.append(string, readRunProperties(run.lastChildElement("a:rPr"), part));
        }
        result.append(QStringLiteral("\n"), PLTextAttributes());
        // The marker goes in at start, ahead of the runs already appended, so start still marks
        // the paragraph's beginning. The paragraph style is laid on last so that it covers the
        // marker and the closing "\n" as well.
        if (!style.textLists.isEmpty())
            result.insert(start, PLAttributedString(QStringLiteral("\t%1\t").arg(style.textLists.first().marker(0))));
        PLTextAttributes paragraphAttributes;
        paragraphAttributes.paragraphStyle = style;
        result.addAttributes(paragraphAttributes, PLRange(start, result.length() - start));
    }
    return result;
}

// Children of other kinds, such as paragraph properties, add nothing. The chosen alternative is
// walked as if it were a paragraph, so runs, breaks and further alternatives inside it are read
// the same way.
QString IXPowerPointText::paragraphString(PLXMLElement paragraph)
{
    QString text;
    for (PLXMLElement child = paragraph.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasName("a:br")) {
            text += QLatin1Char('\n');
        } else if (child.hasName("a:r") || child.hasName("a:fld")) {
            text += child.lastChildElement("a:t").text();
        } else if (child.hasName("mc:AlternateContent")) {
            // One of the alternatives, not each: they say the same.
            const PLXMLElement choice = child.firstChildElement("mc:Choice");
            text += paragraphString(choice ? choice : child.firstChildElement("mc:Fallback"));
        }
    }
    return text;
}

// The separator stands only between paragraphs: "a" and "b" give "a\nb", where drawingMLToText
// gives "a\nb\n". A body without paragraphs and one with a single empty paragraph both give an
// empty string.
QString IXPowerPointText::drawingMLToString(PLXMLElement body)
{
    QStringList paragraphs;
    for (PLXMLElement paragraph = body.firstChildElement("a:p"); paragraph;
         paragraph = paragraph.nextSiblingElement("a:p"))
        paragraphs.append(paragraphString(paragraph));
    return paragraphs.join(QLatin1Char('\n'));
}
