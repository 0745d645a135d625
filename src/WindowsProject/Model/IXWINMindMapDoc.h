#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "WindowsProject/Model/IXWINMindMapBaseDoc.h"

#include <array>

// The document object of the map editor's own files: layout and scroll state, the version,
// the end-time rules of the timeline and the additional folders.
class IXWINMindMapDoc : public IXWINMindMapBaseDoc {
public:
    QString className() const override { return QStringLiteral("IXWINMindMapDoc"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // Days, weeks, months and years "to" flags, in this order.
    const std::array<quint8, 4>& endTimeDefinitions() const { return m_endTimeDefinitions; }
    bool autoLayout() const { return m_autoLayout; }

private:
    bool m_autoLayout = false;
    IXWinPoint m_scrollPosition;
    std::array<quint8, 4> m_endTimeDefinitions {};
    QList<IXPersistentObject*> m_additionalFolders;
};
