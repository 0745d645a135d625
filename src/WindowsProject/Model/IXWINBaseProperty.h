#pragma once

#include "PersistentObjects/IXPersistentObject.h"
#include "PersistentObjects/IXWINComVariant.h"

// A style value of the Windows edition: a COM variant.
class IXWINBaseProperty : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINBaseProperty"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const IXWINComVariant& value() const { return m_value; }

private:
    IXWINComVariant m_value;
};
