#pragma once

#include "WindowsProject/Model/IXWINPropertyMap.h"

#include <QList>

// The styles of a Windows map: one property map per branch level, index 0 the root level.
class IXWINStyleGroup : public IXWINPropertyMap {
public:
    QString className() const override { return QStringLiteral("IXWINStyleGroup"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QList<IXWINPropertyMap*>& levelStyles() const { return m_levelStyles; }

private:
    QList<IXWINPropertyMap*> m_levelStyles;
};
