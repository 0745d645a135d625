#pragma once

#include <QString>
#include <QVariantMap>

// The Word export's option set ("export.word" of a document): its keys as stored (some
// misspelt in stored documents, kept so), the defaults and typed accessors. A missing key
// reads as NO, 0 or empty.
class IXWordExportOptions {
public:
    static inline const QString TemplateFile = QStringLiteral("WordExport_TemplateFile");
    static inline const QString CustomTemplateFile = QStringLiteral("WordExport_CustomTemplateFile");
    static inline const QString UseCustomTemplate = QStringLiteral("WordExport_UseCustomTemplate");
    static inline const QString ExportTableOfContents = QStringLiteral("WordExport_ExportTableOfContents");
    static inline const QString NumberingUntil = QStringLiteral("WordExport_NumberingUntil");
    static inline const QString ExportMapView = QStringLiteral("WordExport_ExportMapView");
    static inline const QString ExportTextNotes = QStringLiteral("WordExport_ExportTextNotes");
    static inline const QString ExportBranchPictures = QStringLiteral("WordExport_ExportBranchPictures");
    static inline const QString ExportBranchComments = QStringLiteral("WordExport_ExportBranchComment");
    static inline const QString ExportBranchFloatingComments = QStringLiteral("WordExport_ExportBranchFloatingComment");
    static inline const QString ExportBranchFloatingPictures = QStringLiteral("WordExport_ExportBranchFloatingPicture");
    static inline const QString ExportBranchConnections = QStringLiteral("WordExport_ExportBranchConnections");
    static inline const QString ExportAttachedTextDocumentAsHyperlink
        = QStringLiteral("WordExport_ExportAttachedTextDocumentAsHyperlink");
    static inline const QString ExportAttachedButtonAsHyperlink
        = QStringLiteral("WordExport_ExportAttachedButtonAsHyperlink");
    static inline const QString ExportAttachedHyperlink = QStringLiteral("WordExport_ExportAttachedHyperlink");
    static inline const QString ExportAttachedFlashAsHyperlink
        = QStringLiteral("WordExport_ExportAttachedFlashAsHyperlink");
    static inline const QString ExportAttachedVideoAsHyperlink
        = QStringLiteral("WordExport_ExportAttachedVidoeAsHyperlink");
    static inline const QString ExportAttachedSoundAsHyperlink
        = QStringLiteral("WordExport_ExportAttachedSoundAsHyperlink");
    static inline const QString ExportAttachedPictureType = QStringLiteral("WordExport_ExportAttachedPictureType");
    static inline const QString DisplayNameOfObjects = QStringLiteral("WordExport_DisplayNameOfObjects");

    // The twenty keys with their defaults (the first listed Word template).
    static QVariantMap wordExportOptions();

    explicit IXWordExportOptions(QVariantMap options)
        : m_options(std::move(options))
    {
    }
    const QVariantMap& dictionary() const { return m_options; }

    QString templateFile() const { return m_options.value(TemplateFile).toString(); }
    QString customTemplateFile() const { return m_options.value(CustomTemplateFile).toString(); }
    bool useCustomTemplate() const { return flag(UseCustomTemplate); }
    bool exportTableOfContents() const { return flag(ExportTableOfContents); }
    int numberingUntilLevel() const { return m_options.value(NumberingUntil).toInt(); }
    bool exportMapView() const { return flag(ExportMapView); }
    bool exportTextNotes() const { return flag(ExportTextNotes); }
    bool exportBranchPictures() const { return flag(ExportBranchPictures); }
    bool exportBranchComments() const { return flag(ExportBranchComments); }
    bool exportBranchFloatingComments() const { return flag(ExportBranchFloatingComments); }
    bool exportBranchFloatingPictures() const { return flag(ExportBranchFloatingPictures); }
    bool exportBranchConnections() const { return flag(ExportBranchConnections); }
    bool exportAttachedTextDocumentAsHyperlink() const { return flag(ExportAttachedTextDocumentAsHyperlink); }
    bool exportAttachedButtonAsHyperlink() const { return flag(ExportAttachedButtonAsHyperlink); }
    bool exportAttachedHyperlink() const { return flag(ExportAttachedHyperlink); }
    bool exportAttachedFlashAsHyperlink() const { return flag(ExportAttachedFlashAsHyperlink); }
    bool exportAttachedVideoAsHyperlink() const { return flag(ExportAttachedVideoAsHyperlink); }
    bool exportAttachedSoundAsHyperlink() const { return flag(ExportAttachedSoundAsHyperlink); }
    int exportAttachedPictureType() const { return m_options.value(ExportAttachedPictureType).toInt(); }
    bool displayNameOfObjects() const { return flag(DisplayNameOfObjects); }

private:
    bool flag(const QString& key) const { return m_options.value(key).toBool(); }
    QVariantMap m_options;
};
