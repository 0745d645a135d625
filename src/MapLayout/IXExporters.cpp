/*
 * Holds the installed exporters in one map keyed by name and answers lookups by name, panel tag or
 * file extension. The lookups hand out pointers into the map, so a pointer lasts until its
 * exporter is removed, and installing the same name again changes the exporter it points to.
 */
#include "MapLayout/IXExporters.h"

#include <algorithm>
#include <map>

namespace {

// By name: the order all() gives is made when asked.
std::map<QString, IXExporter>& table()
{
    // Built on first use, so installing does not depend on the order in which static objects are
    // initialised.
    static std::map<QString, IXExporter> exporters;
    return exporters;
}

}  // namespace

void IXExporters::install(IXExporter exporter)
{
    // The key is its own copy because the exporter, name included, is moved from in the next call.
    const QString name = exporter.name;
    table().insert_or_assign(name, std::move(exporter));
}

void IXExporters::remove(const QString& name)
{
    table().erase(name);
}

QList<const IXExporter*> IXExporters::all()
{
    QList<const IXExporter*> exporters;
    // The map yields names in order, and the stable sort below keeps that order among equal tags.
    for (const auto& [name, exporter] : table()) exporters += &exporter;
    // Unsigned, a panel-less exporter's -1 sorts after every tag.
    std::stable_sort(exporters.begin(), exporters.end(), [](const IXExporter* one, const IXExporter* other) {
        return unsigned(one->panelType) < unsigned(other->panelType);
    });
    return exporters;
}

const IXExporter* IXExporters::named(const QString& name)
{
    const auto found = table().find(name);
    return found == table().end() ? nullptr : &found->second;
}

const IXExporter* IXExporters::forPanelType(int panelType)
{
    // Without this check the tag -1 would match the first exporter that has no panel tag.
    if (panelType == IXExporter::NoPanelType) return nullptr;
    for (const auto& [name, exporter] : table())
        if (exporter.panelType == panelType) return &exporter;
    return nullptr;
}

const IXExporter* IXExporters::forExtension(const QString& extension)
{
    // Searching in panel order decides ties: when two exporters share an extension, the lower
    // panel tag wins.
    for (const IXExporter* exporter : all())
        if (!exporter->writesFolder && exporter->extensions.contains(extension, Qt::CaseInsensitive)) return exporter;
    return nullptr;
}

int IXExporters::lastPanelType()
{
    int last = -1;
    for (const auto& [name, exporter] : table()) last = std::max(last, exporter.panelType);
    return last;
}
