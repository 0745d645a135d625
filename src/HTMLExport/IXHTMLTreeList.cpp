#include "HTMLExport/IXHTMLTreeList.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"

#include "Platform/System/PLResources.h"
#include "WindowsProject/IXStringTree.h"

#include <QPainter>
#include <QPen>
#include <QSet>

void IXHTMLTreeList::usePredefinedStyle(const QString& styleId)
{
    m_styleId = IXHTMLHelper::safeIdentifier(styleId);
    m_styleBlocks.clear();
}

QString IXHTMLTreeList::getStyleBlocksAsString()
{
    if (!m_styleBlocks.isEmpty()) return m_styleBlocks;
    const QString reset = QStringLiteral("  MARGIN: 0px;\n  PADDING: 0px;\n  BORDER-STYLE: none;\n");
    const QString S = m_styleId;
    const IXTemplateFont& listFont = font();
    QString css = QStringLiteral("\nDIV.folderline_%1 {\n").arg(S) + reset
        + QStringLiteral("  MARGIN-LEFT: 10px;\n  HEIGHT: 16px;\n  CLEAR: none;\n  DISPLAY: BLOCK;\n  POSITION: relative;\n}\n");
    css += QStringLiteral("\nA.foldertext_%1 {\n").arg(S) + reset
        + QStringLiteral("  PADDING-LEFT: 1px;\n  FONT-SIZE: %1px;\n  FONT-WEIGHT: %2;\n  FONT-FAMILY: %3;\n")
              .arg(listFont.pointSize)
              .arg(listFont.cssWeight())
              .arg(IXHTMLHelper::cssFontFamily(listFont.family));
    if (listFont.italic) css += QStringLiteral("  FONT-STYLE: italic;\n");
    css += fontUnderline() ? QStringLiteral("  TEXT-DECORATION: underline;\n") : QStringLiteral("  TEXT-DECORATION: none;\n");
    css += QStringLiteral("  COLOR: %1;\n  POSITION: absolute;\n  LEFT: 40px;\n  TOP: 2px;\n  WHITE-SPACE: nowrap;\n}\n")
               .arg(IXHTMLHelper::getHTMLRepresentationForColor(textColor()));
    css += QStringLiteral("\nA.foldertext_%1:VISITED {\n  COLOR: %2;\n}\n").arg(S, IXHTMLHelper::getHTMLRepresentationForColor(textColor()));
    css += QStringLiteral("\nA.foldertext_%1:HOVER {\n  COLOR: %2;\n}\n").arg(S, IXHTMLHelper::getHTMLRepresentationForColor(hoveredTextColor()));
    css += QStringLiteral("\nA.foldertext_%1:ACTIVE {\n  COLOR: %2;\n}\n").arg(S, IXHTMLHelper::getHTMLRepresentationForColor(pressedTextColor()));
    for (const char* kind : {"vline", "hline", "folder"})
        css += QStringLiteral("\nIMG.%1_%2 {\n").arg(QLatin1String(kind), S) + reset + QStringLiteral("  POSITION: absolute;\n}\n");
    css += QStringLiteral("\nIMG.expandbutton_%1 {\n").arg(S) + reset
        + QStringLiteral("  POSITION: absolute;\n  LEFT: -4px;\n  TOP: 4px;\n}\n");
    m_styleBlocks = css;
    return m_styleBlocks;
}

QImage IXHTMLTreeList::connectorPicture(int kind, const PLColor& color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QPen pen(color.toQColor(), 1);
    pen.setDashPattern({2, 2});
    painter.setPen(pen);
    switch (kind) {
    case 0: painter.drawLine(QPointF(2.5, 0), QPointF(2.5, 16)); break;
    case 1: painter.drawLine(QPointF(2.5, 8), QPointF(2.5, 16)); break;
    case 2: painter.drawLine(QPointF(2.5, 0), QPointF(2.5, 8)); break;
    default: painter.drawLine(QPointF(2, 8.5), QPointF(16, 8.5)); break;
    }
    return image;
}

void IXHTMLTreeList::createImages(IXHTMLExport& htmlExport)
{
    m_pictures = {};
    if (useLines()) {
        const QString color = IXHTMLHelper::getHTMLRepresentationForColor(lineColor()).mid(1);
        QString* targets[] = {&m_pictures.vline, &m_pictures.vlineStart, &m_pictures.vlineEnd, &m_pictures.hline};
        const char* names[] = {"vline_", "vlinestart_", "vlineend_", "hline_"};
        for (int kind = 0; kind < 4; ++kind) {
            const QString name = QLatin1String(names[kind]) + color;
            *targets[kind] = htmlExport.isResourceAdded(name)
                ? htmlExport.resourceAddress(name)
                : htmlExport.addImage(connectorPicture(kind, lineColor()), name, name, IXHTMLExport::FilesFolder);
        }
    }
    if (useIcons() && !iconFile().isEmpty())
        m_pictures.icon = htmlExport.addResourceToCopyToResourceFolder(IXHTMLExport::FilesFolder,
                                                                       getAbsoluteFilePath(iconFile()), true);
    m_pictures.expand = htmlExport.addResourceToCopyToResourceFolder(
        IXHTMLExport::FilesFolder, PLResources::pathFor(QStringLiteral("expandbutton.png"), QStringLiteral("Html/img")), true);
    m_pictures.collapse = htmlExport.addResourceToCopyToResourceFolder(
        IXHTMLExport::FilesFolder, PLResources::pathFor(QStringLiteral("collapsebutton.png"), QStringLiteral("Html/img")), true);
}

void IXHTMLTreeList::writeEntries(QString& html, const IXStringTree& node, IXHTMLExport& htmlExport,
                                  const QString& prefix, int level)
{
    const int X = (level + 1) * 19;
    const int P = X - 19;
    if (level == 0) m_pageMet = false;
    const QString S = m_styleId;
    const auto picture = [](const QString& head, int left) {
        if (head.isEmpty()) return QString();
        return head + QString::number(left) + QLatin1String("px\" >");
    };
    const QString lineHead = QStringLiteral("<DIV CLASS=\"folderline_%1\">").arg(S);
    const QString textClass = QStringLiteral("\" CLASS=\"foldertext_%1\" style=\"LEFT:").arg(S);
    const qsizetype count = node.childCount();
    for (qsizetype i = 0; i < count; ++i) {
        const IXStringTree& child = node.childAtIndex(i);
        const QString id = IXHTMLHelper::safeIdentifier(child.linkId());
        if (!m_pageMet && child.linkId() == m_pageId) {
            m_pageMet = true;
            m_blockOfPage = id;
        }
        html += lineHead + prefix;
        if (count == 1) {
            if (level != 0) html += picture(m_heads.vlineEnd, P);
        } else if (i == 0) {
            html += level == 0 ? picture(m_heads.vlineStart, 0) : picture(m_heads.vline, P);
        } else if (i == count - 1) {
            html += picture(m_heads.vlineEnd, P);
        } else {
            html += picture(m_heads.vline, P);
        }
        html += picture(m_heads.hline, X - 17) + picture(m_heads.icon, X - 9);
        const bool hasBlock = child.childCount() > 0;
        if (hasBlock && !m_pictures.expand.isEmpty()) {
            html += QStringLiteral("<IMG id=\"button%1\" CLASS=\"expandbutton_%2\" alt=\"\" src=\"").arg(id, S)
                + IXHTMLHelper::escaped(m_pictures.expand)
                + QStringLiteral("\" style=\"LEFT:%1px\" onClick=\" ExpandCollapseBlock('button%2', 'block%2') \">")
                      .arg(X - 23)
                      .arg(id);
            m_blocks.append(id);
        }
        QString text = IXHTMLHelper::escaped(child.string());
        text.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
        html += QStringLiteral("<A href=\"") + IXHTMLHelper::escaped(htmlExport.pageAddress(child.linkId()))
            + textClass + QString::number(X + 17) + QLatin1String("px\" >") + text
            + QStringLiteral("</A></DIV>\n");
        if (hasBlock) {
            if (!m_pageMet) m_blocksOnPath.append(id);
            const QString below = prefix + (i + 1 < count ? picture(m_heads.vline, P) : QString());
            html += QStringLiteral("<DIV id=\"block%1\" style=\"DISPLAY: none;\">").arg(id);
            writeEntries(html, child, htmlExport, below, level + 2);
            html += QStringLiteral("</DIV>\n");
            if (!m_pageMet) m_blocksOnPath.removeLast();
        }
    }
}

QString IXHTMLTreeList::getHTMLAsString(IXHTMLExport& htmlExport)
{
    const QString cookie = IXHTMLHelper::safeIdentifier(htmlExport.getCookieName());
    m_pageId = htmlExport.getCurrentMainPage() ? htmlExport.getCurrentMainPage()->pageId() : QString();
    m_blocks.clear();
    m_blocksOnPath.clear();
    m_blockOfPage.clear();
    m_pageMet = false;
    getStyleBlocksAsString();
    createImages(htmlExport);
    const auto head = [this](const char* kind, const QString& address) {
        if (address.isEmpty()) return QString();
        return QStringLiteral("<IMG CLASS=\"%1_%2\" alt=\"\" src=\"").arg(QLatin1String(kind), m_styleId)
            + IXHTMLHelper::escaped(address) + QLatin1String("\" style=\"LEFT:");
    };
    m_heads = {head("vline", m_pictures.vline), head("vline", m_pictures.vlineStart), head("vline", m_pictures.vlineEnd),
               head("hline", m_pictures.hline), head("folder", m_pictures.icon)};
    const QString expand = IXHTMLHelper::escaped(m_pictures.expand);
    const QString collapse = IXHTMLHelper::escaped(m_pictures.collapse);
    QString html = QStringLiteral(
        "<script type=\"text/javascript\">\n"
        "function Get_Cookie(name) {\n"
        "  var start = document.cookie.indexOf(name + '=');\n"
        "  if (start < 0) return null;\n"
        "  var end = document.cookie.indexOf(';', start);\n"
        "  if (end < 0) end = document.cookie.length;\n"
        "  return unescape(document.cookie.substring(start + name.length + 1, end));\n"
        "}\n"
        "function Set_Cookie(name, value, expires, path, domain, secure) {\n"
        "  document.cookie = name + '=' + escape(value) + (expires ? '; expires=' + expires.toGMTString() : '')\n"
        "    + (path ? '; path=' + path : '') + (domain ? '; domain=' + domain : '') + (secure ? '; secure' : '');\n"
        "}\n"
        "function ExpandCollapseBlock(buttonId, blockId) {\n"
        "  var block = document.getElementById(blockId);\n"
        "  var button = document.getElementById(buttonId);\n"
        "  if (!block) return;\n"
        "  var open = block.style.display == 'none';\n"
        "  block.style.display = open ? 'block' : 'none';\n"
        "  if (button) button.src = open ? '%1' : '%2';\n"
        "  var state = Get_Cookie('%3') || '';\n"
        "  var entry = buttonId + '_';\n"
        "  var at = state.indexOf(entry);\n"
        "  if (at >= 0) state = state.substring(0, at + entry.length) + (open ? '1' : '0') + state.substring(at + entry.length + 1);\n"
        "  else state += entry + (open ? '1' : '0') + ',';\n"
        "  var expires = new Date();\n"
        "  expires.setTime(expires.getTime() + %4 * 86400000);\n"
        "  Set_Cookie('%3', state, expires, '/');\n"
        "}\n"
        "</script>\n")
                       .arg(collapse, expand, cookie, QString::number(CookieDays));
    if (treeStrings()) writeEntries(html, *treeStrings(), htmlExport, QString(), 0);
    html += QStringLiteral("<BR>\n<script type=\"text/javascript\">\n  var state = Get_Cookie('%1') || '';\n").arg(cookie);
    const QSet<QString> onPath(m_blocksOnPath.cbegin(), m_blocksOnPath.cend());
    for (const QString& id : std::as_const(m_blocks)) {
        const QString call = QStringLiteral("  ExpandCollapseBlock(\"button%1\",\"block%1\");\n").arg(id);
        if (onPath.contains(id) || id == m_blockOfPage)
            html += call;
        else
            html += QStringLiteral("  if (state.indexOf(\"button%1_1\") >= 0)").arg(id) + call;
    }
    return html + QStringLiteral("</script>\n");
}
