#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXTreeListDef.h"

#include <QStringList>

class IXStringTree;

// The renderer of a tree list: a line per entry with dashed connectors, an icon, an expand
// button and a link; sub-trees are hidden blocks a script opens and closes, remembering open
// ones in the export's cookie (56 days), and the blocks on the way to the page are opened on
// load. Ids in markup and scripts are safe identifiers of the link ids.
class IXHTMLTreeList : public IXTreeListDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLTreeList";
    static constexpr int CookieDays = 56;
    IXHTMLTreeList() = default;
    QString className() const override { return QLatin1String(ClassName); }

    void usePredefinedStyle(const QString& styleId);
    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override;

    // The dashed connector pictures: 0 full vertical, 1 lower half, 2 upper half, 3 horizontal.
    static QImage connectorPicture(int kind, const PLColor& color);

private:
    struct Pictures {
        QString vline, vlineStart, vlineEnd, hline, icon, expand, collapse;
    };
    // The markup of each connector picture up to its left edge (none without a picture).
    struct PictureHeads {
        QString vline, vlineStart, vlineEnd, hline, icon;
    };
    void createImages(IXHTMLExport& htmlExport);
    void writeEntries(QString& html, const IXStringTree& node, IXHTMLExport& htmlExport, const QString& prefix, int level);

    QString m_styleId;
    QString m_styleBlocks;
    QString m_pageId;
    Pictures m_pictures;
    PictureHeads m_heads;
    QStringList m_blocks;
    QStringList m_blocksOnPath;
    QString m_blockOfPage;
    bool m_pageMet = false;
};
