#pragma once

#include "WindowsProject/Model/IXWINObjectLink.h"

#include <QString>

class IXFileHandle;

// A relation line to a node of another project file: that file and the node's identifier.
class IXWINRelationLinkExternal : public IXWINObjectLink {
public:
    QString className() const override { return QStringLiteral("IXWINRelationLinkExternal"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // "<file path>/<node identifier>".
    QString linkTarget() const override;

private:
    QString m_targetOId;
    IXFileHandle* m_fileHandle = nullptr;
};
