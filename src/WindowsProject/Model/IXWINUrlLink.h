/*
 * A link whose target is the stored address, handed out as it was read; before loading, the target
 * is empty and newWindow() is false.
 */
#pragma once

#include "WindowsProject/Model/IXWINObjectLink.h"

#include <QString>

// A web link.
class IXWINUrlLink : public IXWINObjectLink {
public:
    QString className() const override { return QStringLiteral("IXWINUrlLink"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    QString linkTarget() const override { return m_urlPath; }
    bool newWindow() const { return m_newWindow; }

private:
    QString m_urlPath;
    bool m_newWindow = false;
};
