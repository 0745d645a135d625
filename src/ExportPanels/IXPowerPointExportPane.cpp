#include "ExportPanels/IXPowerPointExportPane.h"

#include "ExportPanels/IXCustomTemplateRow.h"
#include "Office/IXPowerPointExportOptions.h"

#include <QVBoxLayout>

namespace {

using Keys = IXPowerPointExportOptions;

}  // namespace

IXPowerPointExportPane::IXPowerPointExportPane(QWidget* parent)
    : IXOfficeExportPane(IXOfficeExportTemplates::powerPointExportTemplates(), QStringLiteral("template_def_ppt"),
                         QStringLiteral("potx"), {Keys::TemplateFile, Keys::CustomTemplateFile, Keys::UseCustomTemplate},
                         // Only what the exporter reads has a control.
                         {{Keys::ExportMapView, "Map image"},
                          {Keys::ExportTextNotes, "Text notes"},
                          {Keys::ExportFloatingPictures, "Floating pictures"},
                          {Keys::ExportFloatingComments, "Floating comments"},
                          {Keys::IncludeHyperlinks, "Attached links"},
                          {Keys::IncludeTextFiles, "Attached text documents"},
                          {Keys::IncludeSoundFiles, "Attached sounds"},
                          {Keys::IncludeFlashFiles, "Attached Flash files"}},
                         parent)
{
    paneLayout()->addWidget(customTemplate());
}
