#pragma once

#include "WindowsProject/Model/IXWINBaseView.h"
#include "WindowsProject/Model/IXWINColorStruct.h"

// The boundary around a Windows node's sub-tree: line and fill colours, roundness, dash and
// width.
class IXWINBoundaryView : public IXWINBaseView {
public:
    QString className() const override { return QStringLiteral("IXWINBoundaryView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const IXWINColorStruct& boundaryColor() const { return m_boundaryColor; }
    const IXWINColorStruct& fillColor() const { return m_fillColor; }

private:
    IXWINColorStruct m_boundaryColor;
    IXWINColorStruct m_fillColor;
    qint32 m_boundaryRoundness = 0;
    qint32 m_boundaryDashStyle = 0;
    qint32 m_boundaryLineWidth = 0;
};
