#pragma once

#include "WindowsProject/Model/IXWINCollapsedView.h"

// The collapser of a mind map node; it stores nothing of its own.
class IXWINMMCollapsedView : public IXWINCollapsedView {
public:
    QString className() const override { return QStringLiteral("IXWINMMCollapsedView"); }
};
