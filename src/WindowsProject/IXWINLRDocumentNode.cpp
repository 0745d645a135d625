/*
 * Reads the right-hand layout flag, then the document node's properties from the same storage.
 */
#include "WindowsProject/IXWINLRDocumentNode.h"

#include "WindowsProject/IXBasePersistentStorage.h"

bool IXWINLRDocumentNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_layoutRight, QStringLiteral("LayoutRight"));
    return IXWINDocumentNode::loadFromStorage(storage);
}
