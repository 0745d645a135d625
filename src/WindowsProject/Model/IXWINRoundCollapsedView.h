/*
 * Extends the general collapser with one optional colour, which is loaded from storage and has no
 * accessor here.
 */
#pragma once

#include "Platform/Drawing/PLColor.h"
#include "WindowsProject/Model/IXWINMMCollapsedView.h"

#include <optional>

// The round collapser: its border colour.
class IXWINRoundCollapsedView : public IXWINMMCollapsedView {
public:
    QString className() const override { return QStringLiteral("IXWINRoundCollapsedView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    std::optional<PLColor> m_collapsedBorderColor;
};
