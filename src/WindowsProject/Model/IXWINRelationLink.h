#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "Platform/Drawing/PLColor.h"
#include "WindowsProject/Model/IXWINObjectLink.h"

#include <QString>
#include <optional>

// A relation line to another node of the file: its target (by reference, else by stored
// identifier), colours and width.
class IXWINRelationLink : public IXWINObjectLink {
public:
    QString className() const override { return QStringLiteral("IXWINRelationLink"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // The target node's identifier, or a null string when it is not in the file.
    QString linkTarget() const override { return m_linkTarget ? m_linkTarget->objectId() : QString(); }
    const std::optional<PLColor>& lineColor() const { return m_lineColor; }
    const std::optional<PLColor>& hoverColor() const { return m_hoverColor; }
    qint32 lineWidth() const { return m_lineWidth; }

private:
    IXPersistentObject* m_linkTarget = nullptr;
    IXWinPoint m_startPnt;
    IXWinPoint m_endPnt;
    std::optional<PLColor> m_lineColor;
    std::optional<PLColor> m_hoverColor;
    qint32 m_lineWidth = 0;
};
