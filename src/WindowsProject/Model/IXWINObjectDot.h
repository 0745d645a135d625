#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"

// The connection dot of a Windows node; it stores nothing of its own.
class IXWINObjectDot : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINObjectDot"); }
};
