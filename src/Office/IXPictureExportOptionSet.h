#pragma once

#include "MapLayout/IXPictureExportOptions.h"

#include <QString>
#include <QVariantMap>

// The picture export's option set ("export.picture" of a document): its seven keys as stored
// and their defaults, read into and written from the map picture's own options
// (IXPictureExportOptions), which the set wraps rather than repeats. Stored sets are
// untrusted: a missing key reads as NO or 0, the quality is held to 0-100 and a format
// outside 0-3 reads as JPEG.
class IXPictureExportOptionSet {
public:
    static inline const QString IncludeBranchConnections = QStringLiteral("PictureExport_IncludeBranchConnections");
    static inline const QString IncludeFloatingPictures = QStringLiteral("PictureExport_IncludeFloatingPictures");
    static inline const QString IncludeFloatingComments = QStringLiteral("PictureExport_IncludeFloatingComments");
    static inline const QString IncludeObjectIndicator = QStringLiteral("PictureExport_IncludeObjectIndicator");
    static inline const QString IncludeCommentIndicator = QStringLiteral("PictureExport_IncludeCommentIndicator");
    static inline const QString PictureFormat = QStringLiteral("PictureExport_PictureFormat");
    static inline const QString PictureQuality = QStringLiteral("PictureExport_PictureQuality");

    // The seven keys with their defaults: every element but the comment indicator, JPEG at 70.
    static QVariantMap pictureExportOptions();
    // The set as the options a map picture is drawn with.
    static IXPictureExportOptions options(const QVariantMap& set);
    // The options as a set of the seven keys.
    static QVariantMap dictionary(const IXPictureExportOptions& options);
};
