#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "WindowsProject/Model/IXWINTextView.h"

// A floating note box: its frame and the line to the node it is tied to.
class IXWINNoteTextView : public IXWINTextView {
public:
    QString className() const override { return QStringLiteral("IXWINNoteTextView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    qint32 lineWidth() const { return m_lineWidth; }
    qint32 frameWidth() const { return m_frameWidth; }
    const std::optional<PLColor>& frameColor() const { return m_frameColor; }
    const std::optional<PLColor>& lineColor() const { return m_lineColor; }

private:
    qint32 m_lineWidth = 0;
    qint32 m_frameWidth = 0;
    IXWinPoint m_startPnt;
    IXWinPoint m_endPnt;
    std::optional<PLColor> m_frameColor;
    std::optional<PLColor> m_lineColor;
};
