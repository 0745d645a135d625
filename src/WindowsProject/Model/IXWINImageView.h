#pragma once

#include "WindowsProject/Model/IXWINNodeView.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IXFileHandle;

// A picture of a Windows node: its file handle (path and maybe embedded bytes), name,
// aspect and opacity.
class IXWINImageView : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINImageView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // The file handle's path as the import uses it (see IXFileHandle), or a null string.
    QString imagePath() const;
    std::optional<QByteArray> embeddedImageData() const;
    bool includeInExport() const { return m_includeInExport; }
    bool maintainAspectRatio() const { return m_maintainAspectRatio; }
    const QString& name() const { return m_name; }
    // The opacity, percent over 100.
    float macOpacity() const { return float(m_pictureOpacity) / 100; }

private:
    IXFileHandle* m_fileHandle = nullptr;
    bool m_includeInExport = false;
    bool m_maintainAspectRatio = false;
    QString m_name;
    qint32 m_pictureOpacity = 0;
};
