#pragma once

#include "DocumentModel/IXOptionSet.h"

#include <vector>

class IXDocumentNode;

// The RTF export's option set ("export.rtf" of a document): one typed key per stored key with
// the constructor's defaults (the first four; a missing key reads as NO or 0, so a set saved
// before the output format was chosen means RTFD), read and written through IXOptionSet, and
// the shipped defaults ("default.export.rtf" beside the Office resources) that fill an empty
// stored set.
class IXRTFExportOptions {
public:
    template <typename T> using Key = IXOptionKey<T>;

    static inline const Key<bool> ExportMapView {QStringLiteral("RTFExport_ExportMapView"), true};
    // The deepest level that gets outline numbers.
    static inline const Key<int> NumberingUntil {
        .name = QStringLiteral("RTFExport_NumberingUntil"), .defaultValue = 3, .lowest = 0, .highest = 9};
    static inline const Key<bool> ExportTextNotes {QStringLiteral("RTFExport_ExportTextNotes"), true};
    static inline const Key<bool> ExportBranchPictures {QStringLiteral("RTFExport_ExportBranchPictures"), true};
    static inline const Key<bool> ExportBranchConnections {QStringLiteral("RTFExport_ExportBranchConnections")};
    static inline const Key<bool> ExportFloatingPictures {QStringLiteral("RTFExport_ExportFloatingPictures")};
    static inline const Key<bool> ExportFloatingComments {QStringLiteral("RTFExport_ExportFloatingComments")};
    static inline const Key<bool> ExportComments {QStringLiteral("RTFExport_ExportComments")};
    static inline const Key<bool> IncludeTextFiles {QStringLiteral("RTFExport_IncludeTextFiles")};
    static inline const Key<bool> IncludeFlashFiles {QStringLiteral("RTFExport_IncludeFlashFiles")};
    static inline const Key<bool> IncludeVideoFiles {QStringLiteral("RTFExport_IncludeVideoFiles")};
    static inline const Key<bool> IncludeSoundFiles {QStringLiteral("RTFExport_IncludeSoundFiles")};
    static inline const Key<bool> IncludeButtons {QStringLiteral("RTFExport_IncludeButtons")};
    static inline const Key<bool> IncludeHyperlinks {QStringLiteral("RTFExport_IncludeHyperlinks")};
    // Attached pictures: PictureMethod, anything else left out.
    static inline const Key<int> PictureExportMethod {
        .name = QStringLiteral("RTFExport_PictureExportMethod"), .lowest = 0, .highest = 2};
    // The file written: Format.
    static inline const Key<int> OutputFormat {
        .name = QStringLiteral("RTFExport_OutputFormat"), .lowest = 0, .highest = 1};

    enum Format { RTFD = 0, RTF = 1 };
    // Attached pictures: as a link paragraph, or the picture itself.
    enum PictureMethod { PictureAsLink = 1, PictureEmbedded = 2 };

    // Every key, in the order of the set.
    static const std::vector<IXAnyOptionKey>& keys();
    // The four keys the constructor sets, with its defaults.
    static QVariantMap rtfExportOptions();
    // The shipped defaults, empty when the resource is missing or unreadable.
    static QVariantMap defaultOptions();
    // The document's "export.rtf", filled from the defaults first when it is empty.
    static QVariantMap& optionsForDocument(IXDocumentNode& document);
};
