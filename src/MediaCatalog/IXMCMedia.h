#pragma once

#include "MediaCatalog/IXMCItem.h"

// A media file of the catalog ("Media": a sound, a movie, a flash animation, another file).
// Its thumbnail is the picture of its media type, made once per type and shared through the
// store's cache ("SOUND_Thumbnail"); "IMAGE" and "TEXT" items have none.
class IXMCMedia : public IXMCItem {
public:
    using IXMCItem::IXMCItem;

    bool isThumbnailLoaded() const override { return true; }
    QImage thumbnailImage() override;
    // The media type's picture drawn centred and fitted into a new picture of the size.
    QImage previewWithSize(QSize size) override;

    // The application picture of a media type, or an empty name.
    static QString previewImageName(const QString& mediaType);
};
