#pragma once

#include "DocumentModel/IXOptionSet.h"
#include "MapLayout/IXPictureExportOptions.h"

#include <vector>

// The picture export's option set ("export.picture" of a document): one typed key per stored
// key with its default, read into and written from the map picture's own options
// (IXPictureExportOptions), which the set wraps rather than repeats. Stored sets are
// untrusted: a missing key reads as NO or 0, the quality is held to 0-100 and a format
// outside 0-3 reads as JPEG.
class IXPictureExportOptionSet {
public:
    template <typename T> using Key = IXOptionKey<T>;

    static inline const Key<bool> IncludeBranchConnections {QStringLiteral("PictureExport_IncludeBranchConnections"),
                                                            true};
    static inline const Key<bool> IncludeFloatingPictures {QStringLiteral("PictureExport_IncludeFloatingPictures"),
                                                           true};
    static inline const Key<bool> IncludeFloatingComments {QStringLiteral("PictureExport_IncludeFloatingComments"),
                                                           true};
    static inline const Key<bool> IncludeObjectIndicator {QStringLiteral("PictureExport_IncludeObjectIndicator"), true};
    static inline const Key<bool> IncludeCommentIndicator {QStringLiteral("PictureExport_IncludeCommentIndicator"),
                                                           false};
    // IXPictureExportOptions::Format.
    static inline const Key<int> PictureFormat {.name = QStringLiteral("PictureExport_PictureFormat"),
                                                .defaultValue = IXPictureExportOptions::JPEG,
                                                .lowest = IXPictureExportOptions::TIFF,
                                                .highest = IXPictureExportOptions::PDF};
    // The JPEG quality in percent.
    static inline const Key<double> PictureQuality {
        .name = QStringLiteral("PictureExport_PictureQuality"), .defaultValue = 70.0, .lowest = 0.0, .highest = 100.0};

    // Every key, in the order of the set.
    static const std::vector<IXAnyOptionKey>& keys();
    // The seven keys with their defaults: every element but the comment indicator, JPEG at 70.
    static QVariantMap pictureExportOptions();
    // The set as the options a map picture is drawn with.
    static IXPictureExportOptions options(const QVariantMap& set);
    // The options as a set of the seven keys.
    static QVariantMap dictionary(const IXPictureExportOptions& options);
};
