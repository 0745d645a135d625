/*
 * Adapts the Word, PowerPoint, RTF and picture writers to one exporter record each and registers
 * those records. A record ties file extensions and an option set to a write function, which takes
 * a request, fills the output with bytes, a file or a folder, and returns false when its writer
 * fails. For RTF and pictures, which come in several formats, the option and the extension are
 * kept in step both ways. The map preview travels through as a raw pointer, so it has to outlive
 * the run.
 */
#include "Office/IXOfficeExporters.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXExportFileWriter.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXPowerPointExport.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXRTFExport.h"
#include "Office/IXRTFExportOptions.h"
#include "Office/IXWordExport.h"
#include "Office/IXWordExportOptions.h"
#include "Office/IXWordRTFConverter.h"

namespace {

bool writeWord(const IXExporter::Request& request, IXExportOutput* output, PLError* error)
{
    // The whole document is made in memory; an empty optional is the sign of failure, and the
    // writer has the caller's error to fill.
    output->bytes = IXWordExport::exportToWord(*request.document, request.root, request.options,
                                               IXOfficeExporters::mapPicture(request.mapPicture), request.progress,
                                               error);
    return output->bytes.has_value();
}

// Written as it is made (a large map's presentation is never whole in memory); a cancel or
// failure drops the temporary file.
bool writePowerPoint(const IXExporter::Request& request, IXExportOutput* output, PLError* error)
{
    auto file = std::make_unique<PLOutput>(request.path, PLOutput::Kind::File);
    // Only a valid output is written to; when the writer fails, the local file is destroyed on
    // return and never reaches the caller.
    if (file->isValid()
        && !IXPowerPointExport::exportToPowerPoint(*request.document, request.root, request.options,
                                                   IXOfficeExporters::mapPicture(request.mapPicture), *file->device(),
                                                   request.progress, error))
        return false;
    output->file = std::move(file);
    return true;
}

// The exporter reads the document's "export.rtf": the caller stores the run's options there.
bool writeRTF(const IXExporter::Request& request, IXExportOutput* output, PLError* error)
{
    const IXMapPreview* preview = request.mapPicture;
    // The pointer is captured, not the preview, and may be null: the writer then gets a null
    // picture. No size limit comes from the writer here, so an empty size is passed on.
    const auto rootPicture = [preview](const std::shared_ptr<IXBranchNode>& root, const std::function<bool()>& goOn) {
        return preview ? preview->mapImageForRootBranch(root, {}, goOn) : QImage();
    };
    const std::optional<PLAttributedString> text
        = IXRTFExport::attributedString(*request.document, request.root, rootPicture, request.progress, error);
    if (!text) return false;
    // One value of the option gives a single file as bytes; any other gives the folder form.
    if (IXOptionSet(request.options).value(IXRTFExportOptions::OutputFormat) == IXRTFExportOptions::RTF)
        output->bytes = IXWordRTFConverter::wordRTFFromRange(*text, PLRange(0, text->length()));
    else
        output->folder = PLRTFDArchive::fromAttributedString(*text);
    return true;
}

bool writePicture(const IXExporter::Request& request, IXExportOutput* output, PLError* error)
{
    // The other writers are handed a null image when there is no preview; here the picture is the
    // whole result, so its absence is an error.
    if (!request.mapPicture) {
        PLSetError(error, PLError(QStringLiteral("Ideaflux"), 1,
                                  {{PLError::FailureReasonKey, QStringLiteral("There is no map to draw.")}}));
        return false;
    }
    output->bytes = IXExportFileWriter::pictureBytes(*request.mapPicture, request.options, request.progress, error);
    return output->bytes.has_value();
}

QVariantMap powerPointDefaults()
{
    QVariantMap defaults = IXPowerPointExportOptions::shippedDefaults();
    // Inserted second, so that these values replace the shipped ones under the same keys.
    defaults.insert(IXPowerPointExportOptions::powerPointExportOptions());
    return defaults;
}

}  // namespace

IXOfficeExportSupport::MapPicture IXOfficeExporters::mapPicture(const IXMapPreview* preview)
{
    // The returned function holds only the pointer, so the preview must stay alive for as long as
    // the function may be called.
    return [preview](const std::shared_ptr<IXBranchNode>& root, PLSize maxPixels, const std::function<bool()>& goOn) {
        return preview ? preview->mapImageForRootBranch(root, maxPixels, goOn) : QImage();
    };
}

void IXOfficeExporters::install()
{
    IXExporter word;
    word.panelType = IXExporter::Word;
    word.name = QStringLiteral("Word");
    word.extensions = {QStringLiteral("docx")};
    word.offeredInTimeline = false;
    word.optionSet.name = QStringLiteral("export.word");
    // The function's address is stored, not its result: the defaults are worked out when asked
    // for, not at registration.
    word.optionSet.defaults = &IXWordExportOptions::wordExportOptions;
    word.optionSet.keys = &IXWordExportOptions::keys;
    word.write = &writeWord;
    IXExporters::install(std::move(word));

    IXExporter powerPoint;
    powerPoint.panelType = IXExporter::PowerPoint;
    powerPoint.name = QStringLiteral("PowerPoint");
    powerPoint.extensions = {QStringLiteral("pptx")};
    powerPoint.offeredInTimeline = false;
    powerPoint.optionSet.name = QStringLiteral("export.powerpoint");
    powerPoint.optionSet.defaults = &powerPointDefaults;
    powerPoint.optionSet.fill = &IXPowerPointExportOptions::fillIfEmpty;
    powerPoint.optionSet.keys = &IXPowerPointExportOptions::keys;
    powerPoint.write = &writePowerPoint;
    IXExporters::install(std::move(powerPoint));

    IXExporter rtf;
    rtf.panelType = IXExporter::RTF;
    rtf.name = QStringLiteral("RTF");
    rtf.extensions = {QStringLiteral("rtfd"), QStringLiteral("rtf")};
    // The extension follows the option here, and the function below sets the option from an
    // extension, so that the two agree: "rtf" goes with RTF, anything else with RTFD.
    rtf.extensionForOptions = [](const QVariantMap& options) {
        return IXOptionSet(options).value(IXRTFExportOptions::OutputFormat) == IXRTFExportOptions::RTF
            ? QStringLiteral("rtf")
            : QStringLiteral("rtfd");
    };
    rtf.optionsForExtension = [](QVariantMap options, const QString& extension) {
        options.insert(IXRTFExportOptions::OutputFormat.name,
                       extension == QLatin1String("rtf") ? IXRTFExportOptions::RTF : IXRTFExportOptions::RTFD);
        return options;
    };
    rtf.offeredInTimeline = false;
    rtf.optionSet.name = QStringLiteral("export.rtf");
    rtf.optionSet.defaults = &IXRTFExportOptions::defaultOptions;
    rtf.optionSet.keys = &IXRTFExportOptions::keys;
    rtf.write = &writeRTF;
    IXExporters::install(std::move(rtf));

    IXExporter picture;
    picture.panelType = IXExporter::Picture;
    picture.name = QStringLiteral("Picture");
    // Indexed by picture format; the option set keeps the format within the table.
    picture.extensions = {QStringLiteral("tiff"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("pdf")};
    picture.extensionForOptions = [](const QVariantMap& options) {
        // Kept in the same order as the extensions above, since the format is the index into both:
        // 2 is "png".
        static const char* const pictures[] = {"tiff", "jpg", "png", "pdf"};
        return QString::fromLatin1(pictures[IXPictureExportOptionSet::options(options).format]);
    };
    // The list is copied into the function because the record is moved away below. "png" gives 2;
    // an unknown extension gives -1 from indexOf, raised to 0, which is "tiff".
    picture.optionsForExtension = [extensions = picture.extensions](QVariantMap options, const QString& extension) {
        options.insert(IXPictureExportOptionSet::PictureFormat.name,
                       int(std::max<qsizetype>(extensions.indexOf(extension), 0)));
        return options;
    };
    picture.offeredInOutline = false;
    picture.optionSet.name = QStringLiteral("export.picture");
    picture.optionSet.defaults = &IXPictureExportOptionSet::pictureExportOptions;
    picture.optionSet.keys = &IXPictureExportOptionSet::keys;
    // Read as the picture is drawn: a format outside the table is JPEG.
    picture.optionSet.read = [](const QVariantMap& set) {
        return IXPictureExportOptionSet::dictionary(IXPictureExportOptionSet::options(set));
    };
    picture.write = &writePicture;
    IXExporters::install(std::move(picture));
}
