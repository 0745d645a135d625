/*
 * Loads the address that linkTarget() returns, with an empty string when none is stored.
 */
#include "WindowsProject/Model/IXWINMailLink.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINMailLink::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_addressPath = storage.loadStringWithPropertyName(QStringLiteral("AddressPath")).value_or(QString());
    return IXWINObjectLink::loadFromStorage(storage);
}
