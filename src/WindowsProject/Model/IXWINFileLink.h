#pragma once

#include "WindowsProject/Model/IXWINObjectLink.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IXFileHandle;

// A link to a file or folder, through a file handle that may embed the file's bytes.
class IXWINFileLink : public IXWINObjectLink {
public:
    QString className() const override { return QStringLiteral("IXWINFileLink"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    QString linkTarget() const override;
    std::optional<QByteArray> linkData() const;
    // Points the link at a path through a new handle.
    void setLinkTarget(const QString& path);

private:
    IXFileHandle* m_linkHandle = nullptr;
};
