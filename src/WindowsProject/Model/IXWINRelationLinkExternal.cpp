/*
 * Describes a link into another file by joining that file's path and a node identifier, both
 * loaded from storage.
 */
#include "WindowsProject/Model/IXWINRelationLinkExternal.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXFileHandle.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

QString IXWINRelationLinkExternal::linkTarget() const
{
    const QString path = m_fileHandle ? m_fileHandle->getFilePathForWinImporting() : QString();
    // Both arguments are filled in one pass, so a "%2" inside the path stays as it is. Without a
    // file handle the result starts with the slash.
    return QStringLiteral("%1/%2").arg(path, m_targetOId);
}

bool IXWINRelationLinkExternal::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_targetOId = storage.loadStringWithPropertyName(QStringLiteral("TargetOId")).value_or(QString());
    m_fileHandle = IXWINStorageReading::reference<IXFileHandle>(storage, QStringLiteral("FileHandle"));
    return IXWINObjectLink::loadFromStorage(storage);
}
