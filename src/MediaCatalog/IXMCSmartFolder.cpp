#include "MediaCatalog/IXMCSmartFolder.h"

#include <algorithm>

void IXMCSmartFolder::addSubitem(const std::shared_ptr<IXMCItem>& item)
{
    if (item) m_subitems.append(item);
}

void IXMCSmartFolder::insertSubitem(const std::shared_ptr<IXMCItem>& item, qint64 index)
{
    if (!item) return;
    m_subitems.insert(std::clamp<qint64>(index, 0, m_subitems.size()), item);
}

void IXMCSmartFolder::addSubitems(const QList<std::shared_ptr<IXMCItem>>& items)
{
    for (const std::shared_ptr<IXMCItem>& item : items) addSubitem(item);
}

void IXMCSmartFolder::removeSubitem(const std::shared_ptr<IXMCItem>& item)
{
    if (!item) return;
    m_subitems.removeIf([&item](const std::shared_ptr<IXMCItem>& listed) { return listed.get() == item.get(); });
}

bool IXMCSmartFolder::hasFolderInSubitems()
{
    return std::any_of(m_subitems.begin(), m_subitems.end(), [](const auto& item) { return item->isFolder(); });
}

bool IXMCSmartFolder::contains(const IXMCItem& item) const
{
    return std::any_of(m_subitems.begin(), m_subitems.end(),
                       [&item](const auto& listed) { return listed->uniqueId() == item.uniqueId(); });
}
