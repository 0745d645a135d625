/*
 * Loads the line width before the data common to sub-nodes.
 */
#include "WindowsProject/Model/IXWINMMVSubNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINMMVSubNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_lineWidth, QStringLiteral("LineWidth"));
    return IXWINSubNode::loadFromStorage(storage);
}
