#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class IXExportPanelController;
class QWidget;

// The option panes of the export sheet, by the same tag as the exporter they set up
// (IXExporter::panelType). A type is offered by the sheet only when both are installed. The
// panel controller installs the panes once; a pane works on the controller's opening.
class IXExportPanes {
public:
    struct Pane {
        // The name of the type row's picture in the resources ("IXExportPanelWord").
        QString imageName;
        // The pane's view in this opening of the sheet (made at its first showing).
        std::function<QWidget*(IXExportPanelController& controller)> view;
        // The choices of the pane when the sheet is confirmed.
        std::function<QVariantMap(IXExportPanelController& controller)> options;
        // Whether Next may go on with the pane's choices; alerts when not. Empty: always.
        std::function<bool(IXExportPanelController& controller)> validate;
        // The sheet fills the type's stored set when it opens (its pane shows it at once).
        bool filledAtOpening = false;
    };

    static void install(int type, Pane pane);
    // The pane of the type; null when none is installed.
    static const Pane* pane(int type);
};
