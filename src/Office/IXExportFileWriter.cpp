#include "Office/IXExportFileWriter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLRTFDArchive.h"
#include "Utilities/IXSafeSave.h"
#include "Utilities/UTFileOperations.h"
#include "Utilities/UTPacedProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

PLError writeError(const QString& reason)
{
    return PLError(QStringLiteral("Ideaflux"), 1, {{PLError::FailureReasonKey, reason}});
}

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
    if (paced.isStopped()) {
        PLSetError(error, UTProgressReport::cancelledError());
        return std::nullopt;
    }
    if (!bytes) PLSetError(error, writeError(PLLocalizedStrings::string(QStringLiteral("The map gives no picture in this format."))));
    return bytes;
}

bool IXExportFileWriter::writeFile(const QString& path, const QByteArray& bytes, PLError* error)
{
    QString failure;
    if (IXSafeSave::write(path, bytes, &failure)) return true;
    return fail(error, failure);
}

bool IXExportFileWriter::writeFolder(const QString& path, const PLRTFDArchive& folder, PLError* error)
{
    const QFileInfo target(path);
    QTemporaryDir built(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!built.isValid()) return fail(error, built.errorString());
    PLError written;
    if (!folder.writeToDirectory(built.path(), &written)) return fail(error, written.localizedDescription());
    if (!swapInFolder(built.path(), path, error)) return false;
    built.setAutoRemove(false);
    return true;
}

bool IXExportFileWriter::swapInFolder(const QString& built, const QString& path, PLError* error,
                                      const std::function<void(const QString&)>& removeOld)
{
    const QFileInfo target(path);
    QDir dir(target.absolutePath());
    QString aside;
    if (target.exists() || target.isSymLink()) {
        aside = built + QStringLiteral("-old");
        if (!dir.rename(target.fileName(), QFileInfo(aside).fileName()))
            return fail(error, QStringLiteral("The old \u201c%1\u201d could not be replaced.").arg(target.fileName()));
    }
    if (!dir.rename(QFileInfo(built).fileName(), target.fileName())) {
        if (!aside.isEmpty()) dir.rename(QFileInfo(aside).fileName(), target.fileName());
        return fail(error, QStringLiteral("The folder \u201c%1\u201d could not be written.").arg(target.fileName()));
    }
    if (aside.isEmpty()) return true;
    if (removeOld)
        removeOld(aside);
    else
        UTFileOperations::recursiveRemoveFileAtPath(aside);
    return true;
}

bool IXExportFileWriter::write(int exportType, IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                               const IXMapPreview& preview, const QVariantMap& options, const QString& path,
                               const UTProgress& progress, PLError* error)
{
    const IXExporter* exporter = IXExporters::forPanelType(exportType);
    if (!exporter) return fail(error, QStringLiteral("There is no such export."));
    IXExporter::Request request;
    request.document = &document;
    request.root = branch;
    request.options = options.isEmpty() ? exporter->runOptions(document) : options;
    request.mapPicture = &preview;
    request.path = path;
    request.progress = progress;
    IXExportOutput output;
    if (!exporter->write(request, &output, error)) return false;
    if (output.bytes) return writeFile(path, *output.bytes, error);
    if (output.folder) return writeFolder(path, *output.folder, error);
    return fail(error, QStringLiteral("There is no such export."));
}
