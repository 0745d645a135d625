/*
 * Reads the button's optional font under "FontInfo", then returns the result of the IXWINObjectRes
 * load.
 */
#include "WindowsProject/Model/IXWINButtonObjectRes.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINButtonObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    return IXWINObjectRes::loadFromStorage(storage);
}
