/*
 * Walks the XML of a document body recursively and flattens it into an ordered list of blocks.
 * Paragraphs are kept as elements for a later reader, while tables are turned into plain text
 * here, through a separate recursion that adds no blocks. The open complex fields are shared by
 * the whole walk, since a field can begin in one paragraph and end in a later one; paragraphs
 * therefore have to be visited in document order. A depth passed from call to call bounds both
 * recursions.
 */
#include "Office/IXWordBodyReader.h"

#include "Office/IXWordNoteWriter.h"
#include "Office/IXWordParagraphText.h"

#include <QStringList>

namespace {
// The children read of a wrapper of blocks, rows or cells: a content control's content, one
// alternative of alternate content, else the wrapper's own children (insertions, moves,
// custom XML). Null for what is left out (deletions, moves away, anything else).
PLXMLElement unwrapped(const PLXMLElement& element)
{
    // Callers read the children of what is returned, not the element itself, so a content control
    // has to give its inner content element. One without content gives null and is skipped.
    if (element.hasNamespacedName("w:sdt")) {
        for (PLXMLElement part = element.firstChildElement(); part; part = part.nextSiblingElement())
            if (part.hasNamespacedName("w:sdtContent")) return part;
        return PLXMLElement();
    }
    if (element.hasNamespacedName("mc:AlternateContent")) return IXWordParagraphText::alternative(element);
    if (element.hasNamespacedName("w:ins") || element.hasNamespacedName("w:moveTo")
        || element.hasNamespacedName("w:customXml"))
        return element;
    return PLXMLElement();
}

// A content control holding a table of contents, as its gallery names it.
bool isContentsControl(const PLXMLElement& sdt)
{
    // The gallery name sits at w:sdtPr, then w:docPartObj or w:docPartList, then w:docPartGallery.
    // A control lacking any of these steps is not a contents list and is read like other wrappers.
    for (PLXMLElement properties = sdt.firstChildElement(); properties; properties = properties.nextSiblingElement()) {
        if (!properties.hasNamespacedName("w:sdtPr")) continue;
        for (PLXMLElement part = properties.firstChildElement(); part; part = part.nextSiblingElement()) {
            if (!part.hasNamespacedName("w:docPartObj") && !part.hasNamespacedName("w:docPartList")) continue;
            for (PLXMLElement gallery = part.firstChildElement(); gallery; gallery = gallery.nextSiblingElement())
                if (gallery.hasNamespacedName("w:docPartGallery")
                    && gallery.namespacedAttribute("w:val").compare(QLatin1String("Table of Contents"),
                                                                    Qt::CaseInsensitive)
                        == 0)
                    return true;
        }
    }
    return false;
}

// The text boxes' contents in a run, not those nested in them; one alternative of alternate
// content (the same box is often given twice).
QList<PLXMLElement> textBoxes(const PLXMLElement& run)
{
    QList<PLXMLElement> found;
    std::vector<PLXMLElement> pending {run};
    while (!pending.empty()) {
        const PLXMLElement at = pending.back();
        pending.pop_back();
        if (at.hasNamespacedName("w:txbxContent")) {
            // A box found is not searched further: boxes nested in it turn up when readBlocks
            // reads its paragraphs, and adding them here would give their text twice.
            found.append(at);
            continue;
        }
        if (at.hasNamespacedName("mc:AlternateContent")) {
            if (const PLXMLElement chosen = IXWordParagraphText::alternative(at)) pending.push_back(chosen);
            continue;
        }
        const QList<PLXMLElement> children = at.childElements();
        // Pushed last to first because the stack pops from its end: children A, B are pushed as B,
        // A, so A is searched first and the boxes stay in document order.
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
    }
    return found;
}

// Calls visit with each child so named of the container and its depth, looking through the
// wrappers around them.
template <typename Visit>
void throughWrappers(const PLXMLElement& container, QByteArrayView name, int depth, const Visit& visit)
{
    // Each wrapper looked through costs one level, so wrappers nested past the limit end the
    // recursion with their contents unread.
    if (depth > IXWordBodyReader::MaximumDepth) return;
    for (PLXMLElement child = container.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasNamespacedName(name))
            visit(child, depth);
        else if (const PLXMLElement inner = unwrapped(child))
            throughWrappers(inner, name, depth + 1, visit);
    }
}

// Tabs and line ends separate the cells and rows of a table's text, so a cell's own must go. A
// nested table "a\tb\nc" becomes "a b c" within its outer cell.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return text.simplified();
}
}  // namespace

// The index is held by reference and must outlive the reader.
IXWordBodyReader::IXWordBodyReader(const IXWordBookmarkIndex& bookmarks)
    : m_bookmarks(bookmarks)
{
}

QList<IXWordBodyReader::Block> IXWordBodyReader::blocks(const PLXMLElement& body)
{
    m_blocks.clear();
    // A field left unclosed by an earlier body would otherwise make this one's paragraphs count as
    // contents.
    m_fields.clear();
    readBlocks(body, 0);
    return std::exchange(m_blocks, {});
}

void IXWordBodyReader::readBlocks(const PLXMLElement& container, int depth)
{
    if (depth > MaximumDepth) return;
    // The note open in this container: its blocks go to it up to its bookmark's end (or the
    // container's).
    qsizetype note = -1;
    QString noteId;
    for (PLXMLElement child = container.firstChildElement(); child; child = child.nextSiblingElement()) {
        // An open note takes its paragraphs and tables as they are, and other elements are passed
        // over, a further bookmark start included. Only the end with the same id closes it, as
        // ends of other bookmarks may come between.
        if (note >= 0) {
            if (child.hasNamespacedName("w:bookmarkEnd") && child.namespacedAttribute("w:id") == noteId)
                note = -1;
            else if (child.hasNamespacedName("w:p") || child.hasNamespacedName("w:tbl"))
                m_blocks[note].noteBlocks.append(child);
            continue;
        }
        if (child.hasNamespacedName("w:bookmarkStart")
            && child.namespacedAttribute("w:name").startsWith(IXWordNoteWriter::BookmarkPrefix + QLatin1Char('_'))
            && !insideContents()) {
            // The size before the append is the index of the block about to be added.
            note = m_blocks.size();
            noteId = child.namespacedAttribute("w:id");
            m_blocks.append({child, QString(), {}});
        } else if (child.hasNamespacedName("w:p")) {
            readParagraph(child, depth);
        } else if (child.hasNamespacedName("w:altChunk")) {
            if (!insideContents()) m_blocks.append({child, QString(), {}});
        } else if (child.hasNamespacedName("w:tbl")) {
            if (insideContents()) continue;
            const QString text = tableText(child, depth + 1);
            if (!text.isEmpty()) m_blocks.append({PLXMLElement(), text, {}});
        } else if (!(child.hasNamespacedName("w:sdt") && isContentsControl(child))) {
            if (const PLXMLElement inner = unwrapped(child)) readBlocks(inner, depth + 1);
        }
    }
}

void IXWordBodyReader::readParagraph(const PLXMLElement& paragraph, int depth)
{
    // Must run for every paragraph reached here, dropped ones too, since it keeps the field stack
    // in step with the document.
    if (followFields(paragraph)) return;
    m_blocks.append({paragraph, QString(), {}});
    QList<PLXMLElement> boxes;
    IXWordParagraphText::forEachRun(paragraph, [&boxes](const PLXMLElement& run, const PLXMLElement&) {
        // Most runs hold text alone: nothing to search.
        for (PLXMLElement child = run.firstChildElement(); child; child = child.nextSiblingElement())
            if (!child.hasNamespacedName("w:t") && !child.hasNamespacedName("w:rPr")) {
                // One search covers the whole run, so the return leaves this run after its first
                // other child; going on would add the same boxes again.
                boxes += textBoxes(run);
                return;
            }
    });
    for (const PLXMLElement& box : std::as_const(boxes)) readBlocks(box, depth + 1);
}

bool IXWordBodyReader::insideContents() const
{
    for (const Field& field : m_fields)
        if (field.contents) return true;
    return false;
}

bool IXWordBodyReader::followFields(const PLXMLElement& paragraph)
{
    // Starts from the state before the paragraph, so one that only holds the end of a contents
    // field still counts. A field open from paragraph 1 to 3 drops all three, and paragraph 4 is
    // kept.
    bool contents = insideContents();
    IXWordParagraphText::forEachRun(paragraph, [&](const PLXMLElement& run, const PLXMLElement&) {
        for (PLXMLElement child = run.firstChildElement(); child; child = child.nextSiblingElement()) {
            if (child.hasNamespacedName("w:fldChar")) {
                const QString type = child.namespacedAttribute("w:fldCharType");
                // A contents field nests in no other field worth following: the open fields
                // are bounded, whatever a file repeats.
                if (type == QLatin1String("begin") && m_fields.size() < size_t(MaximumDepth))
                    m_fields.push_back({});
                else if (type == QLatin1String("end") && !m_fields.empty())
                    m_fields.pop_back();
            } else if (child.hasNamespacedName("w:instrText") && !m_fields.empty()) {
                Field& field = m_fields.back();
                // An instruction may be split over several runs, so the pieces are joined and the
                // whole is tested again after each.
                field.instruction += child.text();
                field.contents = IXWordParagraphText::isContentsField(field.instruction);
                contents = contents || field.contents;
            }
        }
    });
    return contents;
}

QString IXWordBodyReader::tableText(const PLXMLElement& table, int depth) const
{
    QStringList rows;
    // Without wrappers, a table nested in a cell costs three levels: rows are sought at depth 1,
    // cells at 2, the cell is read at 3 and the inner table starts at 4.
    throughWrappers(table, "w:tr", depth, [&](const PLXMLElement& row, int rowDepth) {
        QStringList cells;
        bool any = false;
        throughWrappers(row, "w:tc", rowDepth + 1, [&](const PLXMLElement& cell, int cellDepth) {
            cells << cellText(cell, cellDepth + 1);
            any = any || !cells.last().isEmpty();
        });
        // Empty cells keep their tab so that columns stay in line: "a", "", "c" gives "a\t\tc". A
        // row with no text is dropped, and a table of such rows gives an empty string, for which
        // readBlocks adds no block.
        if (any) rows << cells.join(QLatin1Char('\t'));
    });
    return rows.join(QLatin1Char('\n'));
}

QString IXWordBodyReader::cellText(const PLXMLElement& cell, int depth) const
{
    QStringList texts;
    // The lambda receives itself as an argument in order to recurse. Wrapped content appends to
    // the same list from the inner call, leaving this level's text empty, so nothing is added
    // twice.
    const auto read = [&](const auto& self, const PLXMLElement& container, int level) -> void {
        if (level > MaximumDepth) return;
        for (PLXMLElement child = container.firstChildElement(); child; child = child.nextSiblingElement()) {
            QString text;
            if (child.hasNamespacedName("w:p"))
                text = oneLine(IXWordParagraphText::plainText(child, m_bookmarks));
            else if (child.hasNamespacedName("w:tbl"))
                text = oneLine(tableText(child, level + 1));
            else if (const PLXMLElement inner = unwrapped(child))
                self(self, inner, level + 1);
            if (!text.isEmpty()) texts << text;
        }
    };
    read(read, cell, depth);
    return texts.join(QLatin1Char(' '));
}
