/*
 * Reads the border colour, nullopt when none is stored, before the general collapser's own load,
 * whose result is returned.
 */
#include "WindowsProject/Model/IXWINRoundCollapsedView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINRoundCollapsedView::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_collapsedBorderColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("CollapsedBorderColor"));
    return IXWINMMCollapsedView::loadFromStorage(storage);
}
