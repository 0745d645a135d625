#pragma once

#include "MapLayout/IXExporter.h"
#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class IXBranchNode;
class IXDocumentNode;
class IXMapPreview;
class PLRTFDArchive;

// The files the export panel writes itself: a root branch as RTF or as an RTFD folder (by
// the "RTFExport_OutputFormat" of "export.rtf"), and a picture of the map (TIFF, JPEG, PNG
// or PDF, by an "export.picture" set). Writes go through PLOutput: a failed write keeps what
// was there and returns what failed with the system's reason beneath.
class IXExportFileWriter {
public:
    // The export panel's type codes of the two exports written here.
    enum ExportType { RTFExport = IXExporter::RTF, PictureExport = IXExporter::Picture };

    // Writes the installed export of the panel type to the path (IXOfficeExporters installs
    // these): the branch (RTF) or the preview's map at full size (picture) with the options,
    // the document's stored set when they are empty. False and the error otherwise.
    static bool write(int exportType, IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                      const IXMapPreview& preview, const QVariantMap& options, const QString& path,
                      const UTProgress& progress = {}, PLError* error = nullptr);

    // The picture export's bytes: the preview's map at full size in the options' format, drawn
    // and encoded with a report every tenth of a second (the map's layout is one step before);
    // nothing and the error when the map gives no such picture or the progress stops.
    static std::optional<QByteArray> pictureBytes(const IXMapPreview& preview, const QVariantMap& pictureOptions,
                                                  const UTProgress& progress, PLError* error);

    static bool writeFile(const QString& path, const QByteArray& bytes, PLError* error);
    static bool writeFolder(const QString& path, const PLRTFDArchive& folder, PLError* error);
};
