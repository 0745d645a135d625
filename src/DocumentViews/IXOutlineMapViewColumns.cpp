// The outline's columns: which are shown (the document's options and the counts of shown rows
// that have something in each, for hiding empty ones), their widths and the header's menu.
#include "DocumentViews/IXOutlineMapView.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXOutlineModel.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTDateTimeCell.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <vector>

namespace {

// Both keys are read and written in the document's interface options: the first holds a list of
// names from IXOutlineModel::columnIdentifiers(), the second a bool. With a changed key, choices
// stored under the old one would no longer be found.
const QString DisabledColumnsKey = QStringLiteral("IXOutlineDisabledColumns");
const QString AutohideColumnsKey = QStringLiteral("IXOutlineAutohideColumns");
constexpr int IndicatorWidth = 12;
constexpr int DateWidth = 100;
// Negative, so that as a menu item's data it cannot equal a column number.
constexpr int AutoHideTag = -2;

QString menuTitle(const char* key)
{
    return PLLocalizedStrings::string(QString::fromUtf8(key));
}

}  // namespace

// The header must already have its sections, since resize modes are set per section. The icons
// column gets the same 16 points as the other marks here; applyColumns() widens it later to fit
// the widest shown row.
void IXOutlineMapView::setupColumnWidths(QHeaderView* header)
{
    for (int column = IXOutlineModel::Picture; column <= IXOutlineModel::Icons; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        setColumnWidth(column, IndicatorWidth + 4);
    }
    setColumnWidth(IXOutlineModel::Title, 400);
    setColumnWidth(IXOutlineModel::Start, DateWidth);
    setColumnWidth(IXOutlineModel::End, DateWidth);
}

bool IXOutlineMapView::autoHidesEmptyColumns(const QVariantMap& options)
{
    return options.value(AutohideColumnsKey).toBool();
}

// Points into the document's own map, so an insert through it changes the document's options. Null
// without a document, which callers have to check.
QVariantMap* IXOutlineMapView::options() const
{
    return m_documentNode ? &m_documentNode->userInterfaceOptions() : nullptr;
}

QStringList IXOutlineMapView::disabledColumns() const
{
    const QVariantMap* ui = options();
    return ui ? ui->value(DisabledColumnsKey).toStringList() : QStringList();
}

// The flag is kept in the view even without a document; it is then just not stored anywhere.
void IXOutlineMapView::setAutoHideEmptyColumns(bool flag)
{
    if (flag == m_autoHide) return;
    m_autoHide = flag;
    if (QVariantMap* ui = options()) ui->insert(AutohideColumnsKey, flag);
    loadColumns();
}

// The title is refused because it is the tree column, which carries the indentation and has to
// stay visible. Without a document there is nowhere to keep the choice, so nothing changes.
void IXOutlineMapView::toggleColumn(int column)
{
    if (column < 0 || column >= IXOutlineModel::ColumnCount || column == IXOutlineModel::Title) return;
    QVariantMap* ui = options();
    if (!ui) return;
    QStringList disabled = disabledColumns();
    const QString& identifier = IXOutlineModel::columnIdentifiers()[column];
    if (disabled.contains(identifier))
        disabled.removeAll(identifier);
    else
        disabled.append(identifier);
    ui->insert(DisabledColumnsKey, disabled);
    loadColumns();
}

void IXOutlineMapView::loadColumns()
{
    applyColumns();
}

// Works from m_counts as it stands and counts nothing itself, so the counts must be up to date
// before the call.
void IXOutlineMapView::applyColumns()
{
    const QStringList disabled = disabledColumns();
    for (int column = 0; column < IXOutlineModel::ColumnCount; ++column) {
        bool hidden = false;
        if (column != IXOutlineModel::Title) {
            hidden = disabled.contains(IXOutlineModel::columnIdentifiers()[column]);
            // Counts exist for the four mark columns alone; the date columns are hidden by the
            // user's choice, not for being empty.
            if (!hidden && m_autoHide && column <= IXOutlineModel::Icons) hidden = m_counts.rows[size_t(column)] == 0;
        }
        if (isColumnHidden(column) != hidden) setColumnHidden(column, hidden);
    }
    // Two icons 12 wide with a point between them take 25, so the column becomes 29; with no icons
    // it falls back to 12 + 4 = 16.
    const int iconsWidth = std::max(IndicatorWidth, m_counts.iconsWidth) + 4;
    if (columnWidth(IXOutlineModel::Icons) != iconsWidth) setColumnWidth(IXOutlineModel::Icons, iconsWidth);
}

void IXOutlineMapView::setupTimeFormat()
{
    const int scale = m_documentNode ? m_documentNode->timeScaleType() : 0;
    m_dateCell->dateFormatter().setFormatType(UTDateTimeFormatter::formatTypeForTimeScale(scale));
    // A new format changes no model data, so the view has to be told to repaint.
    viewport()->update();
}

void IXOutlineMapView::buildColumnMenu()
{
    m_columnMenu = new QMenu(this);
    // In column order, because the loop takes each title by its column number.
    const char* titles[] = {"Picture", "Comment", "Attachment", "Icons", "Name", "Start time", "End time"};
    for (int column = 0; column < IXOutlineModel::ColumnCount; ++column) {
        QAction* item = m_columnMenu->addAction(menuTitle(titles[column]));
        item->setData(column);
        item->setCheckable(true);
        PLExceptionBoundary::connect(item, &QAction::triggered, this, [this, column] { toggleColumn(column); });
    }
    m_columnMenu->addSeparator();
    QAction* autoHide = m_columnMenu->addAction(menuTitle("Autohide Empty Columns"));
    autoHide->setData(AutoHideTag);
    autoHide->setCheckable(true);
    PLExceptionBoundary::connect(autoHide, &QAction::triggered, this, [this] { setAutoHideEmptyColumns(!m_autoHide); });
    // The check marks are set afresh from the view's state each time the menu opens, which also
    // overrides the toggle Qt made on the last click.
    PLExceptionBoundary::connect(m_columnMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_columnMenu->actions()) {
            if (!item->isSeparator()) validateMenuItem(item);
        }
    });
}

void IXOutlineMapView::showColumnMenu(const QPoint& globalPosition)
{
    m_columnMenu->popup(globalPosition);
}

// The result is false for a null item, for the title and after an exception; the menu's own
// handler ignores it, so the title's item is also disabled directly.
bool IXOutlineMapView::validateMenuItem(QAction* item)
try {
    if (!item) return false;
    if (item->menu() == nullptr && m_columnMenu->actions().contains(item)) {
        const int tag = item->data().toInt();
        if (tag == AutoHideTag) {
            item->setChecked(m_autoHide);
            return true;
        }
        if (tag == IXOutlineModel::Title) {
            item->setChecked(true);
            item->setEnabled(false);
            return false;
        }
        if (tag >= 0 && tag < IXOutlineModel::ColumnCount) {
            // The mark shows the user's choice, not what is on screen: a column hidden for being
            // empty stays checked.
            item->setChecked(!disabledColumns().contains(IXOutlineModel::columnIdentifiers()[tag]));
            return true;
        }
        return true;
    }
    return true;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

// --- Counts of the shown rows, for hiding empty columns ---

bool IXOutlineMapView::isShown(const QModelIndex& index) const
{
    // Only the ancestors matter: a closed row is itself shown, and a top-level row has no ancestor
    // to hide it.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent)) return false;
    }
    return true;
}

// Adds a row to the counts with sign 1 and takes it out with -1. A row must be taken out with the
// same flags and width it was added with, or the counts drift.
void IXOutlineMapView::countRow(int flags, int iconsWidth, int sign)
{
    for (int column = 0; column < 4; ++column) {
        if (flags & IXOutlineModel::flagForColumn(column)) m_counts.rows[size_t(column)] += sign;
    }
    if (iconsWidth > 0) {
        // Counts rows per width, so that the widest is known without a walk when a row goes. With
        // rows of 12, 25 and 25, taking out one 25 leaves the maximum at 25; taking out the other
        // drops it to 12.
        int& count = m_iconWidths[iconsWidth];
        count += sign;
        if (count <= 0) m_iconWidths.erase(iconsWidth);
        m_counts.iconsWidth = m_iconWidths.empty() ? 0 : m_iconWidths.rbegin()->first;
    }
}

// Without includeSelf the rows under the index are counted whether or not it is open now, so a
// call can come on either side of its opening or closing. Deeper rows count only below open ones.
void IXOutlineMapView::countRows(const QModelIndex& index, int sign, bool includeSelf)
{
    std::vector<QModelIndex> pending;
    if (includeSelf) {
        pending.push_back(index);
    } else {
        for (int row = 0, rows = m_model->rowCount(index); row < rows; ++row)
            pending.push_back(m_model->index(row, 0, index));
    }
    while (!pending.empty()) {
        const QModelIndex current = pending.back();
        pending.pop_back();
        const IXOutlineModel::Row* row = m_model->rowForIndex(current);
        countRow(row->flags, row->iconsWidth, sign);
        if (!row->children.empty() && isExpanded(current)) {
            for (int child = 0, rows = int(row->children.size()); child < rows; ++child)
                pending.push_back(m_model->index(child, 0, current));
        }
    }
}

// Counts from scratch by walking the open rows, leaving m_counts and m_iconWidths untouched.
IXOutlineMapView::ShownCounts IXOutlineMapView::shownColumnCounts() const
{
    ShownCounts counts;
    std::vector<QModelIndex> pending;
    for (int row = 0, rows = m_model->rowCount(); row < rows; ++row) pending.push_back(m_model->index(row, 0));
    while (!pending.empty()) {
        const QModelIndex current = pending.back();
        pending.pop_back();
        const IXOutlineModel::Row* row = m_model->rowForIndex(current);
        for (int column = 0; column < 4; ++column) {
            if (row->flags & IXOutlineModel::flagForColumn(column)) ++counts.rows[size_t(column)];
        }
        counts.iconsWidth = std::max(counts.iconsWidth, row->iconsWidth);
        if (isExpanded(current)) {
            for (int child = 0, rows = m_model->rowCount(current); child < rows; ++child)
                pending.push_back(m_model->index(child, 0, current));
        }
    }
    return counts;
}

// A row inside a closed one was not counted, so its change must not be either. Otherwise the old
// values go out before the new ones come in: a first comment raises that count from 0 to 1, and
// applyColumns() can then show the column.
void IXOutlineMapView::rowWillChange(const QModelIndex& index, int oldFlags, int oldWidth, int newFlags, int newWidth)
{
    if (!isShown(index)) return;
    countRow(oldFlags, oldWidth, -1);
    countRow(newFlags, newWidth, 1);
    applyColumns();
}
