#pragma once

#include "ExportPanels/IXOfficeExportPane.h"

// The PowerPoint pane of the export panel: the template grid, check boxes for the options the
// PowerPoint exporter reads, and the custom template. It is filled from "export.powerpoint"
// and writes its controls back into such a set, keeping the keys it has no control for.
class IXPowerPointExportPane : public IXOfficeExportPane {
    Q_OBJECT
public:
    explicit IXPowerPointExportPane(QWidget* parent = nullptr);

    void setOptions(const QVariantMap& options) { setSharedOptions(options); }
    void applyTo(QVariantMap& options) const { applySharedOptions(options); }
};
