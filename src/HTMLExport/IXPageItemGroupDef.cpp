/*
 * Creates a group's links or buttons from one prototype and arranges them in rows inside the
 * group's frame. Children are added one by one and get their place when autoPositionChildItems
 * runs, which measures their current frames, clamps the sizes and writes new frames relative to
 * the group. Both layouts depend on the same gaps, bounds and alignment, and on a minimum that
 * does not exceed its maximum. Methods that set an owner use shared_from_this, so a shared_ptr
 * must already hold the group.
 */
#include "HTMLExport/IXPageItemGroupDef.h"

#include "HTMLExport/IXLinkDef.h"
#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "PersistentObjects/IXXMLObjectStorage.h"
#include "Utilities/UTXMLAttributes.h"

#include <algorithm>
#include <cmath>

// The alignment is stored as given: both layouts take 1 as centred, 2 as right and other values as
// left. Equal bounds are accepted and fix the size.
bool IXPageItemGroupDef::setChildPosProperties(int gapX, int gapY, int minItemWidth, int maxItemWidth,
                                               int minItemHeight, int maxItemHeight, int alignment)
{
    if (minItemWidth > maxItemWidth || minItemHeight > maxItemHeight) return false;
    m_gapX = gapX;
    m_gapY = gapY;
    m_minItemWidth = minItemWidth;
    m_maxItemWidth = maxItemWidth;
    m_minItemHeight = minItemHeight;
    m_maxItemHeight = maxItemHeight;
    m_alignment = alignment;
    return true;
}

bool IXPageItemGroupDef::setChildItemDefinitionObject(const std::shared_ptr<IXPageItemDef>& prototype)
{
    if (!prototype) return false;
    if (m_childItemDef && m_childItemDef != prototype) m_childItemDef->setOwner(nullptr);
    m_childItemDef = prototype;
    m_childItemDef->setOwner(shared_from_this());
    return true;
}

// Both failures return before the list is touched; generatedCopy gives none without a manager. The
// text is dropped when the prototype is not an IXTextDef.
bool IXPageItemGroupDef::createNewChildItem(const QString& linkId, const QString& text)
{
    if (!m_childItemDef) return false;
    auto item = m_childItemDef->generatedCopy();
    if (!item) return false;
    item->setLinkId(linkId);
    if (auto* textItem = dynamic_cast<IXTextDef*>(item.get())) textItem->setText(text, true);
    item->setOwner(shared_from_this());
    m_childItems.append(item);
    return true;
}

void IXPageItemGroupDef::clearChildItems()
{
    // Cleared items leave their manager too: the export clears every page's links.
    for (const auto& item : std::as_const(m_childItems)) {
        item->setOwner(nullptr);
        if (item->pom()) item->pom()->removeObject(*item);
    }
    m_childItems.clear();
}

std::shared_ptr<IXPageItemDef> IXPageItemGroupDef::childItemAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_childItems.size() ? m_childItems[index] : nullptr;
}

// Fractions are cut off, not rounded: with bounds 50 and 120, 80.9 gives 80, 30 gives 50 and 200
// gives 120. The default bounds of 0 and 0 turn each width into 0.
int IXPageItemGroupDef::clampWidth(double width) const
{
    if (width > m_maxItemWidth) return m_maxItemWidth;
    if (width < m_minItemWidth) return m_minItemWidth;
    return int(width);
}

int IXPageItemGroupDef::clampHeight(double height) const
{
    if (height > m_maxItemHeight) return m_maxItemHeight;
    if (height < m_minItemHeight) return m_minItemHeight;
    return int(height);
}

// A row wider than the group starts left of it: in a group of 300, a row of 320 starts at -10
// centred and at -20 aligned right.
double IXPageItemGroupDef::rowStart(double rowWidth) const
{
    const double width = frame().size.width;
    if (m_alignment == 1) return (width - rowWidth) / 2;
    if (m_alignment == 2) return width - rowWidth;
    return 0;
}

void IXPageItemGroupDef::autoPositionChildItems()
{
    // The width is settled first because both layouts break and align rows by it. In an owner 800
    // wide, a group at x 20 becomes 780 wide; without an IXPageItemDef as owner it keeps its
    // width.
    if (m_extendToRightParentEdge)
        if (const auto* above = dynamic_cast<const IXPageItemDef*>(owner().get())) {
            PLRect group = frame();
            group.size.width = above->frame().size.width - group.origin.x;
            setFrame(group);
        }
    if (m_makeAllChildItemsSameWidth)
        layOutSameWidth();
    else
        layOutOwnWidths();
}

void IXPageItemGroupDef::layOutSameWidth()
{
    int largestWidth = 0;
    int largestHeight = 0;
    for (const auto& item : std::as_const(m_childItems)) {
        largestWidth = std::max(largestWidth, int(item->frame().size.width));
        largestHeight = std::max(largestHeight, int(item->frame().size.height));
    }
    const int itemWidth = clampWidth(largestWidth);
    const int rowHeight = clampHeight(largestHeight);
    const double groupWidth = frame().size.width;
    // A row of n items takes n * step - gap, so items of 90 with a gap of 10 in 300 give (10 +
    // 300) / 100 = 3. The minimum of one keeps the loop below advancing. A step of zero or less
    // cannot be divided by and takes the constant; 64 bits keep the sum from overflowing.
    const qint64 step = qint64(itemWidth) + m_gapX;
    const qint64 perRow = step <= 0 ? ItemsPerRowWithoutWidth
                                    : std::max<qint64>(1, qint64((double(m_gapX) + groupWidth) / double(step)));
    double top = 0;
    qsizetype next = 0;
    while (next < m_childItems.size()) {
        const qsizetype inRow = std::min<qsizetype>(qsizetype(perRow), m_childItems.size() - next);
        // Each row is aligned by its own count: with the numbers above, three centred items span
        // 290 and start at 5, while a single one left over starts at 105.
        double x = rowStart(double(step) * double(inRow) - m_gapX);
        for (qsizetype i = 0; i < inRow; ++i, ++next) {
            m_childItems[next]->setFrame(PLRect(float(x), float(top), float(itemWidth), float(rowHeight)));
            x += double(itemWidth) + m_gapX;
        }
        top += rowHeight;
        // The vertical gap goes between rows, not below the last: two rows of 20 with a gap of 5
        // make 45.
        if (next < m_childItems.size()) top += m_gapY;
    }
    if (top > frame().size.height) {
        PLRect group = frame();
        group.size.height = float(top);
        setFrame(group);
    }
}

void IXPageItemGroupDef::layOutOwnWidths()
{
    int largestHeight = 0;
    for (const auto& item : std::as_const(m_childItems))
        largestHeight = std::max(largestHeight, int(item->frame().size.height));
    const int rowHeight = clampHeight(largestHeight);
    const double groupWidth = frame().size.width;
    double top = 0;
    qsizetype rowFirst = 0;
    double rowWidth = 0;
    // Places the children from rowFirst up to, but not including, end. It reads rowFirst and
    // rowWidth as they stand, so the loop calls it before resetting them. A row of 185 centred in
    // 300 starts at 57, not 57.5.
    const auto placeRow = [&](qsizetype end) {
        double x = std::trunc(m_alignment == 1       ? (groupWidth - rowWidth) * 0.5
                                  : m_alignment == 2 ? groupWidth - rowWidth
                                                     : 0);
        for (qsizetype i = rowFirst; i < end; ++i) {
            const int width = clampWidth(m_childItems[i]->frame().size.width);
            m_childItems[i]->setFrame(PLRect(float(x), float(top), float(width), float(rowHeight)));
            x += double(width) + m_gapX;
        }
        top += double(rowHeight) + m_gapY;
    };
    for (qsizetype i = 0; i < m_childItems.size(); ++i) {
        const int width = clampWidth(m_childItems[i]->frame().size.width);
        // The comparison is strict, so an added item must leave the row narrower than the group:
        // three items of 90 with gaps of 10 make 290 and share a row in 300, but in 290 the third
        // wraps. A row's first item is taken whatever its width, so no empty row is placed.
        if (i > rowFirst && !(rowWidth + width + m_gapX < groupWidth)) {
            placeRow(i);
            rowFirst = i;
            rowWidth = 0;
        }
        rowWidth += i > rowFirst ? double(width) + m_gapX : double(width);
    }
    // A row is placed when the next one begins, so the last is still open here. Without children
    // top stays 0.
    if (rowFirst < m_childItems.size()) placeRow(m_childItems.size());
    // The top where a next row would start.
    if (top > frame().size.height) {
        PLRect group = frame();
        group.size.height = float(top);
        setFrame(group);
    }
}

void IXPageItemGroupDef::removeAllChildren()
{
    if (m_childItemDef) m_childItemDef->setOwner(nullptr);
    m_childItemDef.reset();
    clearChildItems();
}

bool IXPageItemGroupDef::removeChild(IXPersistentObject* child)
{
    return IXTemplateFiles::detach(child, m_childItemDef) || IXTemplateFiles::detachFromList(child, m_childItems) >= 0
        || IXPageItemDef::removeChild(child);
}

bool IXPageItemGroupDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    UTXMLAttributes::setBoolValue(element, m_extendToRightParentEdge, "m_bExtendToRightParentEdge");
    UTXMLAttributes::setIntValue(element, m_gapX, "m_iGapX");
    UTXMLAttributes::setIntValue(element, m_gapY, "m_iGapY");
    UTXMLAttributes::setIntValue(element, m_minItemWidth, "m_iMinItemWidth");
    UTXMLAttributes::setIntValue(element, m_maxItemWidth, "m_iMaxItemWidth");
    UTXMLAttributes::setIntValue(element, m_minItemHeight, "m_iMinItemHeight");
    UTXMLAttributes::setIntValue(element, m_maxItemHeight, "m_iMaxItemHeight");
    UTXMLAttributes::setIntValue(element, m_alignment, "m_alignment");
    UTXMLAttributes::setBoolValue(element, m_makeAllChildItemsSameWidth, "m_bMakeAllChildItemsSameWidth");
    storage.saveObjectRef(element, m_childItemDef.get(), "m_pChildItemDef", true);
    storage.saveArray(element, IXTemplateFiles::objects(m_childItems), "m_childItemsList", true);
    return IXPageItemDef::saveToXMLElement(element, storage, recursive);
}

bool IXPageItemGroupDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_extendToRightParentEdge = IXTemplateAttributes::flag(element, "m_bExtendToRightParentEdge");
    m_gapX = IXTemplateAttributes::pixels(element, "m_iGapX");
    m_gapY = IXTemplateAttributes::pixels(element, "m_iGapY");
    m_minItemWidth = IXTemplateAttributes::pixels(element, "m_iMinItemWidth");
    // Bounds in the wrong order are repaired here, where the setter refuses them: a minimum of 80
    // with a maximum of 50 loads as 80 and 80. An alignment of 7 loads as 2.
    m_maxItemWidth = std::max(m_minItemWidth, IXTemplateAttributes::pixels(element, "m_iMaxItemWidth"));
    m_minItemHeight = IXTemplateAttributes::pixels(element, "m_iMinItemHeight");
    m_maxItemHeight = std::max(m_minItemHeight, IXTemplateAttributes::pixels(element, "m_iMaxItemHeight"));
    m_alignment = std::clamp(IXTemplateAttributes::integer(element, "m_alignment"), 0, 2);
    m_makeAllChildItemsSameWidth = IXTemplateAttributes::flag(element, "m_bMakeAllChildItemsSameWidth");
    const auto prototype = storage.loadObjectRefForAttributeName(element, "m_pChildItemDef");
    if (prototype && !dynamic_cast<IXLinkDef*>(prototype.get()))
        return storage.fail(
            QStringLiteral("The prototype of the group \u201c%1\u201d is no link or button.").arg(objectId()));
    m_childItemDef = std::static_pointer_cast<IXPageItemDef>(prototype);
    if (m_childItemDef) m_childItemDef->setOwner(shared_from_this());
    m_childItems = IXTemplateFiles::loadChildren<IXPageItemDef>(element, storage, "m_childItemsList", *this);
    return IXPageItemDef::loadFromXMLElement(element, storage);
}

void IXPageItemGroupDef::copyFieldsTo(IXPersistentObject& copy) const
{
    // The copy must be a group with an empty child list, since children are appended. A field
    // added to the class needs a line here, or copies keep their constructed value.
    IXPageItemDef::copyFieldsTo(copy);
    auto& group = static_cast<IXPageItemGroupDef&>(copy);
    group.m_extendToRightParentEdge = m_extendToRightParentEdge;
    group.m_gapX = m_gapX;
    group.m_gapY = m_gapY;
    group.m_minItemWidth = m_minItemWidth;
    group.m_maxItemWidth = m_maxItemWidth;
    group.m_minItemHeight = m_minItemHeight;
    group.m_maxItemHeight = m_maxItemHeight;
    group.m_makeAllChildItemsSameWidth = m_makeAllChildItemsSameWidth;
    group.m_alignment = m_alignment;
    group.m_childItemDef = IXTemplateFiles::copyOwned(m_childItemDef, group);
    for (const auto& item : m_childItems) group.m_childItems.append(IXTemplateFiles::copyOwned(item, group));
}
