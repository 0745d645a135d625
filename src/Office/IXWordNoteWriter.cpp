/*
 * Writes attributed note text as Word paragraphs and tables, in the form that IXWordNoteReader
 * reads back. noteBlocks() puts each note between the two ends of a bookmark; in between, Blocks
 * cuts the text into paragraphs, gives each run of list items a numbering instance, and then
 * writes tables and paragraphs by recursion over the nesting depth. The numbering part is shared
 * by the notes of one writer and is first opened when a list turns up. Its additions are stored by
 * finish(), so that call has to come after the last note.
 */
#include "Office/IXWordNoteWriter.h"

#include "Office/IXIEOffice.h"
#include "Office/IXWordElements.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficePackagePart.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr QChar NoteLineBreak(0x2028);
constexpr QChar NoteParagraphBreak(0x2029);
const QString NoteNumberingPartName = QStringLiteral("/word/numbering.xml");
constexpr int NoteListLevels = 9;

QString noteTwips(double points)
{
    // Clamped before rounding, so that lround() gets a bounded value. Twenty twips make a point:
    // 432 points give "8640".
    const double bound = IXWordNoteWriter::LargestPagePoints;
    return QString::number(std::lround(std::clamp(points, -bound, bound) * 20));
}

QString noteHexColor(const QColor& color)
{
    // Word takes the six digits without the "#", so "#ff8000" becomes "FF8000"; the alpha of the
    // colour is lost.
    return color.toRgb().name(QColor::HexRgb).mid(1).toUpper();
}

// The placeholders of marker formats and the Word numbering formats they stand for; bullets
// go by the character shown.
struct NoteMarkerKind {
    const char* placeholder;
    const char* numberFormat;
};
// The order matters when markers are read back. Several placeholders share one Word format and
// markerFormat() takes the first of them: "lowerLetter" returns as "{lower-alpha}" even if it was
// "{lower-latin}", and "decimal" returns as "{decimal}", also for markers that were hexadecimal or
// octal.
const NoteMarkerKind NoteMarkerKinds[] = {
    {"{disc}", "bullet"},
    {"{circle}", "bullet"},
    {"{square}", "bullet"},
    {"{hyphen}", "bullet"},
    {"{check}", "bullet"},
    {"{diamond}", "bullet"},
    {"{box}", "bullet"},
    {"{decimal-leading-zero}", "decimalZero"},
    {"{decimal}", "decimal"},
    {"{lower-alpha}", "lowerLetter"},
    {"{upper-alpha}", "upperLetter"},
    {"{lower-latin}", "lowerLetter"},
    {"{upper-latin}", "upperLetter"},
    {"{lower-roman}", "lowerRoman"},
    {"{upper-roman}", "upperRoman"},
    {"{lower-hexadecimal}", "decimal"},
    {"{upper-hexadecimal}", "decimal"},
    {"{octal}", "decimal"},
};

bool noteIsBullet(const NoteMarkerKind& kind)
{
    return qstrcmp(kind.numberFormat, "bullet") == 0;
}

QString noteBulletOf(const NoteMarkerKind& kind)
{
    // The text list draws its own marker here, so Word gets the character that the note shows, and
    // markerFormat() can compare a level's text with the same source.
    return PLParagraphStyle::TextList {QString::fromLatin1(kind.placeholder), 1}.marker(1);
}
}  // namespace

IXWordNoteWriter::LevelFormat IXWordNoteWriter::levelFormat(const QString& markerFormat, int level)
{
    // Word reads "%" followed by a digit as a level's number: a literal one is left out.
    QString format = markerFormat;
    format.remove(QLatin1Char('%'));
    for (const NoteMarkerKind& kind : NoteMarkerKinds) {
        const QString placeholder = QString::fromLatin1(kind.placeholder);
        const qsizetype at = format.indexOf(placeholder);
        if (at < 0) continue;
        // A bullet keeps only its character; text around the placeholder is dropped.
        if (noteIsBullet(kind)) return {QStringLiteral("bullet"), noteBulletOf(kind)};
        // Word numbers the levels from 1, the code from 0: "{decimal}." at level 1 becomes "%2."
        // with the format "decimal".
        format.replace(at, placeholder.size(), QStringLiteral("%%1").arg(level + 1));
        return {QString::fromLatin1(kind.numberFormat), format};
    }
    // Without a known placeholder the format is literal text. It is written as a bullet, the same
    // for every item, and an empty one becomes a round bullet.
    return {QStringLiteral("bullet"), format.isEmpty() ? QString::fromUtf16(u"\u2022") : format};
}

// The way back from levelFormat(): "lowerLetter" with "%2)" at level 1 gives "{lower-alpha})". A
// bullet that none of the placeholders draws is read as "{disc}".
QString IXWordNoteWriter::markerFormat(const QString& numberFormat, const QString& levelText, int level)
{
    if (numberFormat == QLatin1String("bullet") || numberFormat.isEmpty()) {
        for (const NoteMarkerKind& kind : NoteMarkerKinds)
            if (noteIsBullet(kind) && levelText == noteBulletOf(kind)) return QString::fromLatin1(kind.placeholder);
        return QStringLiteral("{disc}");
    }
    QString placeholder = QStringLiteral("{decimal}");
    for (const NoteMarkerKind& kind : NoteMarkerKinds)
        if (!noteIsBullet(kind) && numberFormat == QLatin1String(kind.numberFormat)) {
            placeholder = QString::fromLatin1(kind.placeholder);
            break;
        }
    QString format = levelText;
    const QString own = QStringLiteral("%%1").arg(level + 1);
    // A level text without the level's own number gives the bare placeholder, so that the item
    // still shows its count.
    if (!format.contains(own)) return placeholder;
    format.replace(own, placeholder);
    // The numbers of the levels around are no part of a marker of ours.
    for (int other = 1; other <= NoteListLevels; ++other) format.remove(QStringLiteral("%%1").arg(other));
    return format;
}

// The numbering part: a definition and an instance added for each list of a note.
class IXWordNoteWriter::Numbering {
public:
    // Takes the first numbering part that the document's relationships lead to, and creates one
    // with an empty root when there is none. If no XML document comes of either, m_xml stays null
    // and add() returns 0.
    Numbering(UTOfficePackage& package, UTOfficePackagePart& documentPart)
    {
        for (const UTOfficePackageRelationship& relationship :
             documentPart.relationshipsForType(UTOfficeConstants::RelationshipType_Numbering))
            if (!m_part)
                m_part = package.partForTarget(
                    UTOfficePackagePart::resolvedTarget(documentPart.partPath(), relationship.targetPath()));
        if (!m_part) {
            m_part
                = package.createPart(NoteNumberingPartName, UTOfficeConstants::ContentType_Wordprocessingml_Numbering,
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering "
                                     "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
            if (m_part)
                documentPart.createRelationshipForPart(*m_part, 0, UTOfficeConstants::RelationshipType_Numbering);
        }
        m_xml = m_part ? m_part->XMLPartDocument() : nullptr;
        if (!m_xml) return;
        m_root = m_xml->rootElement();
        m_factory = std::make_unique<PLXMLNodeFactory>(*m_xml);
        // Ids already in the part belong to lists that are there before the notes. Counting on
        // from the highest, 4 for example, makes the next one 5, so no id is used twice.
        for (PLXMLElement child = m_root.firstChildElement(); child; child = child.nextSiblingElement()) {
            if (child.hasNamespacedName("w:abstractNum"))
                m_abstract = std::max(m_abstract, child.namespacedAttribute("w:abstractNumId").toInt());
            else if (child.hasNamespacedName("w:num"))
                m_num = std::max(m_num, child.namespacedAttribute("w:numId").toInt());
        }
    }

    // A new instance of a definition of the levels (outermost first); 0 when there is no part.
    int add(const QList<PLParagraphStyle::TextList>& levels)
    {
        if (!m_xml) return 0;
        PLXMLElement definition = m_factory->createElement("w:abstractNum");
        definition.setAttribute("w:abstractNumId", QString::number(++m_abstract));
        definition.addChildElement("w:multiLevelType").setAttribute("w:val", u"hybridMultilevel");
        for (int level = 0; level < NoteListLevels; ++level) {
            const PLParagraphStyle::TextList list
                = level < levels.size() ? levels[level] : PLParagraphStyle::TextList {QStringLiteral("{disc}"), 1};
            const LevelFormat format = levelFormat(list.markerFormat, level);
            PLXMLElement lvl = definition.addChildElement("w:lvl");
            lvl.setAttribute("w:ilvl", QString::number(level));
            lvl.addChildElement("w:start").setAttribute("w:val", QString::number(std::max(0, list.startingItemNumber)));
            lvl.addChildElement("w:numFmt").setAttribute("w:val", format.numberFormat);
            lvl.addChildElement("w:lvlText").setAttribute("w:val", format.levelText);
            lvl.addChildElement("w:lvlJc").setAttribute("w:val", u"left");
            PLXMLElement indent = lvl.addChildElement("w:pPr").addChildElement("w:ind");
            // In twips: each level moves in by 720, half an inch, and its marker hangs 360 to the
            // left of the text. Level 1 thus has its text at 1440 and its marker at 1080.
            indent.setAttribute("w:left", QString::number(720 * (level + 1)));
            indent.setAttribute("w:hanging", u"360");
        }
        // Definitions stand before every instance.
        PLXMLElement firstInstance = m_root.firstChildElement();
        while (firstInstance && !firstInstance.hasNamespacedName("w:num"))
            firstInstance = firstInstance.nextSiblingElement();
        if (firstInstance)
            PLXMLNode(firstInstance).insertBefore(definition);
        else
            PLXMLNode(m_root).appendChild(definition);
        // Paragraphs refer to the instance, and the instance to the definition just added. A new
        // pair for each call is what lets every list count by itself.
        PLXMLElement instance = m_root.addChildElement("w:num");
        instance.setAttribute("w:numId", QString::number(++m_num));
        instance.addChildElement("w:abstractNumId").setAttribute("w:val", QString::number(m_abstract));
        m_changed = true;
        return m_num;
    }

    void store()
    {
        // Without an added list the part is left as it was. Clearing the flag makes a second call
        // do nothing until another list is added.
        if (m_changed && m_part) m_part->storeXMLPartDocument();
        m_changed = false;
    }

private:
    UTOfficePackagePart* m_part = nullptr;
    PLXMLDocument* m_xml = nullptr;
    std::unique_ptr<PLXMLNodeFactory> m_factory;
    PLXMLElement m_root;
    int m_abstract = 0;
    int m_num = 0;
    bool m_changed = false;
};

// The blocks of one note.
class IXWordNoteWriter::Blocks {
public:
    Blocks(IXWordNoteWriter& writer, const PLAttributedString& text)
        : m_writer(writer)
        , m_text(text)
        , m_nodes(writer.m_nodes)
    {
        // The order counts: numberLists() works on the paragraphs that splitParagraphs() has cut.
        // The text is held by reference and must live until write() is done.
        splitParagraphs();
        numberLists();
    }

    QList<PLXMLNode> write()
    {
        QList<PLXMLNode> blocks;
        writeBlocks(0, qsizetype(m_paragraphs.size()), 0, blocks);
        // A note without text still has its place.
        if (blocks.isEmpty()) blocks.append(IXWordElements::paragraph(m_nodes, QString(), {}));
        return blocks;
    }

private:
    struct Paragraph {
        int start;
        int end;  // without the break that ends it
        PLParagraphStyle style;
        int numId = 0;
    };

    // Cuts at "\n" and at the paragraph separator, and leaves the break out of the paragraph's
    // positions. "a\n\nb" gives 0 to 1, the empty 2 to 2, and 3 to 4. An empty text gives no
    // paragraph at all.
    void splitParagraphs()
    {
        const QString& string = m_text.string();
        const int length = int(string.size());
        int start = 0;
        for (int i = 0; i <= length && length > 0; ++i) {
            if (i < length && string[i] != QLatin1Char('\n') && string[i] != NoteParagraphBreak) continue;
            // A text ending with a break has no paragraph after it.
            if (i == length && start == length) break;
            const auto& attributes = m_text.attributesAt(std::min(start, length - 1));
            // The style is that of the paragraph's first character, or of its break when the
            // paragraph is empty.
            m_paragraphs.push_back({start, i, attributes.paragraphStyle.value_or(PLParagraphStyle())});
            // When the text ends with a break, start ends up equal to the length. That is how
            // "a\n" gets its second, empty paragraph after the loop, and so reads back with its
            // line end.
            start = i + 1;
        }
        // A last line end outside a table ends an empty paragraph (a cell's is the cell's own).
        if (!m_paragraphs.empty() && start == length && m_paragraphs.back().style.textBlocks.isEmpty())
            m_paragraphs.push_back({length, length, PLParagraphStyle()});
    }

    // One numbering instance for each run of paragraphs in one outermost list, so that each
    // list counts from its own start.
    void numberLists()
    {
        for (size_t i = 0; i < m_paragraphs.size();) {
            const QList<PLParagraphStyle::TextList>& lists = m_paragraphs[i].style.textLists;
            if (lists.isEmpty()) {
                ++i;
                continue;
            }
            // The run goes on while the outermost list and the table cells stay the same. Inner
            // lists may differ, so an item of a nested list does not end the list around it.
            size_t end = i;
            QList<PLParagraphStyle::TextList> levels;
            while (end < m_paragraphs.size() && !m_paragraphs[end].style.textLists.isEmpty()
                   && m_paragraphs[end].style.textLists.first() == lists.first()
                   && m_paragraphs[end].style.textBlocks == m_paragraphs[i].style.textBlocks) {
                const QList<PLParagraphStyle::TextList>& own = m_paragraphs[end].style.textLists;
                // A level is taken from the first paragraph that reaches it: items with the lists
                // A, then A and B, then A give the levels A and B, and one id for all three.
                for (qsizetype level = levels.size(); level < std::min<qsizetype>(own.size(), NoteListLevels); ++level)
                    levels.append(own[level]);
                ++end;
            }
            // Opened with the first list, so that a document whose notes have no lists gets no
            // numbering part from here, and kept in the writer so that later notes go on with its
            // ids.
            if (!m_writer.m_numbering)
                m_writer.m_numbering = std::make_unique<Numbering>(m_writer.m_package, m_writer.m_documentPart);
            const int numId = m_writer.m_numbering->add(levels);
            for (size_t p = i; p < end; ++p) m_paragraphs[p].numId = numId;
            i = end;
        }
    }

    // Blocks nested past the limit are ignored, so their text ends up as plain paragraphs of the
    // deepest cell written. The reader stops at the same depth.
    static bool inTableAt(const Paragraph& paragraph, int depth)
    {
        return depth < PLTextTableBlock::MaximumNesting && paragraph.style.textBlocks.size() > depth;
    }

    // Works on the paragraphs from first up to, but not including, last. Neighbours in the same
    // table at this depth go to writeTable() together, which comes back here one level deeper for
    // the content of each cell.
    void writeBlocks(qsizetype first, qsizetype last, int depth, QList<PLXMLNode>& out)
    {
        for (qsizetype i = first; i < last;) {
            const Paragraph& paragraph = m_paragraphs[size_t(i)];
            if (inTableAt(paragraph, depth)) {
                const auto& table = paragraph.style.textBlocks[depth].table;
                qsizetype end = i + 1;
                while (end < last && inTableAt(m_paragraphs[size_t(end)], depth)
                       && m_paragraphs[size_t(end)].style.textBlocks[depth].table == table)
                    ++end;
                out.append(writeTable(i, end, depth));
                i = end;
                continue;
            }
            writeParagraph(paragraph, out);
            ++i;
        }
    }

    PLXMLElement writeTable(qsizetype first, qsizetype last, int depth)
    {
        const PLTextTablePtr& table = m_paragraphs[size_t(first)].style.textBlocks[depth].table;
        const int columns = std::clamp(table ? table->numberOfColumns : 1, 1, PLTextTable::MaximumColumns);
        PLXMLElement element = m_nodes.createElement("w:tbl");
        PLXMLElement properties = element.addChildElement("w:tblPr");
        PLXMLElement width = properties.addChildElement("w:tblW");
        width.setAttribute("w:w", u"0");
        width.setAttribute("w:type", u"auto");
        PLXMLElement grid = element.addChildElement("w:tblGrid");
        for (int column = 0; column < columns; ++column) {
            // A column without a width of its own gets an even share of 432 points: with three
            // columns 144 points, or 2880 twips.
            const double points = table && column < table->columnWidths.size() && table->columnWidths[column] > 0
                ? table->columnWidths[column]
                : 432.0 / columns;
            grid.addChildElement("w:gridCol").setAttribute("w:w", noteTwips(points));
        }
        PLXMLElement row;
        int rowNumber = -1;
        for (qsizetype i = first; i < last;) {
            const PLTextTableBlock& cell = m_paragraphs[size_t(i)].style.textBlocks[depth];
            // Neighbouring paragraphs with an equal block share one cell. A new row starts when
            // the row number changes, so the cells must come in the order of the text.
            qsizetype end = i + 1;
            while (end < last && m_paragraphs[size_t(end)].style.textBlocks[depth] == cell) ++end;
            if (!row || cell.row != rowNumber) {
                row = element.addChildElement("w:tr");
                rowNumber = cell.row;
            }
            PLXMLElement tc = row.addChildElement("w:tc");
            writeCellProperties(tc.addChildElement("w:tcPr"), cell);
            QList<PLXMLNode> content;
            writeBlocks(i, end, depth + 1, content);
            for (const PLXMLNode& node : std::as_const(content)) PLXMLNode(tc).appendChild(node);
            // A cell ends with a paragraph.
            if (content.isEmpty() || !content.last().toElement().hasName("w:p"))
                PLXMLNode(tc).appendChild(IXWordElements::paragraph(m_nodes, QString(), {}));
            i = end;
        }
        return element;
    }

    // The children follow the order that the Word schema lays down for cell properties: width,
    // span, borders, shading, alignment. What equals the default, such as a span of 1, is left
    // out.
    static void writeCellProperties(PLXMLElement properties, const PLTextTableBlock& cell)
    {
        if (cell.width > 0) {
            PLXMLElement width = properties.addChildElement("w:tcW");
            width.setAttribute("w:w", noteTwips(cell.width));
            width.setAttribute("w:type", u"dxa");
        }
        if (cell.columnSpan > 1)
            properties.addChildElement("w:gridSpan")
                .setAttribute("w:val", QString::number(std::min(cell.columnSpan, PLTextTable::MaximumColumns)));
        static const char* const edges[] = {"w:top", "w:left", "w:bottom", "w:right"};
        PLXMLElement borders;
        for (int edge = 0; edge < 4; ++edge) {
            // In points, but written in eighths below: 1 point becomes 8, while 0.1 is raised to
            // the least value of 2.
            const double width = cell.borderWidths[size_t(edge)];
            if (width <= 0) continue;
            if (!borders) borders = properties.addChildElement("w:tcBorders");
            PLXMLElement border = borders.addChildElement(edges[edge]);
            border.setAttribute("w:val", u"single");
            // Eighths of a point, as Word bounds them.
            border.setAttribute("w:sz", QString::number(std::clamp(std::lround(width * 8), 2L, 96L)));
            border.setAttribute("w:space", u"0");
            border.setAttribute("w:color", noteHexColor(cell.borderColors[size_t(edge)].value_or(QColor(Qt::black))));
        }
        if (cell.backgroundColor) {
            PLXMLElement shading = properties.addChildElement("w:shd");
            shading.setAttribute("w:val", u"clear");
            shading.setAttribute("w:color", u"auto");
            shading.setAttribute("w:fill", noteHexColor(*cell.backgroundColor));
        }
        if (cell.verticalAlignment != PLTextTableBlock::VerticalAlignment::Top)
            properties.addChildElement("w:vAlign")
                .setAttribute("w:val",
                              cell.verticalAlignment == PLTextTableBlock::VerticalAlignment::Middle ? u"center"
                                                                                                    : u"bottom");
    }

    // The characters of a list item after its marker ("\t<marker>\t"), which Word draws itself.
    int afterMarker(const Paragraph& paragraph) const
    {
        const QString& string = m_text.string();
        if (paragraph.style.textLists.isEmpty() || paragraph.end - paragraph.start < 2
            || string[paragraph.start] != QLatin1Char('\t'))
            return paragraph.start;
        // In "\t1.\tText" from position 0 the second tab is at 3, so the item's own text begins at
        // 4. A second tab that is missing or more than 32 characters away is not taken for a
        // marker's, and the paragraph is then written from its start.
        const qsizetype second = string.indexOf(QLatin1Char('\t'), paragraph.start + 1);
        return second > 0 && second < paragraph.end && second - paragraph.start <= 32 ? int(second) + 1
                                                                                      : paragraph.start;
    }

    // A picture cuts the paragraph into several blocks: "ab", a picture and "cd" go out as three,
    // with the digits "11" in the picture's bookmark name.
    void writeParagraph(const Paragraph& paragraph, QList<PLXMLNode>& out)
    {
        PLXMLElement element = IXWordElements::paragraph(m_nodes, QString(), {});
        writeParagraphProperties(element, paragraph);
        // Whether the paragraph element is written though empty: not the rest after a picture.
        bool written = true;
        PLXMLElement hyperlink;
        QString hyperlinkTarget;
        const QString& string = m_text.string();
        const int first = afterMarker(paragraph);
        for (int index = first; index < paragraph.end;) {
            PLRange range;
            const PLTextAttributes& attributes = m_text.attributesAt(index, &range);
            // Characters with equal attributes may reach past the paragraph's break, so the run is
            // cut at the paragraph's end.
            const int runEnd = std::min(paragraph.end, int(range.location + range.length));
            if (string[index] == PLAttributedString::AttachmentCharacter) {
                // A picture stands in a paragraph of its own; its bookmark tells whether text
                // of its paragraph stands before and after it, so that the paragraph reads back
                // whole.
                const QString name = IXWordNoteWriter::PictureBookmarkPrefix + QLatin1Char('_')
                    + QLatin1Char(index > first ? '1' : '0') + QLatin1Char(index + 1 < paragraph.end ? '1' : '0');
                const PLXMLElement picture
                    = attributes.attachment ? m_writer.m_picture(*attributes.attachment, name) : PLXMLElement();
                if (picture) {
                    // The text gathered so far has to go out before the picture. When the picture
                    // opens the paragraph or directly follows another picture there is none, and
                    // writing the element would add an empty paragraph.
                    if (index > first && written) out.append(element);
                    out.append(picture);
                    element = IXWordElements::paragraph(m_nodes, QString(), {});
                    writeParagraphProperties(element, paragraph);
                    // The new paragraph counts as unwritten until text goes into it, so it is
                    // dropped when the picture was the last thing. The link is reset as well,
                    // because its element sits in the paragraph already put out.
                    written = false;
                    hyperlink = PLXMLElement();
                }
                // An attachment that yields no picture is passed over, and the text after it goes
                // on in the same paragraph.
                ++index;
                continue;
            }
            int pieceEnd = index;
            while (pieceEnd < runEnd && string[pieceEnd] != PLAttributedString::AttachmentCharacter) ++pieceEnd;
            const QString link = attributes.link.value_or(QString());
            if (link.isEmpty()) {
                hyperlink = PLXMLElement();
            } else if (!hyperlink || hyperlinkTarget != link) {
                // Neighbouring runs with the same target share this element, so a link with one
                // bold word in it stays one link and needs one relationship.
                hyperlink = element.addChildElement("w:hyperlink");
                const UTOfficePackageRelationship relationship = m_writer.m_documentPart.createRelationshipForTarget(
                    link, UTOfficePackageRelationship::External, UTOfficeConstants::RelationshipType_Hyperlink);
                hyperlink.setAttribute("r:id", relationship.relationshipID());
                hyperlink.setAttribute("w:history", u"1");
                hyperlinkTarget = link;
            }
            writeRun(hyperlink ? hyperlink : element, attributes, QStringView(string).mid(index, pieceEnd - index));
            written = true;
            index = pieceEnd;
        }
        // A paragraph that was empty from the start still counts as written and goes out, which
        // keeps blank lines.
        if (written) out.append(element);
    }

    void writeParagraphProperties(PLXMLElement paragraph, const Paragraph& source)
    {
        const PLParagraphStyle& style = source.style;
        const bool aligned = style.alignment != PLParagraphStyle::Alignment::Natural;
        const bool indented = style.leftIndent > 0 || style.firstLineIndent != style.leftIndent;
        // A plain paragraph gets no "w:pPr" at all. Where there is one, its children follow the
        // schema's order: numbering, tabs, indent, alignment.
        if (!source.numId && !aligned && !indented && style.tabStops.isEmpty()) return;
        PLXMLElement properties = paragraph.addChildElement("w:pPr");
        if (source.numId) {
            PLXMLElement numbering = properties.addChildElement("w:numPr");
            // The last list in the style is the item's own, so three lists give level 2; anything
            // past nine lists is held at level 8.
            numbering.addChildElement("w:ilvl").setAttribute(
                "w:val", QString::number(std::min<qsizetype>(style.textLists.size(), NoteListLevels) - 1));
            numbering.addChildElement("w:numId").setAttribute("w:val", QString::number(source.numId));
        }
        if (!style.tabStops.isEmpty()) {
            PLXMLElement tabs = properties.addChildElement("w:tabs");
            for (const PLParagraphStyle::TabStop& stop : style.tabStops) {
                PLXMLElement tab = tabs.addChildElement("w:tab");
                const char16_t* kind = stop.kind == PLParagraphStyle::TabStop::Kind::Right ? u"right"
                    : stop.kind == PLParagraphStyle::TabStop::Kind::Center                 ? u"center"
                    : stop.kind == PLParagraphStyle::TabStop::Kind::Decimal                ? u"decimal"
                                                                                           : u"left";
                tab.setAttribute("w:val", kind);
                tab.setAttribute("w:pos", noteTwips(stop.location));
            }
        }
        // A list's indents are its numbering's.
        if (indented && !source.numId) {
            PLXMLElement indent = properties.addChildElement("w:ind");
            indent.setAttribute("w:left", noteTwips(style.leftIndent));
            // Word measures the first line from the left indent and has one attribute for each
            // direction: a left indent of 36 with a first line at 18 points gives a hanging of 18,
            // or 360 twips. readParagraph() turns this back.
            const double first = style.firstLineIndent - style.leftIndent;
            indent.setAttribute(first < 0 ? "w:hanging" : "w:firstLine", noteTwips(std::abs(first)));
        }
        if (aligned) {
            const char16_t* value = style.alignment == PLParagraphStyle::Alignment::Right ? u"right"
                : style.alignment == PLParagraphStyle::Alignment::Center                  ? u"center"
                : style.alignment == PLParagraphStyle::Alignment::Justified               ? u"both"
                                                                                          : u"left";
            properties.addChildElement("w:jc").setAttribute("w:val", value);
        }
    }

    static const char16_t* lineKind(int style)
    {
        // The low byte holds the kind of line and the bits above it the pattern. Only one value
        // can be written, so a thick or double line loses its pattern, and a pattern hides the
        // by-word flag.
        switch (style & 0xFF) {
        case PLTextAttributes::LineStyleThick:
            return u"thick";
        case PLTextAttributes::LineStyleDouble:
            return u"double";
        default:
            break;
        }
        switch (style & 0xF00) {
        case PLTextAttributes::LinePatternDot:
            return u"dotted";
        case PLTextAttributes::LinePatternDash:
            return u"dash";
        case PLTextAttributes::LinePatternDashDot:
            return u"dotDash";
        case PLTextAttributes::LinePatternDashDotDot:
            return u"dotDotDash";
        default:
            break;
        }
        return (style & PLTextAttributes::LineByWord) ? u"words" : u"single";
    }

    static void writeRunProperties(PLXMLElement run, const PLTextAttributes& attributes)
    {
        const bool any = attributes.font || attributes.foregroundColor || attributes.backgroundColor
            || attributes.underlineStyle.value_or(0) || attributes.strikethroughStyle.value_or(0)
            || attributes.superscript.value_or(0);
        if (!any) return;
        // In the order of the schema.
        PLXMLElement properties = run.addChildElement("w:rPr");
        if (attributes.font && !attributes.font->family.isEmpty()) {
            PLXMLElement fonts = properties.addChildElement("w:rFonts");
            fonts.setAttribute("w:ascii", attributes.font->family);
            fonts.setAttribute("w:hAnsi", attributes.font->family);
            fonts.setAttribute("w:cs", attributes.font->family);
        }
        if (attributes.font && attributes.font->bold) properties.addChildElement("w:b");
        if (attributes.font && attributes.font->italic) properties.addChildElement("w:i");
        if (const int strike = attributes.strikethroughStyle.value_or(0))
            properties.addChildElement((strike & 0xFF) == PLTextAttributes::LineStyleDouble ? "w:dstrike" : "w:strike");
        if (attributes.foregroundColor)
            properties.addChildElement("w:color").setAttribute("w:val", noteHexColor(*attributes.foregroundColor));
        // Word counts font sizes in half points, so 12 points give 24, and the bounds stand for 1
        // to 1638 points. Without a positive size none is written.
        if (attributes.font && attributes.font->pointSize > 0)
            properties.addChildElement("w:sz").setAttribute(
                "w:val", QString::number(std::clamp(std::lround(attributes.font->pointSize * 2), 2L, 3276L)));
        if (attributes.backgroundColor) {
            PLXMLElement shading = properties.addChildElement("w:shd");
            shading.setAttribute("w:val", u"clear");
            shading.setAttribute("w:color", u"auto");
            shading.setAttribute("w:fill", noteHexColor(*attributes.backgroundColor));
        }
        if (const int underline = attributes.underlineStyle.value_or(0)) {
            PLXMLElement line = properties.addChildElement("w:u");
            line.setAttribute("w:val", lineKind(underline));
            if (attributes.underlineColor) line.setAttribute("w:color", noteHexColor(*attributes.underlineColor));
        }
        // Only the sign is kept: a positive level is superscript and a negative one subscript, so
        // a level of 2 reads back no differently from 1.
        if (const int level = attributes.superscript.value_or(0))
            properties.addChildElement("w:vertAlign").setAttribute("w:val", level > 0 ? u"superscript" : u"subscript");
    }

    // A run of the text: "w:t" pieces between tabs and line breaks.
    void writeRun(PLXMLElement parent, const PLTextAttributes& attributes, QStringView text)
    {
        PLXMLElement run = parent.addChildElement("w:r");
        writeRunProperties(run, attributes);
        qsizetype from = 0;
        // Goes one step past the end so that the last piece is written too. "a\tb" becomes text,
        // tab, text; a piece without characters, as between two tabs, gets no "w:t".
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != QLatin1Char('\t') && text[i] != NoteLineBreak) continue;
            if (i > from)
                PLXMLNode(run).appendChild(IXWordElements::text(m_nodes, text.mid(from, i - from).toString()));
            if (i < text.size()) run.addChildElement(text[i] == QLatin1Char('\t') ? "w:tab" : "w:br");
            from = i + 1;
        }
    }

    IXWordNoteWriter& m_writer;
    const PLAttributedString& m_text;
    PLXMLNodeFactory& m_nodes;
    std::vector<Paragraph> m_paragraphs;
};

IXWordNoteWriter::IXWordNoteWriter(UTOfficePackage& package, UTOfficePackagePart& documentPart, PLXMLNodeFactory& nodes,
                                   PictureParagraph picture)
    : m_package(package)
    , m_documentPart(documentPart)
    , m_nodes(nodes)
    , m_picture(std::move(picture))
{
}

// Defined here, where Numbering is a complete type; the owning pointer to it could not be
// destroyed where the class is only declared.
IXWordNoteWriter::~IXWordNoteWriter() = default;

QList<PLXMLNode> IXWordNoteWriter::noteBlocks(const PLAttributedString& text, const QString& noteId)
{
    // One id ties the start of the bookmark to its end. The note's own id goes into the name,
    // which marks the blocks in between as that note's.
    const int id = IXIEOffice::generateBookmarkId();
    QList<PLXMLNode> nodes {IXWordElements::bookmarkStart(m_nodes, id, BookmarkPrefix + QLatin1Char('_') + noteId)};
    nodes += Blocks(*this, text).write();
    nodes.append(IXWordElements::bookmarkEnd(m_nodes, id));
    return nodes;
}

// To be called after the last note: the list paragraphs already refer to numbering ids whose
// definitions are stored in the part only here. Without a list there is nothing to store.
void IXWordNoteWriter::finish()
{
    if (m_numbering) m_numbering->store();
}
