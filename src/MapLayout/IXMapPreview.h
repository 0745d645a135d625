#pragma once

#include "MapLayout/IXPictureExportOptions.h"
#include "Platform/Drawing/PLSize.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class IXBranchNode;
class IXDocumentNode;
class IXDocumentOnlyController;
class IXLayoutContext;
class IXLayoutNode;

// Pictures of a document's map drawn without a window: the "preview" and "thumbnail" parts
// stored at every save, the picture export (TIFF, JPEG, PNG, PDF) and the picture of one root
// branch. Each picture builds its own off-screen layout context over the layout (the one the
// window shows, or the document's stored view where there is no window; the mind map when
// there is none or it is the outline, which has no map) and invalidates it afterwards. No
// window controller hears of these contexts: they stand on a document-only one. Pictures are 1 pixel per point and
// never enlarged: a maximum size only scales a larger map down, keeping its proportions. Every picture, with or without
// a maximum, is also drawn scaled to fit the caps below, so that a huge map still gives one.
// A goOn given to a picture is asked after each cell drawn (and every few milliseconds while
// it is encoded on a worker thread); its false answer stops the picture, which is then none.
class IXMapPreview {
public:
    using GoOn = std::function<bool()>;
    static constexpr float PreviewMaximumSide = 1024;
    static constexpr float ThumbnailMaximumSide = 128;
    // The preview's JPEG compression factor.
    static constexpr double PreviewJPEGFactor = 0.8;
    // The largest bitmap made: a side of at most 32,000 pixels, at most 2^28 pixels in all.
    static constexpr float MaximumPixelSide = 32000;
    static constexpr double MaximumPixelCount = double(1 << 28);
    // The largest PDF page side in points, the limit PDF readers keep to.
    static constexpr float MaximumPDFPageSide = 14400;

    // The document is required; the current layout may be null.
    IXMapPreview(std::shared_ptr<IXDocumentNode> document, std::shared_ptr<IXLayoutNode> currentLayout);
    ~IXMapPreview();

    // The layout of the view the document was saved in (its "view" user-interface option,
    // else its style's layout: 0 mind map, 1 top-down, 2 left-right, 3 outline, 4 timeline);
    // none for another view (the print layout) or none stored.
    static std::shared_ptr<IXLayoutNode> storedLayout(IXDocumentNode& document);

    // The layout the pictures show.
    std::shared_ptr<IXLayoutNode> layoutNode() const;

    // The map with the options' elements, scaled down to fit the maximum (no maximum when its
    // width is 0). A map without cells gives a picture of exactly the maximum size.
    QImage exportPicture(const IXPictureExportOptions& options, PLSize maxImageSize) const;
    // The picture's bytes in the options' format; nothing for an unknown format or a picture
    // that cannot be encoded. PDF is the whole map at its natural size.
    std::optional<QByteArray> pictureData(const IXPictureExportOptions& options, PLSize maxImageSize,
                                          const GoOn& goOn = {}) const;
    // One PDF page of the whole map at its natural size (1 point per map unit), scaled down to
    // fit a page side of MaximumPDFPageSide.
    QByteArray pdfPreview(const IXPictureExportOptions& options, const GoOn& goOn = {}) const;
    QByteArray pdfPreview() const;
    // Everything included: progressive JPEG at the preview's compression factor, and PNG.
    QByteArray jpgPreview(PLSize maxImageSize) const;
    QByteArray jpgPreview() const;
    QByteArray pngPreview(PLSize maxImageSize) const;
    // Stores the "preview" and "thumbnail" parts that a save writes into the document's
    // package (a picture that cannot be made leaves its part as it was).
    void storePreviewParts() const;
    // The map reduced to the root branch's subtree, drawn by default, at natural size or
    // scaled down to fit the maximum (none when its width is 0).
    QImage mapImageForRootBranch(const std::shared_ptr<IXBranchNode>& branch, PLSize maxImageSize = {},
                                 const GoOn& goOn = {}) const;

    // The picture size for a map of the size within the maximum (see exportPicture) and the
    // caps.
    static PLSize fittedSize(PLSize mapSize, PLSize maxImageSize);
    // The size scaled down, proportions kept, to whole pixels within the bitmap caps; an
    // empty size or one within the caps unchanged.
    static PLSize cappedSize(PLSize size);
    // JPEG bytes of the picture over white at the compression factor (0-1).
    static QByteArray jpegData(const QImage& image, double compressionFactor, bool progressive);

private:
    std::unique_ptr<IXLayoutContext> makeContext(std::int32_t drawMask) const;
    // The bytes the encoder makes of the picture exportPicture draws.
    QByteArray encodedPicture(const IXPictureExportOptions& options, PLSize maxImageSize,
                              const std::function<QByteArray(const QImage&)>& encoder, const GoOn& goOn = {}) const;

    // Stands in for the window: the contexts need a controller for their document.
    std::unique_ptr<IXDocumentOnlyController> m_controller;
    std::shared_ptr<IXLayoutNode> m_currentLayout;
};
