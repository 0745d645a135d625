#pragma once

#include "WindowsProject/Model/IXWINNodeView.h"

// A picture shape of a node; it stores nothing of its own.
class IXWINImageNode : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINImageNode"); }
};
