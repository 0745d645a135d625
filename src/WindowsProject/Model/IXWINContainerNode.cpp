/*
 * Reads the container's cells, gaps and arrangement, then the tree data through IXWINBaseNode.
 * "ObjectListBin" is also the name IXWINContainerItem uses, but here its entries are cells and
 * there item objects, which gives objectForType its two levels of search.
 */
#include "WindowsProject/Model/IXWINContainerNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINContainerNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_objectList = IXWINStorageReading::references<IXWINContainerItem>(storage, QStringLiteral("ObjectListBin"));
    storage.loadInt(m_leftGap, QStringLiteral("LeftGap"));
    storage.loadInt(m_topGap, QStringLiteral("TopGap"));
    storage.loadInt(m_rightGap, QStringLiteral("RightGap"));
    storage.loadInt(m_bottomGap, QStringLiteral("BottomGap"));
    storage.loadInt(m_arrangement, QStringLiteral("arrangement"));
    storage.loadInt(m_columnsGap, QStringLiteral("ColumnsGap"));
    return IXWINBaseNode::loadFromStorage(storage);
}
