#pragma once

#include "DocumentWindow/Templates/IXGridImageViewDataSource.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class IXMCItem;
class IXMCStorage;
class QMenu;

// The catalog grid's items ("active items": the non-folder items of the chosen category, in
// catalog order) and its data source: thumbnails once loaded (an item without one is asked
// for through the thumbnail request, unless it is known to have none), names, and drags that
// offer the item's id and, for pictures, a PNG made only when a drop asks for it, which puts
// the picture in Recent. Items are found by hash. An item's context menu is the window's,
// made through the menu hook; the source keeps the last one, which the grid shows without
// owning it. Main thread only.
class IXMCGallerySource : public IXGridImageViewDataSource {
public:
    explicit IXMCGallerySource(IXMCStorage& store);
    ~IXMCGallerySource() override;

    void setItems(QList<std::shared_ptr<IXMCItem>> items);
    const QList<std::shared_ptr<IXMCItem>>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    // Null past the end.
    std::shared_ptr<IXMCItem> itemAtIndex(int index) const;
    // -1 when the item is not shown.
    int indexOfItem(const IXMCItem* item) const { return m_indexes.value(item, -1); }

    // Called for a shown item whose thumbnail is not loaded yet.
    void setThumbnailRequest(std::function<void(int index)> request) { m_request = std::move(request); }
    // An item whose thumbnail cannot be made: no longer asked for.
    void thumbnailFailedForItem(const QString& uniqueId) { m_failed.insert(uniqueId); }
    bool thumbnailFailed(const QString& uniqueId) const { return m_failed.contains(uniqueId); }

    // Drops onto the grid go to the hooks (the grid's category is the window's to know).
    using ValidateDrop = std::function<Qt::DropAction(const QMimeData* data)>;
    using AcceptDrop = std::function<bool(const QMimeData* data)>;
    void setDropHooks(ValidateDrop validate, AcceptDrop accept)
    {
        m_validate = std::move(validate);
        m_accept = std::move(accept);
    }

    // Makes the item's context menu (null: none); the source takes it.
    using MenuForItem = std::function<QMenu*(const std::shared_ptr<IXMCItem>& item)>;
    void setMenuHook(MenuForItem menu) { m_menuHook = std::move(menu); }

    // The item's full picture when it is a picture; the picture then lands in Recent.
    QImage imageForActiveItemIndex(int index);

    // IXGridImageViewDataSource
    int numberOfItemsGridImageView(IXGridImageView* view) override;
    QImage objectValueForIndex(IXGridImageView* view, int index) override;
    QString titleForIndex(IXGridImageView* view, int index) override;
    QString infoForIndex(IXGridImageView* view, int index) override;
    QMenu* menuForIndex(IXGridImageView* view, int index) override;
    QStringList dragTypesForIndexes(IXGridImageView* view, const QList<int>& indexes) override;
    QByteArray provideDataForType(IXGridImageView* view, const QString& type) override;
    Qt::DropAction validateDrop(IXGridImageView* view, const QMimeData* data, int proposedIndex) override;
    bool acceptDrop(IXGridImageView* view, const QMimeData* data, int index) override;

private:
    IXMCStorage& m_store;
    QList<std::shared_ptr<IXMCItem>> m_items;
    QHash<const IXMCItem*, int> m_indexes;
    QSet<QString> m_failed;
    std::function<void(int)> m_request;
    ValidateDrop m_validate;
    AcceptDrop m_accept;
    MenuForItem m_menuHook;
    std::unique_ptr<QMenu> m_menu;
};
