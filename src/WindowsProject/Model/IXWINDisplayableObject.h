#pragma once

#include "PersistentObjects/IXPersistentObject.h"
#include "Platform/Drawing/PLRect.h"

// An object with a place on the Windows edition's page: its bounding rectangle in Windows
// pixels (origin at the top left, y growing downward, as stored), visibility and layer.
class IXWINDisplayableObject : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINDisplayableObject"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    bool visible() const { return m_visible; }
    // Origin (left, top), size (right - left, bottom - top).
    const PLRect& boundingRect() const { return m_boundingRect; }
    qint32 drawingLayer() const { return m_drawingLayer; }

private:
    bool m_visible = false;
    PLRect m_boundingRect;
    qint32 m_drawingLayer = 0;
    IXPersistentObject* m_selectRect = nullptr;
};
