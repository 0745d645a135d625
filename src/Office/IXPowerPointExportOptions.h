#pragma once

#include "DocumentModel/IXOptionSet.h"

#include <vector>

// The PowerPoint export's option set ("export.powerpoint" of a document): one typed key per
// stored key with the constructor's defaults (the last six have none), read and written
// through IXOptionSet, and the shipped defaults ("default.export.powerpoint") that fill an
// empty stored set.
class IXPowerPointExportOptions {
public:
    template <typename T> using Key = IXOptionKey<T>;
    static QString firstTemplateFile();

    static inline const Key<QString> TemplateFile {
        QStringLiteral("PowerPointExport_TemplateFile"), {}, &firstTemplateFile};
    static inline const Key<QString> CustomTemplateFile {QStringLiteral("PowerPointExport_CustomTemplateFile"),
                                                         QString()};
    static inline const Key<bool> UseCustomTemplate {QStringLiteral("PowerPointExport_UseCustomTemplate"), false};
    static inline const Key<bool> ExportMapView {QStringLiteral("PowerPointExport_ExportMapView"), true};
    static inline const Key<bool> InsertEmptySlides {QStringLiteral("PowerPointExport_InsertEmptySlides"), true};
    static inline const Key<bool> ExportTextNotes {QStringLiteral("PowerPointExport_ExportTextNotes"), true};
    static inline const Key<bool> ExportFloatingPictures {
        QStringLiteral("PowerPointExportOption_ExportFloatingPictures"), true};
    static inline const Key<bool> ExportFloatingComments {
        QStringLiteral("PowerPointExportOption_ExportFloatingComments"), true};
    static inline const Key<bool> ExportComments {QStringLiteral("PowerPointExportOption_ExportComments"), true};
    static inline const Key<bool> ExportBranchConnectionsAsHyperlink {
        QStringLiteral("PowerPointExportOption_ExportBranchConnectionsAsHyperlink"), true};
    // The branch picture: 0 left out, 1 as the slide's first attachment, 2 in its picture area.
    static inline const Key<int> ExportBranchPictures {
        .name = QStringLiteral("PowerPointExport_ExportBranchPictures"), .defaultValue = 2, .lowest = 0, .highest = 2};
    static inline const Key<bool> IncludeTextFiles {QStringLiteral("PowerPointExportOption_IncludeTextFiles")};
    static inline const Key<bool> IncludeFlashFiles {QStringLiteral("PowerPointExportOption_IncludeFlashFiles")};
    static inline const Key<bool> IncludeSoundFiles {QStringLiteral("PowerPointExportOption_IncludeSoundFiles")};
    static inline const Key<bool> IncludeHyperlinks {QStringLiteral("PowerPointExportOption_IncludeHyperlinks")};
    // Attached pictures and videos: 0 left out, 2 placed on the slide, any other value a link.
    static inline const Key<int> PictureExportMethod {QStringLiteral("PowerPointExportOption_PictureExportMethod")};
    static inline const Key<int> VideoExportMethod {QStringLiteral("PowerPointExportOption_VideoExportMethod")};

    // Every key, in the order of the set.
    static const std::vector<IXAnyOptionKey>& keys();
    // The eleven keys the constructor sets, with its defaults (the first listed template).
    static QVariantMap powerPointExportOptions();
    // The shipped "default.export.powerpoint" (empty when it is missing or unreadable).
    static QVariantMap shippedDefaults();
    // Fills an empty option set in place from the shipped defaults; a set with keys is kept.
    static void fillIfEmpty(QVariantMap& options);
};
