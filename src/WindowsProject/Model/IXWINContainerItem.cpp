/*
 * Reads a cell's index, size limits and item objects, then the placement through its base class.
 * The items' order matters, since objectForType returns the first match in m_objectList.
 */
#include "WindowsProject/Model/IXWINContainerItem.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINContainerItem::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_index, QStringLiteral("index"));
    m_objectList = IXWINStorageReading::references<IXWINItemObject>(storage, QStringLiteral("ObjectListBin"));
    storage.loadUnsignedInt(m_maxWidth, QStringLiteral("MaxWidth"));
    storage.loadUnsignedInt(m_maxHeight, QStringLiteral("MaxHeight"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
