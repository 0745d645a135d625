#include "Office/IXWordExportOptions.h"

#include "Office/IXOfficeExportTemplates.h"

QVariantMap IXWordExportOptions::wordExportOptions()
{
    const auto& templates = IXOfficeExportTemplates::wordExportTemplates();
    return {
        {TemplateFile, templates.isEmpty() ? QStringLiteral("Template 1_word.docx") : templates.first().fileName},
        {CustomTemplateFile, QString()},
        {UseCustomTemplate, false},
        {ExportTableOfContents, true},
        {NumberingUntil, 3},
        {ExportMapView, true},
        {ExportTextNotes, true},
        {ExportBranchPictures, true},
        {ExportBranchComments, true},
        {ExportBranchFloatingComments, true},
        {ExportBranchFloatingPictures, true},
        {ExportBranchConnections, true},
        {ExportAttachedTextDocumentAsHyperlink, true},
        {ExportAttachedButtonAsHyperlink, true},
        {ExportAttachedHyperlink, true},
        {ExportAttachedFlashAsHyperlink, true},
        {ExportAttachedVideoAsHyperlink, true},
        {ExportAttachedSoundAsHyperlink, true},
        {ExportAttachedPictureType, 2},
        {DisplayNameOfObjects, false},
    };
}
