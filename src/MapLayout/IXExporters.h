#pragma once

#include "MapLayout/IXExporter.h"

#include <QList>
#include <QString>

// The export formats, each installed once at start-up by the subsystem that writes it (the
// Office, HTML and Windows project libraries). The export panel, Quick Export, Pack and Go and
// the converter all find their writers here. Main thread only.
class IXExporters {
public:
    // Installs the exporter under its name, replacing one of the same name.
    static void install(IXExporter exporter);
    // Takes the exporter of the name away again.
    static void remove(const QString& name);

    // Every installed exporter, in panel order (those without a panel tag last, by name).
    static QList<const IXExporter*> all();
    static const IXExporter* named(const QString& name);
    static const IXExporter* forPanelType(int panelType);
    // The file exporter writing files of the extension (any case); null when none does.
    static const IXExporter* forExtension(const QString& extension);
    // The highest panel tag installed (-1 when none), the bound of a stored "lastView".
    static int lastPanelType();

    // The names of the built-in file exports beyond the panel's.
    static inline const QString WindowsProjectName = QStringLiteral("Windows Project");
    static inline const QString PackAndGoName = QStringLiteral("Pack and Go");
};
