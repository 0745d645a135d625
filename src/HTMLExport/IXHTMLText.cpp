/*
 * Writes a text item as one absolutely placed block whose inline style holds the frame, font and
 * colour, around a span with the text shortened to the box's width.
 */
#include "HTMLExport/IXHTMLText.h"

#include "HTMLExport/IXHTMLHelper.h"

QString IXHTMLText::alignmentName(int alignment)
{
    return alignment == 0 ? QStringLiteral("left") : alignment == 2 ? QStringLiteral("right") : QStringLiteral("center");
}

QString IXHTMLText::getHTMLAsString(IXHTMLExport&)
{
    const PLRect& box = frame();
    const IXTemplateFont& itemFont = font();
    // The margin comes off both sides: a box at 10, 100 wide with a margin of 4, gives left 14 and
    // width 92.
    QString html = QStringLiteral("<DIV style=\"left: %1px;  width: %2px; top: %3px; height: %4px; position: absolute; "
                                  "font-family: %5; font-size: %6px;")
                       .arg(qRound(box.minX() + horizontalTextMargin()))
                       .arg(qRound(box.width() - 2 * horizontalTextMargin()))
                       .arg(qRound(box.minY()))
                       .arg(qRound(box.height()))
                       .arg(IXHTMLHelper::cssFontFamily(itemFont.family))
                       .arg(itemFont.pointSize);
    if (itemFont.italic) html += QLatin1String(" font-style: italic; ");
    if (fontUnderline()) html += QLatin1String(" text-decoration: underline; ");
    html += QStringLiteral(" font-weight: %1;").arg(itemFont.cssWeight());
    // Half the height the font leaves goes above the text, which centres a single line: 30 high
    // with a 12 pixel font gives 9.
    html += QStringLiteral(" COLOR: %1; TEXT-ALIGN: %2; PADDING-TOP: %3px; MARGIN: 0px 0px 0px 0px; BORDER-TOP-STYLE: "
                           "none; BORDER-BOTTOM-STYLE: none; BORDER-LEFT-STYLE: none; BORDER-RIGHT-STYLE: none;\">")
                .arg(IXHTMLHelper::getHTMLRepresentationForColor(textColor()), alignmentName(textAlignment()))
                .arg(qRound((box.height() - itemFont.pointSize) * 0.5));
    // Shortening comes before escaping, so no entity is cut in two.
    html += QStringLiteral("<span style=\"width:%1px;overflow:hidden;white-space:nowrap;\">%2</span></DIV>")
                .arg(int(box.width()))
                .arg(IXHTMLHelper::escaped(IXHTMLHelper::getTextEllipsesForText(text(), itemFont, box.width())));
    return html;
}
