/*
 * Loads the end points, colour and width of the connecting line before the picture data of the
 * base class, whose result alone decides whether the load succeeded.
 */
#include "WindowsProject/Model/IXWINFloatingImageView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINFloatingImageView::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadWinPoint(m_startPnt, QStringLiteral("StartPnt"));
    storage.loadWinPoint(m_endPnt, QStringLiteral("EndPnt"));
    m_lineColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("LineColor"));
    storage.loadInt(m_lineWidth, QStringLiteral("LineWidth"));
    return IXWINImageView::loadFromStorage(storage);
}
