/*
 * Builds the RTF export pane, with pop-ups and check boxes bound to the working options. The
 * incoming options are brought into range before the base class receives them, so each pop-up has
 * an entry for its value by the time loadView() binds it. make() constructs the pane and then
 * loads it; until then there are no controls and checkBox() finds nothing. Edits reach the options
 * through the bindings, so the class has no step of its own for writing back.
 */
#include "ExportPanels/IXRTFExportViewController.h"

#include "ExportPanels/IXOptionBinding.h"
#include "ExportPanels/IXOptionPopUps.h"
#include "Office/IXRTFExportOptions.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Keys = IXRTFExportOptions;

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// The copy with every pop-up's value among its entries, read as the exporter reads it.
QVariantMap withinTheEntries(QVariantMap options)
{
    // The set writes into the map it was given, here the by-value parameter. The caller's map
    // stays as it was, and the returned one holds the adjusted numbers.
    IXOptionSet set(options);
    set.setValue(Keys::OutputFormat, set.value(Keys::OutputFormat) == Keys::RTF ? int(Keys::RTF) : int(Keys::RTFD));
    // Clamped to the ends of the pop-up's list: a stored 12 becomes 9 and a stored -3 becomes 0,
    // the entry for no numbering.
    set.setValue(Keys::NumberingUntil,
                 std::clamp(set.value(Keys::NumberingUntil), 0, IXRTFExportViewController::DeepestNumberedLevel));
    const int method = set.value(Keys::PictureExportMethod);
    set.setValue(Keys::PictureExportMethod,
                 method == Keys::PictureAsLink || method == Keys::PictureEmbedded ? method : 0);
    return options;
}

}  // namespace

IXRTFExportViewController::IXRTFExportViewController(const QVariantMap& exportOptions,
                                                     IXWindowControlling* windowController)
    : IXExportViewController(withinTheEntries(exportOptions), ExportType, windowController)
{
}

std::unique_ptr<IXRTFExportViewController> IXRTFExportViewController::make(const QVariantMap& exportOptions,
                                                                           IXWindowControlling* windowController)
{
    std::unique_ptr<IXRTFExportViewController> pane(new IXRTFExportViewController(exportOptions, windowController));
    // A separate step after construction, since the base class constructor could not call this
    // class's loadView().
    pane->load();
    return pane;
}

QCheckBox* IXRTFExportViewController::checkBox(const IXOptionKey<bool>& key) const
{
    // Only the key's name is kept beside each box, so the name decides the match. A key without a
    // box gives null, and callers have to allow for that.
    for (const auto& [name, box] : m_boxes)
        if (name == key.name) return box;
    return nullptr;
}

QWidget* IXRTFExportViewController::loadView()
{
    auto* view = new QWidget;
    auto* form = new QFormLayout;
    m_format = IXOptionPopUps::localized(view, {{"RTFD (text with pictures)", Keys::RTFD}, {"RTF", Keys::RTF}});
    // Bound once the entries are in, here and for the pop-ups below, so that the stored value has
    // an entry to select.
    binding().bind(m_format, Keys::OutputFormat);
    form->addRow(localized("Format:"), m_format);

    QList<std::pair<QString, int>> levels {{localized("None"), 0}};
    // The number is put in after the lookup, so one translated pattern serves all nine levels. The
    // loop ends at the constant that also limits the clamp above; were the two to differ, a
    // clamped value could lack its entry.
    for (int level = 1; level <= DeepestNumberedLevel; ++level) levels.append({localized("Level %1").arg(level), level});
    m_numbering = IXOptionPopUps::make(view, levels);
    binding().bind(m_numbering, Keys::NumberingUntil);
    form->addRow(localized("Number headings until:"), m_numbering);

    m_pictureMethod = IXOptionPopUps::localized(
        view, {{"Not exported", 0}, {"As links", Keys::PictureAsLink}, {"In the document", Keys::PictureEmbedded}});
    binding().bind(m_pictureMethod, Keys::PictureExportMethod);
    form->addRow(localized("Attached pictures:"), m_pictureMethod);

    // Only what the exporter reads has a box ("RTFExport_IncludeButtons" has none).
    const std::pair<const IXOptionKey<bool>*, const char*> boxes[] = {
        {&Keys::ExportMapView, "Map image"},
        {&Keys::ExportTextNotes, "Text notes"},
        {&Keys::ExportBranchPictures, "Branch pictures"},
        {&Keys::ExportComments, "Comments"},
        {&Keys::ExportFloatingPictures, "Floating pictures"},
        {&Keys::ExportFloatingComments, "Floating comments"},
        {&Keys::ExportBranchConnections, "Branch connections"},
        {&Keys::IncludeHyperlinks, "Attached links"},
        {&Keys::IncludeTextFiles, "Attached text documents"},
        {&Keys::IncludeVideoFiles, "Attached videos"},
        {&Keys::IncludeSoundFiles, "Attached sounds"},
        {&Keys::IncludeFlashFiles, "Attached Flash files"},
    };
    auto* grid = new QGridLayout;
    for (const auto& [key, title] : boxes) {
        auto* box = new QCheckBox(localized(title), view);
        binding().bind(box, *key);
        // The size before the append is the index of this box: the third box sees 2 and goes to
        // row 1, column 0. Appending first would shift each box by one cell and leave the first
        // cell empty.
        grid->addWidget(box, int(m_boxes.size()) / 2, int(m_boxes.size()) % 2);
        m_boxes.append({key->name, box});
    }

    auto* column = new QVBoxLayout(view);
    column->addLayout(form);
    column->addLayout(grid);
    // Takes up the spare height, so the form and the grid stay together at the top of a tall pane.
    column->addStretch(1);
    return view;
}
