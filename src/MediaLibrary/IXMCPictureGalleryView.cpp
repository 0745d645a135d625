/*
 * Adds the link badge to the cells that the base grid fills, looking each item up by its index in
 * the gallery source.
 */
#include "MediaLibrary/IXMCPictureGalleryView.h"

#include "MediaCatalog/IXMCItem.h"
#include "MediaLibrary/IXMCGallerySource.h"

IXMCPictureGalleryView::IXMCPictureGalleryView(QWidget* parent)
    : IXGridImageView(parent)
{
    setBackgroundColor(QColor::fromRgbF(0.9f, 0.9f, 0.9f));
}

void IXMCPictureGalleryView::setGallerySource(IXMCGallerySource* source)
{
    m_source = source;
    setDataSource(source);
}

void IXMCPictureGalleryView::prepareCellForIndex(IXThumbnailCell& cell, int index)
{
    IXGridImageView::prepareCellForIndex(cell, index);
    const auto item = m_source ? m_source->itemAtIndex(index) : nullptr;
    // Set for every cell, also to false, so that a cell marked earlier for a link does not keep
    // the badge.
    cell.setLinkMarker(item && item->isLink());
}
