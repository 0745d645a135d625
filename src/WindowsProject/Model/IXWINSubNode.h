#pragma once

#include "WindowsProject/Model/IXWINColorStruct.h"
#include "WindowsProject/Model/IXWINNodeView.h"

// The shape of a sub-node: its colours always come from the colour list (background 5,
// text 6, branch 2), never from its storage.
class IXWINSubNode : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINSubNode"); }

    const IXWINColorStruct& bgColor() const { return m_bgColor; }
    const IXWINColorStruct& textColor() const { return m_textColor; }
    const IXWINColorStruct& branchColor() const { return m_branchColor; }

private:
    IXWINColorStruct m_bgColor {true, 5, std::nullopt};
    IXWINColorStruct m_textColor {true, 6, std::nullopt};
    IXWINColorStruct m_branchColor {true, 2, std::nullopt};
    IXWINColorStruct m_textBgColor {false, 0, std::nullopt};
};
