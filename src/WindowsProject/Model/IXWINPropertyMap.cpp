/*
 * Reads a dictionary of style values into a hash of typed pointers, then lets the base class load
 * its part.
 */
#include "WindowsProject/Model/IXWINPropertyMap.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINPropertyMap::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_properties.clear();
    const auto entries = storage.loadDictionaryAsBinaryWithPropertyName(QStringLiteral("Properties"));
    // A missing dictionary leaves the map empty and loading goes on, but one that is present and
    // unreadable fails the load.
    if (!entries && storage.hasPropertyWithName(QStringLiteral("Properties"))) return false;
    if (entries)
        for (auto it = entries->cbegin(); it != entries->cend(); ++it)
            if (auto* property = dynamic_cast<IXWINNamedProperty*>(it.value().get()))
                m_properties.insert(it.key(), property);
    return IXWINNamedProperty::loadFromStorage(storage);
}
