/*
 * Reads the first background color as raw ARGB, the gradient direction and the border roundness,
 * then has the main node read its share.
 */
#include "WindowsProject/IXWINMainNodeShapeSquare.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINStorageReading.h"

bool IXWINMainNodeShapeSquare::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_rootColor1 = IXWINStorageReading::rawARGB(storage, QStringLiteral("BGColorValue1"));
    storage.loadBOOL(m_gradientIsHrz, QStringLiteral("HrzGrade"));
    storage.loadInt(m_borderRoundness, QStringLiteral("BorderRoundness"));
    return IXWINMainNode::loadFromStorage(storage);
}
