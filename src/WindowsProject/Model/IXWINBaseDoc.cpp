/*
 * Fills the document object of a Windows project from storage, one named entry per member.
 * References are resolved to objects of the expected class, flags are read straight into their
 * members, and colours become optional values. The base class loads last and alone decides the
 * result.
 */
#include "WindowsProject/Model/IXWINBaseDoc.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINDocumentNode.h"
#include "WindowsProject/Model/IXWINStorageReading.h"
#include "WindowsProject/Model/IXWINTimeType.h"

// A missing or mismatched reference does not make loading fail, so users of documentNode and
// timeType must check for null.
bool IXWINBaseDoc::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_drawNode = IXWINStorageReading::reference<IXPersistentObject>(storage, QStringLiteral("DrawNode"));
    m_documentNode = IXWINStorageReading::reference<IXWINDocumentNode>(storage, QStringLiteral("DocumentNode"));
    m_lstResources = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("Resources"));
    m_timeType = IXWINStorageReading::reference<IXWINTimeType>(storage, QStringLiteral("TimeType"));
    storage.loadBOOL(m_showInfoView, QStringLiteral("ShowInfoView"));
    storage.loadBOOL(m_ganttShowTaskNames, QStringLiteral("ShowTaskNames"));
    storage.loadBOOL(m_ganttShowResources, QStringLiteral("ShowResources"));
    storage.loadBOOL(m_ganttShowHrzLines, QStringLiteral("ShowHrzLines"));
    storage.loadBOOL(m_ganttShowVrtLines, QStringLiteral("ShowVrtLines"));
    storage.loadBOOL(m_ganttShowToday, QStringLiteral("ShowToday"));
    // An empty optional keeps "no colour" apart from every real colour, black and fully
    // transparent included.
    m_ganttColorBar = IXWINStorageReading::rawARGB(storage, QStringLiteral("TaskbarColor"));
    m_ganttColorBarFill = IXWINStorageReading::rawARGB(storage, QStringLiteral("TaskbarFillColor"));
    m_ganttColorToday = IXWINStorageReading::rawARGB(storage, QStringLiteral("TaskbarTodayColor"));
    m_colorCritPath = IXWINStorageReading::rawARGB(storage, QStringLiteral("TaskbarCritPathColor"));
    return IXPersistentObject::loadFromStorage(storage);
}
