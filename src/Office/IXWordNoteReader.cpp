/*
 * Turns the paragraphs and tables of a Word note back into attributed text. The constructor boils
 * the numbering part down to nine levels for each list instance. text() then resets the running
 * state and walks the blocks: readBlocks() and readTable() call each other for nested tables, and
 * readParagraph() hands its runs to readRun(). They append to one shared string, so the order of
 * reading is the order of the text. A paragraph's line end is held back until the next paragraph
 * shows whether it joins on, which lets a picture with its own paragraph return to the middle of a
 * line.
 */
#include "Office/IXWordNoteReader.h"

#include "Office/IXWordNoteWriter.h"
#include "Office/IXWordParagraph.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr QChar NoteReadLineBreak(0x2028);
// Nested tables deeper than this are not read: a note of ours never has them.
constexpr int NoteTableDepth = PLTextTableBlock::MaximumNesting;

// Looks at direct children only and takes the first match. A missing child comes back as a null
// element, and callers chain further lookups on that without a test.
PLXMLElement noteChild(const PLXMLElement& element, QByteArrayView name)
{
    for (PLXMLElement at = element.firstChildElement(); at; at = at.nextSiblingElement())
        if (at.hasNamespacedName(name)) return at;
    return PLXMLElement();
}

QString noteValue(const PLXMLElement& element, QByteArrayView name)
{
    return noteChild(element, name).namespacedAttribute("w:val");
}

// A length given in twips, in points, within the bounds the writer keeps; none for what is not
// a finite number, so that a hostile file's lengths stay lengths.
double notePoints(const QString& twips)
{
    // A twip is a twentieth of a point, so "720" gives 36 points. Text that is no number converts
    // to 0, while "inf" and "nan" do convert and are caught by the finite test below.
    const double points = twips.toDouble() / 20.0;
    const double bound = IXWordNoteWriter::LargestPagePoints;
    return std::isfinite(points) ? std::clamp(points, -bound, bound) : 0.0;
}

QColor noteColor(const QString& hex)
{
    return IXWordParagraph::colorFromHexString(hex).toQColor();
}

PLXMLElement noteFirstPicture(const PLXMLElement& element)
{
    for (PLXMLElement at = element.firstChildElement(); at; at = at.nextSiblingElement()) {
        if (at.hasNamespacedName("pic:pic")) return at;
        if (const PLXMLElement found = noteFirstPicture(at)) return found;
    }
    return PLXMLElement();
}
}  // namespace

IXWordNoteReader::IXWordNoteReader(const PLXMLDocument& numbering, LinkTarget linkTarget, PictureAttachment picture)
    : m_linkTarget(std::move(linkTarget))
    , m_picture(std::move(picture))
{
    if (!numbering) return;
    // Two passes, because an instance ("w:num") only names its definition by id: the definitions
    // are gathered first, then copied into the instances. When an id occurs twice, the later
    // definition wins.
    QHash<QString, PLXMLElement> definitions;
    const PLXMLElement root = numbering.rootElement();
    for (PLXMLElement at = root.firstChildElement(); at; at = at.nextSiblingElement())
        if (at.hasNamespacedName("w:abstractNum")) definitions.insert(at.namespacedAttribute("w:abstractNumId"), at);
    for (PLXMLElement at = root.firstChildElement(); at; at = at.nextSiblingElement()) {
        if (!at.hasNamespacedName("w:num")) continue;
        // An unknown id gives a null element, so no level is found and the instance keeps the
        // default ones: start 1 and no number format, which markerFormat() reads as "{disc}".
        const PLXMLElement definition = definitions.value(noteValue(at, "w:abstractNumId"));
        Levels levels;
        for (PLXMLElement lvl = definition.firstChildElement(); lvl; lvl = lvl.nextSiblingElement()) {
            if (!lvl.hasNamespacedName("w:lvl")) continue;
            const int index = lvl.namespacedAttribute("w:ilvl").toInt();
            // The index comes from the document and addresses an array of nine, so a value outside
            // 0 to 8 must be dropped before the write below.
            if (index < 0 || index >= MaximumLevels) continue;
            bool known = false;
            const int start = noteValue(lvl, "w:start").toInt(&known);
            // Word starts a list at 32767 at most; a number past it would only overflow the count.
            levels[size_t(index)] = {noteValue(lvl, "w:numFmt"), noteValue(lvl, "w:lvlText"),
                                     known ? std::clamp(start, 0, 32767) : 1};
        }
        m_numbering.insert(at.namespacedAttribute("w:numId"), levels);
    }
}

PLAttributedString IXWordNoteReader::text(const QList<PLXMLElement>& blocks)
{
    // List counts start over with each call, so that one note's numbering does not run on into the
    // next; the definitions read by the constructor stay.
    m_text = PLAttributedString();
    m_counts.clear();
    m_pendingBreak = false;
    readBlocks(blocks, {}, 0);
    // Paragraphs are apart by line ends; a cell's last paragraph keeps its own.
    const int length = m_text.length();
    // A break still pending means that the last paragraph has not been closed. It is written only
    // for a paragraph in a table cell; elsewhere the text ends without a line end, so a note "a"
    // does not come back as "a" with an empty line after it.
    if (m_pendingBreak && length > 0) {
        const auto& style = m_text.attributesAt(length - 1).paragraphStyle;
        if (style && !style->textBlocks.isEmpty()) breakParagraph();
    }
    return std::move(m_text);
}

// Does nothing when no break is pending. With no text yet, as after an empty first paragraph, the
// break gets plain attributes, since there is no character to copy them from.
void IXWordNoteReader::breakParagraph()
{
    // The break takes the attributes of the text before it.
    if (m_pendingBreak)
        m_text.append(QStringLiteral("\n"),
                      m_text.isEmpty() ? PLTextAttributes() : m_text.attributesAt(m_text.length() - 1));
    m_pendingBreak = false;
}

// Hands the enclosing cells down, outermost first. A table at the depth limit is skipped with all
// its text, which also bounds the recursion between this method and readTable().
void IXWordNoteReader::readBlocks(const QList<PLXMLElement>& blocks, const QList<PLTextTableBlock>& cells, int depth)
{
    for (const PLXMLElement& block : blocks) {
        if (block.hasNamespacedName("w:p"))
            readParagraph(block, cells);
        else if (block.hasNamespacedName("w:tbl") && depth < NoteTableDepth)
            readTable(block, cells, depth);
    }
}

void IXWordNoteReader::readTable(const PLXMLElement& table, const QList<PLTextTableBlock>& cells, int depth)
{
    QList<double> widths;
    for (PLXMLElement column = noteChild(table, "w:tblGrid").firstChildElement(); column;
         column = column.nextSiblingElement())
        if (column.hasNamespacedName("w:gridCol") && widths.size() < PLTextTable::MaximumColumns)
            widths.append(std::max(0.0, notePoints(column.namespacedAttribute("w:w"))));
    // The blocks of all cells share this one table; the writer compares it to decide which
    // paragraphs belong to the same table. A missing grid still makes a table of one column.
    PLTextTablePtr shared = PLTextTable::make(std::max<int>(1, int(widths.size())), widths);
    int rowNumber = 0;
    for (PLXMLElement row = table.firstChildElement(); row; row = row.nextSiblingElement()) {
        if (!row.hasNamespacedName("w:tr")) continue;
        int column = 0;
        for (PLXMLElement cell = row.firstChildElement(); cell; cell = cell.nextSiblingElement()) {
            if (!cell.hasNamespacedName("w:tc")) continue;
            PLTextTableBlock block;
            block.table = shared;
            block.row = rowNumber;
            block.column = column;
            const PLXMLElement properties = noteChild(cell, "w:tcPr");
            // A missing or unreadable span reads as 0 and is raised to 1, so the column moves on
            // with each cell: spans of 2, none and 3 put the cells at columns 0, 2 and 3.
            block.columnSpan = std::clamp(noteValue(properties, "w:gridSpan").toInt(), 1, PLTextTable::MaximumColumns);
            column += block.columnSpan;
            if (const PLXMLElement width = noteChild(properties, "w:tcW");
                width && width.namespacedAttribute("w:type") == QLatin1String("dxa"))
                block.width = std::max(0.0, notePoints(width.namespacedAttribute("w:w")));
            static const char* const edges[] = {"w:top", "w:left", "w:bottom", "w:right"};
            const PLXMLElement borders = noteChild(properties, "w:tcBorders");
            for (int edge = 0; edge < 4; ++edge) {
                const PLXMLElement border = noteChild(borders, edges[edge]);
                const QString line = border.namespacedAttribute("w:val");
                if (!border || line == QLatin1String("nil") || line == QLatin1String("none")) continue;
                // Eighths of a point, Word's widest border being 12 points.
                block.borderWidths[size_t(edge)] = std::clamp(border.namespacedAttribute("w:sz").toInt(), 0, 96) / 8.0;
                const QString colour = border.namespacedAttribute("w:color");
                if (!colour.isEmpty() && colour != QLatin1String("auto"))
                    block.borderColors[size_t(edge)] = noteColor(colour);
            }
            if (const QString fill = noteChild(properties, "w:shd").namespacedAttribute("w:fill");
                !fill.isEmpty() && fill != QLatin1String("auto"))
                block.backgroundColor = noteColor(fill);
            const QString alignment = noteValue(properties, "w:vAlign");
            if (alignment == QLatin1String("center"))
                block.verticalAlignment = PLTextTableBlock::VerticalAlignment::Middle;
            else if (alignment == QLatin1String("bottom"))
                block.verticalAlignment = PLTextTableBlock::VerticalAlignment::Bottom;
            // The cell's own block goes after those around it, so a paragraph in a nested table
            // carries one block for each level, at the index of that level's depth.
            readBlocks(cell.childElements(), cells + QList<PLTextTableBlock> {block}, depth + 1);
        }
        ++rowNumber;
    }
}

// Also counts the item, so it must be called once for each paragraph and in document order. A
// paragraph without numbering, or with an id that is not among the instances read, is no list
// item.
QString IXWordNoteReader::listItem(const PLXMLElement& numbering, PLParagraphStyle& style)
{
    const QString numId = noteValue(numbering, "w:numId");
    const auto found = m_numbering.constFind(numId);
    if (!numbering || found == m_numbering.constEnd()) return QString();
    const int level = std::clamp(noteValue(numbering, "w:ilvl").toInt(), 0, MaximumLevels - 1);
    std::array<int, MaximumLevels>& counts = m_counts[numId];
    ++counts[size_t(level)];
    // An item starts the deeper levels over: items at levels 0, 1, 1, 0, 1 get the counts 1, 1, 2,
    // 2, 1.
    std::fill(counts.begin() + level + 1, counts.end(), 0);
    for (int at = 0; at <= level; ++at) {
        const Level& own = (*found)[size_t(at)];
        style.textLists.append({IXWordNoteWriter::markerFormat(own.numberFormat, own.levelText, at), own.start});
    }
    const Level& own = (*found)[size_t(level)];
    // The count has already been raised, hence the minus one: with start 5 the first item shows 5
    // and the second 6.
    return QLatin1Char('\t') + style.textLists.last().marker(own.start + counts[size_t(level)] - 1) + QLatin1Char('\t');
}

void IXWordNoteReader::readParagraph(const PLXMLElement& paragraph, const QList<PLTextTableBlock>& cells)
{
    // A picture's paragraph may stand for a picture inside the text of the paragraphs around.
    bool joinsBefore = false, joinsAfter = false, picture = false;
    for (PLXMLElement at = paragraph.firstChildElement(); at; at = at.nextSiblingElement()) {
        const QString name = at.hasNamespacedName("w:bookmarkStart") ? at.namespacedAttribute("w:name") : QString();
        // The two digits after the prefix tell whether text of the same paragraph stands before
        // and after the picture: "10" is a picture at the end of its line.
        const QString prefix = IXWordNoteWriter::PictureBookmarkPrefix + QLatin1Char('_');
        if (!name.startsWith(prefix) || name.size() < prefix.size() + 2) continue;
        picture = true;
        joinsBefore = name[prefix.size()] == QLatin1Char('1');
        joinsAfter = name[prefix.size() + 1] == QLatin1Char('1');
    }
    // Dropping the held line end joins this paragraph to the one before, so "ab", a picture marked
    // "11" and "cd" read back as one line.
    if (joinsBefore)
        m_pendingBreak = false;
    else
        breakParagraph();
    // Taken once the break is settled, so that the range styled below begins with this paragraph
    // and not with the line end before it.
    const int start = m_text.length();
    PLParagraphStyle style;
    style.textBlocks = cells;
    const PLXMLElement properties = noteChild(paragraph, "w:pPr");
    const QString alignment = noteValue(properties, "w:jc");
    if (picture) {
        // The picture takes the style of the text around it, not its paragraph's centring.
    } else if (alignment == QLatin1String("right") || alignment == QLatin1String("end")) {
        style.alignment = PLParagraphStyle::Alignment::Right;
    } else if (alignment == QLatin1String("center")) {
        style.alignment = PLParagraphStyle::Alignment::Center;
    } else if (alignment == QLatin1String("both")) {
        style.alignment = PLParagraphStyle::Alignment::Justified;
    } else if (alignment == QLatin1String("left") || alignment == QLatin1String("start")) {
        style.alignment = PLParagraphStyle::Alignment::Left;
    }
    for (PLXMLElement tab = noteChild(properties, "w:tabs").firstChildElement(); tab; tab = tab.nextSiblingElement()) {
        const QString kind = tab.namespacedAttribute("w:val");
        PLParagraphStyle::TabStop stop;
        stop.location = notePoints(tab.namespacedAttribute("w:pos"));
        if (kind == QLatin1String("right"))
            stop.kind = PLParagraphStyle::TabStop::Kind::Right;
        else if (kind == QLatin1String("center"))
            stop.kind = PLParagraphStyle::TabStop::Kind::Center;
        else if (kind == QLatin1String("decimal"))
            stop.kind = PLParagraphStyle::TabStop::Kind::Decimal;
        else if (kind == QLatin1String("clear"))
            continue;
        style.tabStops.append(stop);
    }
    if (const PLXMLElement indent = noteChild(properties, "w:ind")) {
        style.leftIndent = notePoints(indent.namespacedAttribute("w:left"));
        // The style measures the first line from the margin, Word from the left indent: left 720
        // with hanging 360 gives 36 and 18 points.
        style.firstLineIndent = style.leftIndent + notePoints(indent.namespacedAttribute("w:firstLine"))
            - notePoints(indent.namespacedAttribute("w:hanging"));
    }
    const QString marker = listItem(noteChild(properties, "w:numPr"), style);
    IXWordParagraphText::forEachRun(
        paragraph, [this](const PLXMLElement& run, const PLXMLElement& hyperlink) { readRun(run, hyperlink); });
    if (!marker.isEmpty()) {
        PLTextAttributes markerAttributes;
        // The marker goes in after the runs, so that it can take the font of the first character,
        // and before the style is applied, so that the style covers it too.
        if (m_text.length() > start) markerAttributes.font = m_text.attributesAt(start).font;
        m_text.insert(start, PLAttributedString(marker, markerAttributes));
    }
    if (!style.isDefault() && m_text.length() > start) {
        PLTextAttributes paragraphAttributes;
        paragraphAttributes.paragraphStyle = style;
        m_text.addAttributes(paragraphAttributes, PLRange(start, m_text.length() - start));
    }
    m_pendingBreak = !joinsAfter;
    // An empty paragraph of a cell still carries its cell.
    if (m_text.length() == start && !style.isDefault()) {
        PLTextAttributes paragraphAttributes;
        paragraphAttributes.paragraphStyle = style;
        // With no character to hold the style, the line end carries it and is written at once; a
        // break left pending would add a second one.
        m_text.append(QStringLiteral("\n"), paragraphAttributes);
        m_pendingBreak = false;
    }
}

void IXWordNoteReader::readRun(const PLXMLElement& run, const PLXMLElement& hyperlink)
{
    const PLXMLElement properties = noteChild(run, "w:rPr");
    PLTextAttributes attributes = properties ? IXWordParagraphText::runAttributes(properties) : PLTextAttributes();
    if (properties) {
        for (PLXMLElement at = properties.firstChildElement(); at; at = at.nextSiblingElement()) {
            const bool doubled = at.hasNamespacedName("w:dstrike");
            if ((doubled || at.hasNamespacedName("w:strike")) && !IXWordParagraph::isFalse(at))
                attributes.strikethroughStyle
                    = doubled ? PLTextAttributes::LineStyleDouble : PLTextAttributes::LineStyleSingle;
            if (at.hasNamespacedName("w:shd")) {
                const QString fill = at.namespacedAttribute("w:fill");
                if (!fill.isEmpty() && fill != QLatin1String("auto")) attributes.backgroundColor = noteColor(fill);
            }
        }
    }
    if (hyperlink && m_linkTarget) {
        const QString target = m_linkTarget(hyperlink.namespacedAttribute("r:id"));
        if (!target.isEmpty()) attributes.link = target;
    }
    QString text;
    // Text is gathered into one piece, since the whole run shares its attributes, and flushed
    // before a picture so that the picture lands in its place.
    const auto flush = [&] {
        if (!text.isEmpty()) m_text.append(text, attributes);
        text.clear();
    };
    for (PLXMLElement at = run.firstChildElement(); at; at = at.nextSiblingElement()) {
        if (at.hasNamespacedName("w:t")) {
            text += at.text();
        } else if (at.hasNamespacedName("w:tab")) {
            text += QLatin1Char('\t');
        } else if (at.hasNamespacedName("w:br") || at.hasNamespacedName("w:cr")) {
            const QString type = at.namespacedAttribute("w:type");
            // Page and column breaks are dropped; only a line break has a counterpart in the
            // note's text.
            if (type.isEmpty() || type == QLatin1String("textWrapping")) text += NoteReadLineBreak;
        } else if (at.hasNamespacedName("w:drawing") || at.hasNamespacedName("w:pict")
                   || at.hasNamespacedName("mc:AlternateContent")) {
            const PLXMLElement picture = noteFirstPicture(at);
            const PLTextAttachmentPtr attachment = picture && m_picture ? m_picture(picture) : nullptr;
            if (!attachment) continue;
            flush();
            m_text.append(PLAttributedString::fromAttachment(attachment));
        }
    }
    flush();
}
