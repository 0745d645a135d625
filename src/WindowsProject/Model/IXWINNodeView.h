#pragma once

#include "WindowsProject/Model/IXWINBaseView.h"

// A view inside a node's container; it stores nothing of its own.
class IXWINNodeView : public IXWINBaseView {
public:
    QString className() const override { return QStringLiteral("IXWINNodeView"); }
};
