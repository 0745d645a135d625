/*
 * Feeds an image grid from a list of catalog items and answers its calls for pictures, titles,
 * menus and drags. Every index goes through itemAtIndex(), so one out of range gives an empty
 * answer. Thumbnails that are not loaded yet, menus and drops are passed on to hooks, and a hook
 * that is not set means no request, no menu or a refused drop. Loading a full picture also records
 * the item in the store's Recent folder.
 */
#include "MediaLibrary/IXMCGallerySource.h"

#include "DocumentViews/IXPasteboard.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "MediaCatalog/IXMCItem.h"
#include "MediaCatalog/IXMCStorage.h"

#include <QBuffer>
#include <QMenu>

IXMCGallerySource::IXMCGallerySource(IXMCStorage& store)
    : m_store(store)
{
}

IXMCGallerySource::~IXMCGallerySource() = default;

void IXMCGallerySource::setItems(QList<std::shared_ptr<IXMCItem>> items)
{
    m_items = std::move(items);
    // The index is keyed by bare pointers that m_items keeps alive, so both must be replaced
    // together. An item listed twice is found at its later position.
    m_indexes.clear();
    m_indexes.reserve(m_items.size());
    for (int index = 0; index < count(); ++index) m_indexes.insert(m_items[index].get(), index);
}

std::shared_ptr<IXMCItem> IXMCGallerySource::itemAtIndex(int index) const
{
    return index >= 0 && index < count() ? m_items[index] : nullptr;
}

QImage IXMCGallerySource::imageForActiveItemIndex(int index)
{
    const auto item = itemAtIndex(index);
    if (!item || !item->isImage()) return {};
    const QImage picture = item->image();
    // Only a picture that could be read counts as used.
    if (!picture.isNull()) m_store.addToRecent(item);
    return picture;
}

int IXMCGallerySource::numberOfItemsGridImageView(IXGridImageView*)
{
    return count();
}

QImage IXMCGallerySource::objectValueForIndex(IXGridImageView*, int index)
{
    const auto item = itemAtIndex(index);
    if (!item) return {};
    if (item->isThumbnailLoaded()) return item->thumbnailImage();
    // The cell stays empty for now and the hook is asked for the thumbnail. Ids marked as failed
    // are left out, or each repaint would ask for them again.
    if (m_request && !m_failed.contains(item->uniqueId())) m_request(index);
    return {};
}

QString IXMCGallerySource::titleForIndex(IXGridImageView*, int index)
{
    const auto item = itemAtIndex(index);
    return item ? item->name() : QString();
}

QString IXMCGallerySource::infoForIndex(IXGridImageView* view, int index)
{
    return titleForIndex(view, index);
}

QMenu* IXMCGallerySource::menuForIndex(IXGridImageView*, int index)
{
    const auto item = itemAtIndex(index);
    if (!item || !m_menuHook) return nullptr;
    // The source owns the menu: the returned pointer holds until the next menu replaces it or the
    // source goes, and the caller must not delete it.
    m_menu.reset(m_menuHook(item));
    return m_menu.get();
}

QStringList IXMCGallerySource::dragTypesForIndexes(IXGridImageView*, const QList<int>& indexes)
{
    // Only the first index decides the types. An empty list yields -1, hence no item and no types.
    const auto item = itemAtIndex(indexes.value(0, -1));
    if (!item) return {};
    QStringList types {IXPasteboard::CatalogItemType};
    if (item->isImage()) types += IXPasteboard::PNGType;
    return types;
}

QByteArray IXMCGallerySource::provideDataForType(IXGridImageView* view, const QString& type)
{
    // The data comes from the view's first selected item at the time of the call, as no index is
    // passed in.
    const int index = view->selectedIndexes().value(0, -1);
    const auto item = itemAtIndex(index);
    if (!item) return {};
    if (type == IXPasteboard::CatalogItemType) return item->uniqueId().toUtf8();
    if (type != IXPasteboard::PNGType) return {};
    // Goes through imageForActiveItemIndex(), so handing out PNG data also puts the item in
    // Recent.
    const QImage picture = imageForActiveItemIndex(index);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A missing picture or a failed encoding gives empty data, not a partly written PNG.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return {};
    return bytes;
}

Qt::DropAction IXMCGallerySource::validateDrop(IXGridImageView*, const QMimeData* data, int)
{
    return m_validate ? m_validate(data) : Qt::IgnoreAction;
}

bool IXMCGallerySource::acceptDrop(IXGridImageView*, const QMimeData* data, int)
{
    // The drop's position is not used; the hook sees only the data.
    return m_accept && m_accept(data);
}
