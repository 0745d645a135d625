/*
 * Lays out the Word options and converts between them and an option map. The base class takes the
 * template grid and the table of check boxes, while this class adds the heading-level pop-up and
 * the picture radio buttons. Both directions run in two steps: the base handles the shared keys,
 * then the two values held by this pane's own controls follow. The constructor ends by loading the
 * current Word options through the same setOptions() that callers use.
 */
#include "ExportPanels/IXWordExportPane.h"

#include "ExportPanels/IXCustomTemplateRow.h"
#include "Office/IXWordExportOptions.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Keys = IXWordExportOptions;

// Looks the title up by its English text, so that text is the key and has to match the string
// table.
QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

}  // namespace

// Each pair ties an option key to the title of its check box. The base reads and writes these keys
// in setSharedOptions() and applySharedOptions(), so a plain yes-or-no option needs only a pair
// here.
IXWordExportPane::IXWordExportPane(QWidget* parent)
    : IXOfficeExportPane(IXOfficeExportTemplates::wordExportTemplates(), QStringLiteral("template_def_word"),
                         QStringLiteral("dotx"), {Keys::TemplateFile, Keys::CustomTemplateFile, Keys::UseCustomTemplate},
                         {{Keys::ExportMapView, "Map image"},
                          {Keys::ExportTableOfContents, "Table of contents"},
                          {Keys::ExportTextNotes, "Text notes"},
                          {Keys::ExportBranchPictures, "Branch pictures"},
                          {Keys::ExportBranchComments, "Branch comments"},
                          {Keys::ExportBranchFloatingComments, "Floating comments"},
                          {Keys::ExportBranchFloatingPictures, "Floating pictures"},
                          {Keys::ExportBranchConnections, "Branch connections"},
                          {Keys::ExportAttachedTextDocumentAsHyperlink, "Attached text documents as links"},
                          {Keys::ExportAttachedButtonAsHyperlink, "Attached buttons as links"},
                          {Keys::ExportAttachedHyperlink, "Attached links"},
                          {Keys::ExportAttachedFlashAsHyperlink, "Attached Flash files as links"},
                          {Keys::ExportAttachedVideoAsHyperlink, "Attached videos as links"},
                          {Keys::ExportAttachedSoundAsHyperlink, "Attached sounds as links"},
                          {Keys::DisplayNameOfObjects, "Names of objects"}},
                         parent)
    , m_numbering(new QComboBox(this))
    , m_pictureType(new QButtonGroup(this))
{
    auto* form = new QFormLayout;
    m_numbering->addItem(localized("None"));
    // The entry's index is the stored value: 0 is "None" and 3 is "Level 3". An entry put in
    // between would shift the meaning of stored numbers. The number goes in after the lookup, so
    // one translated pattern serves all nine levels.
    for (int level = 1; level <= 9; ++level) m_numbering->addItem(localized("Level %1").arg(level));
    form->addRow(localized("Number headings until:"), m_numbering);
    auto* pictures = new QHBoxLayout;
    // The tags are the exporter's: 1 links to the pictures, 2 puts them into the document.
    const char* pictureTitles[] = {"Not exported", "As links", "In the document"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = new QRadioButton(localized(pictureTitles[tag]), this);
        // The tag becomes the button's id in the group, which lets checkedId() return the
        // exporter's value without a translation table.
        m_pictureType->addButton(button, tag);
        pictures->addWidget(button);
    }
    pictures->addStretch(1);
    form->addRow(localized("Attached pictures:"), pictures);
    paneLayout()->addLayout(form);
    paneLayout()->addWidget(customTemplate());
    // This has to come after the pop-up and the radio buttons are filled: setOptions() clamps to
    // the number of entries and falls back on the button with tag 2, and neither exists before.
    setOptions(IXWordExportOptions::wordExportOptions());
}

void IXWordExportPane::setOptions(const QVariantMap& options)
{
    const IXOptionSet stored(options);
    setSharedOptions(options);
    // A stored index past the pop-up selects its last entry.
    m_numbering->setCurrentIndex(std::clamp(stored.value(Keys::NumberingUntil), 0, m_numbering->count() - 1));
    // The group returns null for an id it doesn't have. A stored 7 therefore checks tag 2, "In the
    // document", and so does a negative value.
    QAbstractButton* picture = m_pictureType->button(stored.value(Keys::ExportAttachedPictureType));
    (picture ? picture : m_pictureType->button(2))->setChecked(true);
}

QVariantMap IXWordExportPane::options() const
{
    // Starts from an empty map, so the result holds what the controls say and nothing carried over
    // from the map last given to setOptions().
    QVariantMap options;
    applySharedOptions(options);
    IXOptionSet written(options);
    written.setValue(Keys::NumberingUntil, m_numbering->currentIndex());
    written.setValue(Keys::ExportAttachedPictureType, m_pictureType->checkedId());
    return options;
}
