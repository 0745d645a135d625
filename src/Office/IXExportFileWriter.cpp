/*
 * Carries an export from the panel's type code to a file or folder on disk. write() looks up the
 * exporter, lets it produce its output in memory, and hands that to writeFile() or writeFolder(),
 * depending on which the exporter filled. pictureBytes() is a separate step that draws and encodes
 * the map with paced progress. Failures come back as false or nothing, with the reason in the
 * error.
 */
#include "Office/IXExportFileWriter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLOutput.h"
#include "Platform/Text/PLRTFDArchive.h"
#include "Utilities/UTPacedProgress.h"

namespace {

PLError writeError(const QString& reason)
{
    return PLError(QStringLiteral("Ideaflux"), 1, {{PLError::FailureReasonKey, reason}});
}

// Returns false so that a caller can set the error and leave in one statement.
bool fail(PLError* error, const QString& reason)
{
    PLSetError(error, writeError(reason));
    return false;
}

}  // namespace

std::optional<QByteArray> IXExportFileWriter::pictureBytes(const IXMapPreview& preview, const QVariantMap& pictureOptions,
                                                           const UTProgress& progress, PLError* error)
{
    // Half way for the whole drawing and encoding: the panel shows the export under way.
    UTPacedProgress paced(progress, QString(), 0.5);
    std::optional<QByteArray> bytes
        = preview.pictureData(IXPictureExportOptionSet::options(pictureOptions), PLSize(), paced.question());
    // Tested before the bytes: a stopped drawing is reported as cancelled, whether or not it gave
    // bytes, and never as a format the map cannot give.
    if (paced.isStopped()) {
        PLSetError(error, UTProgressReport::cancelledError());
        return std::nullopt;
    }
    if (!bytes) PLSetError(error, writeError(PLLocalizedStrings::string(QStringLiteral("The map gives no picture in this format."))));
    return bytes;
}

bool IXExportFileWriter::writeFile(const QString& path, const QByteArray& bytes, PLError* error)
{
    return PLOutput::write(path, bytes, error);
}

bool IXExportFileWriter::writeFolder(const QString& path, const PLRTFDArchive& folder, PLError* error)
{
    PLOutput built(path, PLOutput::Kind::Folder);
    if (!built.isValid()) {
        PLSetError(error, built.error());
        return false;
    }
    // The folder is filled at the work path and committed only when all of it was written; a
    // failed write skips the commit and leaves its own error.
    return folder.writeToDirectory(built.workPath(), error) && built.commit(error);
}

bool IXExportFileWriter::write(int exportType, IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                               const IXMapPreview& preview, const QVariantMap& options, const QString& path,
                               const UTProgress& progress, PLError* error)
{
    const IXExporter* exporter = IXExporters::forPanelType(exportType);
    if (!exporter) return fail(error, QStringLiteral("There is no such export."));
    IXExporter::Request request;
    // The request borrows the document and the preview by pointer, so both must stay alive until
    // the exporter returns.
    request.document = &document;
    request.root = branch;
    request.options = options.isEmpty() ? exporter->runOptions(document) : options;
    request.mapPicture = &preview;
    request.path = path;
    request.progress = progress;
    IXExportOutput output;
    // Nothing has been written to the path by this class yet, and the exporter's own error is
    // passed on as it is.
    if (!exporter->write(request, &output, error)) return false;
    // Bytes win if an exporter fills both; one that succeeds but fills neither ends in the error
    // below.
    if (output.bytes) return writeFile(path, *output.bytes, error);
    if (output.folder) return writeFolder(path, *output.folder, error);
    return fail(error, QStringLiteral("There is no such export."));
}
