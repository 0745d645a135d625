/*
 * Restores a relation line and finds the object it points to, trying the direct reference first
 * and the stored identifier second. The target may stay null, and linkTarget() then gives a null
 * string.
 */
#include "WindowsProject/Model/IXWINRelationLink.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXBasePersistentStorageManager.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINRelationLink::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_linkTarget = IXWINStorageReading::reference<IXPersistentObject>(storage, QStringLiteral("LinkTarget"));
    IXWinGuid guid;
    // The identifier is read only when the reference gave nothing and there is an object manager
    // to search.
    if (!m_linkTarget && pom() && storage.loadWinGuid(guid, QStringLiteral("LinkTargetOID"))) {
        const QString id = guid.stringWithWinGUID();
        m_linkTarget = pom()->getObjectById(id).get();
        // The identifier as stored is tried first; only if no object has it is the storage manager
        // asked for its remapped form.
        if (!m_linkTarget && storage.storageManager())
            m_linkTarget = pom()->getObjectById(storage.storageManager()->getRemappedId(id)).get();
    }
    storage.loadWinPoint(m_startPnt, QStringLiteral("StartPnt"));
    storage.loadWinPoint(m_endPnt, QStringLiteral("EndPnt"));
    m_lineColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("LineColor"));
    m_hoverColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("HoverColor"));
    storage.loadInt(m_lineWidth, QStringLiteral("LineWidth"));
    return IXWINObjectLink::loadFromStorage(storage);
}
