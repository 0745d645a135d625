/*
 * Loads a text note in its three stored text forms and builds the table that leads from a picture
 * identifier to its file handle and hyperlink. Pictures are stored as numbered entries, and one
 * incomplete entry fails the whole note before the base class is loaded.
 */
#include "WindowsProject/Model/IXWINInternalTextObjectRes.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXBasePersistentStorageManager.h"
#include "PersistentObjects/IXFileHandle.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINInternalTextObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_internalText = storage.loadStringWithPropertyName(QStringLiteral("ObjectRtfText")).value_or(QString());
    m_terRtfData = storage.loadBinaryDataWithPropertyName(QStringLiteral("TerRtfText"));
    m_terTextData = storage.loadBinaryDataWithPropertyName(QStringLiteral("TerText"));
    qint32 count = 0;
    // No count means a note without pictures, which is valid. A count of 2 reads the entries with
    // suffixes _0 and _1.
    if (storage.loadLong(count, QStringLiteral("FileHandleCount"))) {
        // Entries are looked up by name, so a huge count ends at the first missing one.
        for (qint32 i = 0; i < count; ++i) {
            qint32 pictureId = 0;
            auto* handle
                = IXWINStorageReading::reference<IXFileHandle>(storage, QStringLiteral("FileHandle_%1").arg(i));
            if (!storage.loadLong(pictureId, QStringLiteral("FileHandlePictureId_%1").arg(i)) || !handle) {
                // The message gives the entry's index, not its picture identifier, which may be
                // what could not be read.
                if (storage.storageManager())
                    storage.storageManager()->fail(
                        QStringLiteral("The text note %1 lists a picture %2 that is not stored.")
                            .arg(objectId())
                            .arg(i));
                return false;
            }
            const QString link = storage.loadStringWithPropertyName(QStringLiteral("ImageFileHyperlink_%1").arg(i))
                                     .value_or(QString());
            // Inserting an identifier again replaces its earlier entry, so the last duplicate
            // wins.
            m_terFileHandleMap.insert(pictureId, IXTextNoteImageFileInfo {handle, link});
        }
    }
    return IXWINObjectRes::loadFromStorage(storage);
}
