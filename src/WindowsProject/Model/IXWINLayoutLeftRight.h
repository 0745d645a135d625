#pragma once

#include "WindowsProject/Model/IXWINLayout.h"

// A left-right layout; it stores nothing of its own.
class IXWINLayoutLeftRight : public IXWINLayout {
public:
    QString className() const override { return QStringLiteral("IXWINLayoutLeftRight"); }
};
