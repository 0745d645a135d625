#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"
#include "WindowsProject/Model/IXWINItemObject.h"

#include <QList>

// One cell of a Windows node's container: the item objects it lines up.
class IXWINContainerItem : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINContainerItem"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QList<IXWINItemObject*>& objectList() const { return m_objectList; }
    // The first contained object of the class T, or null.
    template <typename T> T* objectForType() const
    {
        for (IXWINItemObject* item : m_objectList)
            if (T* object = dynamic_cast<T*>(item->containedObject())) return object;
        return nullptr;
    }

private:
    qint32 m_index = 0;
    QList<IXWINItemObject*> m_objectList;
    quint32 m_maxWidth = 0;
    quint32 m_maxHeight = 0;
};
