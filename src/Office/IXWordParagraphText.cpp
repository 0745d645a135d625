#include "Office/IXWordParagraphText.h"

#include "Office/IXWordBookmarkIndex.h"
#include "Office/IXWordParagraph.h"

#include <algorithm>

namespace {
PLXMLElement lastChild(const PLXMLElement& element, QByteArrayView name)
{
    PLXMLElement last;
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasNamespacedName(name)) last = child;
    return last;
}

void appendStyled(PLAttributedString& text, const PLXMLElement& element, const IXWordBookmarkIndex& bookmarks,
                  const IXWordParagraphText::LinkTarget& linkTarget, bool* numbered)
{
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (bookmarks.isHidden(child)) continue;
        if (child.hasNamespacedName("w:r")) {
            const PLXMLElement t = lastChild(child, "w:t");
            const QString string = t ? t.text() : QString();
            if (string.isEmpty()) continue;
            const PLXMLElement properties = lastChild(child, "w:rPr");
            text.append(string, properties ? IXWordParagraphText::runAttributes(properties) : PLTextAttributes());
        } else if (child.hasNamespacedName("w:hyperlink")) {
            PLAttributedString inner;
            appendStyled(inner, child, bookmarks, linkTarget, nullptr);
            if (inner.isEmpty()) continue;
            const int at = text.length();
            text.append(inner);
            const QString target = linkTarget ? linkTarget(child.namespacedAttribute("r:id")) : QString();
            if (!target.isEmpty()) {
                PLTextAttributes link;
                link.link = target;
                text.addAttributes(link, PLRange(at, inner.length()));
            }
        } else if (numbered && child.hasNamespacedName("w:pPr")) {
            for (PLXMLElement property = child.firstChildElement(); property; property = property.nextSiblingElement())
                if (property.hasNamespacedName("w:numPr")) *numbered = true;
        }
    }
}
}  // namespace

QString IXWordParagraphText::plainText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks)
{
    QString text;
    for (PLXMLElement run = paragraph.firstChildElement(); run; run = run.nextSiblingElement()) {
        if (!run.hasNamespacedName("w:r")) continue;
        for (PLXMLElement t = run.firstChildElement(); t; t = t.nextSiblingElement())
            if (t.hasNamespacedName("w:t") && !bookmarks.isHidden(t)) text += t.text();
    }
    return text;
}

PLAttributedString IXWordParagraphText::styledText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks,
                                                   const LinkTarget& linkTarget)
{
    PLAttributedString text;
    bool numbered = false;
    appendStyled(text, paragraph, bookmarks, linkTarget, &numbered);
    if (numbered) {
        PLParagraphStyle style = text.isEmpty() || !text.attributesAt(0).paragraphStyle
            ? PLParagraphStyle()
            : *text.attributesAt(0).paragraphStyle;
        const PLParagraphStyle::TextList list {QStringLiteral("{disc}"), 1};
        style.textLists = {list};
        PLTextAttributes paragraphAttributes;
        paragraphAttributes.paragraphStyle = style;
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
    if (!family.isNull() || bold || italic || size) {
        PLFont font;
        if (!family.isNull()) font.family = family;
        if (size) font.pointSize = std::max(6, size.namespacedAttribute("w:val").toInt() / 2);
        if (bold) font.bold = !IXWordParagraph::isFalse(bold);
        if (italic) font.italic = !IXWordParagraph::isFalse(italic);
        attributes.font = font;
    }
    const QString position = vertAlign.namespacedAttribute("w:val");
    if (position == QLatin1String("superscript")) attributes.superscript = 1;
    else if (position == QLatin1String("subscript")) attributes.superscript = -1;
    if (underline) {
        const QString style = underline.namespacedAttribute("w:val");
        if (style.isNull()) return attributes;
        if (style == QLatin1String("single")) attributes.underlineStyle = PLTextAttributes::LineStyleSingle;
        else if (style == QLatin1String("thick")) attributes.underlineStyle = PLTextAttributes::LineStyleThick;
        else if (style == QLatin1String("double")) attributes.underlineStyle = PLTextAttributes::LineStyleDouble;
        const QString lineColor = underline.namespacedAttribute("w:color");
        if (!lineColor.isNull() && lineColor != QLatin1String("auto"))
            attributes.underlineColor = IXWordParagraph::colorFromHexString(lineColor).toQColor();
    }
    return attributes;
}
