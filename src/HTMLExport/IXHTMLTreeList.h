#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXTreeListDef.h"

#include <QHash>
#include <QList>
#include <QStringList>

class IXStringTree;

// The renderer of a tree list: a line per entry with dashed connectors, an icon, an expand
// button and a link; sub-trees are hidden blocks a script opens and closes, remembering open
// ones in the export's cookie (56 days), and the blocks on the way to the page are opened on
// load. Ids in markup and scripts are safe identifiers of the link ids. The connectors are
// backgrounds of a class per kind of line, so a page of a large map stays small.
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
    // A line's connectors: its own (none, vline, vlineStart, vlineEnd) and the vertical lines of
    // the levels above it that go on below it.
    enum class Connector { None, Line, Start, End };
    // What an entry writes whatever its line: its safe id and, after the link's head, its
    // address, the head's end and its title.
    struct EntryMarkup {
        QString string;
        QString id;
        QString link;
    };
    EntryMarkup entryMarkup(const IXStringTree& entry, IXHTMLExport& htmlExport);
    void createImages(IXHTMLExport& htmlExport);
    void writeEntries(QString& html, const IXStringTree& node, IXHTMLExport& htmlExport, QList<int>& prefix, int level);
    // The class of a line at the level with these connectors, made on first use: its
    // connectors are the line's backgrounds and its link and pictures are placed by it, so each
    // line of a page writes only its class, its link and its button.
    const QString& lineClass(const QList<int>& prefix, Connector own, int level);
    QString lineStyleBlocks() const;

    QString m_styleId;
    QString m_pageId;
    Pictures m_pictures;
    QString m_iconHead;
    QString m_expandHead;
    QString m_textHead;
    // Kept through one export (pages list the same branches), by link id.
    QHash<QString, EntryMarkup> m_entryMarkup;
    quint64 m_markupSerial = 0;
    QHash<QString, QString> m_lineClasses;
    QString m_lineStyles;
    QString m_key;
    QStringList m_blocks;
    QStringList m_blocksOnPath;
    QString m_blockOfPage;
    bool m_pageMet = false;
};
