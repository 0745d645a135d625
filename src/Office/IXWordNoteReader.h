#pragma once

#include "Office/IXWordParagraphText.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QHash>
#include <QList>

#include <array>
#include <functional>

// Reads back the text of a note that our Word export wrote as paragraphs and tables (see
// IXWordNoteWriter): runs with their properties, tabs and line breaks, links, list items with
// their markers and levels from the numbering definitions, tables as tables (a cell's
// paragraphs carry its table block), and pictures as attachments. One reader serves one
// import; the numbering document, when there is one, must outlive it.
class IXWordNoteReader {
public:
    using LinkTarget = IXWordParagraphText::LinkTarget;
    // The attachment of a "pic:pic", or null when its picture cannot be read.
    using PictureAttachment = std::function<PLTextAttachmentPtr(const PLXMLElement& picture)>;

    IXWordNoteReader(const PLXMLDocument& numbering, LinkTarget linkTarget, PictureAttachment picture);

    PLAttributedString text(const QList<PLXMLElement>& blocks);

private:
    static constexpr int MaximumLevels = 9;
    struct Level {
        QString numberFormat;
        QString levelText;
        int start = 1;
    };
    using Levels = std::array<Level, MaximumLevels>;

    void readBlocks(const QList<PLXMLElement>& blocks, const QList<PLTextTableBlock>& cells, int depth);
    void readTable(const PLXMLElement& table, const QList<PLTextTableBlock>& cells, int depth);
    void readParagraph(const PLXMLElement& paragraph, const QList<PLTextTableBlock>& cells);
    void readRun(const PLXMLElement& run, const PLXMLElement& hyperlink);
    // Ends the paragraph read last with its line end, when it has not.
    void breakParagraph();
    // The marker text of a numbered paragraph, its lists set in the style; empty otherwise.
    QString listItem(const PLXMLElement& numbering, PLParagraphStyle& style);

    QHash<QString, Levels> m_numbering;
    LinkTarget m_linkTarget;
    PictureAttachment m_picture;
    QHash<QString, std::array<int, MaximumLevels>> m_counts;
    PLAttributedString m_text;
    // The line end of the paragraph read last is written when the next paragraph starts.
    bool m_pendingBreak = false;
};
