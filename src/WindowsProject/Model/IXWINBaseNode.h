/*
 * Holds the tree links and flags that a Windows node reads from its storage and hands out through
 * read-only accessors. The lists carry base-class pointers, so a reader has to cast an entry to
 * the class it expects.
 */
#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include <QList>

class IXWINTimeInfo;

// A node of the Windows edition's tree: its sub-nodes, linked, external and resource objects
// (in stored order, entries of any class), flags and time information.
class IXWINBaseNode : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINBaseNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QList<IXPersistentObject*>& subs() const { return m_subs; }
    const QList<IXPersistentObject*>& externalObjectsList() const { return m_externalObjectsList; }
    const QList<IXPersistentObject*>& objectResList() const { return m_objectResList; }
    // Empties the list only: the entries are plain pointers, so the resource objects themselves
    // are not deleted.
    void clearResources() { m_objectResList.clear(); }
    bool collapsed() const { return m_collapsed; }
    bool includeInExport() const { return m_includeInExport; }
    // Null until a load has set it, so test it before use.
    IXWINTimeInfo* timeInfo() const { return m_timeInfo; }

private:
    QList<IXPersistentObject*> m_subs;
    QList<IXPersistentObject*> m_linkerObjectList;
    QList<IXPersistentObject*> m_externalObjectsList;
    QList<IXPersistentObject*> m_objectResList;
    bool m_collapsed = false;
    // Kept under the base class, so any use as a particular class needs a cast.
    IXPersistentObject* m_layout = nullptr;
    IXPersistentObject* m_objectDot = nullptr;
    bool m_includeInExport = false;
    qint32 m_oldLevel = 0;
    qint32 m_priority = 0;
    qint32 m_percentComplete = 0;
    IXWINTimeInfo* m_timeInfo = nullptr;
};
