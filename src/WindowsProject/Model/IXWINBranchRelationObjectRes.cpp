/*
 * Reads the optional font under "FontInfo", then leaves the remaining fields and the result to
 * IXWINObjectRes.
 */
#include "WindowsProject/Model/IXWINBranchRelationObjectRes.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINBranchRelationObjectRes::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    return IXWINObjectRes::loadFromStorage(storage);
}
