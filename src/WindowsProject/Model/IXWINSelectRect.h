#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"

// The selection frame of a Windows object; it stores nothing of its own.
class IXWINSelectRect : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINSelectRect"); }
};
