#pragma once

#include "Platform/XML/PLXMLElement.h"

#include <QList>
#include <QString>

#include <vector>

class IXWordBookmarkIndex;

// The blocks of a WordprocessingML body in reading order, as the Word import takes them:
// paragraphs and chunks, also those that content controls, tracked insertions and moves,
// custom XML and alternate content (one choice) wrap; the paragraphs of a text box right after
// the paragraph that anchors it; and each table as text, a line per row with its cells apart
// by tabs; the blocks of a note of our export (between the bookmark start and end its writer
// names) as one block. Left out: deleted and moved-away blocks, and tables of contents (a contents control,
// or the paragraphs a contents field's result covers), so that no document brings its
// contents list along. The bookmark index must be of the same document; nesting deeper than
// MaximumDepth is not read.
class IXWordBodyReader {
public:
    static constexpr int MaximumDepth = 64;

    struct Block {
        // A "w:p" or "w:altChunk", a note's "w:bookmarkStart"; null for a table.
        PLXMLElement element;
        QString tableText;
        // A note's paragraphs and tables.
        QList<PLXMLElement> noteBlocks;
    };

    explicit IXWordBodyReader(const IXWordBookmarkIndex& bookmarks);
    QList<Block> blocks(const PLXMLElement& body);

private:
    struct Field {
        QString instruction;
        bool contents = false;
    };

    void readBlocks(const PLXMLElement& container, int depth);
    void readParagraph(const PLXMLElement& paragraph, int depth);
    // Follows the complex fields of a paragraph; whether any of it lies in a contents list.
    bool followFields(const PLXMLElement& paragraph);
    bool insideContents() const;
    QString tableText(const PLXMLElement& table, int depth) const;
    QString cellText(const PLXMLElement& cell, int depth) const;

    const IXWordBookmarkIndex& m_bookmarks;
    QList<Block> m_blocks;
    // The complex fields open at the point read, the outermost first.
    std::vector<Field> m_fields;
};
