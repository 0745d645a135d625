/*
 * Reads the look of a boundary, then passes the same storage up to IXWINBaseView, whose result is
 * returned. The two colours differ only in the name given to colorPair: "Boundary" for the line,
 * "BoundaryFill" for the inside.
 */
#include "WindowsProject/Model/IXWINBoundaryView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINBoundaryView::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_boundaryColor = IXWINStorageReading::colorPair(storage, QStringLiteral("Boundary"));
    m_fillColor = IXWINStorageReading::colorPair(storage, QStringLiteral("BoundaryFill"));
    storage.loadInt(m_boundaryRoundness, QStringLiteral("BoundaryRoundness"));
    storage.loadInt(m_boundaryDashStyle, QStringLiteral("BoundaryDashStyle"));
    storage.loadInt(m_boundaryLineWidth, QStringLiteral("BoundaryLineWidth"));
    return IXWINBaseView::loadFromStorage(storage);
}
