#pragma once

#include "PersistentObjects/IXPersistentObject.h"

// The time scale of a Windows document; its kind is its storage label.
class IXWINTimeType : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINTimeType"); }
};
