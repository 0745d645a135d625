#pragma once

#include "WindowsProject/Model/IXWINNodeView.h"

// The collapser of a Windows node; its kind is its storage label.
class IXWINCollapsedView : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINCollapsedView"); }
};
