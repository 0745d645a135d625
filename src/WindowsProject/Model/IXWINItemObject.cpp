/*
 * Loads one cell entry, whose content may be any persistent object.
 */
#include "WindowsProject/Model/IXWINItemObject.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINItemObject::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_arrange, QStringLiteral("arrange"));
    // Asking for the common base type leaves it to users of containedObject() to find the concrete
    // class.
    m_containedObject = IXWINStorageReading::reference<IXPersistentObject>(storage, QStringLiteral("ContainedObject"));
    storage.loadInt(m_gapToNextObject, QStringLiteral("GapToNextObject"));
    return IXPersistentObject::loadFromStorage(storage);
}
