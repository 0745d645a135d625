/*
 * Reads a property's name, a null string when absent, and then the base property's data.
 */
#include "WindowsProject/IXWINNamedProperty.h"

#include "WindowsProject/IXBasePersistentStorage.h"

bool IXWINNamedProperty::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_propertyName = storage.loadStringWithPropertyName(QStringLiteral("PropertyName")).value_or(QString());
    return IXWINBaseProperty::loadFromStorage(storage);
}
