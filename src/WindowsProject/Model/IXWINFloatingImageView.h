/*
 * Adds a connecting line to the ordinary picture view, which still supplies the image, name and
 * opacity.
 */
#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "Platform/Drawing/PLColor.h"
#include "WindowsProject/Model/IXWINImageView.h"

#include <optional>

// A floating picture: the line to the node it is tied to.
class IXWINFloatingImageView : public IXWINImageView {
public:
    QString className() const override { return QStringLiteral("IXWINFloatingImageView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const std::optional<PLColor>& lineColor() const { return m_lineColor; }
    qint32 lineWidth() const { return m_lineWidth; }

private:
    IXWinPoint m_startPnt;
    IXWinPoint m_endPnt;
    // Empty until loading assigns a colour, so callers of lineColor() must check it before use.
    std::optional<PLColor> m_lineColor;
    qint32 m_lineWidth = 0;
};
