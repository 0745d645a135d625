/*
 * Loads the two movie dimensions, then leaves the result to the resource base class; a failed size
 * read is not reported.
 */
#include "WindowsProject/Model/IXWINFlashObjectRes.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINFlashObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_flashWidth, QStringLiteral("FlashWidth"));
    storage.loadInt(m_flashHeight, QStringLiteral("FlashHeight"));
    return IXWINObjectRes::loadFromStorage(storage);
}
