#pragma once

#include "DocumentModel/IXOptionSet.h"

#include <vector>

// The Word export's option set ("export.word" of a document): one typed key per stored key
// (some misspelt in stored documents, kept so), read and written through IXOptionSet.
class IXWordExportOptions {
public:
    template <typename T> using Key = IXOptionKey<T>;
    static QString firstTemplateFile();

    static inline const Key<QString> TemplateFile {QStringLiteral("WordExport_TemplateFile"), {}, &firstTemplateFile};
    static inline const Key<QString> CustomTemplateFile {QStringLiteral("WordExport_CustomTemplateFile"), QString()};
    static inline const Key<bool> UseCustomTemplate {QStringLiteral("WordExport_UseCustomTemplate"), false};
    static inline const Key<bool> ExportTableOfContents {QStringLiteral("WordExport_ExportTableOfContents"), true};
    // The index of the numbering pop-up's entry: the deepest numbered level, 0 none.
    static inline const Key<int> NumberingUntil {
        .name = QStringLiteral("WordExport_NumberingUntil"), .defaultValue = 3, .lowest = 0, .highest = 9};
    static inline const Key<bool> ExportMapView {QStringLiteral("WordExport_ExportMapView"), true};
    static inline const Key<bool> ExportTextNotes {QStringLiteral("WordExport_ExportTextNotes"), true};
    static inline const Key<bool> ExportBranchPictures {QStringLiteral("WordExport_ExportBranchPictures"), true};
    static inline const Key<bool> ExportBranchComments {QStringLiteral("WordExport_ExportBranchComment"), true};
    static inline const Key<bool> ExportBranchFloatingComments {
        QStringLiteral("WordExport_ExportBranchFloatingComment"), true};
    static inline const Key<bool> ExportBranchFloatingPictures {
        QStringLiteral("WordExport_ExportBranchFloatingPicture"), true};
    static inline const Key<bool> ExportBranchConnections {QStringLiteral("WordExport_ExportBranchConnections"), true};
    static inline const Key<bool> ExportAttachedTextDocumentAsHyperlink {
        QStringLiteral("WordExport_ExportAttachedTextDocumentAsHyperlink"), true};
    static inline const Key<bool> ExportAttachedButtonAsHyperlink {
        QStringLiteral("WordExport_ExportAttachedButtonAsHyperlink"), true};
    static inline const Key<bool> ExportAttachedHyperlink {QStringLiteral("WordExport_ExportAttachedHyperlink"), true};
    static inline const Key<bool> ExportAttachedFlashAsHyperlink {
        QStringLiteral("WordExport_ExportAttachedFlashAsHyperlink"), true};
    static inline const Key<bool> ExportAttachedVideoAsHyperlink {
        QStringLiteral("WordExport_ExportAttachedVidoeAsHyperlink"), true};
    static inline const Key<bool> ExportAttachedSoundAsHyperlink {
        QStringLiteral("WordExport_ExportAttachedSoundAsHyperlink"), true};
    // The tag of the pane's attached-picture button: 1 links, 2 the pictures themselves.
    static inline const Key<int> ExportAttachedPictureType {
        .name = QStringLiteral("WordExport_ExportAttachedPictureType"), .defaultValue = 2, .lowest = 0, .highest = 2};
    static inline const Key<bool> DisplayNameOfObjects {QStringLiteral("WordExport_DisplayNameOfObjects"), false};

    // Every key, in the order of the set.
    static const std::vector<IXAnyOptionKey>& keys();
    // The twenty keys with their defaults (the first listed Word template).
    static QVariantMap wordExportOptions();
};
