/*
 * Reads the font of a text resource, then lets the general resource read text, file and link.
 */
#include "WindowsProject/IXWINTextObjectRes.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINTextObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    return IXWINObjectRes::loadFromStorage(storage);
}
