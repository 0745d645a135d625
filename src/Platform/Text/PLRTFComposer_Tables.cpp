/*
 * Turns the paragraphs of a table into RTF rows, including cells merged downwards and tables
 * inside cells. writeTable fixes the column edges, then walks the paragraphs row by row, gathers a
 * list of slots for each row and adds slots for taller cells that reach in from above. writeRow
 * writes the text and end marks of those slots, passing the paragraphs to writeParagraphs one
 * level deeper, and writeRowDefinition describes the same slots. Both must go through the same
 * list in the same order, since RTF matches definitions to cells by position.
 */
#include "Platform/Text/PLRTFComposer.h"

// Tables: rows of cells with their definitions, cells spanning rows and columns, and tables
// nested in cells.
namespace PLRTFWriting {

namespace {

// Rows of nothing but cells continuing cells above are written up to this many at a time.
constexpr int MaximumContinuationRows = 1000;

} // namespace

// The range runs from first up to, not including, last. It must hold at least one paragraph, and
// each needs a text block at index depth, because blockOf reads it unchecked.
void PLRTFComposer::writeTable(size_t first, size_t last, int depth)
{
    const auto blockOf = [&](size_t i) -> const PLTextTableBlock& { return m_paragraphs[i].style.textBlocks[depth]; };
    const int columns = std::clamp(blockOf(first).table->numberOfColumns, 1, PLTextTable::MaximumColumns);
    // Column edges in twips, from the widths of the cells that span one column.
    std::vector<qint64> widths(size_t(columns), 0);
    const QList<double>& known = blockOf(first).table->columnWidths;
    for (qsizetype column = 0; column < known.size() && column < columns; ++column)
        if (known[column] > 0) widths[size_t(column)] = twips(known[column]);
    // A column the table gives no width takes the width of the first one-column cell that has one;
    // later cells do not change it.
    for (size_t i = first; i < last; ++i) {
        const PLTextTableBlock& block = blockOf(i);
        if (block.columnSpan == 1 && block.width > 0 && block.column >= 0 && block.column < columns)
            if (widths[size_t(block.column)] == 0) widths[size_t(block.column)] = twips(block.width);
    }
    std::vector<qint64> edges{twips(blockOf(first).table->leftEdge)};
    // Columns still without a width share 9360 twips, less at greater depth: with three columns
    // each gets 9360 / 3 / 1 + 1 = 3121 at depth 0 and 1561 at depth 1. The added 1 keeps the
    // share above zero.
    for (qint64 width : widths) edges.push_back(edges.back() + (width > 0 ? width : 9360 / columns / (depth + 1) + 1));
    // Clamped, so a span that runs past the last column ends at the table's right edge.
    const auto edgeAt = [&](int column) { return edges[size_t(std::clamp(column, 0, columns))]; };

    std::vector<PLTextTableBlock> spanning;
    // Rows that hold nothing but cells continuing cells above still are rows.
    const auto writeContinuationRows = [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            std::vector<Slot> rowCells;
            // Finished spans stay in the list, so the rows are tested each time: a block at row 2
            // with a rowSpan of 3 is continued in rows 3 and 4.
            for (const PLTextTableBlock& above : spanning)
                if (above.row < row && row < above.row + above.rowSpan) rowCells.push_back({0, 0, above, true});
            std::sort(rowCells.begin(), rowCells.end(), [](const Slot& a, const Slot& b) { return a.block.column < b.block.column; });
            if (!rowCells.empty()) writeRow(rowCells, depth, edgeAt);
        }
    };
    size_t rowStart = first;
    // Starting just before the first row means a table whose rows begin at 5 gets no filler rows
    // ahead of them.
    int previousRow = blockOf(first).row - 1;
    while (rowStart < last) {
        const int row = blockOf(rowStart).row;
        size_t rowEnd = rowStart + 1;
        while (rowEnd < last && blockOf(rowEnd).row == row) ++rowEnd;
        if (row > previousRow + 1) writeContinuationRows(previousRow + 1, std::min(row, previousRow + 1 + MaximumContinuationRows));
        std::vector<Slot> rowCells;
        // Neighbouring paragraphs with equal blocks are one cell; a different block starts the
        // next slot.
        for (size_t i = rowStart; i < rowEnd; ++i) {
            if (rowCells.empty() || !(rowCells.back().block == blockOf(i)))
                rowCells.push_back({i, i + 1, blockOf(i), false});
            else
                rowCells.back().last = i + 1;
        }
        // The search below relies on columns that rise without overlapping. A row that breaks this
        // is written as it stands, with no continuation cells added.
        bool ordered = true;
        int reached = 0;
        for (const Slot& slot : rowCells) {
            ordered = ordered && slot.block.column >= reached;
            reached = slot.block.column + std::max(1, slot.block.columnSpan);
        }
        if (ordered) {
            // Cells from rows above that reach into this row get the cells that continue them.
            for (const PLTextTableBlock& above : spanning) {
                if (!(above.row < row && row < above.row + above.rowSpan)) continue;
                const auto at = std::find_if(rowCells.begin(), rowCells.end(), [&](const Slot& s) { return s.block.column >= above.column; });
                // Cells of the row itself win over a continuation that would overlap them, on
                // either side. With cells at columns 0 and 2, a one-column block from above at
                // column 1 fits between them; a cell at 0 spanning two columns would keep it out.
                if (at != rowCells.end() && at->block.column < above.column + std::max(1, above.columnSpan)) continue;
                if (at != rowCells.begin() && std::prev(at)->block.column + std::max(1, std::prev(at)->block.columnSpan) > above.column)
                    continue;
                rowCells.insert(at, {0, 0, above, true});
            }
        }
        for (const Slot& slot : rowCells)
            if (!slot.continuation && slot.block.rowSpan > 1) spanning.push_back(slot.block);
        writeRow(rowCells, depth, edgeAt);
        previousRow = row;
        rowStart = rowEnd;
    }
    // Spans may reach below the last row that has text: a rowSpan of 3 in last row 4 gives a
    // spanEnd of 7, so rows 5 and 6 follow.
    int spanEnd = previousRow + 1;
    for (const PLTextTableBlock& above : spanning) spanEnd = std::max(spanEnd, above.row + above.rowSpan);
    writeContinuationRows(previousRow + 1, std::min(spanEnd, previousRow + 1 + MaximumContinuationRows));
}

void PLRTFComposer::writeRow(const std::vector<Slot>& rowCells, int depth, const std::function<qint64(int)>& edgeAt)
{
    const char* cellWord = depth == 0 ? "\\cell" : "\\nestcell";
    closeLink();
    if (depth == 0) writeRowDefinition(rowCells, edgeAt);
    for (const Slot& slot : rowCells) {
        const int innerDepth = depth + 1;
        // If the cell's last paragraph lies directly in it, that paragraph carries the cell mark.
        // Continuations are tested first because their first and last are both 0 and point at no
        // paragraph.
        if (!slot.continuation && m_paragraphs[slot.last - 1].style.textBlocks.size() == innerDepth) {
            m_endWords[slot.last - 1] = cellWord;
            writeParagraphs(slot.first, slot.last, innerDepth);
            continue;
        }
        if (!slot.continuation) writeParagraphs(slot.first, slot.last, innerDepth);
        // An empty paragraph ends a cell that continues one above, or one that ends
        // with a nested table.
        closeLink();
        word("\\pard\\intbl\\itap", innerDepth);
        word(cellWord);
        // The \pard above replaced the paragraph settings, so the remembered style no longer
        // matches the output.
        m_previousStyle.reset();
    }
    closeLink();
    if (depth == 0) {
        word("\\row");
    } else {
        // A nested row has its definition after its cells, in a group that readers without nested
        // tables skip; those take the \par instead.
        raw("{\\*\\nesttableprops");
        writeRowDefinition(rowCells, edgeAt);
        word("\\nestrow");
        raw("}{\\nonesttables\\par}\n");
    }
    m_previousStyle.reset();
}

void PLRTFComposer::writeRowDefinition(const std::vector<Slot>& rowCells, const std::function<qint64(int)>& edgeAt)
{
    if (rowCells.empty()) return;
    static const char* const borderWords[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
    static const char* const paddingWords[] = {"\\clpadt", "\\clpadl", "\\clpadb", "\\clpadr"};
    static const char* const paddingUnitWords[] = {"\\clpadft3", "\\clpadfl3", "\\clpadfb3", "\\clpadfr3"};
    const auto clampedWord = [&](const char* text, qint64 value) { word(text, int(std::clamp<qint64>(value, -INT_MAX, INT_MAX))); };
    qint64 left = edgeAt(rowCells.front().block.column);
    word("\\trowd");
    clampedWord("\\trleft", left);
    for (const Slot& slot : rowCells) {
        const PLTextTableBlock& block = slot.block;
        if (slot.continuation) word("\\clvmrg");
        else if (block.rowSpan > 1) word("\\clvmgf");
        if (block.verticalAlignment == PLTextTableBlock::VerticalAlignment::Middle) word("\\clvertalc");
        else if (block.verticalAlignment == PLTextTableBlock::VerticalAlignment::Bottom) word("\\clvertalb");
        for (int edge = 0; edge < 4; ++edge) {
            const double width = block.borderWidths[size_t(edge)];
            if (width > 0) {
                word(borderWords[edge]);
                // The limits apply to twips, so a hairline still gets 1 and a width over 12.75
                // points is held at 255.
                word("\\brdrs\\brdrw", std::clamp(twips(width), 1, 255));
                if (block.borderColors[size_t(edge)]) word("\\brdrcf", colorIndex(block.borderColors[size_t(edge)]));
            }
            if (block.padding[size_t(edge)] > 0) {
                word(paddingWords[edge], std::clamp(twips(block.padding[size_t(edge)]), 0, 31680));
                word(paddingUnitWords[edge]);
            }
        }
        if (block.backgroundColor) word("\\clcbpat", colorIndex(block.backgroundColor));
        if (block.width <= 0) word("\\clftsWidth1"); // no width of its own
        // \cellx gives a right edge, not a width, and closes the cell's definition, so it comes
        // after the cell's other words. Without a width of its own the cell ends at a column edge,
        // at least one twip past its left side.
        const qint64 right = block.width > 0 ? left + twips(block.width)
                                             : std::max(left + 1, edgeAt(block.column + std::max(1, block.columnSpan)));
        clampedWord("\\cellx", right);
        left = right;
    }
    raw("\n");
}

} // namespace PLRTFWriting
