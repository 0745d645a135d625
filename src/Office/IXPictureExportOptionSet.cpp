#include "Office/IXPictureExportOptionSet.h"

#include <algorithm>
#include <cmath>

QVariantMap IXPictureExportOptionSet::pictureExportOptions()
{
    IXPictureExportOptions defaults = IXPictureExportOptions::everything(IXPictureExportOptions::JPEG);
    defaults.includeCommentIndicator = false;
    defaults.quality = 70.0;
    return dictionary(defaults);
}

IXPictureExportOptions IXPictureExportOptionSet::options(const QVariantMap& set)
{
    IXPictureExportOptions options;
    options.includeBranchConnections = set.value(IncludeBranchConnections).toBool();
    options.includeFloatingPictures = set.value(IncludeFloatingPictures).toBool();
    options.includeFloatingComments = set.value(IncludeFloatingComments).toBool();
    options.includeObjectIndicator = set.value(IncludeObjectIndicator).toBool();
    options.includeCommentIndicator = set.value(IncludeCommentIndicator).toBool();
    // A format outside the table (a damaged or foreign file) reads as JPEG.
    const int format = set.value(PictureFormat).toInt();
    options.format = format >= IXPictureExportOptions::TIFF && format <= IXPictureExportOptions::PDF
        ? format : IXPictureExportOptions::JPEG;
    const double quality = set.value(PictureQuality).toDouble();
    options.quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 100.0) : 0.0;
    return options;
}

QVariantMap IXPictureExportOptionSet::dictionary(const IXPictureExportOptions& options)
{
    return {
        {IncludeBranchConnections, options.includeBranchConnections},
        {IncludeFloatingPictures, options.includeFloatingPictures},
        {IncludeFloatingComments, options.includeFloatingComments},
        {IncludeObjectIndicator, options.includeObjectIndicator},
        {IncludeCommentIndicator, options.includeCommentIndicator},
        {PictureFormat, options.format},
        {PictureQuality, options.quality},
    };
}
