#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class IXDocumentNode;

// The export panel's types, by tag (the value "lastView" of the "export" option set stores):
// title, file extension and which views offer them. A type is offered only when its exporter
// is built; Pages and Keynote never are.
class IXExportTypes {
public:
    enum Type { Word = 0, PowerPoint = 1, Pages = 2, Keynote = 3, RTF = 4, Picture = 5, HTML = 6 };
    static constexpr int Count = 7;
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
    // Whether the sheet has an option pane for the type; only types with both are offered.
    static bool hasPane(int type);
    // The built types with a pane that the view offers, in type order.
    static QList<int> offeredTypes(int documentLayout);
    // The type a panel opens on: the stored one clamped to 0..6 (else 0); when the view does
    // not offer it, the next offered type above it, else the first offered one; -1 when none.
    static int initialType(const QVariant& lastView, int documentLayout);
    // The extension the type's file gets ("docx"); empty for an unknown type. RTF and Picture
    // take theirs from their option set: "rtf" for the output format 1 and "rtfd" for any
    // other, the picture format's ("jpg" for a format outside the table).
    static QString extension(int type, const QVariantMap& options = {});
};
