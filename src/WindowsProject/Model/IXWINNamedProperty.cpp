/*
 * Loads the name that getMapKey() returns, so the key is empty until this has run.
 */
#include "WindowsProject/Model/IXWINNamedProperty.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINNamedProperty::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_propertyName = storage.loadStringWithPropertyName(QStringLiteral("PropertyName")).value_or(QString());
    return IXWINBaseProperty::loadFromStorage(storage);
}
