/*
 * Connects the Windows project writer and the pack-and-go converter to the list of exporters.
 * install() registers two records whose write functions are called later with a request. Both
 * functions first insist on a layout context, then differ in delivery: the project export hands
 * its bytes back in the output, while pack-and-go writes to the request's path itself and only
 * flags that it did.
 */
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"

#include "MapLayout/IXExporters.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "WindowsProject/Writer/IXPSEWriter.h"
#include "WindowsProject/PackAndGo/IXPackAndGoConverter.h"

namespace {

PLError failure(const QString& message, const QString& reason = {})
{
    // The message is what failed; the reason goes beneath it and is left out when empty.
    QVariantMap info {{PLError::FailureReasonKey, message}};
    if (!reason.isEmpty()) info.insert(PLError::UnderlyingErrorKey, reason);
    return PLError(QStringLiteral("Ideaflux"), 1, info);
}

bool needsLayout(const IXExporter::Request& request, PLError* error)
{
    if (request.layoutContext) return true;
    PLSetError(error, failure(PLLocalizedStrings::string(QStringLiteral("Failed to create IXP file")),
                              QStringLiteral("The map is not laid out.")));
    return false;
}

bool writeProject(const IXExporter::Request& request, IXExportOutput* output, PLError* error)
{
    if (!needsLayout(request, error)) return false;
    const QString label = PLLocalizedStrings::string(QStringLiteral("Creating Ideaflux 2 Pro for Windows project file"));
    try {
        // The null stands for the additional folders: without them the project file embeds the
        // files it names.
        output->bytes = IXPSEWriter::pseData(request.layoutContext, nullptr, error, request.progress, label);
    } catch (const PLAssertionFailure& assertion) {
        // The writer's missing template content or a picture that gives no image: the export
        // fails with its words rather than ending unreported.
        PLSetError(error, failure(PLLocalizedStrings::string(QStringLiteral("Failed to create IXP file")),
                                  QString::fromStdString(assertion.condition())));
        // The throw skipped the assignment above, so anything the output held before must be
        // cleared for the return below to say false.
        output->bytes.reset();
    }
    return output->bytes.has_value();
}

bool writePackAndGo(const IXExporter::Request& request, IXExportOutput* output, PLError* error)
{
    if (!needsLayout(request, error)) return false;
    // The document is dereferenced unchecked, so a request must carry one.
    output->writtenInPlace = IXPackAndGoConverter::savePackAndGoFile(*request.document, request.path,
                                                                     request.layoutContext, request.progress, error);
    return output->writtenInPlace;
}

}  // namespace

void IXWindowsProjectExporters::install()
{
    IXExporter project;
    project.name = IXExporters::WindowsProjectName;
    project.extensions = {QStringLiteral("ixp")};
    project.write = &writeProject;
    IXExporters::install(std::move(project));

    IXExporter packAndGo;
    packAndGo.name = IXExporters::PackAndGoName;
    packAndGo.extensions = {QStringLiteral("zip")};
    packAndGo.write = &writePackAndGo;
    IXExporters::install(std::move(packAndGo));
}
