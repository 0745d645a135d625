/*
 * Reads the collapsed border color as raw RGB, then the properties of the collapsed view it
 * extends.
 */
#include "WindowsProject/IXWINRoundCollapsedView.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINRoundCollapsedView::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_collapsedBorderColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("CollapsedBorderColor"));
    return IXWINMMCollapsedView::loadFromStorage(storage);
}
