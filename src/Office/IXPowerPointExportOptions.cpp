#include "Office/IXPowerPointExportOptions.h"

#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXOfficeResources.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>

QVariantMap IXPowerPointExportOptions::powerPointExportOptions()
{
    const auto& templates = IXOfficeExportTemplates::powerPointExportTemplates();
    return {
        {TemplateFile, templates.isEmpty() ? QStringLiteral("Blank.pptx") : templates.first().fileName},
        {CustomTemplateFile, QString()},
        {UseCustomTemplate, false},
        {ExportMapView, true},
        {InsertEmptySlides, true},
        {ExportTextNotes, true},
        {ExportFloatingPictures, true},
        {ExportFloatingComments, true},
        {ExportComments, true},
        {ExportBranchConnectionsAsHyperlink, true},
        {ExportBranchPictures, 2},
    };
}

QVariantMap IXPowerPointExportOptions::shippedDefaults()
{
    QFile file(IXOfficeResources::pathFor(QStringLiteral("default.export.powerpoint")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return PLPropertyList::read(file.read(1 << 20)).toMap();
}

void IXPowerPointExportOptions::fillIfEmpty(QVariantMap& options)
{
    if (options.isEmpty()) options = shippedDefaults();
}
