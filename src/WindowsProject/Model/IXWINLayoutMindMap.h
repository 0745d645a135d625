#pragma once

#include "WindowsProject/Model/IXWINLayoutLeftRight.h"

// A mind map layout: its branch count.
class IXWINLayoutMindMap : public IXWINLayoutLeftRight {
public:
    QString className() const override { return QStringLiteral("IXWINLayoutMindMap"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    qint32 m_branchCount = 0;
};
