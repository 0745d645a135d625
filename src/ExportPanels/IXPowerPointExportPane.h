#pragma once

#include "ExportPanels/IXOfficeExportPane.h"

class QComboBox;

// The PowerPoint pane of the export panel: the template grid, check boxes for the options the
// PowerPoint exporter reads, pop-ups for where branch pictures go and how attached pictures
// and videos are exported, and the custom template. It is filled from "export.powerpoint"
// and writes its controls back into such a set, keeping the keys it has no control for. A
// stored value outside a pop-up's entries shows as the entry the exporter treats it as.
class IXPowerPointExportPane : public IXOfficeExportPane {
    Q_OBJECT
public:
    explicit IXPowerPointExportPane(QWidget* parent = nullptr);

    void setOptions(const QVariantMap& options);
    void applyTo(QVariantMap& options) const;

    QComboBox* branchPicturesPopUp() const { return m_branchPictures; }
    QComboBox* pictureMethodPopUp() const { return m_pictureMethod; }
    QComboBox* videoMethodPopUp() const { return m_videoMethod; }

private:
    QComboBox* m_branchPictures;
    QComboBox* m_pictureMethod;
    QComboBox* m_videoMethod;
};
