#include "HTMLExport/IXHTMLLink.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLText.h"

void IXHTMLLink::usePredefinedStyle(const QString& styleId)
{
    m_styleId = IXHTMLHelper::safeIdentifier(styleId);
    m_styleBlocks.clear();
}

QString IXHTMLLink::getStyleBlocksAsString()
{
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
    const QString tooltip = shown != text() ? IXHTMLHelper::escaped(text()) : QString();
    QString html;
    if (m_styleId.isEmpty()) {
        html = QStringLiteral("<A style=\"WIDTH: %1px; HEIGHT: %2px; FONT-SIZE: %3px; FONT-FAMILY: %4; FLOAT: left; "
                              "DISPLAY: block;  MARGIN-TOP: %5px;  TEXT-ALIGN: %6;")
                   .arg(qRound(box.width() + 1))
                   .arg(qRound((box.height() + itemFont.pointSize) / 2))
                   .arg(itemFont.pointSize)
                   .arg(IXHTMLHelper::cssFontFamily(itemFont.family))
                   .arg(qRound((box.height() - itemFont.pointSize) / 2))
                   .arg(IXHTMLText::alignmentName(textAlignment()));
        if (m_leftMargin > 0) html += QStringLiteral(" DISPLAY: inline;");
        html += QStringLiteral(" MARGIN-LEFT: %1px; MARGIN-RIGHT: %2px; PADDING-LEFT: 0px; PADDING-RIGHT: 0px; COLOR: %3;")
                    .arg(m_leftMargin)
                    .arg(m_xGap)
                    .arg(IXHTMLHelper::getHTMLRepresentationForColor(textColor()));
        if (itemFont.italic) html += QStringLiteral(" FONT-STYLE: italic;");
        html += fontUnderline() ? QStringLiteral(" TEXT-DECORATION: underline;") : QStringLiteral(" TEXT-DECORATION: none;");
        html += QStringLiteral(" font-weight: %1;\" href=\"%2\" title=\"%3\">").arg(itemFont.cssWeight()).arg(address, tooltip);
        const QString margin = horizontalTextMargin() > 0
            ? QStringLiteral("<SPAN style=\"WIDTH: %1px; FLOAT: left; FONT-SIZE: 1px;\">&nbsp;</SPAN>\n").arg(horizontalTextMargin())
            : QString();
        html += margin + IXHTMLHelper::escaped(shown) + margin;
    } else {
        html = QStringLiteral("<A CLASS=\"%1\" style=\"width:%2px;height:%3px;overflow:hidden;white-space:nowrap; "
                              "padding-top: 0px; vertical-align: middle;\" href=\"%4\" title=\"%5\">")
                   .arg(m_styleId)
                   .arg(int(box.width()))
                   .arg(int(box.height()))
                   .arg(address, tooltip)
            + IXHTMLHelper::escaped(shown);
    }
    return html + QStringLiteral("</A>");
}
