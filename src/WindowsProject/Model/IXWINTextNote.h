#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include <QString>

// The sticky note of a Windows node: its text, offset and window size.
class IXWINTextNote : public IXWINDisplayableObject {
public:
    QString className() const override { return QStringLiteral("IXWINTextNote"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QString& noteText() const { return m_noteText; }

private:
    QString m_noteText;
    IXWinPoint m_noteOffset;
    IXWinSize m_size;
};
