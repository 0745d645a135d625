/*
 * Loads the part of a node that concerns the tree: its child objects, attached objects, state and
 * task values. Each is found by its entry name, so the names must match the file exactly. The
 * displayable base then loads its own share, and its result is the only one returned.
 */
#include "WindowsProject/Model/IXWINBaseNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"
#include "WindowsProject/Model/IXWINTimeInfo.h"

bool IXWINBaseNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    // The lists are kept as plain persistent objects, so one list can hold several classes;
    // whoever uses an element has to cast it and handle a failed cast.
    m_subs = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("SubnodesBin"));
    m_linkerObjectList
        = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("LinkerObjectListBin"));
    m_externalObjectsList
        = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("ExternalObjectsListBin"));
    m_objectResList = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("ResourceListBin"));
    storage.loadBOOL(m_collapsed, QStringLiteral("Collapsed"));
    m_layout = IXWINStorageReading::reference<IXPersistentObject>(storage, QStringLiteral("layout"));
    m_objectDot = IXWINStorageReading::reference<IXPersistentObject>(storage, QStringLiteral("CObjectDot"));
    storage.loadBOOL(m_includeInExport, QStringLiteral("IncludeInExport"));
    storage.loadInt(m_oldLevel, QStringLiteral("OldLevel"));
    storage.loadInt(m_priority, QStringLiteral("Priority"));
    storage.loadInt(m_percentComplete, QStringLiteral("PercentComplete"));
    // Unlike the layout and dot references above, this one asks for a specific class.
    m_timeInfo = IXWINStorageReading::reference<IXWINTimeInfo>(storage, QStringLiteral("TimeInfo"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
