#include "Platform/Text/PLRTFParser.h"

#include <utility>

// The tables of an RTF document: cells and rows as they are read, nested tables, merged cells,
// and the table blocks given to the paragraphs at the end.
namespace PLRTFParsing {

bool PLRTFParser::paragraphHasText()
{
    flushBytes();
    flushSurrogate();
    return !m_buffer.isEmpty() || m_out.length() > m_paragraphStart;
}

// A paragraph from start to the end of the text has ended at a nesting level: the tables
// deeper than that end before it, and it opens the cells it is in.
void PLRTFParser::paragraphEnded(int start, int level)
{
    for (int deeper = m_deepestOpenTable; deeper > level; --deeper) closeTable(deeper, start);
    for (int outer = 1; outer <= level; ++outer) {
        TableLevel& table = tableLevel(outer);
        if (!table.cellOpen) {
            table.cellOpen = true;
            table.cellStart = start;
        }
    }
    m_deepestOpenTable = std::max(m_deepestOpenTable, level);
    m_levelBeforeLastParagraph = m_lastParagraph.level;
    m_lastParagraph = {start, m_out.length(), level};
}

// A cell that ends without its mark after a nested table and an empty paragraph ends as one
// that has its mark there: the empty paragraph is no text of its own.
void PLRTFParser::dropEmptyParagraphAfterNestedTable(int level, int cellStart, int end)
{
    if (m_lastParagraph.start > cellStart && m_lastParagraph.end == end && m_lastParagraph.end - m_lastParagraph.start == 1 && m_lastParagraph.level == level
        && m_levelBeforeLastParagraph > level)
        m_deletions.push_back({m_lastParagraph.start, m_lastParagraph.end});
}

void PLRTFParser::endCell(int level)
{
    if (top().dest != Dest::Text) return;
    const bool afterNestedTable = level < m_deepestOpenTable;
    if (afterNestedTable && !paragraphHasText()) {
        // The empty paragraph that ends a cell right after a nested table is no text of its own.
        closeTable(level + 1, m_out.length());
    } else {
        // A cell mark ends its paragraph even in hidden text.
        const bool hidden = std::exchange(top().ch.hidden, false);
        emitCharacter('\n');
        top().ch.hidden = hidden;
        flushBuffer();
        const int start = m_paragraphStart;
        applyParagraph();
        paragraphEnded(start, level);
    }
    TableLevel& table = tableLevel(level);
    if (!table.cellOpen) return;
    table.cells.push_back({table.cellStart, m_out.length()});
    table.cellOpen = false;
}

void PLRTFParser::endRow(int level)
{
    if (top().dest != Dest::Text) return;
    if (paragraphHasText()) endCell(level);
    for (int deeper = m_deepestOpenTable; deeper > level; --deeper) closeTable(deeper, m_out.length());
    TableLevel& table = tableLevel(level);
    if (table.cellOpen) {
        if (table.cellStart < m_out.length()) {
            dropEmptyParagraphAfterNestedTable(level, table.cellStart, m_out.length());
            table.cells.push_back({table.cellStart, m_out.length()});
        }
        table.cellOpen = false;
    }
    if (table.cells.empty()) return;
    m_deepestOpenTable = std::max(m_deepestOpenTable, level);
    table.rows.push_back({std::move(table.cells), table.definitions, table.rowLeft});
    table.cells.clear();
}

// Ends the table at a level (and the row and cell it was in the middle of) at end.
void PLRTFParser::closeTable(int level, int end)
{
    // Tables nested in it end first: a table lies within one cell of the table around it.
    for (int deeper = m_deepestOpenTable; deeper > level; --deeper) closeTable(deeper, end);
    TableLevel& table = tableLevel(level);
    if (table.cellOpen) {
        if (table.cellStart < end) {
            dropEmptyParagraphAfterNestedTable(level, table.cellStart, end);
            table.cells.push_back({table.cellStart, end});
        }
        table.cellOpen = false;
    }
    if (!table.cells.empty()) {
        table.rows.push_back({std::move(table.cells), table.definitions, table.rowLeft});
        table.cells.clear();
    }
    finishTable(level);
    if (m_deepestOpenTable >= level) m_deepestOpenTable = level - 1;
}

void PLRTFParser::finishTable(int level)
{
    TableLevel& table = tableLevel(level);
    if (table.rows.empty()) return;
    // An empty cell that continues the cell to its left widens it.
    struct Cell {
        CellText text;
        const CellDefinition* definition = nullptr;
        int left = 0;
        int right = 0; // after the merges to its right
        bool placed = false; // it has edges of its own
        bool kept = true;
    };
    std::vector<std::vector<Cell>> rows;
    for (const RowRecord& row : table.rows) {
        std::vector<Cell> cells;
        int reached = INT_MIN; // a cell whose edges go back over its neighbours' has no place of its own
        for (size_t i = 0; i < row.cells.size(); ++i) {
            Cell cell;
            cell.text = row.cells[i];
            if (i < row.definitions.size()) {
                cell.definition = &row.definitions[i];
                cell.left = i == 0 ? row.left : row.definitions[i - 1].right;
                cell.right = cell.definition->right;
                cell.placed = cell.right > cell.left && cell.left >= reached;
                if (cell.placed) reached = cell.right;
            }
            const bool empty = cell.text.end - cell.text.start == 1;
            if (cell.placed && empty && cell.definition->mergeNext && !cells.empty() && cells.back().kept && cells.back().placed) {
                cells.back().right = cell.right;
                cell.kept = false;
                m_deletions.push_back(cell.text);
            }
            cells.push_back(cell);
        }
        // A row with a cell that has no place of its own is counted cell by cell, so that no
        // cell is pushed off the columns its edges give it.
        if (std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.kept && !c.placed; }))
            for (Cell& c : cells) c.placed = false;
        rows.push_back(std::move(cells));
    }
    // The column edges of the cells make the grid; a cell spans the columns between its edges.
    std::vector<int> edges;
    for (const std::vector<Cell>& row : rows) {
        for (const Cell& cell : row) {
            if (!cell.kept || !cell.placed) continue;
            edges.push_back(cell.left);
            edges.push_back(cell.right);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const std::vector<int>& grid = edges;
    const auto columnAt = [&](int edge) { return int(std::lower_bound(grid.begin(), grid.end(), edge) - grid.begin()); };
    // Then the cells on the grid; an empty cell that continues the cell above, with the same
    // columns, lengthens it.
    int columns = 1;
    std::vector<std::pair<CellText, PLTextTableBlock>> blocks;
    std::vector<std::pair<int, int>> blockEdges;
    std::array<size_t, PLTextTable::MaximumColumns> startedAt; // the last block that starts at a column
    startedAt.fill(SIZE_MAX);
    for (size_t r = 0; r < rows.size(); ++r) {
        int next = 0;
        for (const Cell& cell : rows[r]) {
            if (!cell.kept) continue;
            PLTextTableBlock block = cell.definition ? cell.definition->settings : PLTextTableBlock();
            int column = next;
            int span = 1;
            if (cell.placed) {
                column = std::max(next, columnAt(cell.left));
                span = std::max(1, columnAt(cell.right) - columnAt(cell.left));
                if (!cell.definition->autoWidth) block.width = points(cell.right - cell.left);
            }
            column = std::min(column, PLTextTable::MaximumColumns - 1);
            span = std::clamp(span, 1, PLTextTable::MaximumColumns - column);
            next = column + span;
            columns = std::max(columns, next);
            if (cell.placed && cell.text.end - cell.text.start == 1 && cell.definition->vmergeNext
                && startedAt[size_t(column)] < blocks.size()) {
                PLTextTableBlock& above = blocks[startedAt[size_t(column)]].second;
                // The same edges, so that the grid is the same without the merged cell.
                if (above.row + above.rowSpan == int(r) && blockEdges[startedAt[size_t(column)]] == std::pair(cell.left, cell.right)) {
                    ++above.rowSpan;
                    m_deletions.push_back(cell.text);
                    continue;
                }
            }
            block.row = int(r);
            block.column = column;
            block.columnSpan = span;
            startedAt[size_t(column)] = blocks.size();
            blocks.emplace_back(cell.text, block);
            blockEdges.emplace_back(cell.placed ? std::pair(cell.left, cell.right) : std::pair(0, 0));
        }
    }
    QList<double> columnWidths;
    for (size_t i = 1; i < grid.size(); ++i) columnWidths.append(points(grid[i] - grid[i - 1]));
    const PLTextTablePtr shared = PLTextTable::make(columns, columnWidths, grid.empty() ? 0 : points(grid.front()));
    for (auto& [text, block] : blocks) {
        block.table = shared;
        m_assignments.push_back({text.start, text.end, level, block});
    }
    table.rows.clear();
}

// Gives every table paragraph its blocks and drops the paragraphs of merged cells, in one
// pass over the text.
void PLRTFParser::applyTables()
{
    if (m_assignments.empty() && m_deletions.empty()) return;
    std::array<std::vector<const BlockAssignment*>, PLTextTableBlock::MaximumNesting> byLevel;
    for (const BlockAssignment& assignment : m_assignments) byLevel[size_t(assignment.level - 1)].push_back(&assignment);
    for (auto& list : byLevel)
        std::sort(list.begin(), list.end(), [](const BlockAssignment* a, const BlockAssignment* b) { return a->start < b->start; });
    std::sort(m_deletions.begin(), m_deletions.end(), [](const CellText& a, const CellText& b) { return a.start < b.start; });
    std::array<size_t, PLTextTableBlock::MaximumNesting> next{};
    size_t nextDeletion = 0;
    PLAttributedString result;
    const int length = m_out.length();
    int position = 0;
    while (position < length) {
        PLRange run;
        PLTextAttributes attributes = m_out.attributesAt(position, &run);
        int end = run.end();
        while (nextDeletion < m_deletions.size() && m_deletions[nextDeletion].end <= position) ++nextDeletion;
        if (nextDeletion < m_deletions.size()) {
            const CellText& deletion = m_deletions[nextDeletion];
            if (deletion.start <= position) {
                position = std::min(deletion.end, length);
                continue;
            }
            end = std::min(end, deletion.start);
        }
        QList<PLTextTableBlock> blocks;
        bool outerFound = true;
        for (size_t level = 0; level < byLevel.size(); ++level) {
            const auto& list = byLevel[level];
            size_t& i = next[level];
            while (i < list.size() && list[i]->end <= position) ++i;
            if (i >= list.size()) {
                outerFound = false;
                continue;
            }
            if (list[i]->start > position) {
                end = std::min(end, list[i]->start);
                outerFound = false;
                continue;
            }
            end = std::min(end, list[i]->end);
            if (outerFound) blocks.append(list[i]->block);
        }
        if (!blocks.isEmpty() || attributes.paragraphStyle) {
            PLParagraphStyle style = attributes.paragraphStyle.value_or(PLParagraphStyle());
            style.textBlocks = blocks;
            if (style.isDefault())
                attributes.paragraphStyle.reset();
            else
                attributes.paragraphStyle = style;
        }
        result.append(m_out.string().mid(position, end - position), attributes);
        position = end;
    }
    m_out = std::move(result);
}


} // namespace PLRTFParsing
