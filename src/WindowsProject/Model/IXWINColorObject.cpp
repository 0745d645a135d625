/*
 * Only a raw value of 0 as a whole means no colour; 0x00FFFFFF is still converted.
 */
#include "WindowsProject/Model/IXWINColorObject.h"

#include "Utilities/UTConversions.h"

IXWINColorObject IXWINColorObject::colorObjectWithName(const QString& name, quint32 rawColor)
{
    return IXWINColorObject {name,
                             rawColor == 0 ? std::nullopt : std::optional(UTConversions::colorWithRawARGB(rawColor))};
}
