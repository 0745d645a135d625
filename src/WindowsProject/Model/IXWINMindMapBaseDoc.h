#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "WindowsProject/Model/IXWINBaseDoc.h"
#include "WindowsProject/Model/IXWINSummaryInfo.h"

#include <QString>

// The document object of a map: the document's size in Windows pixels (y growing downward),
// its zoom and view, and the summary information stored with it.
class IXWINMindMapBaseDoc : public IXWINBaseDoc {
public:
    QString className() const override { return QStringLiteral("IXWINMindMapBaseDoc"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const IXWinSize& documentSize() const { return m_documentSize; }
    bool saveIntegratedFiles() const { return m_saveIntegratedFiles; }
    qint32 zoomFactor() const { return m_zoomFactor; }
    qint32 currentView() const { return m_currentView; }
    const QString& ideafluxEdition() const { return m_ideafluxEdition; }
    const IXWINSummaryInfo& summaryInfo() const { return m_summaryInfo; }
    qint32 docVersion() const { return m_IXDocVersion; }

private:
    IXWinSize m_documentSize;
    bool m_saveIntegratedFiles = false;
    QList<IXPersistentObject*> m_docList;
    qint32 m_build = 0;
    qint32 m_zoomFactor = 100;
    qint32 m_currentView = 0;
    QString m_ideafluxEdition;
    IXWINSummaryInfo m_summaryInfo;

protected:
    qint32 m_IXDocVersion = 0;
    qint32 m_IXDocCompatible = 0;
};
