/*
 * Extends a general resource with an optional font, loaded before the inherited text, file handle
 * and link.
 */
#pragma once

#include "Platform/Text/PLFont.h"
#include "WindowsProject/Model/IXWINObjectRes.h"

#include <optional>

// A link resource: its font.
class IXWINTextObjectRes : public IXWINObjectRes {
public:
    QString className() const override { return QStringLiteral("IXWINTextObjectRes"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    std::optional<PLFont> m_font;
};
