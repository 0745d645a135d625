#pragma once

#include "WindowsProject/Model/IXWINMainNode.h"

// A rounded-square root shape; it stores nothing of its own.
class IXWINMainNodeShapeSquareRound : public IXWINMainNode {
public:
    QString className() const override { return QStringLiteral("IXWINMainNodeShapeSquareRound"); }
};
