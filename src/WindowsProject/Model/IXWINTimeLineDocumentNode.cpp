/*
 * Fills a timeline root from its storage: first the bar, break and width settings, then the former
 * title node, and last the fields of the base document node. The results of the setting reads are
 * not checked, so success or failure is the base class's answer alone.
 */
#include "WindowsProject/Model/IXWINTimeLineDocumentNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINTimeLineDocumentNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_showBar, QStringLiteral("ShowTimeSpan"));
    storage.loadBOOL(m_breakTimeline, QStringLiteral("BreakTimeline"));
    storage.loadBOOL(m_showFlatStructure, QStringLiteral("ShowFlatStructure"));
    storage.loadBOOL(m_shrinkTimelineWhenBreaks, QStringLiteral("ShrinkTimelineWhenBreaks"));
    storage.loadBOOL(m_showTitle, QStringLiteral("ShowTitle"));
    storage.loadInt(m_timeLineWidth, QStringLiteral("TimeLineWidth"));
    storage.loadInt(m_minTimeLineWidth, QStringLiteral("MinTimeLineWidth"));
    storage.loadInt(m_unitWidth, QStringLiteral("UnitWidth"));
    storage.loadInt(m_timeBreakWidth, QStringLiteral("TimeBreakWidth"));
    // The title of old timelines lost its resources to the document.
    m_oldTitle = IXWINStorageReading::reference<IXWINBaseNode>(storage, QStringLiteral("TitleNode"));
    // A timeline without a title node gives null here and still loads.
    if (m_oldTitle) m_oldTitle->clearResources();
    return IXWINDocumentNode::loadFromStorage(storage);
}
