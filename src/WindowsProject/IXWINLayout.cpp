/*
 * Reads whether the layout is enabled, then the persistent base object's own data.
 */
#include "WindowsProject/IXWINLayout.h"

#include "WindowsProject/IXBasePersistentStorage.h"

bool IXWINLayout::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_layoutEnabled, QStringLiteral("LayoutEnabled"));
    return IXPersistentObject::loadFromStorage(storage);
}
