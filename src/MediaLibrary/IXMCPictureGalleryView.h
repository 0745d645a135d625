#pragma once

#include "DocumentWindow/Templates/IXGridImageView.h"

class IXMCGallerySource;

// The catalog's grid of pictures and media: a light grey ground, each item with its
// thumbnail once loaded (else none, and the source is asked to load it), its name, and the
// link badge on links. Drags carry what the gallery source offers.
class IXMCPictureGalleryView : public IXGridImageView {
    Q_OBJECT
public:
    explicit IXMCPictureGalleryView(QWidget* parent = nullptr);

    void setGallerySource(IXMCGallerySource* source);
    IXMCGallerySource* gallerySource() const { return m_source; }

protected:
    void prepareCellForIndex(IXThumbnailCell& cell, int index) override;

private:
    IXMCGallerySource* m_source = nullptr;
};
