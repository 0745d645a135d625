/*
 * Keeps an ordered list of items beside a set of their ids, so that contains need not walk the
 * list. The adding methods accept an item that is already listed; a caller that wants it once asks
 * contains first. Each change has to update both the list and the set.
 */
#include "MediaCatalog/IXMCSmartFolder.h"

#include <algorithm>

void IXMCSmartFolder::addSubitem(const std::shared_ptr<IXMCItem>& item)
{
    if (!item) return;
    m_subitems.append(item);
    m_members.insert(item->uniqueId());
}

void IXMCSmartFolder::insertSubitem(const std::shared_ptr<IXMCItem>& item, qint64 index)
{
    if (!item) return;
    // Index -1 inserts at the front, and an index past the end appends.
    m_subitems.insert(std::clamp<qint64>(index, 0, m_subitems.size()), item);
    m_members.insert(item->uniqueId());
}

void IXMCSmartFolder::addSubitems(const QList<std::shared_ptr<IXMCItem>>& items)
{
    for (const std::shared_ptr<IXMCItem>& item : items) addSubitem(item);
}

void IXMCSmartFolder::removeSubitem(const std::shared_ptr<IXMCItem>& item)
{
    if (!item) return;
    m_subitems.removeIf([&item](const std::shared_ptr<IXMCItem>& listed) { return listed.get() == item.get(); });
    // Another entry of the same id may stay.
    m_members.remove(item->uniqueId());
    for (const auto& listed : m_subitems)
        if (listed->uniqueId() == item->uniqueId()) m_members.insert(item->uniqueId());
}

bool IXMCSmartFolder::hasFolderInSubitems()
{
    return std::any_of(m_subitems.begin(), m_subitems.end(), [](const auto& item) { return item->isFolder(); });
}

bool IXMCSmartFolder::contains(const IXMCItem& item) const
{
    return m_members.contains(item.uniqueId());
}
