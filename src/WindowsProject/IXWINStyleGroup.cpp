/*
 * Reads the property maps of the levels, then the group's own properties, as a group is itself a
 * property map.
 */
#include "WindowsProject/IXWINStyleGroup.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINStyleGroup::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_levelStyles = IXWINStorageReading::references<IXWINPropertyMap>(storage, QStringLiteral("LevelStyles"));
    return IXWINPropertyMap::loadFromStorage(storage);
}
