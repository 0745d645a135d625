/*
 * Writes the links of a level list as one run of HTML and gathers the CSS rules of one class per
 * level on the way, so getStyleBlocksAsString has them only after getHTMLAsString has run.
 */
#include "HTMLExport/IXHTMLLevelList.h"

#include "HTMLExport/IXHTMLLink.h"

#include <array>

namespace {

int s_levelLists = 0;

}  // namespace

QString IXHTMLLevelList::getHTMLAsString(IXHTMLExport& htmlExport)
{
    m_styleBlocks.clear();
    if (childCount() == 0) return QString();
    QString html = QStringLiteral("\n<!-- Start of LevelList -->\n");
    const int number = s_levelLists++;
    std::array<bool, LevelCount> styled {};
    std::array<QString, LevelCount> styleIds;
    for (qsizetype i = 0; i < childCount(); ++i) {
        const auto link = std::dynamic_pointer_cast<IXHTMLLink>(childItemAtIndex(i));
        if (!link) continue;
        const int level = childItemLevelAtIndex(i);
        link->setLeftMargin(int(link->frame().minX()));
        QString& styleId = styleIds[size_t(level)];
        // With number 4, level 0 gives "level_1_liststyle_4"; the number keeps the classes of two
        // lists apart.
        if (styleId.isEmpty()) styleId = QStringLiteral("level_%1_liststyle_%2").arg(level + 1).arg(number);
        link->usePredefinedStyle(styleId);
        html += link->getHTMLAsString(htmlExport) + QStringLiteral("<br>\n");
        // The first link of a level supplies the rules for all links of that level.
        if (!styled[size_t(level)]) {
            styled[size_t(level)] = true;
            m_styleBlocks += link->getStyleBlocksAsString();
        }
    }
    return html + QStringLiteral("<!-- End of LevelList -->\n");
}
