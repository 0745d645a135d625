/*
 * Turns the export options into the draw mask a layout context understands.
 */
#include "MapLayout/IXPictureExportOptions.h"

#include "MapLayout/IXLayoutContext.h"

IXPictureExportOptions IXPictureExportOptions::everything(int format)
{
    IXPictureExportOptions options;
    options.format = format;
    return options;
}

std::int32_t IXPictureExportOptions::drawMask() const
{
    std::int32_t mask = IXDrawMaskBackground;
    // Comments and pictures share one bit, so the mask alone cannot tell which of the two was left
    // out.
    if (includeFloatingComments || includeFloatingPictures) mask |= IXDrawMaskFloatings;
    if (includeBranchConnections) mask |= IXDrawMaskBranchConnections;
    if (includeObjectIndicator) mask |= IXDrawMaskObjectIndicators;
    if (includeCommentIndicator) mask |= IXDrawMaskCommentIndicators;
    return mask;
}
