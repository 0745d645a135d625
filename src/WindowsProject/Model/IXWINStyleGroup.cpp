/*
 * Loads the level maps in stored order, keeping only property maps, then the group's own
 * properties through the base class.
 */
#include "WindowsProject/Model/IXWINStyleGroup.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINStyleGroup::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_levelStyles = IXWINStorageReading::references<IXWINPropertyMap>(storage, QStringLiteral("LevelStyles"));
    return IXWINPropertyMap::loadFromStorage(storage);
}
