#pragma once

#include <QString>
#include <QVariantMap>

// The PowerPoint export's option set ("export.powerpoint" of a document): its keys as stored,
// the constructor defaults, the shipped defaults ("default.export.powerpoint") and typed
// accessors. A missing key reads as NO or 0.
class IXPowerPointExportOptions {
public:
    static inline const QString TemplateFile = QStringLiteral("PowerPointExport_TemplateFile");
    static inline const QString CustomTemplateFile = QStringLiteral("PowerPointExport_CustomTemplateFile");
    static inline const QString UseCustomTemplate = QStringLiteral("PowerPointExport_UseCustomTemplate");
    static inline const QString ExportMapView = QStringLiteral("PowerPointExport_ExportMapView");
    static inline const QString InsertEmptySlides = QStringLiteral("PowerPointExport_InsertEmptySlides");
    static inline const QString ExportTextNotes = QStringLiteral("PowerPointExport_ExportTextNotes");
    static inline const QString ExportFloatingPictures = QStringLiteral("PowerPointExportOption_ExportFloatingPictures");
    static inline const QString ExportFloatingComments = QStringLiteral("PowerPointExportOption_ExportFloatingComments");
    static inline const QString ExportComments = QStringLiteral("PowerPointExportOption_ExportComments");
    static inline const QString ExportBranchConnectionsAsHyperlink
        = QStringLiteral("PowerPointExportOption_ExportBranchConnectionsAsHyperlink");
    static inline const QString ExportBranchPictures = QStringLiteral("PowerPointExport_ExportBranchPictures");
    static inline const QString IncludeTextFiles = QStringLiteral("PowerPointExportOption_IncludeTextFiles");
    static inline const QString IncludeFlashFiles = QStringLiteral("PowerPointExportOption_IncludeFlashFiles");
    static inline const QString IncludeSoundFiles = QStringLiteral("PowerPointExportOption_IncludeSoundFiles");
    static inline const QString IncludeHyperlinks = QStringLiteral("PowerPointExportOption_IncludeHyperlinks");
    static inline const QString PictureExportMethod = QStringLiteral("PowerPointExportOption_PictureExportMethod");
    static inline const QString VideoExportMethod = QStringLiteral("PowerPointExportOption_VideoExportMethod");

    // The eleven keys the constructor sets, with its defaults (the first listed template).
    static QVariantMap powerPointExportOptions();
    // The shipped "default.export.powerpoint" (empty when it is missing or unreadable).
    static QVariantMap shippedDefaults();
    // Fills an empty option set in place from the shipped defaults; a set with keys is kept.
    static void fillIfEmpty(QVariantMap& options);

    explicit IXPowerPointExportOptions(QVariantMap options)
        : m_options(std::move(options))
    {
    }
    const QVariantMap& dictionary() const { return m_options; }

    QString templateFile() const { return m_options.value(TemplateFile).toString(); }
    QString customTemplateFile() const { return m_options.value(CustomTemplateFile).toString(); }
    bool useCustomTemplate() const { return flag(UseCustomTemplate); }
    bool exportMapView() const { return flag(ExportMapView); }
    bool insertEmptySlides() const { return flag(InsertEmptySlides); }
    bool exportTextNotes() const { return flag(ExportTextNotes); }
    bool exportFloatingPictures() const { return flag(ExportFloatingPictures); }
    bool exportFloatingComments() const { return flag(ExportFloatingComments); }
    bool exportComments() const { return flag(ExportComments); }
    bool exportBranchConnectionsAsHyperlink() const { return flag(ExportBranchConnectionsAsHyperlink); }
    int exportBranchPictures() const { return m_options.value(ExportBranchPictures).toInt(); }
    bool includeTextFiles() const { return flag(IncludeTextFiles); }
    bool includeFlashFiles() const { return flag(IncludeFlashFiles); }
    bool includeSoundFiles() const { return flag(IncludeSoundFiles); }
    bool includeHyperlinks() const { return flag(IncludeHyperlinks); }
    int pictureExportMethod() const { return m_options.value(PictureExportMethod).toInt(); }
    int videoExportMethod() const { return m_options.value(VideoExportMethod).toInt(); }

private:
    bool flag(const QString& key) const { return m_options.value(key).toBool(); }
    QVariantMap m_options;
};
