/*
 * Prefers the literal colour and asks the list only without one; the style flag is not consulted.
 */
#include "WindowsProject/Model/IXWINColorStruct.h"

#include "WindowsProject/Model/IXWINColorList.h"

std::optional<PLColor> IXWINColorStruct::resolved(const IXWINColorList* list) const
{
    if (color) return color;
    return list ? list->colorForIndex(colorID) : std::nullopt;
}
