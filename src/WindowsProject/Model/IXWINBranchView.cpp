/*
 * Reads the two end points and the colour of a branch line, then leaves gaps, pictures and
 * placement to the base classes' loads.
 */
#include "WindowsProject/Model/IXWINBranchView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINBranchView::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadWinPoint(m_startPnt, QStringLiteral("StartPnt"));
    storage.loadWinPoint(m_endPnt, QStringLiteral("EndPnt"));
    m_branchColor = IXWINStorageReading::colorPair(storage, QStringLiteral("Branch"));
    return IXWINBaseView::loadFromStorage(storage);
}
