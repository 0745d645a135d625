#pragma once

#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include <QString>

// A view of a Windows node: its gaps and background pictures.
class IXWINBaseView : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINBaseView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    qint32 m_leftGap = 0;
    qint32 m_topGap = 0;
    qint32 m_rightGap = 0;
    qint32 m_bottomGap = 0;
    QString m_bgImagePath;
    QString m_relImagePath;
};
