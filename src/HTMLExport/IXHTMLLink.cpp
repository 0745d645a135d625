/*
 * Writes one link as an A element in one of two forms, chosen by whether usePredefinedStyle has
 * set a class. Without a class the whole look goes into the style attribute. With one, the element
 * itself carries its size and clipping, and getStyleBlocksAsString makes the rules for font,
 * margins and colours. Both read the frame, font and margins, so these must be set before either
 * is called.
 */
#include "HTMLExport/IXHTMLLink.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLText.h"

void IXHTMLLink::usePredefinedStyle(const QString& styleId)
{
    // The id goes unescaped into the CSS selectors and the CLASS attribute, so it is made fit for
    // both here.
    m_styleId = IXHTMLHelper::safeIdentifier(styleId);
    // Kept rules name the former class in their selectors, so they must go with it.
    m_styleBlocks.clear();
}

QString IXHTMLLink::getStyleBlocksAsString()
{
    // Rules are made once and kept: a margin, gap or colour changed later shows only after
    // usePredefinedStyle is called again.
    if (m_styleId.isEmpty() || !m_styleBlocks.isEmpty()) return m_styleBlocks;
    const IXTemplateFont& itemFont = font();
    QString css = QStringLiteral("\nA.%1 {\n  FONT-SIZE: %2px;\n  FONT-FAMILY: %3;\n")
                      .arg(m_styleId)
                      .arg(itemFont.pointSize)
                      .arg(IXHTMLHelper::cssFontFamily(itemFont.family));
    if (!m_forceInline)
        css += m_leftMargin < 1 ? QStringLiteral("  FLOAT: left;\n  DISPLAY: block;\n") : QStringLiteral("  DISPLAY: inline;\n");
    else
        css += QStringLiteral("  DISPLAY: inline;\n");
    css += QStringLiteral("  TEXT-ALIGN: %1;\n").arg(IXHTMLText::alignmentName(textAlignment()));
    // The top margin takes half the height the font leaves free, plus the gap: a frame 30 high,
    // size 12 and a gap of 2 give (30 - 12) * 0.5 + 2 = 11px.
    css += QStringLiteral("  MARGIN-TOP: %1px;\n  MARGIN-BOTTOM: 0px;\n  MARGIN-RIGHT: %2px;\n  MARGIN-LEFT: %3px;\n"
                          "  PADDING-LEFT: 1px;\n  PADDING-RIGHT: 0px;\n  BORDER-RIGHT-STYLE: none;\n"
                          "  BORDER-LEFT-STYLE: none;\n  BORDER-TOP-STYLE: none;\n  BORDER-BOTTOM-STYLE: none;\n")
               .arg(qRound((frame().height() - itemFont.pointSize) * 0.5 + m_yGap))
               .arg(m_xGap)
               .arg(m_leftMargin);
    css += QStringLiteral("  COLOR: %1;\n  FONT-WEIGHT: %2;\n")
               .arg(IXHTMLHelper::getHTMLRepresentationForColor(textColor()))
               .arg(itemFont.cssWeight());
    if (itemFont.italic) css += QStringLiteral("  FONT-STYLE: italic;\n");
    css += fontUnderline() ? QStringLiteral("  TEXT-DECORATION: underline;\n}\n") : QStringLiteral("  TEXT-DECORATION: none;\n}\n");
    css += QStringLiteral("\nA.%1:VISITED {\n  COLOR: %2;\n}\n")
               .arg(m_styleId, IXHTMLHelper::getHTMLRepresentationForColor(textColor()));
    // Every browser in use takes the hover rule; no script is needed to hide it from any.
    css += QStringLiteral("\nA.%1:HOVER {\n  COLOR: %2;\n}\n")
               .arg(m_styleId, IXHTMLHelper::getHTMLRepresentationForColor(hoveredTextColor()));
    // Must follow VISITED and HOVER: the selectors weigh the same, so the last match wins, and a
    // pressed link is usually hovered too.
    css += QStringLiteral("\nA.%1:ACTIVE {\n  COLOR: %2;\n}\n")
               .arg(m_styleId, IXHTMLHelper::getHTMLRepresentationForColor(pressedTextColor()));
    m_styleBlocks = css;
    return m_styleBlocks;
}

QString IXHTMLLink::getHTMLAsString(IXHTMLExport& htmlExport)
{
    const QString address = IXHTMLHelper::escaped(htmlExport.pageAddress(linkId()));
    const PLRect& box = frame();
    const IXTemplateFont& itemFont = font();
    const QString shown = IXHTMLHelper::getTextEllipsesForText(text(), itemFont, box.width());
    // Filled only when the shown text differs from the full one; line endings turned into spaces
    // count as a difference.
    const QString tooltip = shown != text() ? IXHTMLHelper::escaped(text()) : QString();
    // Appended piece by piece: pages write many links, and a chain of arg() copies each time.
    QString html;
    html.reserve(400 + address.size() + tooltip.size() + shown.size());
    if (m_styleId.isEmpty()) {
        // Height and top margin together fill the frame: 30 high with size 12 gives (30 + 12) / 2
        // = 21 and (30 - 12) / 2 = 9.
        html += QLatin1String("<A style=\"WIDTH: ") + QString::number(qRound(box.width() + 1))
            + QLatin1String("px; HEIGHT: ") + QString::number(qRound((box.height() + itemFont.pointSize) / 2))
            + QLatin1String("px; FONT-SIZE: ") + QString::number(itemFont.pointSize) + QLatin1String("px; FONT-FAMILY: ")
            + IXHTMLHelper::cssFontFamily(itemFont.family) + QLatin1String("; FLOAT: left; DISPLAY: block;  MARGIN-TOP: ")
            + QString::number(qRound((box.height() - itemFont.pointSize) / 2)) + QLatin1String("px;  TEXT-ALIGN: ")
            + IXHTMLText::alignmentName(textAlignment()) + QLatin1Char(';');
        // Of two DISPLAY declarations in one style attribute the later counts, so this one must
        // come after the block above.
        if (m_leftMargin > 0) html += QLatin1String(" DISPLAY: inline;");
        html += QLatin1String(" MARGIN-LEFT: ") + QString::number(m_leftMargin) + QLatin1String("px; MARGIN-RIGHT: ")
            + QString::number(m_xGap) + QLatin1String("px; PADDING-LEFT: 0px; PADDING-RIGHT: 0px; COLOR: ")
            + IXHTMLHelper::getHTMLRepresentationForColor(textColor()) + QLatin1Char(';');
        if (itemFont.italic) html += QLatin1String(" FONT-STYLE: italic;");
        html += fontUnderline() ? QLatin1String(" TEXT-DECORATION: underline;") : QLatin1String(" TEXT-DECORATION: none;");
        html += QLatin1String(" font-weight: ") + QString::number(itemFont.cssWeight()) + QLatin1String(";\" href=\"") + address
            + QLatin1String("\" title=\"") + tooltip + QLatin1String("\">");
        const QString margin = horizontalTextMargin() > 0
            ? QStringLiteral("<SPAN style=\"WIDTH: %1px; FLOAT: left; FONT-SIZE: 1px;\">&nbsp;</SPAN>\n").arg(horizontalTextMargin())
            : QString();
        // Escaping comes after the cut, since cutting escaped text could split an entity.
        html += margin + IXHTMLHelper::escaped(shown) + margin;
    } else {
        html += QLatin1String("<A CLASS=\"") + m_styleId + QLatin1String("\" style=\"width:") + QString::number(int(box.width()))
            + QLatin1String("px;height:") + QString::number(int(box.height()))
            + QLatin1String("px;overflow:hidden;white-space:nowrap; padding-top: 0px; vertical-align: middle;\" href=\"")
            + address + QLatin1String("\" title=\"") + tooltip + QLatin1String("\">") + IXHTMLHelper::escaped(shown);
    }
    html += QLatin1String("</A>");
    return html;
}
