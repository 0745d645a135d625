/*
 * Reads a floating image's start and end points, line color and line width before handing the same
 * storage to the image view for the rest.
 */
#include "WindowsProject/IXWINFloatingImageView.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINFloatingImageView::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadWinPoint(m_startPnt, QStringLiteral("StartPnt"));
    storage.loadWinPoint(m_endPnt, QStringLiteral("EndPnt"));
    m_lineColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("LineColor"));
    storage.loadInt(m_lineWidth, QStringLiteral("LineWidth"));
    return IXWINImageView::loadFromStorage(storage);
}
