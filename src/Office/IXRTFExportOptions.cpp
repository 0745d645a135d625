/*
 * Lists the RTF export's option keys and supplies its option sets: fresh ones, the shipped
 * defaults, and a document's own set, filled from those defaults when empty.
 */
#include "Office/IXRTFExportOptions.h"

#include "DocumentModel/IXDocumentNode.h"
#include "Office/IXOfficeResources.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>

const std::vector<IXAnyOptionKey>& IXRTFExportOptions::keys()
{
    static const std::vector<IXAnyOptionKey> keys {
        &ExportMapView,           &NumberingUntil,         &ExportTextNotes,        &ExportBranchPictures,
        &ExportBranchConnections, &ExportFloatingPictures, &ExportFloatingComments, &ExportComments,
        &IncludeTextFiles,        &IncludeFlashFiles,      &IncludeVideoFiles,      &IncludeSoundFiles,
        &IncludeButtons,          &IncludeHyperlinks,      &PictureExportMethod,    &OutputFormat};
    return keys;
}

QVariantMap IXRTFExportOptions::rtfExportOptions()
{
    return IXOptionSet::fresh(keys());
}

QVariantMap IXRTFExportOptions::defaultOptions()
{
    QFile file(IXOfficeResources::pathFor(QStringLiteral("default.export.rtf")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // At most MaxDataSize bytes are read, and content that is no dictionary gives an empty map.
    return PLPropertyList::read(file.read(PLPropertyList::MaxDataSize)).toMap();
}

QVariantMap& IXRTFExportOptions::optionsForDocument(IXDocumentNode& document)
{
    // A reference to the document's set, so filling it here changes the document. If no defaults
    // can be read it stays empty, and the next call tries again.
    QVariantMap& options = document.packageParts().optionsForName(QStringLiteral("export.rtf"));
    if (options.isEmpty()) options = defaultOptions();
    return options;
}
