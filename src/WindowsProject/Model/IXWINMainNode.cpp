/*
 * Loads the root shape's background and boundary colours, then the common view data.
 */
#include "WindowsProject/Model/IXWINMainNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINMainNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_bgColor = IXWINStorageReading::colorPair(storage, QStringLiteral("BG"));
    // The boundary colour is stored under LineColor, not under a boundary name.
    m_boundColor = IXWINStorageReading::rawARGB(storage, QStringLiteral("LineColor"));
    return IXWINNodeView::loadFromStorage(storage);
}
