/*
 * Loads the box's own font, colours and border width, then hands over to the displayable base
 * class.
 */
#include "WindowsProject/Model/IXWINInfoView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINInfoView::loadFromStorage(IXBasePersistentStorage& storage)
{
    // The colours and the font are optionals assigned outright, so a repeated load replaces the
    // earlier values.
    m_fontColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("FontColor"));
    m_font = IXWINStorageReading::font(storage, QStringLiteral("Font"));
    m_borderColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("BorderColor"));
    m_fillColor = IXWINStorageReading::rawRGB(storage, QStringLiteral("FillColor"));
    storage.loadFloat(m_borderWidth, QStringLiteral("BorderWidth"));
    return IXWINDisplayableObject::loadFromStorage(storage);
}
