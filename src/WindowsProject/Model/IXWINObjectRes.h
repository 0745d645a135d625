#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IXFileHandle;
class IXWINObjectLink;

// A resource of a Windows node (attachment, text note, connection): its text, file handle
// and link; its kind is its storage label and class.
class IXWINObjectRes : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINObjectRes"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QString& text() const { return m_text; }
    IXWINObjectLink* link() const { return m_link; }
    bool includeInExport() const { return m_includeInExport; }
    // The file handle's path as the import uses it, or a null string.
    QString path() const;
    // The file's embedded bytes, if any.
    std::optional<QByteArray> resourceData() const;

private:
    QString m_text;
    IXFileHandle* m_fileHandle = nullptr;
    IXWINObjectLink* m_link = nullptr;
    bool m_includeInExport = false;
};
