#pragma once

#include "PersistentObjects/IXPersistentObject.h"

// An entry of a container cell: the object it holds and its gap to the next.
class IXWINItemObject : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINItemObject"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    IXPersistentObject* containedObject() const { return m_containedObject; }

private:
    qint32 m_arrange = 0;
    IXPersistentObject* m_containedObject = nullptr;
    qint32 m_gapToNextObject = 0;
};
