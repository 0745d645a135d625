/*
 * Reads a sticky note's text, position and size, then the displayable part. A missing text becomes
 * empty; the base load alone decides the result.
 */
#include "WindowsProject/Model/IXWINTextNote.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINTextNote::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_noteText = storage.loadStringWithPropertyName(QStringLiteral("NoteText")).value_or(QString());
    storage.loadWinPoint(m_noteOffset, QStringLiteral("NoteOffset"));
    storage.loadLong(m_size.width, QStringLiteral("WindowSizeX"));
    storage.loadLong(m_size.height, QStringLiteral("WindowSizeY"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
