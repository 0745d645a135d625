/*
 * Loads the growth direction, then everything else a document node stores.
 */
#include "WindowsProject/Model/IXWINLRDocumentNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINLRDocumentNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_layoutRight, QStringLiteral("LayoutRight"));
    return IXWINDocumentNode::loadFromStorage(storage);
}
