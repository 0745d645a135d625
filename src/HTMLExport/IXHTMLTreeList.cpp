/*
 * Turns a tree of linked strings into nested blocks, a script that opens and closes them, and the
 * CSS that places each line. The HTML pass comes first: it registers the pictures, walks the tree
 * and gathers the line classes, the blocks with buttons and the blocks leading to the current
 * page. The style pass writes rules for the classes gathered, so run earlier it would lack them or
 * give those of the previous page. The style id is part of the class names in both passes and has
 * to be set before either. Entry markup lasts for one export, the other gathered state for one
 * page.
 */
#include "HTMLExport/IXHTMLTreeList.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLNavigation.h"

#include "PersistentObjects/IXStringTree.h"
#include "Platform/System/PLResources.h"

#include <QPainter>
#include <QPen>
#include <QSet>
#include <QStringBuilder>

// The id goes unescaped into selectors and class attributes, so it is made a safe identifier once,
// here.
void IXHTMLTreeList::usePredefinedStyle(const QString& styleId)
{
    m_styleId = IXHTMLHelper::safeIdentifier(styleId);
}

QString IXHTMLTreeList::getStyleBlocksAsString()
{
    const QString reset = QStringLiteral("  MARGIN: 0px;\n  PADDING: 0px;\n  BORDER-STYLE: none;\n");
    const QString S = m_styleId;
    const IXTemplateFont& listFont = font();
    QString css = QStringLiteral("\nA.foldertext_%1 {\n").arg(S) + reset
        + QStringLiteral("  PADDING-LEFT: 1px;\n  FONT-SIZE: %1px;\n  FONT-WEIGHT: %2;\n  FONT-FAMILY: %3;\n")
              .arg(listFont.pointSize)
              .arg(listFont.cssWeight())
              .arg(IXHTMLHelper::cssFontFamily(listFont.family));
    if (listFont.italic) css += QStringLiteral("  FONT-STYLE: italic;\n");
    // Browsers underline links by default, so the absence of an underline is written out too.
    css += fontUnderline() ? QStringLiteral("  TEXT-DECORATION: underline;\n") : QStringLiteral("  TEXT-DECORATION: none;\n");
    // One line each: a title longer than the bar is wide ends in an ellipsis at the bar's
    // edge (its whole text is the link's tool tip) instead of being cut mid-letter.
    css += QStringLiteral("  COLOR: %1;\n  POSITION: absolute;\n  LEFT: 40px;\n  RIGHT: 0px;\n  TOP: 2px;\n"
                          "  WHITE-SPACE: nowrap;\n  OVERFLOW: hidden;\n  TEXT-OVERFLOW: ellipsis;\n}\n")
               .arg(IXHTMLHelper::getHTMLRepresentationForColor(textColor()));
    // The three states weigh the same in CSS and the later rule wins, so hovering has to follow
    // visited and pressing has to follow hovering.
    css += QStringLiteral("\nA.foldertext_%1:VISITED {\n  COLOR: %2;\n}\n").arg(S, IXHTMLHelper::getHTMLRepresentationForColor(textColor()));
    css += QStringLiteral("\nA.foldertext_%1:HOVER {\n  COLOR: %2;\n}\n").arg(S, IXHTMLHelper::getHTMLRepresentationForColor(hoveredTextColor()));
    css += QStringLiteral("\nA.foldertext_%1:ACTIVE {\n  COLOR: %2;\n}\n").arg(S, IXHTMLHelper::getHTMLRepresentationForColor(pressedTextColor()));
    css += QStringLiteral("\nIMG.folder_%1 {\n").arg(S) + reset + QStringLiteral("  POSITION: absolute;\n}\n");
    // The line classes set LEFT again through a more specific selector; the -4 here is what they
    // give at level 0 (19 - 23).
    css += QStringLiteral("\nIMG.expandbutton_%1 {\n").arg(S) + reset
        + QStringLiteral("  POSITION: absolute;\n  LEFT: -4px;\n  TOP: 4px;\n}\n");
    return css + lineStyleBlocks();
}

QString IXHTMLTreeList::lineStyleBlocks() const
{
    if (m_lineClasses.isEmpty()) return QString();
    QStringList selectors;
    // Classes are numbered by the size of the hash when they are added, and none is removed
    // singly, so counting up to the size names them all: three classes of style s are s_0, s_1 and
    // s_2.
    for (qsizetype n = 0; n < m_lineClasses.size(); ++n) selectors += QStringLiteral("DIV.%1_%2").arg(m_styleId).arg(n);
    // The height equals that of the connector pictures, so verticals join from line to line. The
    // relative position makes each line the origin for its absolutely placed link and pictures.
    return QLatin1Char('\n') + selectors.join(QLatin1String(", "))
        + QStringLiteral(" {\n  MARGIN: 0px;\n  PADDING: 0px;\n  BORDER-STYLE: none;\n"
                         "  MARGIN-LEFT: 10px;\n  HEIGHT: 16px;\n  CLEAR: none;\n  DISPLAY: BLOCK;\n  POSITION: relative;\n"
                         // The connectors are backgrounds, which browsers leave out of a print.
                         "  -WEBKIT-PRINT-COLOR-ADJUST: exact;\n  PRINT-COLOR-ADJUST: exact;\n}\n")
        + m_lineStyles;
}

// Lines that look alike share a class, found by a key of level, own connector and the lefts of the
// verticals above: level 2, End and a vertical at 0 give "2:3,0". The reference points into the
// hash and holds only until the next insertion, so a caller that goes on adding lines has to copy
// it.
const QString& IXHTMLTreeList::lineClass(const QList<int>& prefix, Connector own, int level)
{
    m_key = QString::number(level) + QLatin1Char(':') + QString::number(int(own));
    for (const int left : prefix) m_key += QLatin1Char(',') + QString::number(left);
    const auto found = m_lineClasses.constFind(m_key);
    if (found != m_lineClasses.cend()) return *found;
    const QString name = QStringLiteral("%1_%2").arg(m_styleId).arg(m_lineClasses.size());
    // X is the right edge of the line's own 19 pixel column and P its left edge. At level 2 they
    // are 57 and 38, which puts the horizontal connector at 40, the link at 74, the button at 34
    // and the icon at 48.
    const int X = (level + 1) * 19;
    const int P = X - 19;
    // CSS paints its first layer on top: the connectors in the reverse of the order in which
    // pictures placed over one another would be drawn.
    QStringList layers;
    // An empty address means the picture was not made; skipping it leaves no layers at all when
    // lines are off, and then no background rule is written.
    const auto layer = [&layers](const QString& address, int left) {
        if (!address.isEmpty())
            layers += QStringLiteral("url('%1') no-repeat %2px 0px").arg(address).arg(left);
    };
    layer(m_pictures.hline, X - 17);
    switch (own) {
    case Connector::Line: layer(m_pictures.vline, P); break;
    case Connector::Start: layer(m_pictures.vlineStart, P); break;
    case Connector::End: layer(m_pictures.vlineEnd, P); break;
    case Connector::None: break;
    }
    for (qsizetype i = prefix.size() - 1; i >= 0; --i) layer(m_pictures.vline, prefix[i]);
    QString css = QStringLiteral("\nDIV.%1 {\n").arg(name);
    // The line is at least as wide as its pictures reached, so none is cut off in a narrow bar.
    if (!layers.isEmpty())
        css += QStringLiteral("  BACKGROUND: %1;\n  MIN-WIDTH: %2px;\n").arg(layers.join(QLatin1String(", "))).arg(X - 1);
    css += QStringLiteral("}\nDIV.%1 A {\n  LEFT: %2px;\n}\nDIV.%1 IMG.expandbutton_%3 {\n  LEFT: %4px;\n}\n")
               .arg(name)
               .arg(X + 17)
               .arg(m_styleId)
               .arg(X - 23);
    // The icon's head must be set before the first line class is made, or the icons get no left
    // position.
    if (!m_iconHead.isEmpty()) css += QStringLiteral("DIV.%1 IMG.folder_%2 {\n  LEFT: %3px;\n}\n").arg(name, m_styleId).arg(X - 9);
    m_lineStyles += css;
    return *m_lineClasses.insert(m_key, name);
}

// The half pixel coordinates centre the one pixel pen on a pixel column or row, so the line stays
// sharp. The dash pattern repeats every four pixels, which divides both 16 and the half line's
// start at 8, so pictures stacked on successive lines keep one rhythm.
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
    // Emptied first, because an empty address is how the later steps know that a picture is
    // switched off.
    m_pictures = {};
    if (useLines()) {
        const QString color = IXHTMLHelper::getHTMLRepresentationForColor(lineColor()).mid(1);
        // The order has to match the kinds of connectorPicture: the start of a line is the lower
        // half (1), its end the upper half (2).
        QString* targets[] = {&m_pictures.vline, &m_pictures.vlineStart, &m_pictures.vlineEnd, &m_pictures.hline};
        const char* names[] = {"vline_", "vlinestart_", "vlineend_", "hline_"};
        for (int kind = 0; kind < 4; ++kind) {
            // The colour is part of the resource name, so lists of different colours get their own
            // pictures while later pages of the same colour reuse those already added.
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

// Returned by value: writeEntries still uses an entry's id after its recursion has inserted others
// into the hash, which may move the stored ones.
IXHTMLTreeList::EntryMarkup IXHTMLTreeList::entryMarkup(const IXStringTree& entry, IXHTMLExport& htmlExport)
{
    const QString& linkId = entry.linkId();
    const auto found = m_entryMarkup.constFind(linkId);
    // The title is compared as well, since one link id can appear under different titles.
    if (found != m_entryMarkup.cend() && found->string == entry.string()) return *found;
    const QString escaped = IXHTMLHelper::escaped(entry.string());
    // Spaces are replaced after escaping, or the ampersands of the new entities would be escaped
    // in turn. The tool tip keeps ordinary spaces.
    QString text = escaped;
    text.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    EntryMarkup markup {entry.string(), IXHTMLHelper::safeIdentifier(linkId),
                        IXHTMLHelper::escaped(htmlExport.pageAddress(linkId)) % QLatin1String("\" title=\"") % escaped
                            % QLatin1String("\">") % text};
    // A "…" entry links to a branch listed elsewhere under its title, which is the one kept.
    if (found == m_entryMarkup.cend() || entry.string() != IXHTMLNavigation::Ellipsis) m_entryMarkup.insert(linkId, markup);
    return markup;
}

// Writes the children of a node, each followed by its hidden block, and calls itself for that
// block two levels further, 38 pixels to the right. The prefix holds the left of each ancestor's
// vertical that continues below; it is restored after each child, which is what lets the classes
// cached in this call stay right.
void IXHTMLTreeList::writeEntries(QString& html, const IXStringTree& node, IXHTMLExport& htmlExport,
                                  QList<int>& prefix, int level)
{
    const int P = level * 19;
    if (level == 0) m_pageMet = false;
    // The lines of a block share their level and the connectors above them: their classes
    // differ by their own connector only.
    QString classes[4];
    const qsizetype count = node.childCount();
    for (qsizetype i = 0; i < count; ++i) {
        const IXStringTree& child = node.childAtIndex(i);
        const EntryMarkup markup = entryMarkup(child, htmlExport);
        const QString& id = markup.id;
        // Only the first entry that links to the current page counts; later ones do not change the
        // path to open.
        if (!m_pageMet && child.linkId() == m_pageId) {
            m_pageMet = true;
            m_blockOfPage = id;
        }
        // Three entries at the top get Start, Line and End, but three children get Line, Line and
        // End, as theirs hangs from the parent. A lone top entry has nothing to join and gets no
        // vertical.
        Connector own = Connector::Line;
        if (count == 1)
            own = level != 0 ? Connector::End : Connector::None;
        else if (i == 0)
            own = level == 0 ? Connector::Start : Connector::Line;
        else if (i == count - 1)
            own = Connector::End;
        QString& lineClassName = classes[int(own)];
        if (lineClassName.isEmpty()) lineClassName = lineClass(prefix, own, level);
        html += QLatin1String("<DIV CLASS=\"") % lineClassName % QLatin1String("\">") % m_iconHead;
        const bool hasBlock = child.childCount() > 0;
        if (hasBlock && !m_expandHead.isEmpty()) {
            // The button and the block carry the same id behind "button" and "block"; the script
            // finds one from the other by these prefixes.
            html += m_expandHead % id % QLatin1String("\" onClick=\"ExpandCollapse(this)\">");
            m_blocks.append(id);
        }
        html += m_textHead % markup.link % QLatin1String("</A></DIV>\n");
        if (hasBlock) {
            // A block is pushed before its children are written and popped only if the page was
            // not among them. For a page C under B under A the list therefore stays at A, B; if
            // the page is never met it ends empty.
            if (!m_pageMet) m_blocksOnPath.append(id);
            // A vertical passes beside the children only when a sibling follows. With lines off
            // nothing is added, so lines that look the same do not get separate classes.
            const bool goesOn = i + 1 < count && !m_pictures.vline.isEmpty();
            if (goesOn) prefix.append(P);
            html += QLatin1String("<DIV id=\"block") % id % QLatin1String("\" style=\"DISPLAY: none;\">");
            writeEntries(html, child, htmlExport, prefix, level + 2);
            html += QLatin1String("</DIV>\n");
            if (goesOn) prefix.removeLast();
            if (!m_pageMet) m_blocksOnPath.removeLast();
        }
    }
}

QString IXHTMLTreeList::getHTMLAsString(IXHTMLExport& htmlExport)
{
    // The name is placed inside script strings without escaping, hence the safe identifier.
    const QString cookie = IXHTMLHelper::safeIdentifier(htmlExport.getCookieName());
    m_pageId = htmlExport.getCurrentMainPage() ? htmlExport.getCurrentMainPage()->pageId() : QString();
    // A new export may give pages other addresses, so markup kept from the previous one is
    // dropped.
    if (m_markupSerial != htmlExport.exportSerial()) {
        m_entryMarkup.clear();
        m_markupSerial = htmlExport.exportSerial();
    }
    m_textHead = QStringLiteral("<A CLASS=\"foldertext_%1\" href=\"").arg(m_styleId);
    m_blocks.clear();
    m_blocksOnPath.clear();
    m_blockOfPage.clear();
    m_pageMet = false;
    m_lineClasses.clear();
    m_lineStyles.clear();
    // The heads below and the line classes read the addresses set here, so this has to precede
    // them.
    createImages(htmlExport);
    m_iconHead = m_pictures.icon.isEmpty()
        ? QString()
        : QStringLiteral("<IMG CLASS=\"folder_%1\" alt=\"\" src=\"").arg(m_styleId) + IXHTMLHelper::escaped(m_pictures.icon)
            + QLatin1String("\">");
    // The head stops inside the id attribute, after "button"; writeEntries adds the entry's id and
    // closes it.
    m_expandHead = m_pictures.expand.isEmpty()
        ? QString()
        : QStringLiteral("<IMG CLASS=\"expandbutton_%1\" alt=\"\" src=\"").arg(m_styleId)
            + IXHTMLHelper::escaped(m_pictures.expand) + QLatin1String("\" id=\"button");
    const QString expand = IXHTMLHelper::escaped(m_pictures.expand);
    const QString collapse = IXHTMLHelper::escaped(m_pictures.collapse);
    // The cookie holds one mark per button: opening block 7 adds "button7_1," and closing it
    // rewrites the digit to 0 in place. ExpandCollapse cuts the six letters of "button" to reach
    // "block7". OpenTreeBlocks toggles rather than opens, so it relies on the blocks being written
    // hidden.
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
        "function ExpandCollapse(button) {\n"
        "  ExpandCollapseBlock(button.id, 'block' + button.id.substring(6));\n"
        "}\n"
        "function OpenTreeBlocks(state, ids) {\n"
        "  for (var i = 0; i < ids.length; ++i) {\n"
        "    var id = ids[i].replace(/^\\+/, '');\n"
        "    if (id != ids[i] || state.indexOf('button' + id + '_1') >= 0) ExpandCollapseBlock('button' + id, 'block' + id);\n"
        "  }\n"
        "}\n"
        "</script>\n")
                       .arg(collapse, expand, cookie, QString::number(CookieDays));
    QList<int> prefix;
    if (treeStrings()) writeEntries(html, *treeStrings(), htmlExport, prefix, 0);
    // The blocks opened on load, in the order they are written: those on the way to the page
    // (marked "+") always, the others when the cookie holds them open.
    html += QStringLiteral("<BR>\n<script type=\"text/javascript\">\nOpenTreeBlocks(Get_Cookie('%1') || '', [").arg(cookie);
    const QSet<QString> onPath(m_blocksOnPath.cbegin(), m_blocksOnPath.cend());
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        const QString& id = m_blocks[i];
        // The page's own block is marked too, so its children show; a page without children has no
        // block here and adds no mark.
        html += (i == 0 ? QLatin1String("\n\"") : QLatin1String(",\n\""))
            + (onPath.contains(id) || id == m_blockOfPage ? QLatin1String("+") : QLatin1String("")) + id + QLatin1Char('"');
    }
    return html + QStringLiteral("]);\n</script>\n");
}
