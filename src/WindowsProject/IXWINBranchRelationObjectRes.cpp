/*
 * Loads a relation resource by reading its font from "FontInfo", then letting the base class load
 * and decide the result.
 */
#include "WindowsProject/IXWINBranchRelationObjectRes.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINBranchRelationObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    return IXWINObjectRes::loadFromStorage(storage);
}
