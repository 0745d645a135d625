#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include <QString>

// The link of a Windows resource; each kind says where it leads (linkTarget).
class IXWINObjectLink : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINObjectLink"); }

    // Where the link leads; a null string for a plain link.
    virtual QString linkTarget() const { return QString(); }
};
