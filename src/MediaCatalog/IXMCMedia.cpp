/*
 * Draws the picture that stands for a media item, from the named icon of its media type.
 * thumbnailImage looks in the store's cache first, under a key made from the type, so that items
 * of one type share an entry; on a miss previewWithSize draws the picture and it is saved there.
 * The icon itself comes from the store, so an item outside a store gets an empty image.
 */
#include "MediaCatalog/IXMCMedia.h"

#include "MediaCatalog/IXMCCache.h"
#include "MediaCatalog/IXMCStorage.h"

#include <QPainter>

#include <cmath>

QString IXMCMedia::previewImageName(const QString& mediaType)
{
    if (mediaType == QLatin1String("SOUND")) return QStringLiteral("mmcatalog_preview_sound");
    if (mediaType == QLatin1String("VIDEO")) return QStringLiteral("mmcatalog_preview_movie");
    if (mediaType == QLatin1String("FLASH")) return QStringLiteral("mmcatalog_preview_flash");
    if (mediaType == QLatin1String("OTHER")) return QStringLiteral("mmcatalog_preview_other");
    return {};
}

QImage IXMCMedia::thumbnailImage()
{
    IXMCStorage* store = storage();
    const QString key = IXMCCache::thumbnailKey(mediaFileType());
    if (store) {
        const QImage cached = store->cache().cachedObjectForKey(key);
        if (!cached.isNull()) return cached;
    }
    const QImage preview = previewWithSize(QSize(128, 128));
    // An empty preview is not saved, so an icon that could not be found is looked for again at the
    // next request.
    if (store && !preview.isNull()) store->cache().saveInCacheObject(preview, key, 1);
    return preview;
}

QImage IXMCMedia::previewWithSize(QSize size)
{
    const QString name = previewImageName(mediaFileType());
    if (name.isEmpty() || size.width() <= 0 || size.height() <= 0 || !storage()) return {};
    const QImage icon = storage()->iconForIconKey(name);
    if (icon.isNull()) return {};
    const QSizeF iconSize = icon.deviceIndependentSize();
    double width = size.width();
    double height = size.height();
    // A 64 by 32 icon in a 128 by 128 picture keeps width 128, gets height 64 and is drawn at x 0,
    // y 32.
    if (iconSize.height() > iconSize.width())
        width = size.width() * iconSize.width() / iconSize.height();
    else
        height = size.height() * iconSize.height() / iconSize.width();
    const double x = std::ceil((size.width() - width) / 2);
    const double y = std::ceil((size.height() - height) / 2);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(x, y, width, height), icon);
    return picture;
}
