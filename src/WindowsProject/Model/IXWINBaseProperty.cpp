/*
 * Reads the variant under "Value"; when there is none, the value held before the load stays.
 */
#include "WindowsProject/Model/IXWINBaseProperty.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINBaseProperty::loadFromStorage(IXBasePersistentStorage& storage)
{
    if (auto value = storage.loadWinComVariantWithPropertyName(QStringLiteral("Value"))) m_value = *value;
    return IXPersistentObject::loadFromStorage(storage);
}
