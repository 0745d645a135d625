/*
 * Loads a node resource and answers questions about its file through the handle found while
 * loading. Path and bytes are fetched from the handle at each call and not kept here.
 */
#include "WindowsProject/Model/IXWINObjectRes.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXFileHandle.h"
#include "WindowsProject/Model/IXWINObjectLink.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

QString IXWINObjectRes::path() const
{
    return m_fileHandle ? m_fileHandle->getFilePathForWinImporting() : QString();
}

std::optional<QByteArray> IXWINObjectRes::resourceData() const
{
    return m_fileHandle ? m_fileHandle->fileData() : std::nullopt;
}

bool IXWINObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_text = storage.loadStringWithPropertyName(QStringLiteral("Text")).value_or(QString());
    // Null when the stored object is of another class, so path() and resourceData() must test it.
    // The cast inside needs the full class, hence the include.
    m_fileHandle = IXWINStorageReading::reference<IXFileHandle>(storage, QStringLiteral("FileHandle"));
    m_link = IXWINStorageReading::reference<IXWINObjectLink>(storage, QStringLiteral("LinkObject"));
    storage.loadBOOL(m_includeInExport, QStringLiteral("IncludeInExport"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
