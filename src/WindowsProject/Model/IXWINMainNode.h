#pragma once

#include "Platform/Drawing/PLColor.h"
#include "WindowsProject/Model/IXWINColorStruct.h"
#include "WindowsProject/Model/IXWINNodeView.h"

#include <optional>

// The shape of a root node: its background colour and boundary colour.
class IXWINMainNode : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINMainNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const IXWINColorStruct& bgColor() const { return m_bgColor; }

private:
    IXWINColorStruct m_bgColor;
    std::optional<PLColor> m_boundColor;
};
