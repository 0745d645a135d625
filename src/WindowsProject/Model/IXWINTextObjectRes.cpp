/*
 * Adds a font to the general resource load; it is nullopt when the text is missing or gives none.
 */
#include "WindowsProject/Model/IXWINTextObjectRes.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINTextObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    return IXWINObjectRes::loadFromStorage(storage);
}
