/*
 * Gathers the keys of the Word export into one list and builds a fresh option map from them; the
 * template key takes firstTemplateFile() as the source of its default, so that default follows the
 * list of templates instead of being fixed in the key.
 */
#include "Office/IXWordExportOptions.h"

#include "Office/IXOfficeExportTemplates.h"

QString IXWordExportOptions::firstTemplateFile()
{
    // The fixed name covers an empty template list, where first() would have no element to return.
    const auto& templates = IXOfficeExportTemplates::wordExportTemplates();
    return templates.isEmpty() ? QStringLiteral("Template 1_word.docx") : templates.first().fileName;
}

const std::vector<IXAnyOptionKey>& IXWordExportOptions::keys()
{
    // Built once, on the first call, from the addresses of the keys in the header. A key left out
    // here would also be missing from the map that wordExportOptions() builds.
    static const std::vector<IXAnyOptionKey> keys {&TemplateFile,
                                                   &CustomTemplateFile,
                                                   &UseCustomTemplate,
                                                   &ExportTableOfContents,
                                                   &NumberingUntil,
                                                   &ExportMapView,
                                                   &ExportTextNotes,
                                                   &ExportBranchPictures,
                                                   &ExportBranchComments,
                                                   &ExportBranchFloatingComments,
                                                   &ExportBranchFloatingPictures,
                                                   &ExportBranchConnections,
                                                   &ExportAttachedTextDocumentAsHyperlink,
                                                   &ExportAttachedButtonAsHyperlink,
                                                   &ExportAttachedHyperlink,
                                                   &ExportAttachedFlashAsHyperlink,
                                                   &ExportAttachedVideoAsHyperlink,
                                                   &ExportAttachedSoundAsHyperlink,
                                                   &ExportAttachedPictureType,
                                                   &DisplayNameOfObjects};
    return keys;
}

QVariantMap IXWordExportOptions::wordExportOptions()
{
    return IXOptionSet::fresh(keys());
}
