/*
 * Turns a PLAttributedString into a QTextDocument and reads such a document back, aiming to give
 * the stored attributes back unless the document was changed in between. On the way out, Qt's own
 * formats get what Qt can show, while custom properties hold exact values that Qt would round or
 * lose. On the way back, a kept value counts while it still agrees with what Qt shows; otherwise
 * Qt's value wins as an edit. Tables are built by a helper that moves one shared cursor as
 * paragraphs arrive, and it marks the empty blocks and cells Qt needs so that reading can drop
 * them again.
 */
#include "Platform/Text/PLTextDocumentConversion.h"

#include "Platform/Core/PLAssert.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The low byte says whether there is a line at all, and the bits under 0x700 pick its pattern. A
// pattern with a zero low byte therefore shows nothing. Different low bytes with the same pattern
// look alike in Qt, so charFormat keeps the whole number in a property.
QTextCharFormat::UnderlineStyle qtUnderline(int style)
{
    if ((style & 0xFF) == 0) return QTextCharFormat::NoUnderline;
    switch (style & 0x700) {
    case PLTextAttributes::LinePatternDot: return QTextCharFormat::DotLine;
    case PLTextAttributes::LinePatternDash: return QTextCharFormat::DashUnderline;
    case PLTextAttributes::LinePatternDashDot: return QTextCharFormat::DashDotLine;
    case PLTextAttributes::LinePatternDashDotDot: return QTextCharFormat::DashDotDotLine;
    default: return QTextCharFormat::SingleUnderline;
    }
}

// Goes back only as far as Qt's styles tell: the result is a single line with a pattern, and
// styles with no counterpart here, such as a wave, become a plain single line. attributes() uses
// it once the kept number no longer fits what Qt shows.
int underlineFromQt(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::NoUnderline: return 0;
    case QTextCharFormat::DotLine: return PLTextAttributes::LineStyleSingle | PLTextAttributes::LinePatternDot;
    case QTextCharFormat::DashUnderline: return PLTextAttributes::LineStyleSingle | PLTextAttributes::LinePatternDash;
    case QTextCharFormat::DashDotLine: return PLTextAttributes::LineStyleSingle | PLTextAttributes::LinePatternDashDot;
    case QTextCharFormat::DashDotDotLine: return PLTextAttributes::LineStyleSingle | PLTextAttributes::LinePatternDashDotDot;
    default: return PLTextAttributes::LineStyleSingle;
    }
}

// Qt shows a list item's text after the list's indent, its marker inside that indent. Rich
// text carries the marker as text between tabs: the paragraph gets the hanging indent and the
// tab stops that put marker and text where Qt showed them, so an item stored and read back
// keeps its place instead of starting at the default tab stops.
void placeListItem(PLParagraphStyle& style, const QTextBlockFormat& format, const QTextListFormat& list,
                   qreal indentWidth)
{
    // With no left margin, a block indent of 0, a list indent of 1 and an indent width of 40, the
    // line starts at 0 and the text at 40. The marker's stop then falls at 35 and the text's at
    // 40.
    const double lineStart = format.leftMargin();
    const double textStart = lineStart + (format.indent() + list.indent()) * indentWidth;
    // The negated comparison also catches NaN, which a plain "less or equal" would let through. An
    // item without a positive indent keeps the style it came with.
    if (!(textStart > lineStart) || !std::isfinite(textStart)) return;
    using Stop = PLParagraphStyle::TabStop;
    // Qt measures tab stops from where the first line starts. The marker ends a little before
    // the text, as Qt draws it.
    const double hanging = textStart - lineStart;
    // The gap is an eighth of one indent step, however deep the item is: with a width of 40 and
    // three steps, the text is at 120 and the marker ends at 115. The marker's stop is a right
    // one, so that "9." and "10." end at the same place.
    QList<Stop> stops {{hanging - std::min(indentWidth, hanging) / 8, Stop::Kind::Right}, {hanging, Stop::Kind::Left}};
    // Stops up to the text's position are dropped, because the tabs around the marker would halt
    // at them instead of at the two stops above.
    for (const Stop& stop : style.tabStops)
        if (stop.location > hanging) stops.append(stop);
    style.tabStops = stops;
    // Wrapped lines start at the left indent, under the text, while the first line starts further
    // out at the marker. blockFormat later turns this pair into a negative text indent.
    style.firstLineIndent = lineStart;
    style.leftIndent = textStart;
}

// Left counts as a real choice only together with AlignAbsolute. Qt gives AlignLeft and
// AlignLeading the same value, so a bare AlignLeft means the natural side. This mirrors what
// alignment() writes.
PLParagraphStyle::Alignment alignmentFromQt(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify) return PLParagraphStyle::Alignment::Justified;
    if (horizontal & Qt::AlignHCenter) return PLParagraphStyle::Alignment::Center;
    if (horizontal & Qt::AlignRight) return PLParagraphStyle::Alignment::Right;
    if ((horizontal & Qt::AlignLeft) && (horizontal & Qt::AlignAbsolute)) return PLParagraphStyle::Alignment::Left;
    return PLParagraphStyle::Alignment::Natural;
}

// Bullets return at once, without prefix or suffix. Numbers get both: prefix "(" and suffix ")"
// give "({decimal})", and a format that names neither gives "{decimal}.". A suffix set to the
// empty string counts as named and stays empty.
QString markerFormatFor(const QTextListFormat& format)
{
    QString placeholder;
    switch (format.style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("{disc}");
    case QTextListFormat::ListCircle: return QStringLiteral("{circle}");
    case QTextListFormat::ListSquare: return QStringLiteral("{square}");
    case QTextListFormat::ListLowerAlpha: placeholder = QStringLiteral("{lower-alpha}"); break;
    case QTextListFormat::ListUpperAlpha: placeholder = QStringLiteral("{upper-alpha}"); break;
    case QTextListFormat::ListLowerRoman: placeholder = QStringLiteral("{lower-roman}"); break;
    case QTextListFormat::ListUpperRoman: placeholder = QStringLiteral("{upper-roman}"); break;
    default: placeholder = QStringLiteral("{decimal}"); break;
    }
    // Qt draws "." after numbers whose format names no suffix.
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    return format.numberPrefix() + placeholder + suffix;
}

// Looks at one character, so "\r\n" would count as two ends. The loops that walk over paragraphs
// step past a "\n" that follows a "\r" themselves. A line separator is no end and stays inside its
// paragraph.
bool isParagraphEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// The line-height settings of a block format, to tell whether Qt changed them.
struct LineHeight {
    int type;
    double height;
    bool operator==(const LineHeight&) const = default;
};

LineHeight lineHeightOf(const QTextBlockFormat& format)
{
    return {format.lineHeightType(), format.lineHeight()};
}

} // namespace

// Sets a property only for an attribute that is present, so that an absent one is still absent
// after attributes() has read the format. Paragraph styles and attachments are left to
// toTextDocument, which needs blocks and images for them.
QTextCharFormat PLTextDocumentConversion::charFormat(const PLTextAttributes& a)
{
    QTextCharFormat format;
    if (a.font) {
        // An empty family is not written, and attributes() reads the missing property back as an
        // empty family.
        if (!a.font->family.isEmpty()) format.setFontFamilies(QStringList{a.font->family});
        format.setFontPointSize(a.font->pointSize);
        format.setFontWeight(a.font->bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(a.font->italic);
    }
    if (a.foregroundColor) format.setForeground(*a.foregroundColor);
    if (a.backgroundColor) format.setBackground(*a.backgroundColor);
    if (a.underlineStyle) {
        format.setUnderlineStyle(qtUnderline(*a.underlineStyle));
        // Stands beside Qt's style so that the full number survives: 2 and 1 both show as a single
        // underline, yet each comes back as itself.
        format.setProperty(UnderlineStyleProperty, *a.underlineStyle);
    }
    if (a.underlineColor) format.setUnderlineColor(*a.underlineColor);
    if (a.strikethroughStyle) {
        format.setFontStrikeOut((*a.strikethroughStyle & 0xFF) != 0);
        format.setProperty(StrikethroughStyleProperty, *a.strikethroughStyle);
    }
    // Qt has no colour of its own for a struck-out line, so this value travels as a property and
    // changes nothing on screen.
    if (a.strikethroughColor) format.setProperty(StrikethroughColorProperty, *a.strikethroughColor);
    if (a.superscript) {
        // Qt knows only the direction. A level of 2 shows like a level of 1, and the property
        // below remembers the 2.
        format.setVerticalAlignment(*a.superscript > 0   ? QTextCharFormat::AlignSuperScript
                                    : *a.superscript < 0 ? QTextCharFormat::AlignSubScript
                                                         : QTextCharFormat::AlignNormal);
        format.setProperty(SuperscriptProperty, *a.superscript);
    }
    if (a.baselineOffset) format.setProperty(BaselineOffsetProperty, *a.baselineOffset);
    if (a.link) {
        // Both calls are needed, since attributes() takes a link only from a format that is an
        // anchor and has a target.
        format.setAnchor(true);
        format.setAnchorHref(*a.link);
    }
    return format;
}

// The reverse of charFormat, made to work also on formats that an editor changed or created. For
// underline, strikeout and superscript, the kept number is compared with Qt's visible setting
// before it is used.
PLTextAttributes PLTextDocumentConversion::attributes(const QTextCharFormat& format)
{
    PLTextAttributes a;
    // A format that sets none of these gives no font at all, rather than a font made of default
    // values that the text never asked for.
    const bool hasFont = format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontFamily)
        || format.hasProperty(QTextFormat::FontPointSize) || format.hasProperty(QTextFormat::FontWeight)
        || format.hasProperty(QTextFormat::FontItalic);
    if (hasFont) {
        PLFont font;
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        // Only the first family of the list is kept. The single-family property is the fallback
        // for formats without a list.
        font.family = families.isEmpty() ? format.property(QTextFormat::FontFamily).toString() : families.first();
        // Qt returns 0 for a size that was never set, which would overwrite the one a new PLFont
        // starts with.
        if (format.hasProperty(QTextFormat::FontPointSize)) font.pointSize = format.fontPointSize();
        // Weights from DemiBold up become bold and lighter ones do not, so a weight between the
        // two ends comes back as the nearer of plain and bold by this limit.
        font.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold;
        font.italic = format.fontItalic();
        a.font = font;
    }
    // A brush without a style paints nothing and so counts as no colour. Of other brushes only the
    // colour is kept.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        a.foregroundColor = format.foreground().color();
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        a.backgroundColor = format.background().color();

    // Take a kept 2, shown as a single underline. Untouched, it comes back as 2. Changed to dots
    // in Qt, it becomes a single line with the dot pattern. Switched off in Qt, it leaves the
    // attribute unset. A kept 0 agrees with no underline and stays an explicit 0.
    const QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    const QVariant storedUnderline = format.property(UnderlineStyleProperty);
    if (storedUnderline.isValid() && qtUnderline(storedUnderline.toInt()) == underline)
        a.underlineStyle = storedUnderline.toInt();
    else if (underline != QTextCharFormat::NoUnderline)
        a.underlineStyle = underlineFromQt(underline);
    if (format.hasProperty(QTextFormat::TextUnderlineColor)) a.underlineColor = format.underlineColor();

    const QVariant storedStrike = format.property(StrikethroughStyleProperty);
    // Qt only knows struck out or not, so the kept number holds while its low byte agrees with
    // that, and an edit falls back to a single line or to nothing.
    if (storedStrike.isValid() && ((storedStrike.toInt() & 0xFF) != 0) == format.fontStrikeOut())
        a.strikethroughStyle = storedStrike.toInt();
    else if (format.fontStrikeOut())
        a.strikethroughStyle = PLTextAttributes::LineStyleSingle;
    if (format.hasProperty(StrikethroughColorProperty)) a.strikethroughColor = format.property(StrikethroughColorProperty).value<QColor>();

    const QTextCharFormat::VerticalAlignment vertical = format.verticalAlignment();
    // The kept level holds only while its sign fits Qt's alignment: a kept 2 stays 2 as
    // superscript but becomes -1 if Qt now shows subscript. A missing property also reads as 0,
    // which is why the last case asks whether it exists before reporting an explicit 0.
    const int storedLevel = format.property(SuperscriptProperty).toInt();
    if (vertical == QTextCharFormat::AlignSuperScript)
        a.superscript = storedLevel > 0 ? storedLevel : 1;
    else if (vertical == QTextCharFormat::AlignSubScript)
        a.superscript = storedLevel < 0 ? storedLevel : -1;
    else if (format.hasProperty(SuperscriptProperty) && storedLevel == 0)
        a.superscript = 0;
    if (format.hasProperty(BaselineOffsetProperty)) a.baselineOffset = format.property(BaselineOffsetProperty).toDouble();
    // An anchor may also be a mere named target in the text; without an address it is no link.
    if (format.isAnchor() && !format.anchorHref().isEmpty()) a.link = format.anchorHref();
    return a;
}

// AlignAbsolute pins left and right to their sides in right-to-left paragraphs, where Qt would
// otherwise swap them. The natural alignment leaves it out and so follows the paragraph's
// direction.
Qt::Alignment PLTextDocumentConversion::alignment(PLParagraphStyle::Alignment alignment)
{
    switch (alignment) {
    case PLParagraphStyle::Alignment::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case PLParagraphStyle::Alignment::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case PLParagraphStyle::Alignment::Center: return Qt::AlignHCenter;
    case PLParagraphStyle::Alignment::Justified: return Qt::AlignJustify;
    case PLParagraphStyle::Alignment::Natural: return Qt::AlignLeading;
    }
    return Qt::AlignLeading;
}

// Besides the visible settings, the result carries the whole style as a property. paragraphStyle
// calls this method again to learn what Qt would show for a kept style, so the same style must
// give the same format each time.
QTextBlockFormat PLTextDocumentConversion::blockFormat(const PLParagraphStyle& style)
{
    QTextBlockFormat format;
    // A default style gives a format without any properties, and the missing kept style reads back
    // as the default one.
    if (style.isDefault()) return format;
    format.setAlignment(alignment(style.alignment));
    if (style.writingDirection == PLParagraphStyle::WritingDirection::LeftToRight) format.setLayoutDirection(Qt::LeftToRight);
    if (style.writingDirection == PLParagraphStyle::WritingDirection::RightToLeft) format.setLayoutDirection(Qt::RightToLeft);
    format.setLeftMargin(style.leftIndent);
    // Qt counts the first line from the left margin, whereas the style counts both indents from
    // the same edge. A left indent of 40 with a first line at 0 becomes a margin of 40 and a text
    // indent of -40.
    format.setTextIndent(style.firstLineIndent - style.leftIndent);
    format.setRightMargin(style.rightIndent);
    format.setTopMargin(style.spacingBefore);
    format.setBottomMargin(style.spacingAfter);
    // Qt keeps one kind of line height: the first that the style uses.
    if (style.lineHeightMultiple > 0)
        format.setLineHeight(style.lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    else if (style.minimumLineHeight > 0 && style.minimumLineHeight == style.maximumLineHeight)
        format.setLineHeight(style.minimumLineHeight, QTextBlockFormat::FixedHeight);
    else if (style.minimumLineHeight > 0)
        format.setLineHeight(style.minimumLineHeight, QTextBlockFormat::MinimumHeight);
    else if (style.lineSpacing != 0)
        format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QList<QTextOption::Tab> tabs;
    for (const PLParagraphStyle::TabStop& stop : style.tabStops) {
        switch (stop.kind) {
        case PLParagraphStyle::TabStop::Kind::Left: tabs.append(QTextOption::Tab(stop.location, QTextOption::LeftTab)); break;
        case PLParagraphStyle::TabStop::Kind::Right: tabs.append(QTextOption::Tab(stop.location, QTextOption::RightTab)); break;
        case PLParagraphStyle::TabStop::Kind::Center: tabs.append(QTextOption::Tab(stop.location, QTextOption::CenterTab)); break;
        case PLParagraphStyle::TabStop::Kind::Decimal:
            // Qt's delimiter stop needs its character named, and here it is the point. On the way
            // back, a delimiter stop becomes a decimal one whatever its character is.
            tabs.append(QTextOption::Tab(stop.location, QTextOption::DelimiterTab, QLatin1Char('.')));
            break;
        }
    }
    if (!tabs.isEmpty()) format.setTabPositions(tabs);
    // Keeps what the settings above could not take. With a multiple of 1.5 and a line spacing of
    // 4, Qt gets 150 percent and the 4 survives only here.
    format.setProperty(ParagraphStyleProperty, QVariant::fromValue(style));
    return format;
}

// Starts from the kept style, or a default one, and replaces just those parts whose Qt setting
// differs from what blockFormat makes of it. Without a kept style, whatever differs from an empty
// block format is thus taken over.
PLParagraphStyle PLTextDocumentConversion::paragraphStyle(const QTextBlockFormat& format)
{
    const QVariant stored = format.property(ParagraphStyleProperty);
    PLParagraphStyle style = stored.isValid() ? stored.value<PLParagraphStyle>() : PLParagraphStyle();
    // What Qt would show for the kept style; whatever differs was edited in Qt.
    const QTextBlockFormat expected = blockFormat(style);
    // Only the horizontal part is compared, as the style has no use for the vertical bits here.
    if ((format.alignment() & Qt::AlignHorizontal_Mask) != (expected.alignment() & Qt::AlignHorizontal_Mask))
        style.alignment = alignmentFromQt(format.alignment());
    if (format.layoutDirection() != expected.layoutDirection()) {
        style.writingDirection = format.layoutDirection() == Qt::LeftToRight   ? PLParagraphStyle::WritingDirection::LeftToRight
                                 : format.layoutDirection() == Qt::RightToLeft ? PLParagraphStyle::WritingDirection::RightToLeft
                                                                               : PLParagraphStyle::WritingDirection::Natural;
    }
    if (format.leftMargin() != expected.leftMargin() || format.textIndent() != expected.textIndent()) {
        style.leftIndent = format.leftMargin();
        style.firstLineIndent = format.leftMargin() + format.textIndent();
    }
    if (format.rightMargin() != expected.rightMargin()) style.rightIndent = format.rightMargin();
    if (format.topMargin() != expected.topMargin()) style.spacingBefore = format.topMargin();
    if (format.bottomMargin() != expected.bottomMargin()) style.spacingAfter = format.bottomMargin();
    if (!(lineHeightOf(format) == lineHeightOf(expected))) {
        // All four are cleared before one is set. If a multiple of 1.5 were left beside a new
        // fixed height of 20, blockFormat would pick the multiple again and the edit would be
        // lost.
        style.lineHeightMultiple = style.minimumLineHeight = style.maximumLineHeight = style.lineSpacing = 0;
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // 100 percent is ordinary spacing, which the style expresses by leaving the multiple
            // at 0.
            if (format.lineHeight() != 100) style.lineHeightMultiple = format.lineHeight() / 100.0;
            break;
        case QTextBlockFormat::FixedHeight: style.minimumLineHeight = style.maximumLineHeight = format.lineHeight(); break;
        case QTextBlockFormat::MinimumHeight: style.minimumLineHeight = format.lineHeight(); break;
        case QTextBlockFormat::LineDistanceHeight: style.lineSpacing = format.lineHeight(); break;
        default: break;
        }
    }
    if (format.tabPositions() != expected.tabPositions()) {
        // Stops are replaced as a whole, since one moved or deleted stop cannot be matched to the
        // one it came from.
        style.tabStops.clear();
        for (const QTextOption::Tab& tab : format.tabPositions()) {
            PLParagraphStyle::TabStop stop;
            stop.location = tab.position;
            stop.kind = tab.type == QTextOption::RightTab       ? PLParagraphStyle::TabStop::Kind::Right
                        : tab.type == QTextOption::CenterTab    ? PLParagraphStyle::TabStop::Kind::Center
                        : tab.type == QTextOption::DelimiterTab ? PLParagraphStyle::TabStop::Kind::Decimal
                                                                : PLParagraphStyle::TabStop::Kind::Left;
            style.tabStops.append(stop);
        }
    }
    return style;
}

namespace {

// The blocks of a paragraph that name a table, at most as deep as tables nest.
QList<PLTextTableBlock> tableBlocksOf(const std::optional<PLParagraphStyle>& style)
{
    if (!style) return {};
    QList<PLTextTableBlock> blocks = style->textBlocks.mid(0, PLTextTableBlock::MaximumNesting);
    // A level without a table ends the list and takes the deeper ones with it, since a nested
    // table needs the cell around it. Levels A, none, B leave just A.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].table) return blocks.mid(0, i);
    }
    return blocks;
}

// Marks the cursor's block as belonging to no paragraph. fromTextDocument skips it if it is still
// empty, and a paragraph that takes the block over replaces the whole block format and so removes
// the mark.
void markPlaceholder(QTextCursor& cursor)
{
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(PLTextDocumentConversion::PlaceholderProperty, true);
    cursor.setBlockFormat(format);
}

// Builds the tables of a text in a document as its paragraphs come: the tables open around
// the cursor, and whether the cursor's block still waits for its paragraph.
class TableBuilder {
public:
    // The cursor is held by reference and moved by enter, so it must outlive the builder, and the
    // text must be inserted with this same cursor. The text is walked once beforehand because a Qt
    // table is created with its number of rows.
    TableBuilder(const PLAttributedString& text, QTextCursor& cursor)
        : m_cursor(cursor)
    {
        // Each table's rows and the cells that span, before any is made.
        const QString& string = text.string();
        // Paragraphs are split and their styles read from the first character just as in
        // toTextDocument. Both walks must agree, or a table would be built for cells other than
        // those that arrive.
        int start = 0;
        while (start < text.length()) {
            for (const PLTextTableBlock& block : tableBlocksOf(text.attributesAt(start).paragraphStyle)) {
                // Tables are told apart by address: paragraphs share a table when their blocks
                // point to the same object.
                Shape& shape = m_shapes[block.table.get()];
                // A cell in row 2 spanning one row asks for 3 rows; one in row 0 spanning two asks
                // for 2, and the table gets 3. Row and span are each held to the text's length, so
                // an absurd row number cannot demand a huge table. The length is at least 1 inside
                // this loop, which the second clamp relies on.
                shape.rows = std::max(shape.rows, std::clamp(block.row, 0, text.length()) + std::clamp(block.rowSpan, 1, text.length()));
                // Several paragraphs in one cell repeat the same block, so a block equal to the
                // last one noted is not noted again.
                if ((block.rowSpan > 1 || block.columnSpan > 1) && (shape.spans.empty() || !(shape.spans.back() == block)))
                    shape.spans.push_back(block);
                // A cell over several columns does not tell how wide each of them is, so only
                // single-column cells count. The column is checked before it becomes an unsigned
                // index, where a negative one would turn huge. The widest cell decides.
                if (block.columnSpan == 1 && block.width > 0 && block.column >= 0 && block.column < PLTextTable::MaximumColumns) {
                    if (shape.widths.size() <= size_t(block.column)) shape.widths.resize(size_t(block.column) + 1, 0);
                    shape.widths[size_t(block.column)] = std::max(shape.widths[size_t(block.column)], block.width);
                }
            }
            int end = start;
            while (end < text.length() && !isParagraphEnd(string.at(end))) ++end;
            start = end + 1;
            if (end < text.length() && string.at(end) == QLatin1Char('\r') && start < text.length() && string.at(start) == QLatin1Char('\n'))
                ++start;
        }
    }

    bool fresh = true; // the cursor's block is empty and belongs to no paragraph yet
    bool atCellStart = false; // and it is the first block of a cell

    // Puts the cursor where a paragraph in these cells goes.
    void enter(const QList<PLTextTableBlock>& blocks)
    {
        // Counts how many of the open tables, from the outermost in, the new paragraph still lies
        // in.
        size_t kept = 0;
        while (kept < m_open.size() && kept < size_t(blocks.size()) && m_open[kept].source == blocks[qsizetype(kept)].table.get())
            ++kept;
        // Finds the outermost shared table whose cell changes. With B open inside a cell of A, a
        // paragraph in A's next cell closes B first and then moves. The order matters, since
        // closing leaves the cursor behind the closed table. Deeper levels are opened again below.
        for (size_t level = 0; level < kept; ++level) {
            if (m_open[level].cell == blocks[qsizetype(level)]) continue;
            kept = level + 1;
            closeTo(kept);
            moveToCell(level, blocks[qsizetype(level)]);
            break;
        }
        // Closes tables the paragraph has left while its outer cells stay the same, such as B when
        // the text goes on in the same cell of A. After a change of cell it finds nothing more to
        // close.
        closeTo(kept);
        for (size_t level = m_open.size(); level < size_t(blocks.size()); ++level) open(blocks[qsizetype(level)]);
    }

    // Needs an open table; toTextDocument calls it only while atCellStart is set, which moveToCell
    // does. It adds to the format the cell already has, and fromTextDocument reads it back for the
    // cell's first block.
    void setSeparatorFormat(const QTextCharFormat& separator)
    {
        const Open& open = m_open.back();
        // Row and column are clamped as in moveToCell, so that a position outside the table leads
        // to the same cell in both.
        QTextTableCell cell = open.table->cellAt(std::clamp(open.cell.row, 0, open.table->rows() - 1),
                                                 std::clamp(open.cell.column, 0, open.table->columns() - 1));
        QTextCharFormat format = cell.format();
        format.setProperty(PLTextDocumentConversion::SeparatorFormatProperty, QVariant::fromValue(QTextFormat(separator)));
        cell.setFormat(format);
    }

private:
    struct Shape {
        int rows = 1;
        std::vector<PLTextTableBlock> spans;
        std::vector<double> widths; // of the columns, from the cells that span one
    };
    // One table around the cursor: source is what enter compares by address, and cell is the block
    // last entered, whose change means a move to another cell.
    struct Open {
        const PLTextTable* source;
        QTextTable* table;
        PLTextTableBlock cell;
    };

    // Closes from the innermost table outwards until depth tables are left. Each step puts the
    // cursor in the block that Qt keeps after a table, which for a nested table lies in the
    // enclosing cell.
    void closeTo(size_t depth)
    {
        while (m_open.size() > depth) {
            // The block after a table waits for the paragraph that follows it, if any.
            m_cursor.setPosition(m_open.back().table->lastPosition() + 1);
            markPlaceholder(m_cursor);
            fresh = true;
            atCellStart = false;
            m_open.pop_back();
        }
    }

    // Inserts a table at the cursor, with its rows, widths and spans complete, and then enters the
    // block's cell. The cursor must already be in the enclosing cell, so enter opens from the
    // outside in.
    void open(const PLTextTableBlock& block)
    {
        // An empty waiting block stays in front of the table and is marked, so that it does not
        // read back as a blank paragraph. Otherwise the block holds a real paragraph and the table
        // goes behind its text.
        if (fresh) markPlaceholder(m_cursor);
        else m_cursor.movePosition(QTextCursor::EndOfBlock);
        atCellStart = false;
        const Shape& shape = m_shapes[block.table.get()];
        const int columns = std::clamp(block.table->numberOfColumns, 1, PLTextTable::MaximumColumns);
        QTextTableFormat format;
        // The table itself gets no border, padding or spacing, which leaves those to the cell
        // formats.
        format.setBorderCollapse(true);
        format.setBorder(0);
        format.setCellPadding(0);
        format.setCellSpacing(0);
        // Widths named by the table go before those gathered from its cells, and a 0 names none.
        // Cells giving 50 and 0 with a table giving 0 and 80 make 50 and 80.
        std::vector<double> known = shape.widths;
        for (qsizetype column = 0; column < block.table->columnWidths.size(); ++column) {
            if (known.size() <= size_t(column)) known.resize(size_t(column) + 1, 0);
            if (block.table->columnWidths[column] > 0) known[size_t(column)] = block.table->columnWidths[column];
        }
        if (!known.empty()) {
            // A default length lets Qt size the column freely. Columns of unknown width keep it
            // and read back as 0.
            QList<QTextLength> widths(columns, QTextLength());
            for (size_t column = 0; column < known.size() && column < size_t(columns); ++column)
                if (known[column] > 0) widths[qsizetype(column)] = QTextLength(QTextLength::FixedLength, known[column]);
            format.setColumnWidthConstraints(widths);
        }
        format.setProperty(PLTextDocumentConversion::TableLeftEdgeProperty, block.table->leftEdge);
        QTextTable* table = m_cursor.insertTable(shape.rows, columns, format);
        // Cell formats hold the spans, so the cells are marked before they are merged.
        QTextTableCellFormat placeholder;
        // moveToCell replaces this format at the first visit. A cell that no paragraph reaches
        // keeps the mark, and its empty block is left out when reading.
        placeholder.setProperty(PLTextDocumentConversion::PlaceholderProperty, true);
        for (int row = 0; row < shape.rows; ++row)
            for (int column = 0; column < columns; ++column) table->cellAt(row, column).setFormat(placeholder);
        for (const PLTextTableBlock& span : shape.spans) {
            const int row = std::clamp(span.row, 0, shape.rows - 1);
            const int column = std::clamp(span.column, 0, columns - 1);
            // Spans are cut at the table's edge: from column 1 of 3, a span of 5 becomes 2. Since
            // row and column were clamped to the last one, at least 1 remains and the bounds stay
            // in order.
            table->mergeCells(row, column, std::clamp(span.rowSpan, 1, shape.rows - row), std::clamp(span.columnSpan, 1, columns - column));
        }
        m_open.push_back({block.table.get(), table, block});
        moveToCell(m_open.size() - 1, block);
    }

    void moveToCell(size_t level, const PLTextTableBlock& block)
    {
        Open& open = m_open[level];
        open.cell = block;
        QTextTableCell cell = open.table->cellAt(std::clamp(block.row, 0, open.table->rows() - 1),
                                                 std::clamp(block.column, 0, open.table->columns() - 1));
        // A cell met a second time goes on after what it holds.
        const bool visited = !cell.format().boolProperty(PLTextDocumentConversion::PlaceholderProperty);
        QTextTableCellFormat format = PLTextDocumentConversion::cellFormat(block);
        // cellFormat knows nothing of spans, so they are taken from the cell as it was merged.
        format.setTableCellRowSpan(cell.rowSpan());
        format.setTableCellColumnSpan(cell.columnSpan());
        cell.setFormat(format);
        m_cursor = visited ? cell.lastCursorPosition() : cell.firstCursorPosition();
        // A first visit finds the cell's own empty block ready for the paragraph. On a later visit
        // the paragraph needs a new block, which toTextDocument inserts when fresh is false.
        fresh = atCellStart = !visited;
    }

    QTextCursor& m_cursor;
    QHash<const PLTextTable*, Shape> m_shapes;
    // Outermost first, in the same order as a paragraph's table blocks, so that an index means the
    // same level in both.
    std::vector<Open> m_open;
};

} // namespace

// Holds the look of one cell. Its place, its spans and the table itself are not included; the
// builder sets the spans.
QTextTableCellFormat PLTextDocumentConversion::cellFormat(const PLTextTableBlock& block)
{
    QTextTableCellFormat format;
    format.setTopBorder(block.borderWidths[PLTextTableBlock::Top]);
    format.setLeftBorder(block.borderWidths[PLTextTableBlock::Left]);
    format.setBottomBorder(block.borderWidths[PLTextTableBlock::Bottom]);
    format.setRightBorder(block.borderWidths[PLTextTableBlock::Right]);
    const auto brush = [&](PLTextTableBlock::Edge edge) {
        const std::optional<QColor>& color = block.borderColors[edge];
        // An edge without a colour is drawn black. The loop further down marks it as unset, so
        // that the black is not mistaken for a chosen colour when read back.
        return color ? QBrush(*color) : QBrush(Qt::black);
    };
    format.setTopBorderBrush(brush(PLTextTableBlock::Top));
    format.setLeftBorderBrush(brush(PLTextTableBlock::Left));
    format.setBottomBorderBrush(brush(PLTextTableBlock::Bottom));
    format.setRightBorderBrush(brush(PLTextTableBlock::Right));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setTopPadding(block.padding[PLTextTableBlock::Top]);
    format.setLeftPadding(block.padding[PLTextTableBlock::Left]);
    format.setBottomPadding(block.padding[PLTextTableBlock::Bottom]);
    format.setRightPadding(block.padding[PLTextTableBlock::Right]);
    if (block.backgroundColor) format.setBackground(*block.backgroundColor);
    switch (block.verticalAlignment) {
    case PLTextTableBlock::VerticalAlignment::Top: format.setVerticalAlignment(QTextCharFormat::AlignTop); break;
    case PLTextTableBlock::VerticalAlignment::Middle: format.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
    case PLTextTableBlock::VerticalAlignment::Bottom: format.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
    }
    // Uses four property numbers in a row, one per edge. textTableBlock lists its edges as top,
    // left, bottom, right and adds the same index, so the numbers of Edge must keep that order.
    for (int edge = 0; edge < 4; ++edge)
        if (!block.borderColors[size_t(edge)]) format.setProperty(BorderColorUnsetProperty + edge, true);
    if (block.width > 0) format.setProperty(CellWidthProperty, block.width);
    return format;
}

// Reads back what cellFormat wrote. The table, row, column and spans are filled in by the caller,
// since the format alone does not tell them.
PLTextTableBlock PLTextDocumentConversion::textTableBlock(const QTextTableCellFormat& format)
{
    PLTextTableBlock block;
    block.borderWidths = {format.topBorder(), format.leftBorder(), format.bottomBorder(), format.rightBorder()};
    const QBrush brushes[] = {format.topBorderBrush(), format.leftBorderBrush(), format.bottomBorderBrush(), format.rightBorderBrush()};
    for (int edge = 0; edge < 4; ++edge) {
        // An edge gets a colour only if it has a width, a brush that paints and no mark that its
        // colour was unset.
        if (block.borderWidths[size_t(edge)] > 0 && brushes[edge].style() != Qt::NoBrush
            && !format.boolProperty(BorderColorUnsetProperty + edge))
            block.borderColors[size_t(edge)] = brushes[edge].color();
    }
    block.padding = {format.topPadding(), format.leftPadding(), format.bottomPadding(), format.rightPadding()};
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        block.backgroundColor = format.background().color();
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignMiddle: block.verticalAlignment = PLTextTableBlock::VerticalAlignment::Middle; break;
    case QTextCharFormat::AlignBottom: block.verticalAlignment = PLTextTableBlock::VerticalAlignment::Bottom; break;
    default: break;
    }
    block.width = format.doubleProperty(CellWidthProperty);
    return block;
}

// Replaces the document's content with the text, one block per paragraph. The characters that end
// paragraphs are not inserted; they become block boundaries, and their attributes go into the
// character format of the block that follows or, at the start of a cell, into the cell's format.
void PLTextDocumentConversion::toTextDocument(const PLAttributedString& text, QTextDocument* document)
{
    PL_ASSERT_PARAM(document, "document");
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    TableBuilder tables(text, cursor);
    const QString& string = text.string();
    const int length = text.length();
    int attachmentNumber = 0;
    int start = 0;
    // Leaves in the middle, because the paragraph after the last end character counts even when it
    // is empty: "a\n" gives two paragraphs, and an empty text gives one.
    while (true) {
        int end = start;
        while (end < length && !isParagraphEnd(string.at(end))) ++end;
        // An empty paragraph finds its style on its own end character. The last one, if empty, has
        // no character to ask and gets the default style and no table.
        const std::optional<PLParagraphStyle> paragraphStyle = start < length ? text.attributesAt(start).paragraphStyle : std::nullopt;
        const PLParagraphStyle style = paragraphStyle.value_or(PLParagraphStyle());
        // Must come before any formatting, as it may move the cursor to another block and decides
        // whether that block is still free.
        tables.enter(tableBlocksOf(paragraphStyle));
        if (tables.fresh) {
            cursor.setBlockFormat(blockFormat(style));
            // The separator's format, as below; the first paragraph has none and keeps its own.
            const QTextCharFormat separator = start > 0 ? charFormat(text.attributesAt(start - 1))
                                            : start < length ? charFormat(text.attributesAt(start))
                                                             : QTextCharFormat();
            if (tables.atCellStart) {
                // A cell's first block starts with the cell's own mark, whose format is the
                // cell's: the separator's format rides along in it.
                tables.setSeparatorFormat(separator);
            } else {
                cursor.setBlockCharFormat(separator);
            }
            // The block is taken now, so another paragraph in the same place gets a block of its
            // own.
            tables.fresh = tables.atCellStart = false;
        } else {
            // The separator's format is that of the character that ended the previous paragraph.
            cursor.insertBlock(blockFormat(style), charFormat(text.attributesAt(start - 1)));
        }
        int index = start;
        while (index < end) {
            PLRange run;
            const PLTextAttributes& attributes = text.attributesAt(index, &run);
            // A run can reach past the paragraph. It is cut there so that the end character is not
            // inserted as text.
            const int runEnd = std::min(run.end(), end);
            const QTextCharFormat format = charFormat(attributes);
            if (attributes.attachment) {
                // Marks where text not yet inserted begins. In a run of "x", an attachment
                // character and "y", the "x" goes in before the image, segment moves to 2, and the
                // "y" follows after the loop.
                int segment = index;
                for (int i = index; i < runEnd; ++i) {
                    if (string.at(i) != QChar(PLAttributedString::AttachmentCharacter)) continue;
                    if (i > segment) cursor.insertText(string.mid(segment, i - segment), format);
                    const PLTextAttachment& attachment = *attributes.attachment;
                    // The running number keeps two attachments with the same file name from
                    // sharing one resource, and the encoding keeps a slash or space in the name
                    // from changing the URL's shape.
                    const QString name = QStringLiteral("attachment:%1/%2")
                                             .arg(++attachmentNumber)
                                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(attachment.fileName())));
                    // Qt shows pictures from their bytes; the bytes stay exactly as they were.
                    document->addResource(QTextDocument::ImageResource, QUrl(name), attachment.contents());
                    QTextImageFormat imageFormat;
                    // Brings the run's link, colours and other settings along, so that
                    // attributes() finds them on the image too.
                    imageFormat.merge(format);
                    imageFormat.setName(name);
                    imageFormat.setProperty(AttachmentNameProperty, attachment.fileName());
                    // Without a display size, neither measure is set, and fromTextDocument takes
                    // their absence to mean that no size was given.
                    if (!attachment.displaySize().isEmpty()) {
                        imageFormat.setWidth(attachment.displaySize().width());
                        imageFormat.setHeight(attachment.displaySize().height());
                    }
                    cursor.insertImage(imageFormat);
                    segment = i + 1;
                }
                if (runEnd > segment) cursor.insertText(string.mid(segment, runEnd - segment), format);
            } else {
                cursor.insertText(string.mid(index, runEnd - index), format);
            }
            index = runEnd;
        }
        if (end >= length) break;
        start = end + 1;
        if (string.at(end) == QLatin1Char('\r') && start < length && string.at(start) == QLatin1Char('\n')) ++start;
    }
    cursor.endEditBlock();
}

// Walks the blocks in order, joins them with "\n" and rebuilds tables, list markers and
// attachments. Whatever ended a paragraph in the original text, it comes back as "\n".
PLAttributedString PLTextDocumentConversion::fromTextDocument(const QTextDocument* document)
{
    PL_ASSERT_PARAM(document, "document");
    PLAttributedString result;
    // Each paragraph's range (with the "\n" that ends it) and style, applied at the end.
    std::vector<std::pair<int, PLParagraphStyle>> paragraphs;
    // One PLTextTable for each Qt table, shared by the blocks of its cells. TableBuilder
    // recognises a table by that shared address, so a new object per cell would split it up.
    QHash<const QTextTable*, PLTextTablePtr> tables;
    bool firstParagraph = true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The tables around the block, outermost first, each with the cell the block is in.
        QList<PLTextTableBlock> cells;
        QTextCursor at(block);
        int position = block.position();
        bool placeholderCell = false;
        std::optional<QTextCharFormat> separator; // for the first block of a cell
        // Climbs from the block to the root frame. On leaving a frame, position moves to just
        // before it, which lies in the parent, so a surrounding table is asked for the cell that
        // holds the nested one rather than for the block itself.
        for (QTextFrame* frame = at.currentFrame(); frame; frame = frame->parentFrame()) {
            const auto* table = qobject_cast<const QTextTable*>(frame);
            if (!table) {
                position = frame->firstPosition() - 1;
                continue;
            }
            const QTextTableCell cell = table->cellAt(position);
            position = table->firstPosition() - 1;
            if (!cell.isValid()) continue;
            PLTextTablePtr& shared = tables[table];
            if (!shared) {
                QList<double> widths;
                // Only fixed widths are kept; other kinds depend on the layout and become 0, which
                // open() treats as unknown.
                for (const QTextLength& length : table->format().columnWidthConstraints())
                    widths.append(length.type() == QTextLength::FixedLength ? length.rawValue() : 0);
                shared = PLTextTable::make(table->columns(), widths, table->format().doubleProperty(TableLeftEdgeProperty));
            }
            PLTextTableBlock tableBlock = textTableBlock(cell.format().toTableCellFormat());
            tableBlock.table = shared;
            tableBlock.row = cell.row();
            tableBlock.column = cell.column();
            tableBlock.rowSpan = cell.rowSpan();
            tableBlock.columnSpan = cell.columnSpan();
            // True only for the innermost table, whose cell directly holds the block; the marks of
            // outer cells say nothing about it.
            if (cells.isEmpty()) {
                placeholderCell = cell.format().boolProperty(PlaceholderProperty);
                if (cell.firstPosition() == block.position())
                    separator = cell.format().property(SeparatorFormatProperty).value<QTextFormat>().toCharFormat();
            }
            cells.prepend(tableBlock);
        }
        // The empty blocks that tables and cells need around them are no paragraphs of the text.
        const bool empty = block.length() <= 1;
        // Being marked is not enough: once something was typed into such a block it is no longer
        // empty and counts as a paragraph. The test comes before the "\n" is added, so skipped
        // blocks leave no blank line.
        if (empty && (placeholderCell || block.blockFormat().boolProperty(PlaceholderProperty))) continue;
        if (!firstParagraph) result.append(QStringLiteral("\n"), attributes(separator.value_or(block.charFormat())));
        firstParagraph = false;
        PLParagraphStyle style = paragraphStyle(block.blockFormat());
        // The cells come from the document as it stands and replace those in the kept style, which
        // may be out of date after rows or columns were changed. With deeper nesting than allowed,
        // the innermost levels are dropped.
        style.textBlocks = cells.mid(0, PLTextTableBlock::MaximumNesting);
        const int start = result.length();
        if (QTextList* list = block.textList()) {
            const PLParagraphStyle::TextList textList{markerFormatFor(list->format()), 1};
            // A kept list whose last level still matches stays whole, outer levels included;
            // otherwise the single level that Qt shows takes its place.
            if (style.textLists.isEmpty() || !(style.textLists.last() == textList)) style.textLists = {textList};
            placeListItem(style, block.blockFormat(), list->format(), document->indentWidth());
            // Qt counts items from 0, so the third item asks for marker 3. The tabs on either side
            // lead to the two stops that placeListItem has set.
            result.append(QLatin1Char('\t') + textList.marker(list->itemNumber(block) + 1) + QLatin1Char('\t'),
                          attributes(block.charFormat()));
        }
        paragraphs.emplace_back(start, style);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            const PLTextAttributes a = attributes(format);
            if (!format.isImageFormat()) {
                result.append(fragment.text(), a);
                continue;
            }
            const QTextImageFormat image = format.toImageFormat();
            const QUrl url(image.name());
            // The bytes that went in, or a picture that an editor put in as an image.
            QByteArray bytes;
            const QVariant resource = document->resource(QTextDocument::ImageResource, url);
            // toTextDocument stores bytes, which come back unchanged. A resource that is an image
            // is encoded as PNG, and if there is neither, the attachment is made with empty
            // contents.
            if (resource.userType() == QMetaType::QByteArray) {
                bytes = resource.toByteArray();
            } else if (resource.canConvert<QImage>()) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                resource.value<QImage>().save(&buffer, "PNG");
            }
            QString name = image.property(AttachmentNameProperty).toString();
            // Images that did not come from toTextDocument carry no kept name, so the last part of
            // their URL serves, or a fixed name if that is empty.
            if (name.isEmpty()) name = url.fileName().isEmpty() ? QStringLiteral("Picture.png") : url.fileName();
            const QSizeF size = image.hasProperty(QTextFormat::ImageWidth) && image.hasProperty(QTextFormat::ImageHeight)
                ? QSizeF(image.width(), image.height())
                : QSizeF();
            const PLTextAttachmentPtr attachment = PLTextAttachment::make(name, bytes, size);
            // One attachment character per image character of the fragment.
            for (int i = 0; i < fragment.length(); ++i) result.append(PLAttributedString::fromAttachment(attachment, a));
        }
    }
    // Done last because a paragraph's range ends where the next one starts. For "ab\ncd" the
    // ranges are 0 to 3 and 3 to 5, so the "\n" bears the style of the paragraph it ends, which is
    // where toTextDocument looks when that paragraph is empty.
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (paragraphs[i].second.isDefault()) continue;
        const int start = paragraphs[i].first;
        const int end = i + 1 < paragraphs.size() ? paragraphs[i + 1].first : result.length();
        PLTextAttributes paragraph;
        paragraph.paragraphStyle = paragraphs[i].second;
        // An empty last paragraph has no character that could hold its style, so nothing is
        // applied.
        if (end > start) result.addAttributes(paragraph, PLRange(start, end - start));
    }
    return result;
}
