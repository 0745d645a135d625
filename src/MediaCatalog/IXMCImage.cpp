/*
 * Turns a picture item's file into a full picture, a thumbnail or a preview. The full picture is
 * kept in the item under its own lock, while thumbnails go to the store's cache under a key made
 * from the item's id. A thumbnail is sought in the cache, then in the ready-made file, and last
 * made by the same scaling that serves previews. The static functions work from ids and paths
 * alone.
 */
#include "MediaCatalog/IXMCImage.h"

#include "MediaCatalog/IXMCCache.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Platform/Drawing/PLImage.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

QImage IXMCImage::image()
{
    // Held while decoding, so a second thread waits and shares the result instead of decoding the
    // file again.
    QMutexLocker locker(&m_imageLock);
    if (m_image.isNull() && !m_imageFailed) {
        m_image = PLImage::decodedFile(filePath());
        // A failure is remembered too; otherwise an unreadable file would be tried again on each
        // call.
        m_imageFailed = m_image.isNull();
    }
    return m_image;
}

QString IXMCImage::thumbnailPath() const
{
    const QString name = stringAttribute(QStringLiteral("Thumbnail"));
    if (name.isEmpty()) return {};
    return pathInPackage(name);
}

bool IXMCImage::isThumbnailLoaded() const
{
    return storage() && storage()->cache().contains(IXMCCache::thumbnailKey(uniqueId()));
}

QImage IXMCImage::thumbnailImage()
{
    IXMCStorage* store = storage();
    return thumbnailOfFiles(store ? &store->cache() : nullptr, uniqueId(), filePath(), thumbnailPath());
}

QImage IXMCImage::thumbnailOfFiles(IXMCCache* cache, const QString& uniqueId, const QString& filePath,
                                   const QString& thumbnailPath)
{
    const QString key = IXMCCache::thumbnailKey(uniqueId);
    if (cache) {
        const QImage cached = cache->cachedObjectForKey(key);
        if (!cached.isNull()) return cached;
    }
    if (!thumbnailPath.isEmpty()) {
        // A ready-made thumbnail is used as it is, but never one larger than a preview.
        const QImage ready = PLImage::decodedFile(thumbnailPath, QSize(1024, 1024));
        if (!ready.isNull()) {
            if (cache) cache->saveInCacheObject(ready, key, 0);
            return ready;
        }
    }
    const QImage preview = previewOfFile(filePath, QSize(128, 128));
    // A null preview is not stored, so a file that could not be read is tried again next time.
    if (cache && !preview.isNull()) cache->saveInCacheObject(preview, key, 1);
    return preview;
}

// The longer side takes the requested length and the other follows in proportion: 1000 × 333 into
// 128 × 128 gives 128 × 42.6, rounded up to 128 × 43. The lower bound of 1 keeps very thin
// pictures visible, and the upper bound keeps the rounding inside the request. The picture must
// not be empty, as its sides are divisors; previewOfFile checks that beforehand.
QSize IXMCImage::previewTargetSize(QSize picture, QSize requested)
{
    const double W = picture.width();
    const double H = picture.height();
    const double w = requested.width();
    const double h = requested.height();
    double width = 0;
    double height = 0;
    if (H > W) {
        width = W / H * w;
        height = h;
    } else {
        width = w;
        height = H / W * h;
    }
    const int targetWidth = std::min(requested.width(), std::max(1, int(std::ceil(width))));
    const int targetHeight = std::min(requested.height(), std::max(1, int(std::ceil(height))));
    return QSize(targetWidth, targetHeight);
}

QImage IXMCImage::previewWithSize(QSize size)
{
    return previewOfFile(filePath(), size);
}

QImage IXMCImage::previewOfFile(const QString& path, QSize size)
{
    if (size.width() <= 0 || size.height() <= 0 || path.isEmpty()) return {};
    // Decoded into a square that holds both the requested size and a picture returned whole.
    const int side = std::max(size.width(), size.height());
    QSize full;
    const QImage fitted = PLImage::decodedFile(path, QSize(side, side), &full);
    if (fitted.isNull() || full.isEmpty()) return {};
    // Only the height is compared, with both sides of the picture: a 400 × 300 picture asked for
    // at 100 × 500 comes back whole, wider than the request.
    if (size.height() >= full.height() && size.height() >= full.width()) return fitted;
    const QSize target = previewTargetSize(full, size);
    if (fitted.size() == target) return fitted;
    // The target already carries the proportions, so the ratio is ignored here to hit that size
    // exactly.
    return fitted.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
