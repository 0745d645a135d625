/*
 * Reads a button resource's font from "FontInfo" before the base class load, whose result is
 * returned.
 */
#include "WindowsProject/IXWINButtonObjectRes.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINButtonObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    return IXWINObjectRes::loadFromStorage(storage);
}
