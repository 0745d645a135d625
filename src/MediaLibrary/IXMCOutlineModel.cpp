/*
 * Presents the store's categories to a Qt view as a one-column tree of folders. Each parent's
 * children are listed on first request and cached together with their rows, so later questions
 * about parents and rows need no search. Indexes carry raw item pointers, which the cached lists
 * keep alive until reload() drops them; after categories change, reload() must run and older
 * indexes must not be used. Drops are judged and carried out by two hooks that the owner sets.
 */
#include "MediaLibrary/IXMCOutlineModel.h"

#include "DocumentViews/IXPasteboard.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCStorage.h"

#include <QMimeData>
#include <QPixmap>

IXMCOutlineModel::IXMCOutlineModel(IXMCStorage& store, QObject* parent)
    : QAbstractItemModel(parent)
    , m_store(store)
{
}

// Until both hooks are set, every drop is refused.
void IXMCOutlineModel::setDropHooks(ValidateDrop validate, AcceptDrop accept)
{
    m_validate = std::move(validate);
    m_accept = std::move(accept);
}

void IXMCOutlineModel::reload()
{
    beginResetModel();
    // Both caches go together and inside the reset, so the view, asking again after its end, gets
    // fresh lists.
    m_children.clear();
    m_rows.clear();
    endResetModel();
}

// Null stands for the root, whose items are taken unfiltered. Empty lists are cached too. Use the
// returned reference at once, since a later call may insert into the cache.
const QList<std::shared_ptr<IXMCItem>>& IXMCOutlineModel::childrenOf(const IXMCItem* parent) const
{
    auto found = m_children.constFind(parent);
    if (found != m_children.constEnd()) return *found;
    QList<std::shared_ptr<IXMCItem>> children;
    if (!parent) {
        children = m_store.rootItems();
    } else if (parent->isFolder() && !parent->isLink()) {
        for (const auto& each : static_cast<IXMCFolder*>(const_cast<IXMCItem*>(parent))->subitems())
            if (each->isFolder() && !each->isLink()) children += each;
    }
    // Rows count the filtered list: among a file, folder A, a file and folder B, A has row 0 and B
    // row 1.
    for (int row = 0; row < children.size(); ++row) m_rows.insert(children[row].get(), row);
    return *m_children.insert(parent, std::move(children));
}

IXMCItem* IXMCOutlineModel::itemForIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<IXMCItem*>(index.internalPointer()) : nullptr;
}

std::shared_ptr<IXMCItem> IXMCOutlineModel::sharedItemForIndex(const QModelIndex& index) const
{
    IXMCItem* item = itemForIndex(index);
    return item ? item->shared_from_this() : nullptr;
}

QModelIndex IXMCOutlineModel::indexForItem(const IXMCItem* item) const
{
    if (!item) return {};
    // Lists the path down from the root so that the item's row is known.
    QList<std::shared_ptr<const IXMCItem>> path;
    // Climbs to the top, putting each parent in front. The size limit ends the walk if the parents
    // ever form a circle.
    for (std::shared_ptr<const IXMCItem> each = item->shared_from_this(); each && path.size() <= m_store.itemCount();
         each = each->parent())
        path.prepend(each);
    const IXMCItem* parent = nullptr;
    for (const auto& each : path) {
        // Called for its side effect: it fills the rows of this level. An item still missing
        // afterwards, such as a picture, has no index.
        childrenOf(parent);
        if (!m_rows.contains(each.get())) return {};
        parent = each.get();
    }
    return createIndex(m_rows.value(item), 0, const_cast<IXMCItem*>(item));
}

QModelIndex IXMCOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0) return {};
    const auto& children = childrenOf(itemForIndex(parent));
    if (row >= children.size()) return {};
    return createIndex(row, 0, children[row].get());
}

QModelIndex IXMCOutlineModel::parent(const QModelIndex& child) const
{
    IXMCItem* item = itemForIndex(child);
    if (!item) return {};
    const auto parent = item->parent();
    // A parent that was never listed counts as the root, which makes the child a top-level row.
    if (!parent || !m_rows.contains(parent.get())) return {};
    return createIndex(m_rows.value(parent.get()), 0, parent.get());
}

int IXMCOutlineModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only the first column has children.
    if (parent.column() > 0) return 0;
    return int(childrenOf(itemForIndex(parent)).size());
}

int IXMCOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool IXMCOutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant IXMCOutlineModel::data(const QModelIndex& index, int role) const
{
    IXMCItem* item = itemForIndex(index);
    if (!item || !item->isFolder()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->name();
    case Qt::DecorationRole: {
        QImage icon = item->icon();
        // An item without an icon of its own gets this shared one.
        if (icon.isNull()) icon = m_store.iconForIconKey(QStringLiteral("mmcatalog_userarea"));
        return icon;
    }
    default:
        return {};
    }
}

bool IXMCOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    IXMCItem* item = itemForIndex(index);
    // Asks flags(), so the editing rule is kept in one place.
    if (role != Qt::EditRole || !item || !(flags(index) & Qt::ItemIsEditable)) return false;
    item->setName(value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags IXMCOutlineModel::flags(const QModelIndex& index) const
{
    IXMCItem* item = itemForIndex(index);
    if (!item) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (item->isFolder()) flags |= Qt::ItemIsSelectable;
    // The same conditions under which the controller allows Rename, so that its edit request can
    // open an editor.
    if (item->isUserItem() && !item->isReadOnly() && !item->parentId().isEmpty()) flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList IXMCOutlineModel::mimeTypes() const
{
    return {IXPasteboard::CatalogItemType, IXPasteboard::FileNamesType};
}

Qt::DropActions IXMCOutlineModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::LinkAction;
}

bool IXMCOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                       const QModelIndex& parent) const
{
    // Only onto a category, never between rows.
    IXMCItem* target = itemForIndex(parent);
    if (row != -1 || !target || !m_validate) return false;
    // The hook receives the one proposed action as the allowed set: a proposed link onto
    // Favorites, which wants a copy, is refused.
    return m_validate(data, action, target) != Qt::IgnoreAction;
}

bool IXMCOutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    // Checked again before accepting. The rows are not touched here; the accept hook changes the
    // store.
    if (!canDropMimeData(data, action, row, column, parent) || !m_accept) return false;
    return m_accept(data, action, itemForIndex(parent));
}
