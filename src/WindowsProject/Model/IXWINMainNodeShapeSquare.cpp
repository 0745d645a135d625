/*
 * Loads the gradient and corner settings that the square shape adds to the root shape.
 */
#include "WindowsProject/Model/IXWINMainNodeShapeSquare.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINMainNodeShapeSquare::loadFromStorage(IXBasePersistentStorage& storage)
{
    // This colour is held apart from the BG pair, which IXWINMainNode loads afterwards.
    m_rootColor1 = IXWINStorageReading::rawARGB(storage, QStringLiteral("BGColorValue1"));
    storage.loadBOOL(m_gradientIsHrz, QStringLiteral("HrzGrade"));
    storage.loadInt(m_borderRoundness, QStringLiteral("BorderRoundness"));
    return IXWINMainNode::loadFromStorage(storage);
}
