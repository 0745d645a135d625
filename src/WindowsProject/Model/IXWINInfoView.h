#pragma once

#include "Platform/Drawing/PLColor.h"
#include "Platform/Text/PLFont.h"
#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include <optional>

// The information box of a Windows node: its font, colours and border.
class IXWINInfoView : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINInfoView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    std::optional<PLColor> m_fontColor;
    std::optional<PLFont> m_font;
    std::optional<PLColor> m_borderColor;
    std::optional<PLColor> m_fillColor;
    float m_borderWidth = 0;
};
