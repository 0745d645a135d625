#pragma once

#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLNodeFactory.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class UTOfficePackage;
class UTOfficePackagePart;

// Writes the text notes of a Word document as its own paragraphs, so that every word
// processor shows them: runs with their font, size, bold, italic, underline, strike, colour
// and script; tabs and line breaks; links through hyperlink relationships of the document
// part; lists through numbering definitions added to the package's numbering part (made when
// the template has none); tables as tables; each picture in a paragraph of its own. A note's
// blocks stand between a bookmark start and end named BookmarkPrefix and the note's id, by
// which our import knows where each note begins and ends. One writer serves one export; the
// numbering part is stored by finish().
class IXWordNoteWriter {
public:
    static inline const QString BookmarkPrefix = QStringLiteral("txt_nt");
    // A note's picture paragraph is tagged with this prefix, "_", two digits (1 when text of
    // its paragraph stands before it, then after it), "_" and the picture's relationship id.
    static inline const QString PictureBookmarkPrefix = QStringLiteral("img_nt");
    // Lengths in notes are written and read within the largest page Word makes (22 inches).
    static constexpr double LargestPagePoints = 22 * 72;
    // The paragraph of a picture of a note with its bookmark named as above from the given
    // start, or null when it is no picture.
    using PictureParagraph
        = std::function<PLXMLElement(const PLTextAttachment& attachment, const QString& bookmarkStart)>;

    IXWordNoteWriter(UTOfficePackage& package, UTOfficePackagePart& documentPart, PLXMLNodeFactory& nodes,
                     PictureParagraph picture);
    ~IXWordNoteWriter();

    // The body nodes of a note: its bookmark start, its paragraphs and tables, its bookmark end.
    QList<PLXMLNode> noteBlocks(const PLAttributedString& text, const QString& noteId);
    // Stores the numbering part when lists were written.
    void finish();

    // The numbering format and level text of a list's marker format ("{decimal}." gives
    // "decimal" and "%N." for the level N), and back: a marker format of a level.
    struct LevelFormat {
        QString numberFormat;
        QString levelText;
    };
    static LevelFormat levelFormat(const QString& markerFormat, int level);
    static QString markerFormat(const QString& numberFormat, const QString& levelText, int level);

private:
    class Numbering;
    class Blocks;

    UTOfficePackage& m_package;
    UTOfficePackagePart& m_documentPart;
    PLXMLNodeFactory& m_nodes;
    PictureParagraph m_picture;
    std::unique_ptr<Numbering> m_numbering;
};
