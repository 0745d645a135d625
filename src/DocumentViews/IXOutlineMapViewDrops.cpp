// The outline's rows dragged within it: where they would go as the pointer moves (the drop
// indicator) and where they go when let go. Qt's own placing takes the cell under the pointer,
// so that the indentation of a row and the room right of the last column counted as the
// empty space below the rows (the root level); here the row at the pointer's height counts,
// in any column.
#include "DocumentViews/IXOutlineMapView.h"

#include "DocumentViews/IXOutlineModel.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

IXOutlineMapView::DropPlace IXOutlineMapView::dropPlaceAt(QPoint point) const
{
    // Below the rows: after the last root.
    DropPlace place;
    // The title is the tree column and is never hidden: a point in it finds the row at the
    // pointer's height, and its cell starts where the row's level does.
    const int titleX
        = columnViewportPosition(IXOutlineModel::Title) + std::max(columnWidth(IXOutlineModel::Title), 1) - 1;
    const QModelIndex title = indexAt(QPoint(titleX, point.y()));
    if (!title.isValid()) return place;
    const QModelIndex row = title.siblingAtColumn(0);
    const QRect cell = visualRect(title);
    const int width = viewport()->width();
    // Within Qt's own margin of the line between two rows.
    const int margin = std::clamp(qRound(cell.height() / 5.5), 2, 12);
    if (point.y() - cell.top() < margin) {
        place.parent = row.parent();
        place.row = row.row();
        place.indicator = QRect(cell.left(), cell.top(), width - cell.left(), 0);
    } else if (cell.bottom() - point.y() < margin) {
        // Under an open row the line lies above its first sub-branch.
        const bool open = isExpanded(row) && m_model->rowCount(row) > 0;
        place.parent = open ? row : row.parent();
        place.row = open ? 0 : row.row() + 1;
        const int left = open ? cell.left() + indentation() : cell.left();
        place.indicator = QRect(left, cell.bottom(), width - left, 0);
    } else {
        place.parent = row;
        place.indicator = QRect(0, cell.top(), width, cell.height());
    }
    return place;
}

bool IXOutlineMapView::acceptsDrop(const QDropEvent* event, const DropPlace& place) const
{
    if (event->source() != this || !(event->possibleActions() & Qt::MoveAction)) return false;
    return m_model->canDropMimeData(event->mimeData(), Qt::MoveAction, place.row, -1, place.parent);
}

void IXOutlineMapView::dragMoveEvent(QDragMoveEvent* event)
try {
    // Qt's own scrolls at the edges; where the rows would go is answered here.
    QTreeView::dragMoveEvent(event);
    const DropPlace place = dropPlaceAt(event->position().toPoint());
    const bool accepted = acceptsDrop(event, place);
    const QRect indicator = accepted ? place.indicator : QRect();
    if (indicator != m_dropIndicator) {
        m_dropIndicator = indicator;
        viewport()->update();
    }
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXOutlineMapView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropIndicator = QRect();
    QTreeView::dragLeaveEvent(event);
}

void IXOutlineMapView::dropEvent(QDropEvent* event)
try {
    const DropPlace place = dropPlaceAt(event->position().toPoint());
    const bool accepted = acceptsDrop(event, place);
    m_dropIndicator = QRect();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    // The model moves the rows itself: taken as a move, the drag would remove them again.
    event->ignore();
    if (accepted) m_model->dropMimeData(event->mimeData(), Qt::MoveAction, place.row, -1, place.parent);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXOutlineMapView::drawDropIndicator()
{
    if (m_dropIndicator.isNull() || state() != QAbstractItemView::DraggingState) return;
    QPainter painter(viewport());
    QStyleOption option;
    option.initFrom(this);
    option.rect = m_dropIndicator;
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}
