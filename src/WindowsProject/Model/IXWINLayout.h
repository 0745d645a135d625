#pragma once

#include "PersistentObjects/IXPersistentObject.h"

// The layout settings of a Windows node.
class IXWINLayout : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINLayout"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    bool m_layoutEnabled = false;
};
