#pragma once

#include "WindowsProject/Model/IXWINDocumentNode.h"

// The root of a left-right map: whether it grows to the right.
class IXWINLRDocumentNode : public IXWINDocumentNode {
public:
    QString className() const override { return QStringLiteral("IXWINLRDocumentNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    bool m_layoutRight = false;
};
