/*
 * Fills a note box from storage: widths and points go straight into the fields, the colours come
 * through the shared reader, and the title view's load does the rest and alone decides the result.
 */
#include "WindowsProject/Model/IXWINNoteTextView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINNoteTextView::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_lineWidth, QStringLiteral("LineWidth"));
    storage.loadInt(m_frameWidth, QStringLiteral("FrameWidth"));
    storage.loadWinPoint(m_startPnt, QStringLiteral("StartPnt"));
    storage.loadWinPoint(m_endPnt, QStringLiteral("EndPnt"));
    // A colour that is not stored comes back as nullopt and replaces whatever the field held.
    m_frameColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("FrameColor"));
    m_lineColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("LineColor"));
    return IXWINTextView::loadFromStorage(storage);
}
