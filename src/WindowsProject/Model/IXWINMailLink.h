/*
 * Serves a stored mail address as the target of a generic object link.
 */
#pragma once

#include "WindowsProject/Model/IXWINObjectLink.h"

#include <QString>

// A mail address link.
class IXWINMailLink : public IXWINObjectLink {
public:
    QString className() const override { return QStringLiteral("IXWINMailLink"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // Returned exactly as loaded, with no scheme added in front.
    QString linkTarget() const override { return m_addressPath; }

private:
    QString m_addressPath;
};
