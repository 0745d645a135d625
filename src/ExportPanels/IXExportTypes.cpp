/*
 * Answers questions about an export type's tag by looking it up among the installed exporters and
 * the sheet's panes, keeping no state of its own. A tag without an entry gives an empty string or
 * false, so callers may ask about a number they have not checked. The list of offered types is
 * worked out from both sources, and the type to open on is then picked from that list.
 */
#include "ExportPanels/IXExportTypes.h"

#include "ExportPanels/IXExportPanes.h"
#include "MapLayout/IXExporters.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <algorithm>

QString IXExportTypes::title(int type)
{
    const IXExporter* exporter = IXExporters::forPanelType(type);
    return exporter ? exporter->name : QString();
}

QString IXExportTypes::localizedTitle(int type)
{
    const IXExporter* exporter = IXExporters::forPanelType(type);
    return exporter ? PLLocalizedStrings::string(exporter->name) : QString();
}

QString IXExportTypes::imageName(int type)
{
    const IXExportPanes::Pane* pane = IXExportPanes::pane(type);
    return pane ? pane->imageName : QString();
}

bool IXExportTypes::isBuilt(int type)
{
    return IXExporters::forPanelType(type) != nullptr;
}

bool IXExportTypes::hasPane(int type)
{
    return IXExportPanes::pane(type) != nullptr;
}

QList<int> IXExportTypes::offeredTypes(int documentLayout)
{
    QList<int> types;
    for (const IXExporter* exporter : IXExporters::all()) {
        if (exporter->panelType == IXExporter::NoPanelType || !hasPane(exporter->panelType)) continue;
        if (documentLayout == OutlineLayout && !exporter->offeredInOutline) continue;
        if (documentLayout == TimelineLayout && !exporter->offeredInTimeline) continue;
        types += exporter->panelType;
    }
    return types;
}

int IXExportTypes::initialType(const QVariant& lastView, int documentLayout)
{
    const QList<int> offered = offeredTypes(documentLayout);
    if (offered.isEmpty()) return -1;
    bool isNumber = false;
    const int stored = lastView.toInt(&isNumber);
    // A stored value that is no number counts as 0, and the inner max keeps the clamp's bounds in
    // order when lastPanelType() is negative. With 0, 1 and 3 offered, a stored 2 gives 3, the
    // first offer not below it.
    const int type = isNumber ? std::clamp(stored, 0, std::max(0, IXExporters::lastPanelType())) : 0;
    const auto above = std::find_if(offered.begin(), offered.end(), [type](int offer) { return offer >= type; });
    return above != offered.end() ? *above : offered.first();
}

QString IXExportTypes::extension(int type, const QVariantMap& options)
{
    const IXExporter* exporter = IXExporters::forPanelType(type);
    return exporter ? exporter->extension(options) : QString();
}
