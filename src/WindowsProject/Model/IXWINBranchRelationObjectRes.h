#pragma once

#include "Platform/Text/PLFont.h"
#include "WindowsProject/Model/IXWINObjectRes.h"

#include <optional>

// A relation line from a Windows node: its font (the line itself is its link).
class IXWINBranchRelationObjectRes : public IXWINObjectRes {
public:
    QString className() const override { return QStringLiteral("IXWINBranchRelationObjectRes"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    std::optional<PLFont> m_font;
};
