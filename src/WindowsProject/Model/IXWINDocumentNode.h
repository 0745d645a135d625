#pragma once

#include "PersistentObjects/IXWinRecords.h"
#include "Platform/Drawing/PLColor.h"
#include "WindowsProject/Model/IXWINBaseNode.h"

#include <QString>
#include <optional>

class IXWINColorList;
class IXWINStyleGroup;

// The root of a Windows map: its root nodes (sub-nodes) and free floating objects, the colour
// list that indirect colours name, the page colour, gaps and the style group of its levels.
class IXWINDocumentNode : public IXWINBaseNode {
public:
    QString className() const override { return QStringLiteral("IXWINDocumentNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    IXWINColorList* colorList() const { return m_colorList; }
    // The colour the colour list enters under the identifier, or nothing.
    std::optional<PLColor> getColorFromStyleId(quint32 colorId) const;
    const std::optional<PLColor>& docBGColor() const { return m_docBGColor; }
    qint32 horizontalGap() const { return m_horizontalGap; }
    qint32 verticalGap() const { return m_verticalGap; }
    bool showRelations() const { return m_showRelations; }
    bool wordWrapText() const { return m_wordWrapText; }
    const IXWinPoint& docCenter() const { return m_docCenter; }
    IXWINStyleGroup* style() const { return m_style; }

private:
    IXWINColorList* m_colorList = nullptr;
    std::optional<PLColor> m_docBGColor;
    qint32 m_horizontalGap = 0;
    qint32 m_verticalGap = 0;
    bool m_showRelations = false;
    IXWinPoint m_docCenter {1000, 1000};
    qint32 m_minNodeWidth = 0;
    qint32 m_minNodeHeight = 0;
    QString m_tempFilePath;
    bool m_wordWrapText = false;
    QString m_currentRootStyle;
    QString m_currentDocStyle;
    IXWINStyleGroup* m_style = nullptr;
};
