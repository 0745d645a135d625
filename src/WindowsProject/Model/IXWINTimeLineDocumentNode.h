#pragma once

#include "WindowsProject/Model/IXWINDocumentNode.h"

// The root of a timeline: its bar, break and width settings and its former title node.
class IXWINTimeLineDocumentNode : public IXWINDocumentNode {
public:
    QString className() const override { return QStringLiteral("IXWINTimeLineDocumentNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    bool m_showBar = false;
    bool m_breakTimeline = false;
    bool m_showFlatStructure = false;
    bool m_shrinkTimelineWhenBreaks = false;
    bool m_showTitle = false;
    qint32 m_timeLineWidth = 0;
    qint32 m_minTimeLineWidth = 0;
    qint32 m_unitWidth = 0;
    qint32 m_timeBreakWidth = 0;
    IXWINBaseNode* m_oldTitle = nullptr;
};
