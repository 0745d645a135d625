/*
 * Loads the document-wide state of a map: size, zoom, view, edition and summary information. The
 * summary comes last and is read only if the base document loaded.
 */
#include "WindowsProject/Model/IXWINMindMapBaseDoc.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINMindMapBaseDoc::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadWinSize(m_documentSize, QStringLiteral("DocumentSize"));
    // The mere presence of the property sets the flag; its value is not read.
    if (storage.hasPropertyWithName(QStringLiteral("FilesIntegrated"))) m_saveIntegratedFiles = true;
    m_docList = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("DocumentsList"));
    storage.loadInt(m_build, QStringLiteral("BuildNr"));
    // Files of old builds store no zoom, or a meaningless one.
    if (storage.loadInt(m_zoomFactor, QStringLiteral("ZoomFactor")) && m_zoomFactor < 5) m_zoomFactor = 100;
    storage.loadInt(m_currentView, QStringLiteral("CurrentView"));
    m_ideafluxEdition = storage.loadStringWithPropertyName(QStringLiteral("Ideaflux")).value_or(QString());
    if (!IXWINBaseDoc::loadFromStorage(storage)) return false;
    m_summaryInfo = IXWINSummaryInfo::fromStorage(storage);
    return true;
}
