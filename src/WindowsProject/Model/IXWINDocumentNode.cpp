/*
 * Reads the document-wide settings of a map's root node, then its tree data through IXWINBaseNode.
 * It also holds the colour list through which getColorFromStyleId turns an identifier into a
 * colour.
 */
#include "WindowsProject/Model/IXWINDocumentNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINColorList.h"
#include "WindowsProject/Model/IXWINStorageReading.h"
#include "WindowsProject/Model/IXWINStyleGroup.h"

#include <utility>

// Gives nothing without a list, without an entry, or for an entry that has no colour.
std::optional<PLColor> IXWINDocumentNode::getColorFromStyleId(quint32 colorId) const
{
    return m_colorList ? m_colorList->colorForIndex(colorId) : std::nullopt;
}

bool IXWINDocumentNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_colorList = IXWINStorageReading::reference<IXWINColorList>(storage, QStringLiteral("ColorList"));
    // Stays empty when no colour can be read, which the test below allows for.
    m_docBGColor = IXWINStorageReading::rawARGB(storage, QStringLiteral("DocBGColor"));
    // A page is never see-through.
    if (m_docBGColor && m_docBGColor->alpha() < 1) m_docBGColor = m_docBGColor->withAlpha(1);
    storage.loadLong(m_horizontalGap, QStringLiteral("HorizontalGap"));
    storage.loadLong(m_verticalGap, QStringLiteral("VerticalGap"));
    storage.loadBOOL(m_showRelations, QStringLiteral("ShowRelations"));
    // Centres up to 99 (and none) are from files that stored no real centre.
    for (auto [field, name] : {std::pair {&m_docCenter.x, "DocCenterX"}, std::pair {&m_docCenter.y, "DocCenterY"}}) {
        // Each axis is judged by itself: 99 or a negative value becomes 1000, while 100 is kept.
        qint32 value = 0;
        *field = storage.loadLong(value, QString::fromLatin1(name)) && value > 99 ? value : 1000;
    }
    storage.loadInt(m_minNodeWidth, QStringLiteral("MinNodeWidth"));
    storage.loadInt(m_minNodeHeight, QStringLiteral("MinNodeHeight"));
    m_tempFilePath = storage.loadStringWithPropertyName(QStringLiteral("TempFilePath")).value_or(QString());
    storage.loadBOOL(m_wordWrapText, QStringLiteral("WordWrapText"));
    // Kept as an optional because its presence matters: "DocStyle" is read only when "RootStyle"
    // is absent, even if "RootStyle" is present but empty.
    const std::optional<QString> rootStyle = storage.loadStringWithPropertyName(QStringLiteral("RootStyle"));
    m_currentRootStyle = rootStyle.value_or(QString());
    if (!rootStyle)
        m_currentDocStyle = storage.loadStringWithPropertyName(QStringLiteral("DocStyle")).value_or(QString());
    // Read after "DocStyle" so that it wins when both are stored.
    if (const auto docStyle = storage.loadStringWithPropertyName(QStringLiteral("DocumentStyle")))
        m_currentDocStyle = *docStyle;
    m_style = IXWINStorageReading::reference<IXWINStyleGroup>(storage, QStringLiteral("Style"));
    return IXWINBaseNode::loadFromStorage(storage);
}
