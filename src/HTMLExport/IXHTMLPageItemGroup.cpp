/*
 * Renders the buttons or links of a group between two spacers, under one CSS class named after the
 * first child's family and numbered by a counter. Each child is given the gaps and the class name
 * before it is rendered, and the last one's rules become the group's. The stored rules therefore
 * belong to the latest rendering.
 */
#include "HTMLExport/IXHTMLPageItemGroup.h"

#include "HTMLExport/IXHTMLButton.h"
#include "HTMLExport/IXHTMLLink.h"

#include "Platform/Core/PLLog.h"

namespace {

// The counters run on from group to group and are not reset here, so class names do not clash;
// rendering the same group again takes the next number.
int s_linkGroups = 0;
int s_buttonGroups = 0;
const char* const kOnlyLinksAndButtons
    = "Only Buttons and Links are supported as child items of a PageItemGroup object in HTML export";

}  // namespace

// The first child alone decides. With gaps of 5 and 3, buttons give (-5, -3) and links (0, -5); an
// empty group is not moved.
PLPoint IXHTMLPageItemGroup::correctionOffset() const
{
    if (childItemCount() == 0) return PLPoint(0, 0);
    const auto first = childItemAtIndex(0);
    if (std::dynamic_pointer_cast<IXHTMLButton>(first)) return PLPoint(-childItemGapX(), -childItemGapY());
    if (std::dynamic_pointer_cast<IXHTMLLink>(first)) return PLPoint(0, -2 - childItemGapY());
    return PLPoint(0, 0);
}

void IXHTMLPageItemGroup::removeAllChildren()
{
    clearChildItems();
    m_styleBlocks.clear();
}

QString IXHTMLPageItemGroup::getHTMLAsString(IXHTMLExport& htmlExport)
{
    // Cleared first so that the early returns leave no rules from an earlier rendering.
    m_styleBlocks.clear();
    if (childItemCount() == 0) return QString();
    const auto first = childItemAtIndex(0);
    QString styleId;
    if (std::dynamic_pointer_cast<IXHTMLButton>(first))
        styleId = QStringLiteral("buttongroupstyle_%1").arg(s_buttonGroups++);
    else if (std::dynamic_pointer_cast<IXHTMLLink>(first))
        styleId = QStringLiteral("linkgroupstyle_%1").arg(s_linkGroups++);
    if (styleId.isEmpty()) {
        PLLog::write(QString::fromLatin1(kOnlyLinksAndButtons));
        return QString();
    }
    QString html = QStringLiteral("<div style=\"display:block; clear:both; overflow:hidden; width:40px; height:%1px;\">"
                                  "&nbsp;</div>")
                       .arg(childItemGapY() + 6);
    IXHTMLRendering* last = nullptr;
    for (qsizetype i = 0; i < childItemCount(); ++i) {
        const auto child = childItemAtIndex(i);
        IXHTMLRendering* renderer = nullptr;
        // The class name follows the first child, so a link in a group that starts with a button
        // gets the button group's name.
        if (auto button = std::dynamic_pointer_cast<IXHTMLButton>(child)) {
            button->setButtonXGap(childItemGapX(), childItemGapY());
            button->usePredefinedStyle(styleId);
            renderer = button.get();
        } else if (auto link = std::dynamic_pointer_cast<IXHTMLLink>(child)) {
            link->setLinkXGap(childItemGapX(), childItemGapY());
            link->usePredefinedStyle(styleId);
            renderer = link.get();
        }
        if (!renderer) {
            PLLog::write(QString::fromLatin1(kOnlyLinksAndButtons));
            continue;
        }
        html += renderer->getHTMLAsString(htmlExport);
        last = renderer;
    }
    // The group's rules are its last item's (they share the style name).
    if (last) m_styleBlocks = last->getStyleBlocksAsString();
    return html
        + QStringLiteral("<div style=\"display:block; clear:both; overflow:hidden; width:40px; height:6px;\">&nbsp;</div>");
}
