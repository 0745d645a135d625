/*
 * Reads a container item's index, object references and maximum size, then lets the displayable
 * base read its part of the same storage and decide the result.
 */
#include "WindowsProject/IXWINContainerItem.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINContainerItem::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_index, QStringLiteral("index"));
    m_objectList = IXWINStorageReading::references<IXWINItemObject>(storage, QStringLiteral("ObjectListBin"));
    storage.loadUnsignedInt(m_maxWidth, QStringLiteral("MaxWidth"));
    storage.loadUnsignedInt(m_maxHeight, QStringLiteral("MaxHeight"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
