#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "WindowsProject/Model/IXWINNodeView.h"

#include <QString>
#include <QStringList>

// The icons of a Windows node, as upper-case names without extensions.
class IXWINIconView : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINIconView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QStringList& icons() const { return m_icons; }

private:
    QStringList m_icons;
    IXWinSize m_iconSize;
};
