/*
 * Turns the runs of a paragraph into plain or attributed text. Both texts go through forEachRun,
 * whose recursive walk decides which wrappers are entered, and through runText, which decides what
 * characters a run gives, so the two agree on content up to the list marker. The styled text then
 * adds attributes from the run properties and a link from the surrounding hyperlink. The list
 * marker is put in front last, once the runs have been joined. No state is kept between calls; the
 * bookmark index and the link lookup come from the caller.
 */
#include "Office/IXWordParagraphText.h"

#include "Office/IXWordBookmarkIndex.h"
#include "Office/IXWordParagraph.h"

#include <algorithm>

namespace {
// The whole list is walked because a later element of the same name overrides an earlier one; the
// result is null when there is none.
PLXMLElement lastChild(const PLXMLElement& element, QByteArrayView name)
{
    PLXMLElement last;
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasNamespacedName(name)) last = child;
    return last;
}

// The text a run shows: its texts outside hiding bookmarks, tabs, line breaks and symbols.
QString runText(const PLXMLElement& run, const IXWordBookmarkIndex& bookmarks)
{
    // Hiding is asked twice: here for the whole run, which also drops its tabs and breaks, and
    // below for each text element.
    if (bookmarks.isHidden(run)) return QString();
    QString text;
    for (PLXMLElement child = run.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasNamespacedName("w:t")) {
            if (!bookmarks.isHidden(child)) text += child.text();
        } else if (child.hasNamespacedName("w:tab") || child.hasNamespacedName("w:ptab")) {
            text += QLatin1Char('\t');
        } else if (child.hasNamespacedName("w:br") || child.hasNamespacedName("w:cr")) {
            // A page or column break ends no line of the text.
            const QString type = child.namespacedAttribute("w:type");
            // A break without a type is a line break, and "w:cr" takes the same path.
            if (type.isEmpty() || type == QLatin1String("textWrapping")) text += QLatin1Char('\n');
        } else if (child.hasNamespacedName("w:noBreakHyphen")) {
            // Written as the ordinary hyphen, so the text no longer tells that a line may not
            // break there.
            text += QLatin1Char('-');
        } else if (child.hasNamespacedName("w:sym")) {
            bool read = false;
            // The code is hexadecimal: "F0B7" gives U+F0B7. A missing or unreadable value leaves
            // read false and adds nothing, and the limit of FFFF keeps the code within one QChar.
            const uint code = child.namespacedAttribute("w:char").toUInt(&read, 16);
            // A symbol font's characters are private-use code points; surrogates stand for none.
            if (read && code > 0 && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF)) text += QChar(char16_t(code));
        }
    }
    return text;
}

// Walks in document order and hands the nearest hyperlink down through each level, so a run inside
// a content control inside a link still gets that link.
void visitRuns(const PLXMLElement& element, const PLXMLElement& hyperlink, const IXWordParagraphText::RunVisitor& visit)
{
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasNamespacedName("w:r")) {
            visit(child, hyperlink);
        } else if (child.hasNamespacedName("w:hyperlink")) {
            // The link is both the element to walk and the hyperlink its runs are reported with;
            // it replaces an outer one.
            visitRuns(child, child, visit);
        } else if (child.hasNamespacedName("w:fldSimple")) {
            // Only the simple field form is tested here. The runs of a field built from separate
            // field characters are siblings and are visited like others; their instructions give
            // no text in runText.
            if (!IXWordParagraphText::isContentsField(child.namespacedAttribute("w:instr")))
                visitRuns(child, hyperlink, visit);
        } else if (child.hasNamespacedName("w:sdt")) {
            // Only the content part is entered, so runs within the control's own properties do not
            // become text.
            for (PLXMLElement part = child.firstChildElement(); part; part = part.nextSiblingElement())
                if (part.hasNamespacedName("w:sdtContent")) visitRuns(part, hyperlink, visit);
        } else if (child.hasNamespacedName("mc:AlternateContent")) {
            visitRuns(IXWordParagraphText::alternative(child), hyperlink, visit);
        } else if (child.hasNamespacedName("w:ins") || child.hasNamespacedName("w:moveTo")
                   || child.hasNamespacedName("w:smartTag") || child.hasNamespacedName("w:customXml")
                   || child.hasNamespacedName("w:dir") || child.hasNamespacedName("w:bdo")) {
            // These wrappers keep their runs in the current text. An element with no branch here
            // is skipped with all it holds, which is how "w:del" and "w:moveFrom" drop out, so a
            // new wrapper must be added to be read.
            visitRuns(child, hyperlink, visit);
        }
    }
}
}  // namespace

void IXWordParagraphText::forEachRun(const PLXMLElement& paragraph, const RunVisitor& visit)
{
    visitRuns(paragraph, PLXMLElement(), visit);
}

PLXMLElement IXWordParagraphText::alternative(const PLXMLElement& alternateContent)
{
    PLXMLElement fallback;
    for (PLXMLElement child = alternateContent.firstChildElement(); child; child = child.nextSiblingElement()) {
        // A choice is returned at once, without a look at what it requires. The fallback is only
        // remembered, so it cannot win over a choice that stands after it. Reading just one of
        // them keeps the same content from appearing twice.
        if (child.hasNamespacedName("mc:Choice")) return child;
        if (!fallback && child.hasNamespacedName("mc:Fallback")) fallback = child;
    }
    return fallback;
}

bool IXWordParagraphText::isContentsField(const QString& instruction)
{
    // The character after the three letters must end the word: "TOC \o" and "TOC\o" match, "TOCX"
    // does not. The size test comes first so that index 3 is read only when it exists.
    const QString trimmed = instruction.trimmed();
    return trimmed.startsWith(QLatin1String("TOC"), Qt::CaseInsensitive)
        && (trimmed.size() == 3 || trimmed[3].isSpace() || trimmed[3] == QLatin1Char('\\'));
}

QString IXWordParagraphText::plainText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks)
{
    QString text;
    forEachRun(paragraph, [&](const PLXMLElement& run, const PLXMLElement&) { text += runText(run, bookmarks); });
    return text;
}

PLAttributedString IXWordParagraphText::styledText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks,
                                                   const LinkTarget& linkTarget)
{
    PLAttributedString text;
    forEachRun(paragraph, [&](const PLXMLElement& run, const PLXMLElement& hyperlink) {
        const QString string = runText(run, bookmarks);
        if (string.isEmpty()) return;
        const PLXMLElement properties = lastChild(run, "w:rPr");
        PLTextAttributes attributes = properties ? runAttributes(properties) : PLTextAttributes();
        // The lookup may be an empty function, and calling that would throw, so it is tested along
        // with the hyperlink.
        if (hyperlink && linkTarget) {
            const QString target = linkTarget(hyperlink.namespacedAttribute("r:id"));
            if (!target.isEmpty()) attributes.link = target;
        }
        text.append(string, attributes);
    });
    bool numbered = false;
    for (PLXMLElement child = paragraph.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasNamespacedName("w:pPr"))
            for (PLXMLElement property = child.firstChildElement(); property; property = property.nextSiblingElement())
                if (property.hasNamespacedName("w:numPr")) numbered = true;
    if (numbered) {
        // Emptiness is tested first because the attributes at 0 can be read only when there is a
        // character.
        PLParagraphStyle style = text.isEmpty() || !text.attributesAt(0).paragraphStyle
            ? PLParagraphStyle()
            : *text.attributesAt(0).paragraphStyle;
        // The number format and the item's position are not looked up: a numbered paragraph gets
        // the disc marker, always as item 1.
        const PLParagraphStyle::TextList list {QStringLiteral("{disc}"), 1};
        style.textLists = {list};
        PLTextAttributes paragraphAttributes;
        paragraphAttributes.paragraphStyle = style;
        // Must come before the insertion, as the range is measured on the text without its marker.
        // The marker brings the same paragraph style, so the whole paragraph shares it; an empty
        // paragraph becomes the marker alone.
        if (!text.isEmpty()) text.addAttributes(paragraphAttributes, PLRange(0, text.length()));
        text.insert(0, PLAttributedString(QStringLiteral("\t%1\t").arg(list.marker(1)), paragraphAttributes));
    }
    return text;
}

PLTextAttributes IXWordParagraphText::runAttributes(const PLXMLElement& runProperties)
{
    PLTextAttributes attributes;
    PLXMLElement color, fonts, bold, italic, size, vertAlign, underline;
    for (PLXMLElement child = runProperties.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasNamespacedName("w:color")) color = child;
        else if (child.hasNamespacedName("w:rFonts")) fonts = child;
        else if (child.hasNamespacedName("w:b")) bold = child;
        else if (child.hasNamespacedName("w:i")) italic = child;
        else if (child.hasNamespacedName("w:sz")) size = child;
        else if (child.hasNamespacedName("w:vertAlign")) vertAlign = child;
        else if (child.hasNamespacedName("w:u")) underline = child;
    }
    const QString colorValue = color.namespacedAttribute("w:val");
    if (!colorValue.isNull()) attributes.foregroundColor = IXWordParagraph::colorFromHexString(colorValue).toQColor();
    const QString family = fonts.namespacedAttribute("w:ascii");
    // A font is set only when a property asks for one. Size 25 gives 12 points; an unreadable size
    // gives 0 and is raised to 6.
    if (!family.isNull() || bold || italic || size) {
        PLFont font;
        if (!family.isNull()) font.family = family;
        // Half-points, integer-divided, within Word's sizes (up to 1,638 points).
        if (size) font.pointSize = std::clamp(size.namespacedAttribute("w:val").toInt() / 2, 6, 1638);
        // Set only when the element is present, so that an absent one leaves the font's default.
        if (bold) font.bold = !IXWordParagraph::isFalse(bold);
        if (italic) font.italic = !IXWordParagraph::isFalse(italic);
        attributes.font = font;
    }
    const QString position = vertAlign.namespacedAttribute("w:val");
    if (position == QLatin1String("superscript")) attributes.superscript = 1;
    else if (position == QLatin1String("subscript")) attributes.superscript = -1;
    if (underline) {
        const QString style = underline.namespacedAttribute("w:val");
        // Leaves without style or colour. This return also skips whatever follows, so reading of
        // further properties belongs above the underline block.
        if (style.isNull()) return attributes;
        if (style == QLatin1String("single")) attributes.underlineStyle = PLTextAttributes::LineStyleSingle;
        else if (style == QLatin1String("thick")) attributes.underlineStyle = PLTextAttributes::LineStyleThick;
        else if (style == QLatin1String("double")) attributes.underlineStyle = PLTextAttributes::LineStyleDouble;
        const QString lineColor = underline.namespacedAttribute("w:color");
        // "auto" is left out because the hexadecimal reader would take its "a" for a digit and
        // give a colour.
        if (!lineColor.isNull() && lineColor != QLatin1String("auto"))
            attributes.underlineColor = IXWordParagraph::colorFromHexString(lineColor).toQColor();
    }
    return attributes;
}
