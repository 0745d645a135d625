/*
 * Gives a folder its contents by asking the store, for the folder itself keeps no list of
 * children. Inserting sets the item's order first, then its parent id, and last tells the store,
 * so that the store hears of the move when the item already carries its new place. Without a
 * store, listing gives nothing and changes do nothing.
 */
#include "MediaCatalog/IXMCFolder.h"

#include "MediaCatalog/IXMCStorage.h"

#include <algorithm>

QList<std::shared_ptr<IXMCItem>> IXMCFolder::subitems()
{
    return storage() ? storage()->itemsForParent(this) : QList<std::shared_ptr<IXMCItem>>();
}

QImage IXMCFolder::icon()
{
    if (!storage()) return {};
    const QImage named = storage()->iconForIconKey(stringAttribute(QStringLiteral("Icon")));
    return named.isNull() ? storage()->iconForItem(*this) : named;
}

void IXMCFolder::removeAllSubitems()
{
    // The list is a copy that also keeps the items alive, so removing from the store does not
    // disturb the loop.
    for (const std::shared_ptr<IXMCItem>& item : subitems()) removeSubitem(item);
}

void IXMCFolder::removeSubitem(const std::shared_ptr<IXMCItem>& item)
{
    if (storage() && item) storage()->removeItem(item);
}

void IXMCFolder::addSubitem(const std::shared_ptr<IXMCItem>& item)
{
    // UnorderedOrder serves as an index past the end, so a newcomer takes the appending branch.
    insertSubitem(item, UnorderedOrder);
}

void IXMCFolder::insertSubitem(const std::shared_ptr<IXMCItem>& item, qint64 index)
{
    // A folder never goes into itself or below itself.
    if (!item || !storage() || item.get() == this || descendantOf(*item)) return;
    IXMCStorage& store = *storage();
    // Held until the end, so the plain pointer given to the store stays valid.
    const std::shared_ptr<IXMCItem> oldParent = item->parent();
    const bool here = item->parentId() == uniqueId();
    const QString target = item->isLink() ? item->stringAttribute(QStringLiteral("Target")) : QString();
    if (item->isLink() && store.folderHoldsLinkTo(*this, target)) return;
    // Appending a newcomer keeps every other order: no list needs sorting.
    const qint64 count = store.subitemCount(*this) - (here ? 1 : 0);
    if (!here && index >= count) {
        item->setOrder(count);
    } else {
        QList<std::shared_ptr<IXMCItem>> list = subitems();
        // The index counts positions among the other items, so an item moved within the folder is
        // taken out first.
        list.removeIf([&item](const std::shared_ptr<IXMCItem>& other) { return other.get() == item.get(); });
        const qint64 n = list.size();
        const qint64 k = std::clamp<qint64>(index, 0, n);
        item->setOrder(k);
        if (k < n) {
            // Opens a gap at k: putting X at 1 among A, B, C gives A 0, X 1, B 2, C 3.
            for (qint64 position = 0; position < n; ++position)
                list[position]->setOrder(position < k ? position : position + 1);
        }
    }
    if (!here) {
        item->setParentId(uniqueId());
        store.notifiedOfItemChangeParent(*item, oldParent.get(), this);
    } else {
        // The parent stays the same here, so no change of parent is reported; only the sorted
        // lists of this folder are out of date.
        store.dropSortedLists(uniqueId());
    }
}

bool IXMCFolder::hasFolderInSubitems()
{
    return storage() && storage()->hasFolderInItem(this);
}
