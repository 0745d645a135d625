#pragma once

#include "Platform/Text/PLFont.h"
#include "WindowsProject/Model/IXWINObjectRes.h"

#include <optional>

// A resource shown as a button: its font.
class IXWINButtonObjectRes : public IXWINObjectRes {
public:
    QString className() const override { return QStringLiteral("IXWINButtonObjectRes"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    std::optional<PLFont> m_font;
};
