#pragma once

#include "WindowsProject/Model/IXTextNoteImageFileInfo.h"
#include "WindowsProject/Model/IXWINObjectRes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// A text note of a Windows node: its RTF (and older text forms) and the pictures the RTF
// names, by picture identifier.
class IXWINInternalTextObjectRes : public IXWINObjectRes {
public:
    QString className() const override { return QStringLiteral("IXWINInternalTextObjectRes"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QString& internalText() const { return m_internalText; }
    const std::optional<QByteArray>& terRtfData() const { return m_terRtfData; }
    const std::optional<QByteArray>& terTextData() const { return m_terTextData; }
    const QHash<qint32, IXTextNoteImageFileInfo>& terFileHandleMap() const { return m_terFileHandleMap; }

private:
    QString m_internalText;
    std::optional<QByteArray> m_terRtfData;
    std::optional<QByteArray> m_terTextData;
    QHash<qint32, IXTextNoteImageFileInfo> m_terFileHandleMap;
};
