#pragma once

#include "ExportPanels/IXOfficeExportPane.h"

class QButtonGroup;
class QComboBox;

// The Word pane of the export panel: the template grid, a check box per Word option, the
// numbering pop-up, the attached-picture radio group and the custom template. It is filled
// from an "export.word" set and makes a complete set from its controls; stored values that
// are out of range select the nearest entry.
class IXWordExportPane : public IXOfficeExportPane {
    Q_OBJECT
public:
    explicit IXWordExportPane(QWidget* parent = nullptr);

    void setOptions(const QVariantMap& options);
    QVariantMap options() const;

    QComboBox* numberingPopUp() const { return m_numbering; }

private:
    QComboBox* m_numbering;
    QButtonGroup* m_pictureType;
};
