/*
 * Loads the branch count, then continues with the inherited layout settings.
 */
#include "WindowsProject/Model/IXWINLayoutMindMap.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINLayoutMindMap::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_branchCount, QStringLiteral("BranchCount"));
    return IXWINLayoutLeftRight::loadFromStorage(storage);
}
