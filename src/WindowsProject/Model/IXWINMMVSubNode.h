#pragma once

#include "WindowsProject/Model/IXWINSubNode.h"

// The shape of a mind map sub-node: its line width.
class IXWINMMVSubNode : public IXWINSubNode {
public:
    QString className() const override { return QStringLiteral("IXWINMMVSubNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    qint32 lineWidth() const { return m_lineWidth; }

private:
    qint32 m_lineWidth = 0;
};
