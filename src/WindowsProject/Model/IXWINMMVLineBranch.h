#pragma once

#include "WindowsProject/Model/IXWINBranchView.h"

// A straight or arrow branch line; it stores nothing of its own.
class IXWINMMVLineBranch : public IXWINBranchView {
public:
    QString className() const override { return QStringLiteral("IXWINMMVLineBranch"); }
};
