#include "MediaLibrary/IXMCOutlineView.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

IXMCOutlineView::IXMCOutlineView(QWidget* parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

QMenu* IXMCOutlineView::menuForPoint(QPoint point)
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        clearSelection();
        return nullptr;
    }
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
        closePersistentEditor(currentIndex());
        setFocus();
    }
    if (index.flags() & Qt::ItemIsSelectable)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return m_menus ? m_menus(index) : nullptr;
}

void IXMCOutlineView::contextMenuEvent(QContextMenuEvent* event)
try {
    const std::unique_ptr<QMenu> menu(menuForPoint(event->pos()));
    if (menu && !menu->isEmpty()) menu->exec(event->globalPos());
    event->accept();
} catch (...) {
    PLExceptionBoundary::caught();
}
