/*
 * Gives access to a picture through its file handle, which may yield a path, embedded bytes or
 * both. The handle is optional, so both getters answer for a missing one instead of requiring
 * callers to check.
 */
#include "WindowsProject/Model/IXWINImageView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXFileHandle.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

QString IXWINImageView::imagePath() const
{
    return m_fileHandle ? m_fileHandle->getFilePathForWinImporting() : QString();
}

std::optional<QByteArray> IXWINImageView::embeddedImageData() const
{
    return m_fileHandle ? m_fileHandle->fileData() : std::nullopt;
}

bool IXWINImageView::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_fileHandle = IXWINStorageReading::reference<IXFileHandle>(storage, QStringLiteral("FileHandle"));
    storage.loadBOOL(m_includeInExport, QStringLiteral("IncludeInExport"));
    storage.loadBOOL(m_maintainAspectRatio, QStringLiteral("MaintainAspectRatio"));
    m_name = storage.loadStringWithPropertyName(QStringLiteral("Name")).value_or(QString());
    // Kept as a whole percentage; macOpacity() divides it by 100, so a stored 75 becomes 0.75.
    storage.loadInt(m_pictureOpacity, QStringLiteral("PictureOpacity"));
    return IXWINNodeView::loadFromStorage(storage);
}
