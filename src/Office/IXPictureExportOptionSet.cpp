/*
 * Converts the picture export settings between a stored variant map and the plain struct a map
 * picture is drawn with. The key list supplies the defaults, while reading and writing name each
 * key themselves, so a new option belongs in the list and in both conversions.
 */
#include "Office/IXPictureExportOptionSet.h"

#include <algorithm>
#include <cmath>

const std::vector<IXAnyOptionKey>& IXPictureExportOptionSet::keys()
{
    // Built once, on the first call; it holds addresses of the header's static keys, so callers
    // share one list.
    static const std::vector<IXAnyOptionKey> keys {
        &IncludeBranchConnections, &IncludeFloatingPictures, &IncludeFloatingComments, &IncludeObjectIndicator,
        &IncludeCommentIndicator,  &PictureFormat,           &PictureQuality};
    return keys;
}

QVariantMap IXPictureExportOptionSet::pictureExportOptions()
{
    return IXOptionSet::fresh(keys());
}

IXPictureExportOptions IXPictureExportOptionSet::options(const QVariantMap& set)
{
    const IXOptionSet stored(set);
    IXPictureExportOptions options;
    options.includeBranchConnections = stored.value(IncludeBranchConnections);
    options.includeFloatingPictures = stored.value(IncludeFloatingPictures);
    options.includeFloatingComments = stored.value(IncludeFloatingComments);
    options.includeObjectIndicator = stored.value(IncludeObjectIndicator);
    options.includeCommentIndicator = stored.value(IncludeCommentIndicator);
    // A format outside the table (a damaged or foreign file) reads as JPEG.
    const int format = stored.value(PictureFormat);
    options.format = format >= IXPictureExportOptions::TIFF && format <= IXPictureExportOptions::PDF
        ? format : IXPictureExportOptions::JPEG;
    const double quality = stored.value(PictureQuality);
    // Finiteness is tested first because std::clamp passes NaN through unchanged. A NaN or
    // infinity here gives 0, 150 gives 100 and -5 gives 0.
    options.quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 100.0) : 0.0;
    return options;
}

QVariantMap IXPictureExportOptionSet::dictionary(const IXPictureExportOptions& options)
{
    QVariantMap set;
    // Writes through to set, so the calls below fill the map that is returned.
    IXOptionSet written(set);
    written.setValue(IncludeBranchConnections, options.includeBranchConnections);
    written.setValue(IncludeFloatingPictures, options.includeFloatingPictures);
    written.setValue(IncludeFloatingComments, options.includeFloatingComments);
    written.setValue(IncludeObjectIndicator, options.includeObjectIndicator);
    written.setValue(IncludeCommentIndicator, options.includeCommentIndicator);
    written.setValue(PictureFormat, options.format);
    written.setValue(PictureQuality, options.quality);
    return set;
}
