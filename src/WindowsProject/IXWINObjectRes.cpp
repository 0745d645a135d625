/*
 * Restores a resource's text, file handle and link, and gives access to the file behind it. path()
 * and resourceData() both go through the handle, so they have nothing to give until
 * loadFromStorage() has set one.
 */
#include "WindowsProject/IXWINObjectRes.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXFileHandle.h"
#include "WindowsProject/IXWINObjectLink.h"
#include "WindowsProject/IXWINStorageReading.h"

QString IXWINObjectRes::path() const
{
    return m_fileHandle ? m_fileHandle->getFilePathForWinImporting() : QString();
}

std::optional<QByteArray> IXWINObjectRes::resourceData() const
{
    // Without a handle the result is an empty optional, which differs from a file of zero bytes.
    return m_fileHandle ? m_fileHandle->fileData() : std::nullopt;
}

bool IXWINObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_text = storage.loadStringWithPropertyName(QStringLiteral("Text")).value_or(QString());
    m_fileHandle = IXWINStorageReading::reference<IXFileHandle>(storage, QStringLiteral("FileHandle"));
    m_link = IXWINStorageReading::reference<IXWINObjectLink>(storage, QStringLiteral("LinkObject"));
    storage.loadBOOL(m_includeInExport, QStringLiteral("IncludeInExport"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
