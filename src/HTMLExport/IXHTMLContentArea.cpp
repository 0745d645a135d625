/*
 * Writes the main part of a page as one table with two rows: the trail of links to the branch,
 * then the branch's objects. The trail reuses a single link definition for its steps, while the
 * objects are laid out from an IXEHTPlacement made anew for the page. The branch and the trail
 * must be set before getHTMLAsString is called; the link's style rules are collected during that
 * call and read after it.
 */
#include "HTMLExport/IXHTMLContentArea.h"

#include "HTMLExport/IXEHTPlacement.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLLink.h"
#include "HTMLExport/IXHTMLObjectElement.h"

#include "DocumentModel/IXBranchNode.h"
#include "Platform/Drawing/PLImage.h"

#include <algorithm>

namespace {

// Not reset between pages or exports, so the link's style name differs from one rendering to the
// next.
int s_linkStyles = 0;

}  // namespace

QString IXHTMLContentArea::getHTMLAsString(IXHTMLExport& htmlExport)
{
    m_styleBlocks.clear();
    // Gives the area the proportions 4 to 3: a page 800 wide has a nominal height of 600. A
    // background picture replaces this height below.
    const int nominalHeight = int(htmlExport.pageWidth() / 1.33333);
    const auto link = std::dynamic_pointer_cast<IXHTMLLink>(linkDefinitionObject());
    if (link) {
        // The name has to be set before the style rules are asked for, since they are written for
        // that name.
        const QString styleId = QStringLiteral("content_area_link_%1").arg(++s_linkStyles);
        link->usePredefinedStyle(styleId);
        link->setForceInline(true);
        link->setFrame(PLRect(0, link->frame().minY(), 1, link->frame().height()));
        m_styleBlocks += link->getStyleBlocksAsString();
    }
    // Has to be set before the branch's objects are rendered with this export further down.
    htmlExport.setReplacementColorForTransparentPngs(backgroundColor());
    QString attributes = QStringLiteral("style=\"WIDTH: 100%; HEIGHT: %1px; VERTICAL-ALIGN: top;\"").arg(nominalHeight);
    if (useBackgroundImage() && !backgroundImage().isEmpty()) {
        const QString path = getAbsoluteFilePath(backgroundImage());
        QSize size;
        // Decoded at one pixel because just the size handed back through the last argument is
        // used, not the pixels.
        PLImage::decodedFile(path, QSize(1, 1), &size);
        const QString address = htmlExport.addResourceToCopyToResourceFolder(IXHTMLExport::FilesFolder, path, true);
        // Without an address the plain attributes from above stay in force, so a missing picture
        // costs the page its background and nothing else.
        if (!address.isEmpty()) {
            QString position = QStringLiteral("top left");
            QString tile = QStringLiteral("no-repeat");
            // Placement 1 tiles the picture over a height of 1200. Placement 0 centres it when it
            // is no wider than the area; a wider one stays at the left, as do the other
            // placements. A size that could not be read counts as height 0.
            int height = std::max(0, size.height());
            if (backgroundImagePlacement() == 1) {
                tile = QStringLiteral("repeat");
                height = 1200;
            } else if (backgroundImagePlacement() == 0 && size.width() <= frame().width()) {
                position = QStringLiteral("top center");
            }
            attributes = QStringLiteral("style=\"background-position: ") + position
                + QStringLiteral("; background-image:url('") + IXHTMLHelper::escaped(address)
                + QStringLiteral("'); BACKGROUND-REPEAT: ") + tile
                + QStringLiteral("; WIDTH: 100%; HEIGHT: %1px; VERTICAL-ALIGN: top;\"").arg(height);
        }
    }
    QString html = QStringLiteral("\n<!-- Start of ContentArea -->\n<table ") + attributes
        + QStringLiteral(" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n");
    // The first row is as high as the text plus the offset above and below: a font of 12 and an
    // offset of 5 give 16 + 10 = 26. The row is written even when no trail is shown.
    const int fontHeight = link ? link->font().pointSize + 4 : 0;
    html += QStringLiteral("<tr><td valign=\"top\" height=\"%1\" style=\"padding-top: %2px; padding-left: %3px\">")
                .arg(fontHeight + 2 * whereAmILocatorOffsetY())
                .arg(whereAmILocatorOffsetY())
                .arg(whereAmILocatorOffsetX());
    if (showWhereAmILocator() && link) {
        const IXTemplateFont& linkFont = link->font();
        html += QStringLiteral("<SPAN style=\"FONT-SIZE: %1px; FONT-FAMILY: %2; FONT-WEIGHT: %3")
                    .arg(linkFont.pointSize)
                    .arg(IXHTMLHelper::cssFontFamily(linkFont.family))
                    .arg(linkFont.cssWeight());
        if (linkFont.italic) html += QStringLiteral("; FONT-STYLE: italic");
        html += QStringLiteral("; COLOR: %1;\">").arg(IXHTMLHelper::getHTMLRepresentationForColor(link->textColor()));
        const auto& trail = getWhereAmILocatorLinks();
        // One link definition draws every step of every page: each step starts from the
        // template's frame, and the frame is given back afterwards, so a long title's grown
        // height never reaches the steps or pages written after it.
        const PLRect templateFrame = link->frame();
        for (qsizetype i = 0; i < trail.size(); ++i) {
            link->setFrame(PLRect(0, templateFrame.minY(), 1, templateFrame.height()));
            link->setText(trail[i].linkText, true);
            link->setLinkId(trail[i].linkId);
            html += link->getHTMLAsString(htmlExport);
            // The separator stands between steps, not after the last one, and is escaped because
            // it is template text.
            if (i + 1 < trail.size()) html += IXHTMLHelper::escaped(whereAmILocatorSeperatorText()) + QStringLiteral("&nbsp;\n");
        }
        link->setFrame(templateFrame);
        html += QStringLiteral("&nbsp;</SPAN>\n");
    }
    html += QStringLiteral("</td></tr>\n<tr><td valign=\"top\" style=\"padding-top: %1px; padding-left: %2px;\">\n")
                .arg(getContentTopMargin() + 8)
                .arg(qRound(frame().minX()) + 8);
    html += branchObjectsHTML(htmlExport);
    return html + QStringLiteral("</td></tr></table>\n<!-- End of ContentArea -->\n");
}

QString IXHTMLContentArea::branchObjectsHTML(IXHTMLExport& htmlExport)
{
    const QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" border=\"0\" width=\"100%\">");
    if (!m_branch) return table + QStringLiteral("</table>");
    IXEHTPlacement placement;
    // The export's index of floating objects is handed over so that the document is not searched
    // again for this page.
    placement.setBranchNode(m_branch, false, &htmlExport.floatingIndex());
    const QStringList ids = placement.index();
    if (ids.isEmpty()) return table + QStringLiteral("</table>");
    QString html = table;
    struct Cell {
        QString html;
        int width;
        QString align;
        QString valign;
    };
    qsizetype i = 0;
    while (i < ids.size()) {
        const int firstRow = placement.info(ids[i]).value(QStringLiteral("row")).toInt();
        // A row runs on until an id has a higher row number: rows 0, 0, 1 give a row of two cells
        // and a row of one. end starts past i, so the outer loop moves forward even on odd row
        // values.
        qsizetype end = i + 1;
        while (end < ids.size() && placement.info(ids[end]).value(QStringLiteral("row")).toInt() <= firstRow) ++end;
        QList<Cell> cells;
        int rowHeight = MinimumCellHeight;
        for (qsizetype k = i; k < end; ++k) {
            const QVariantMap info = placement.info(ids[k]);
            // The stored width is a percentage and is clamped before use: 50 gives 320 pixels, 33
            // gives 211 as the division truncates, 150 counts as 100.
            const int pixelWidth = std::clamp(info.value(QStringLiteral("width")).toInt(), 0, 100) * NominalWidth / 100;
            const bool hidden = info.value(QStringLiteral("hidden")).toInt() != 0;
            // A hidden object still gets a cell, without its object, so its neighbours keep their
            // places. The plain pointer stays valid because placement holds the object until the
            // method returns.
            IXNode* object = hidden ? nullptr : placement.object(ids[k]).get();
            int pictureHeight = 0;
            const QString element = IXHTMLObjectElement::html(htmlExport, *this, object, pixelWidth, &pictureHeight);
            rowHeight = std::max(rowHeight, pictureHeight);
            const QString align = info.value(QStringLiteral("align")).toString();
            const QString valign = info.value(QStringLiteral("valign")).toString();
            // These two values go unescaped into attributes and come from the document, so just
            // the known words pass; others become left and top.
            const bool alignOK = align == QLatin1String("left") || align == QLatin1String("center") || align == QLatin1String("right");
            const bool valignOK = valign == QLatin1String("top") || valign == QLatin1String("middle") || valign == QLatin1String("bottom");
            cells.append({element, pixelWidth, alignOK ? align : QStringLiteral("left"), valignOK ? valign : QStringLiteral("top")});
        }
        // Written in a second pass, because the row's height is known only after the tallest
        // picture of its cells.
        QString row;
        for (const Cell& cell : std::as_const(cells))
            row += QStringLiteral("<td width=\"%1\" height=\"%2\" align=\"%3\" valign=\"%4\">")
                       .arg(QString::number(cell.width), QString::number(rowHeight), cell.align, cell.valign)
                + cell.html + QStringLiteral("</td>");
        // Several cells go into a table of their own inside one cell of the outer table, so the
        // column widths of one row do not bind the others.
        if (cells.size() == 1)
            html += QStringLiteral("<tr>") + row + QStringLiteral("</tr>");
        else
            html += QStringLiteral("<tr><td>") + table + QStringLiteral("<tr>") + row
                + QStringLiteral("</tr></table></td></tr>");
        i = end;
    }
    return html + QStringLiteral("</table>");
}
