/*
 * Resolves a link to a path or to embedded bytes through a file handle. Loading takes a stored
 * handle first and otherwise builds one from a plain path, so both getters depend on the handle
 * alone.
 */
#include "WindowsProject/Model/IXWINFileLink.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXFileHandle.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

QString IXWINFileLink::linkTarget() const
{
    return m_linkHandle ? m_linkHandle->getFilePathForWinImporting() : QString();
}

std::optional<QByteArray> IXWINFileLink::linkData() const
{
    return m_linkHandle ? m_linkHandle->fileData() : std::nullopt;
}

void IXWINFileLink::setLinkTarget(const QString& path)
{
    // Without a pom no handle can be created, and the current one stays as it is.
    if (!pom()) return;
    m_linkHandle = dynamic_cast<IXFileHandle*>(createDefWithType(QStringLiteral("CFileHandle")).get());
    if (m_linkHandle) m_linkHandle->setFilePath(path);
}

bool IXWINFileLink::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_linkHandle = IXWINStorageReading::reference<IXFileHandle>(storage, QStringLiteral("LinkHandle"));
    // LinkPath is consulted only when no handle was read, so a stored handle wins over a stored
    // path.
    if (!m_linkHandle)
        if (const auto path = storage.loadStringWithPropertyName(QStringLiteral("LinkPath"))) setLinkTarget(*path);
    return IXWINObjectLink::loadFromStorage(storage);
}
