/*
 * Keeps the panes in one map, built at first use and shared by all callers; installing a type
 * again replaces its earlier pane.
 */
#include "ExportPanels/IXExportPanes.h"

#include <map>

namespace {

std::map<int, IXExportPanes::Pane>& table()
{
    static std::map<int, IXExportPanes::Pane> panes;
    return panes;
}

}  // namespace

void IXExportPanes::install(int type, Pane pane)
{
    table().insert_or_assign(type, std::move(pane));
}

const IXExportPanes::Pane* IXExportPanes::pane(int type)
{
    const auto found = table().find(type);
    return found == table().end() ? nullptr : &found->second;
}
