/*
 * Loads a node's title with its look and wrapping, then the node view's part. Subclasses call it
 * last in their own loads.
 */
#include "WindowsProject/Model/IXWINTextView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINTextView::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_text = storage.loadStringWithPropertyName(QStringLiteral("Text")).value_or(QString());
    // Without this property the present font is kept; with it, the font is replaced, even by
    // nullopt.
    if (storage.hasPropertyWithName(QStringLiteral("FontInfo")))
        m_font = IXWINStorageReading::font(storage, QStringLiteral("FontInfo"));
    m_bgColor = IXWINStorageReading::colorPair(storage, QStringLiteral("BG"));
    // Here "Text" is a prefix for "TextColorID" and "TextColorValue", apart from the title stored
    // under "Text" itself.
    m_textColor = IXWINStorageReading::colorPair(storage, QStringLiteral("Text"));
    storage.loadBOOL(m_doWordWrap, QStringLiteral("DoWordWrap"));
    storage.loadInt(m_maxWidthBeforeWrap, QStringLiteral("MaxWidthBeforeWrap"));
    storage.loadInt(m_stringFormat, QStringLiteral("Align"));
    return IXWINNodeView::loadFromStorage(storage);
}
