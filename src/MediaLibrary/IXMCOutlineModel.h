#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class IXMCItem;
class IXMCStorage;

// The catalog's categories as a tree model: the store's root items, and under each folder its
// sub-items that are folders, in catalog order. A row shows the folder's name and icon (the
// user area's when it has none); only folders can be selected, and a user folder that is not
// read-only and has a parent can be renamed. The lists are read when first asked for and kept
// until reload(). Drops are decided by the hooks the window sets.
class IXMCOutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The drop's operation onto the folder (Qt::IgnoreAction refuses it), and carrying it out.
    using ValidateDrop
        = std::function<Qt::DropAction(const QMimeData* data, Qt::DropAction proposed, IXMCItem* target)>;
    using AcceptDrop = std::function<bool(const QMimeData* data, Qt::DropAction action, IXMCItem* target)>;

    explicit IXMCOutlineModel(IXMCStorage& store, QObject* parent = nullptr);

    void setDropHooks(ValidateDrop validate, AcceptDrop accept);
    // Forgets the lists and reads the store again.
    void reload();

    IXMCItem* itemForIndex(const QModelIndex& index) const;
    std::shared_ptr<IXMCItem> sharedItemForIndex(const QModelIndex& index) const;
    // The item's row, or an invalid index when the outline does not list it.
    QModelIndex indexForItem(const IXMCItem* item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    const QList<std::shared_ptr<IXMCItem>>& childrenOf(const IXMCItem* parent) const;

    IXMCStorage& m_store;
    // The listed children of each listed folder (null: the roots), and each listed item's row.
    mutable QHash<const IXMCItem*, QList<std::shared_ptr<IXMCItem>>> m_children;
    mutable QHash<const IXMCItem*, int> m_rows;
    ValidateDrop m_validate;
    AcceptDrop m_accept;
};
