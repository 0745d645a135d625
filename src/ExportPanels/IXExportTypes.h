#pragma once

#include "MapLayout/IXExporter.h"

#include <QList>
#include <QString>
#include <QVariant>

// The export panel's types, by tag (the value "lastView" of the "export" option set stores),
// as the installed exporters (IXExporters) and the sheet's panes (IXExportPanes) give them:
// a type is offered only when both are installed and the view offers its exporter.
class IXExportTypes {
public:
    enum Type {
        Word = IXExporter::Word,
        PowerPoint = IXExporter::PowerPoint,
        RTF = IXExporter::RTF,
        Picture = IXExporter::Picture,
        HTML = IXExporter::HTML
    };
    // The window views that offer fewer types (IXWindowController::documentLayout).
    static constexpr int OutlineLayout = 3;
    static constexpr int TimelineLayout = 4;

    // The English title ("Word"); the user sees it through the string table.
    static QString title(int type);
    static QString localizedTitle(int type);
    // The name of the type row's picture in the resources ("IXExportPanelWord").
    static QString imageName(int type);
    // Whether the panel can run an export of the type.
    static bool isBuilt(int type);
    // Whether the sheet has an option pane for the type.
    static bool hasPane(int type);
    // The built types with a pane that the view offers, in type order.
    static QList<int> offeredTypes(int documentLayout);
    // The type a panel opens on: the stored one clamped to the tags installed (else the
    // first); when the view does not offer it, the next offered type above it, else the first
    // offered one; -1 when none.
    static int initialType(const QVariant& lastView, int documentLayout);
    // The extension the type's file gets with the options ("docx"); empty for an unknown type.
    static QString extension(int type, const QVariantMap& options = {});
};
