/*
 * Yields a color's own value or, without one, its entry in a color list.
 */
#include "WindowsProject/IXWINColorStruct.h"

#include "WindowsProject/IXWINColorList.h"

std::optional<PLColor> IXWINColorStruct::resolved(const IXWINColorList* list) const
{
    if (color) return color;
    return list ? list->colorForIndex(colorID) : std::nullopt;
}
