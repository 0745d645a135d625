/*
 * Reads a web link's own fields before the base link's; an absent address becomes an empty string.
 */
#include "WindowsProject/Model/IXWINUrlLink.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINUrlLink::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_urlPath = storage.loadStringWithPropertyName(QStringLiteral("UrlPath")).value_or(QString());
    storage.loadBOOL(m_newWindow, QStringLiteral("NewWindow"));
    return IXWINObjectLink::loadFromStorage(storage);
}
