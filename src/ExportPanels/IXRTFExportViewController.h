#pragma once

#include "DocumentModel/IXOptionKey.h"
#include "ExportPanels/IXExportViewController.h"

#include <memory>

class QCheckBox;
class QComboBox;

// The RTF pane of the export panel over a working copy of "export.rtf": the output format
// (RTFD or RTF), the deepest numbered level, the attached pictures' method and a check box
// for each option the RTF exporter reads. Stored values outside a pop-up's entries are shown
// (and kept in the copy) as the entry the exporter treats them as: an output format other
// than 1 as RTFD, a picture method other than 1 or 2 as left out, a level past 0-9 as the
// nearest.
class IXRTFExportViewController : public IXExportViewController {
    Q_OBJECT
public:
    // The export panel's type code of the RTF export.
    static constexpr int ExportType = 4;
    static constexpr int DeepestNumberedLevel = 9;

    // A loaded pane over a copy of the options.
    static std::unique_ptr<IXRTFExportViewController> make(const QVariantMap& exportOptions,
                                                           IXWindowControlling* windowController);

    QComboBox* outputFormatPopUp() const { return m_format; }
    QComboBox* numberingPopUp() const { return m_numbering; }
    QComboBox* pictureMethodPopUp() const { return m_pictureMethod; }
    QCheckBox* checkBox(const IXOptionKey<bool>& key) const;

protected:
    QWidget* loadView() override;

private:
    IXRTFExportViewController(const QVariantMap& exportOptions, IXWindowControlling* windowController);

    QComboBox* m_format = nullptr;
    QComboBox* m_numbering = nullptr;
    QComboBox* m_pictureMethod = nullptr;
    QList<std::pair<QString, QCheckBox*>> m_boxes;
};
