/*
 * Holds a movie's width and height on top of the common resource data, both zero until loading
 * sets them.
 */
#pragma once

#include "WindowsProject/Model/IXWINObjectRes.h"

// A Flash movie resource: its size.
class IXWINFlashObjectRes : public IXWINObjectRes {
public:
    QString className() const override { return QStringLiteral("IXWINFlashObjectRes"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

private:
    qint32 m_flashWidth = 0;
    qint32 m_flashHeight = 0;
};
