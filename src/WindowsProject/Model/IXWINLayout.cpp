#include "WindowsProject/Model/IXWINLayout.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

// Loads the enabled flag, then lets the persistent base class decide success.
bool IXWINLayout::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_layoutEnabled, QStringLiteral("LayoutEnabled"));
    return IXPersistentObject::loadFromStorage(storage);
}
