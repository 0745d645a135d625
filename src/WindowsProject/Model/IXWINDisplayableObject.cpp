/*
 * Reads the placement shared by displayable objects; subclasses call it after reading their own
 * fields.
 */
#include "WindowsProject/Model/IXWINDisplayableObject.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINDisplayableObject::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_visible, QStringLiteral("Visible"));
    IXWinRect rect;
    // Turns edges into origin and size: left 10 and right 110 give x 10 and width 100. The
    // subtraction is done in double and narrowed to float last. Without a stored rectangle the old
    // one stays.
    if (storage.loadWinRect(rect, QStringLiteral("BoundingRect")))
        m_boundingRect = PLRect(float(rect.left), float(rect.top), float(double(rect.right) - double(rect.left)),
                                float(double(rect.bottom) - double(rect.top)));
    // Layer 0 is the default layer, 3.
    if (storage.loadInt(m_drawingLayer, QStringLiteral("DrawingLayer")) && m_drawingLayer == 0) m_drawingLayer = 3;
    m_selectRect = IXWINStorageReading::reference<IXPersistentObject>(storage, QStringLiteral("SelectRect"));
    return IXPersistentObject::loadFromStorage(storage);
}
