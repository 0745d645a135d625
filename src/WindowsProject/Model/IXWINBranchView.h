#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "WindowsProject/Model/IXWINBaseView.h"
#include "WindowsProject/Model/IXWINColorStruct.h"

// The line from a Windows node to its parent: its colour (literal or from the colour list);
// its kind is its storage label.
class IXWINBranchView : public IXWINBaseView {
public:
    QString className() const override { return QStringLiteral("IXWINBranchView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const IXWINColorStruct& branchColor() const { return m_branchColor; }

private:
    IXWinPoint m_startPnt;
    IXWinPoint m_endPnt;
    IXWINColorStruct m_branchColor;
};
