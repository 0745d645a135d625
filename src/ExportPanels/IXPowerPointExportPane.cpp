/*
 * Adds the PowerPoint controls to the common Office pane and carries their values to and from an
 * option map. Templates, check boxes and the custom template go through the base class's shared
 * calls, while the three pop-ups are handled here by the number each entry carries. A stored
 * number without an entry is shown as an existing one, and applyTo() writes the number shown, so
 * filling the pane and writing it back can change such a value.
 */
#include "ExportPanels/IXPowerPointExportPane.h"

#include "ExportPanels/IXCustomTemplateRow.h"
#include "ExportPanels/IXOptionPopUps.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

using Keys = IXPowerPointExportOptions;

// Attached pictures and videos: 0 left out, 2 placed on the slide, any other value a link.
QComboBox* methodPopUp(QWidget* parent)
{
    return IXOptionPopUps::localized(parent, {{"Not exported", 0}, {"As links", 1}, {"On the slide", 2}});
}

void showMethod(QComboBox* box, int method)
{
    // findData() gives -1 for a number without an entry, which would leave the box blank and make
    // applyTo() write 0, that is, not exported. Mapping first avoids this: a stored 7 selects the
    // entry with 1, the link.
    box->setCurrentIndex(box->findData(method == 0 || method == 2 ? method : 1));
}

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
    // The branch picture: none, as the slide's first attachment, or in its picture area.
    , m_branchPictures(IXOptionPopUps::localized(this, {{"Not exported", 0}, {"As an attachment", 1}, {"In the picture area", 2}}))
    , m_pictureMethod(methodPopUp(this))
    , m_videoMethod(methodPopUp(this))
{
    auto* form = new QFormLayout;
    form->addRow(PLLocalizedStrings::string(QStringLiteral("Branch pictures:")), m_branchPictures);
    form->addRow(PLLocalizedStrings::string(QStringLiteral("Attached pictures:")), m_pictureMethod);
    form->addRow(PLLocalizedStrings::string(QStringLiteral("Attached videos:")), m_videoMethod);
    // The base part is complete by now, so its layout can be extended. The order of these two
    // calls places the custom template below the pop-ups.
    paneLayout()->addLayout(form);
    paneLayout()->addWidget(customTemplate());
}

void IXPowerPointExportPane::setOptions(const QVariantMap& options)
{
    const IXOptionSet stored(options);
    setSharedOptions(options);
    const int branchPictures = stored.value(Keys::ExportBranchPictures);
    // The fallback differs from that of the attachment methods: an unknown number such as 5
    // selects 0 here, so no branch picture is exported.
    m_branchPictures->setCurrentIndex(m_branchPictures->findData(branchPictures == 1 || branchPictures == 2 ? branchPictures : 0));
    showMethod(m_pictureMethod, stored.value(Keys::PictureExportMethod));
    showMethod(m_videoMethod, stored.value(Keys::VideoExportMethod));
}

void IXPowerPointExportPane::applyTo(QVariantMap& options) const
{
    applySharedOptions(options);
    // Opened after the shared options are in the map, so the pop-ups' values are added to a map
    // that already holds them.
    IXOptionSet written(options);
    written.setValue(Keys::ExportBranchPictures, m_branchPictures->currentData().toInt());
    written.setValue(Keys::PictureExportMethod, m_pictureMethod->currentData().toInt());
    written.setValue(Keys::VideoExportMethod, m_videoMethod->currentData().toInt());
}
