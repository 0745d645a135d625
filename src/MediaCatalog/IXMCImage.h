#pragma once

#include "MediaCatalog/IXMCItem.h"

#include <QMutex>

class IXMCCache;

// A picture of the catalog ("Image"). Its thumbnail is the package's ready-made one, else a
// 128 × 128 preview, kept in the store's cache. The decoded full picture is kept once read, so
// every map picture showing the item shares it. thumbnailImage and previewWithSize run on
// any thread.
class IXMCImage : public IXMCItem {
public:
    using IXMCItem::IXMCItem;

    bool isImage() const override { return true; }

    // The full picture of filePath(), decoded once; null when it cannot be read.
    QImage image() override;
    // "Thumbnail" inside the package; the attribute as it is without one.
    QString thumbnailPath() const;
    bool isThumbnailLoaded() const override;
    QImage thumbnailImage() override;
    // Null for an empty size or an unreadable picture; the full picture when it fits into the
    // height; else the picture fitted into the size, each side rounded up, smoothly scaled.
    QImage previewWithSize(QSize size) override;

    // The thumbnail of a picture item from its id and files, through the cache when given; any
    // thread, touching no item (the catalog window's loader gives it what it took from one).
    static QImage thumbnailOfFiles(IXMCCache* cache, const QString& uniqueId, const QString& filePath,
                                   const QString& thumbnailPath);
    static QImage previewOfFile(const QString& path, QSize size);

    // The size the picture of W × H pixels is scaled to for a preview of w × h.
    static QSize previewTargetSize(QSize picture, QSize requested);

private:
    mutable QMutex m_imageLock;
    QImage m_image;
    bool m_imageFailed = false;
};
