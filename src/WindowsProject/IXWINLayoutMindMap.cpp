/*
 * Reads the branch count, then leaves the rest to the left-right layout it extends.
 */
#include "WindowsProject/IXWINLayoutMindMap.h"

#include "WindowsProject/IXBasePersistentStorage.h"

bool IXWINLayoutMindMap::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_branchCount, QStringLiteral("BranchCount"));
    return IXWINLayoutLeftRight::loadFromStorage(storage);
}
