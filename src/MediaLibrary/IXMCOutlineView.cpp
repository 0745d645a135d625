/*
 * Answers a context click in the category tree in two steps. menuForPoint() first settles any open
 * editor and the selection, then asks the provider for a menu; contextMenuEvent() keeps that menu
 * and pops it up.
 */
#include "MediaLibrary/IXMCOutlineView.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QContextMenuEvent>
#include <QMenu>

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

// Defined here because deleting the held QMenu needs its full type, which the header only
// declares.
IXMCOutlineView::~IXMCOutlineView() = default;

QMenu* IXMCOutlineView::menuForPoint(QPoint point)
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        clearSelection();
        return nullptr;
    }
    // The current index still names the edited row here, so the text is committed and the editor
    // closed before setCurrentIndex() below moves it.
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
    // popup() returns at once, so the member must hold the menu; the reset deletes the one from
    // the previous click.
    m_menu.reset(menuForPoint(event->pos()));
    if (m_menu && !m_menu->isEmpty()) m_menu->popup(event->globalPos());
    event->accept();
} catch (...) {
    // An exception must not travel on into Qt's event dispatch.
    PLExceptionBoundary::caught();
}
