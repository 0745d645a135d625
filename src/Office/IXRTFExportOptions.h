#pragma once

#include <QString>
#include <QVariantMap>

class IXDocumentNode;

// The RTF export's option set ("export.rtf" of a document): its keys as stored, typed
// accessors (a missing key reads as NO or 0, so a set saved before the output format was
// chosen means RTFD) and the shipped defaults ("default.export.rtf" beside the Office
// resources) that fill an empty stored set.
class IXRTFExportOptions {
public:
    static inline const QString ExportMapView = QStringLiteral("RTFExport_ExportMapView");
    static inline const QString NumberingUntil = QStringLiteral("RTFExport_NumberingUntil");
    static inline const QString ExportTextNotes = QStringLiteral("RTFExport_ExportTextNotes");
    static inline const QString ExportBranchPictures = QStringLiteral("RTFExport_ExportBranchPictures");
    static inline const QString ExportBranchConnections = QStringLiteral("RTFExport_ExportBranchConnections");
    static inline const QString ExportFloatingPictures = QStringLiteral("RTFExport_ExportFloatingPictures");
    static inline const QString ExportFloatingComments = QStringLiteral("RTFExport_ExportFloatingComments");
    static inline const QString ExportComments = QStringLiteral("RTFExport_ExportComments");
    static inline const QString IncludeTextFiles = QStringLiteral("RTFExport_IncludeTextFiles");
    static inline const QString IncludeFlashFiles = QStringLiteral("RTFExport_IncludeFlashFiles");
    static inline const QString IncludeVideoFiles = QStringLiteral("RTFExport_IncludeVideoFiles");
    static inline const QString IncludeSoundFiles = QStringLiteral("RTFExport_IncludeSoundFiles");
    static inline const QString IncludeButtons = QStringLiteral("RTFExport_IncludeButtons");
    static inline const QString IncludeHyperlinks = QStringLiteral("RTFExport_IncludeHyperlinks");
    static inline const QString PictureExportMethod = QStringLiteral("RTFExport_PictureExportMethod");
    static inline const QString OutputFormat = QStringLiteral("RTFExport_OutputFormat");

    enum Format { RTFD = 0, RTF = 1 };
    // Attached pictures: as a link paragraph, or the picture itself.
    enum PictureMethod { PictureAsLink = 1, PictureEmbedded = 2 };

    // The shipped defaults, empty when the resource is missing or unreadable.
    static QVariantMap defaultOptions();
    // The document's "export.rtf", filled from the defaults first when it is empty.
    static QVariantMap& optionsForDocument(IXDocumentNode& document);

    explicit IXRTFExportOptions(QVariantMap options)
        : m_options(std::move(options))
    {
    }
    const QVariantMap& dictionary() const { return m_options; }

    bool flag(const QString& key) const { return m_options.value(key).toBool(); }
    int numberingUntil() const { return m_options.value(NumberingUntil).toInt(); }
    int pictureExportMethod() const { return m_options.value(PictureExportMethod).toInt(); }
    int outputFormat() const { return m_options.value(OutputFormat).toInt(); }

private:
    QVariantMap m_options;
};
