/*
 * Writes one page of the site as a string: the head, the top bar, then a table row with the left
 * bar beside the content area. The parts are rendered in page order, and the CSS of each is
 * collected right after its HTML because the rules are valid only then. As the head is written
 * before any part is rendered, it holds a placeholder that is filled at the very end. A part that
 * is missing or of another class is left out.
 */
#include "HTMLExport/IXHTMLPage.h"

#include "HTMLExport/IXHTMLBar.h"
#include "HTMLExport/IXHTMLContentArea.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"

void IXHTMLPage::clearGeneratedItems()
{
    for (const auto& bar : {topBar(), leftBar()})
        if (auto rendered = std::dynamic_pointer_cast<IXHTMLBar>(bar)) rendered->clearGeneratedItems();
}

QString IXHTMLPage::getHTMLAsString(IXHTMLExport& htmlExport)
{
    const auto left = std::dynamic_pointer_cast<IXHTMLBar>(leftBar());
    const auto top = std::dynamic_pointer_cast<IXHTMLBar>(topBar());
    const auto content = std::dynamic_pointer_cast<IXHTMLContentArea>(contentArea());
    QString css;
    const int pageWidth = htmlExport.pageWidth();
    // The page is taken to be 4:3 in shape: a width of 1024 gives 768, and a top bar 100 high
    // leaves 668. The left bar's least height is raised to that before it is rendered; it is never
    // lowered here, and the new value stays on the bar.
    int available = int(pageWidth / 1.33333);
    if (top) {
        top->setLeftBar(false);
        available -= top->height();
    }
    if (left) {
        left->setLeftBar(true);
        if (left->minHeight() < available) left->setMinHeight(available);
    }
    QString html = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n <HEAD>\n<TITLE>")
        + IXHTMLHelper::escaped(m_pageTitle) + QStringLiteral("</TITLE>\n")
        + QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n")
        + QStringLiteral("<META name=\"description\" content=\"") + IXHTMLHelper::escaped(siteDescriptionMetaData())
        + QStringLiteral("\">\n<META name=\"keywords\" content=\"") + IXHTMLHelper::escaped(siteKeywordsMetaData())
        + QLatin1Char(' ') + IXHTMLHelper::escaped(m_pageKeywords) + QStringLiteral("\">\n")
        + QStringLiteral("<style type=\"text/css\"><--STYLE_BLOCKS--></style> </HEAD>\n")
        + QStringLiteral(" <script type=\"text/javascript\" src=\"obj_embed_functions.js\"></script>\n")
        + QStringLiteral(" <BODY style=\"margin: 0px; width:%1px; height:100%; padding:0px; FONT-FAMILY: Arial; \">\n")
              .arg(pageWidth);
    if (top) {
        // The width is filled into the literal before the bar's HTML is joined on, so percent
        // signs in that HTML are not taken for place markers.
        html += QStringLiteral("<table cellpadding=0 cellspacing=0 style=\"width:%1px;\"><tr><td>").arg(pageWidth)
            + top->getHTMLAsString(htmlExport) + QStringLiteral("</td></tr></table>");
        css += top->getStyleBlocksAsString();
    }
    html += QStringLiteral("<table cellpadding=0 cellspacing=0 style=\"width:%1px;\"><tr style=\"height: 100%\">").arg(pageWidth);
    int leftWidth = 0;
    if (left) {
        leftWidth = left->width();
        html += QStringLiteral("<td width=\"%1\" valign=\"top\" style=\"BACKGROUND-COLOR: %2;\">")
                    .arg(leftWidth)
                    .arg(IXHTMLHelper::getHTMLRepresentationForColor(left->backgroundColor()))
            + left->getHTMLAsString(htmlExport) + QStringLiteral("</td>");
        css += left->getStyleBlocksAsString();
    }
    const QString color = content ? IXHTMLHelper::getHTMLRepresentationForColor(content->backgroundColor())
                                  : QStringLiteral("#ffffff");
    QString image = QStringLiteral("none");
    QString repeat = QStringLiteral("no-repeat");
    if (m_isSiteMap && content && content->useBackgroundImage() && !content->backgroundImage().isEmpty()) {
        const QString address = htmlExport.addResourceToCopyToResourceFolder(
            IXHTMLExport::FilesFolder, content->getAbsoluteFilePath(content->backgroundImage()), true);
        if (!address.isEmpty()) image = QStringLiteral("url('") + IXHTMLHelper::escaped(address) + QStringLiteral("')");
        if (content->backgroundImagePlacement() == 1) repeat = QStringLiteral("repeat");
    }
    // All four values go in with one call, which does not search inserted text again; chained
    // calls could take a "%20" in the picture's address for a marker. Without a left bar leftWidth
    // is 0, and this cell gets the whole page width.
    html += QStringLiteral("<td width=\"%1\" height=\"100%\" valign=\"top\" style=\"BACKGROUND-COLOR: %2; "
                           "background-image: %3; background-position: left top; BACKGROUND-REPEAT: %4;\">")
                .arg(QString::number(pageWidth - leftWidth), color, image, repeat);
    if (!m_isSiteMap) {
        if (content) {
            html += content->getHTMLAsString(htmlExport);
            css += content->getStyleBlocksAsString();
        }
    } else {
        // The frame does not scroll, so it needs the full size of the map picture. Both numbers
        // are 0 until setSiteMapImageWidth has been called.
        html += QStringLiteral("<IFRAME frameborder=\"0\" style=\"border-width:0px; margin:0px; \"  WIDTH=\"%1\" "
                               "HEIGHT=\"%2\" SRC=\"_sitemap.htm\" scrolling=\"no\"></IFRAME>\n")
                    .arg(m_siteMapImageWidth)
                    .arg(m_siteMapImageHeight);
    }
    html += QStringLiteral("</td></tr></table></BODY>\n</HTML>\n");
    // The CSS of a map's texts never holds the placeholder: the page's own text does, once.
    html.replace(QStringLiteral("<--STYLE_BLOCKS-->"), css);
    return html;
}
