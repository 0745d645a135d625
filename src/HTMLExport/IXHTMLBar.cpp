/*
 * Writes a page's bar as nested HTML blocks: an outer block with the bar's size, the title, then
 * an inner block holding a link group, a tree or a level list. What is written is chosen by the
 * position and type of the first two children, so they must be filled and placed before
 * getHTMLAsString runs. Rendering also collects the body's style rules, which
 * getStyleBlocksAsString hands out afterwards and clearGeneratedItems drops.
 */
#include "HTMLExport/IXHTMLBar.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLLevelList.h"
#include "HTMLExport/IXHTMLPageItemGroup.h"
#include "HTMLExport/IXHTMLText.h"
#include "HTMLExport/IXHTMLTreeList.h"

namespace {

// Counts on for the life of the process, across pages and exports, so that trees rendered one
// after the other get different style names.
int s_treeStyles = 0;
int s_levelStyles = 0;

}  // namespace

void IXHTMLBar::autoPositionChildItems()
{
    IXBarDef::autoPositionChildItems();
    // Only raises: a minimum of 30 turns a height of 20 into 30 and leaves 45 as it is.
    if (m_minHeight > frame().height()) {
        PLRect box = frame();
        box.size.height = m_minHeight;
        setFrame(box);
    }
}

void IXHTMLBar::clearGeneratedItems()
{
    // Empties the group and the lists but leaves them in the bar, since the next page fills the
    // same objects; links left in them would show up again there.
    for (qsizetype i = 0; i < childCount(); ++i) {
        const auto item = childItemAtIndex(i);
        if (auto group = std::dynamic_pointer_cast<IXHTMLPageItemGroup>(item)) group->removeAllChildren();
        if (auto tree = std::dynamic_pointer_cast<IXTreeListDef>(item)) tree->setTreeStrings(nullptr);
        if (auto levels = std::dynamic_pointer_cast<IXLevelListDef>(item)) levels->clearChildItems();
    }
    m_styleBlocks.clear();
}

QString IXHTMLBar::backgroundPicture(IXHTMLExport& htmlExport)
{
    // The result is a CSS declaration with a leading space, ready to be joined into an open style
    // attribute. It is empty when the bar has no picture or the export gives no address for the
    // file, so no empty url is written.
    if (!hasBackgroundImage() || backgroundImage().isEmpty()) return QString();
    const QString address = htmlExport.addResourceToCopyToResourceFolder(
        IXHTMLExport::FilesFolder, getAbsoluteFilePath(backgroundImage()), true);
    return address.isEmpty() ? QString()
                             : QStringLiteral(" background-image:url('") + IXHTMLHelper::escaped(address)
            + QStringLiteral("');");
}

QString IXHTMLBar::getHTMLAsString(IXHTMLExport& htmlExport)
{
    m_styleBlocks.clear();
    const QString picture = backgroundPicture(htmlExport);
    const QString color = IXHTMLHelper::getHTMLRepresentationForColor(backgroundColor());
    const auto title = childCount() > 0 ? std::dynamic_pointer_cast<IXHTMLText>(childItemAtIndex(0)) : nullptr;
    const auto second = childCount() > 1 ? childItemAtIndex(1) : nullptr;
    const auto group = std::dynamic_pointer_cast<IXHTMLPageItemGroup>(second);
    const auto tree = std::dynamic_pointer_cast<IXHTMLTreeList>(second);
    const auto levels = std::dynamic_pointer_cast<IXHTMLLevelList>(second);
    const QString widthRule = m_leftBar ? QStringLiteral(" WIDTH: %1px;").arg(width()) : QString();
    const QString colorRule = QStringLiteral(" BACKGROUND-COLOR: %1; BACKGROUND-REPEAT: no-repeat\">\n").arg(color);
    QString html = QStringLiteral("\n<!-- Start of Bar -->\n");
    // A positive height gives a block that high, 0 gives nothing, and a negative one gives a block
    // without a height.
    const auto spacer = [](double height) {
        if (height > 0) return QStringLiteral("<div style=\"HEIGHT: %1px\"><FONT size=\"1\"></FONT></div>\n").arg(qRound(height));
        if (height < 0) return QStringLiteral("<div style=\" \"><FONT size=\"1\"></FONT></div>\n");
        return QString();
    };
    if (title && (group || tree || levels)) {
        int barHeight = height();
        if (group) {
            // A horizontal bar with links is written with its minimum height instead of the placed
            // one. Under 8 the height is left out and the content decides.
            if (!m_leftBar && group->childItemCount() > 0) barHeight = m_minHeight;
            html += barHeight < 8 ? QStringLiteral("<DIV style=\"position: relative;")
                                  : QStringLiteral("<DIV style=\"position: relative; HEIGHT: %1px;").arg(barHeight);
        } else {
            html += QStringLiteral("<DIV style=\"position: relative; HEIGHT: %1px;").arg(barHeight);
        }
        // colorRule closes the style attribute and the tag, so it has to be joined last.
        html += widthRule + QStringLiteral(" CLEAR: both; DISPLAY: block;") + picture + colorRule;
        if (title->isVisible()) html += title->getHTMLAsString(htmlExport);
        html += QStringLiteral("<DIV style=\"") + picture + colorRule;
        if (group) {
            const PLPoint offset = group->correctionOffset();
            html += spacer(group->frame().minY() + offset.y);
            html += QStringLiteral("<DIV style=\"PADDING-LEFT: %1px;").arg(qRound(group->frame().minX() + offset.x));
            if (!group->extendToRightParentEdge()) html += QStringLiteral(" WIDTH: %1px;").arg(qRound(group->frame().width()));
            html += QStringLiteral("\">\n") + group->getHTMLAsString(htmlExport) + QStringLiteral("</DIV></DIV></DIV>\n");
            m_styleBlocks += group->getStyleBlocksAsString();
        } else {
            const PLRect box = (tree ? static_cast<IXPageItemDef*>(tree.get()) : levels.get())->frame();
            html += spacer(box.minY());
            IXHTMLRendering* list = nullptr;
            // The tree gets the width right of its left edge, but at least 40: a bar 200 wide with
            // the tree at 10 gives 190, a bar 45 wide gives 40.
            if (tree) {
                // The tree scrolls sideways inside the bar.
                html += QStringLiteral("<DIV style=\"margin:0px; PADDING-LEFT: %1px; WIDTH: %2px; OVERFLOW: auto;\">\n")
                            .arg(qRound(box.minX()))
                            .arg(std::max(40, width() - int(box.minX())));
                // The style name has to be set before the list is rendered; the rules that go with
                // it are read after the HTML.
                tree->usePredefinedStyle(QStringLiteral("treestyle%1").arg(s_treeStyles++));
                list = tree.get();
            } else {
                html += QStringLiteral("<DIV style=\"PADDING-LEFT: %1px; WIDTH: %2px;\">")
                            .arg(qRound(box.minX()))
                            .arg(qRound(box.width()));
                levels->usePredefinedStyle(QStringLiteral("treestyle%1").arg(s_levelStyles++));
                list = levels.get();
            }
            html += list->getHTMLAsString(htmlExport) + QStringLiteral("</DIV></DIV></DIV>\n");
            m_styleBlocks += list->getStyleBlocksAsString();
        }
    } else if (title && !second) {
        // A bar of a title alone shows the title.
        html += QStringLiteral("<DIV style=\"position: relative; HEIGHT: %1px;").arg(height()) + widthRule
            + QStringLiteral(" CLEAR: both; DISPLAY: block;") + picture + colorRule;
        if (title->isVisible()) html += title->getHTMLAsString(htmlExport);
        html += QStringLiteral("</DIV>\n");
    } else {
        // Without a title, or with a second item of another type, no child is rendered: the bar is
        // an empty band, and its height has to be written because nothing inside would give it
        // one.
        html += QStringLiteral("<DIV style=\"") + picture
            + QStringLiteral(" BACKGROUND-COLOR: %1; HEIGHT: %2px;").arg(color).arg(height()) + widthRule
            + QStringLiteral(" CLEAR: both; DISPLAY: block;\"></DIV>\n");
    }
    return html + QStringLiteral("<!-- End of of Bar -->\n");
}
