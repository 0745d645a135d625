#pragma once

#include "WindowsProject/Model/IXWINBaseNode.h"
#include "WindowsProject/Model/IXWINContainerItem.h"

#include <QList>

// A node whose views (title, shape, icons, picture) sit in the cells of a container.
class IXWINContainerNode : public IXWINBaseNode {
public:
    QString className() const override { return QStringLiteral("IXWINContainerNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QList<IXWINContainerItem*>& objectList() const { return m_objectList; }
    // The first view of the class T that a cell holds, or null.
    template <typename T> T* objectForType() const
    {
        for (IXWINContainerItem* item : m_objectList)
            if (T* object = item->objectForType<T>()) return object;
        return nullptr;
    }

private:
    QList<IXWINContainerItem*> m_objectList;
    qint32 m_leftGap = 0;
    qint32 m_topGap = 0;
    qint32 m_rightGap = 0;
    qint32 m_bottomGap = 0;
    qint32 m_arrangement = 0;
    qint32 m_columnsGap = 0;
};
