#pragma once

#include "PersistentObjects/IXWINPSEMapKey.h"
#include "WindowsProject/Model/IXWINBaseProperty.h"

#include <QString>

// A style value with its property name, the key it is entered under in a property map.
class IXWINNamedProperty : public IXWINBaseProperty, public IXWINPSEMapKey {
public:
    QString className() const override { return QStringLiteral("IXWINNamedProperty"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QString& propertyName() const { return m_propertyName; }
    QString getMapKey() const override { return m_propertyName; }

private:
    QString m_propertyName;
};
