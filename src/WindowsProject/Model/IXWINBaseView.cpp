/*
 * Reads a view's four gaps and two picture paths, then lets IXWINDisplayableObject read the rest
 * from the same storage. A missing path becomes an empty string, so it does not fail the load.
 */
#include "WindowsProject/Model/IXWINBaseView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

bool IXWINBaseView::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadInt(m_leftGap, QStringLiteral("LeftGap"));
    storage.loadInt(m_topGap, QStringLiteral("TopGap"));
    storage.loadInt(m_rightGap, QStringLiteral("RightGap"));
    storage.loadInt(m_bottomGap, QStringLiteral("BottomGap"));
    m_bgImagePath = storage.loadStringWithPropertyName(QStringLiteral("BGImagePath")).value_or(QString());
    m_relImagePath = storage.loadStringWithPropertyName(QStringLiteral("RelImagePath")).value_or(QString());
    return IXWINDisplayableObject::loadFromStorage(storage);
}
