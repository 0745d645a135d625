/*
 * Supplies PowerPoint export option maps from two sources: the defaults held by the typed keys,
 * and a property list shipped as a resource. The fill step uses only the shipped list, so the two
 * sets of defaults stay independent.
 */
#include "Office/IXPowerPointExportOptions.h"

#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXOfficeResources.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>

QString IXPowerPointExportOptions::firstTemplateFile()
{
    const auto& templates = IXOfficeExportTemplates::powerPointExportTemplates();
    // The fixed name covers an empty template list, where first() would have no element to return.
    return templates.isEmpty() ? QStringLiteral("Blank.pptx") : templates.first().fileName;
}

const std::vector<IXAnyOptionKey>& IXPowerPointExportOptions::keys()
{
    // Built on the first call and then shared. It holds addresses of the static key objects, so it
    // copies no key.
    static const std::vector<IXAnyOptionKey> keys {&TemplateFile,           &CustomTemplateFile,
                                                   &UseCustomTemplate,      &ExportMapView,
                                                   &InsertEmptySlides,      &ExportTextNotes,
                                                   &ExportFloatingPictures, &ExportFloatingComments,
                                                   &ExportComments,         &ExportBranchConnectionsAsHyperlink,
                                                   &ExportBranchPictures,   &IncludeTextFiles,
                                                   &IncludeFlashFiles,      &IncludeSoundFiles,
                                                   &IncludeHyperlinks,      &PictureExportMethod,
                                                   &VideoExportMethod};
    return keys;
}

QVariantMap IXPowerPointExportOptions::powerPointExportOptions()
{
    return IXOptionSet::fresh(keys());
}

QVariantMap IXPowerPointExportOptions::shippedDefaults()
{
    QFile file(IXOfficeResources::pathFor(QStringLiteral("default.export.powerpoint")));
    // A missing file, or one whose root is not a dictionary, gives an empty map. At most 1 MiB (1
    // << 20 bytes) is read.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return PLPropertyList::read(file.read(1 << 20)).toMap();
}

void IXPowerPointExportOptions::fillIfEmpty(QVariantMap& options)
{
    if (options.isEmpty()) options = shippedDefaults();
}
