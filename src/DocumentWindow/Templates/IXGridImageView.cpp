/*
 * Lays a data source's items out as a cached list of slot rectangles and answers painting, clicks,
 * tool tips and drops from that list. A layout change marks the slots invalid and rebuilds them
 * through construct(), which also resizes the widget, so a guard flag stops the resulting resize
 * events from starting another layout. Pictures and titles are not kept here; they are fetched
 * from the data source each time a slot is drawn. Selection is a list in click order, and its
 * changes end in a redraw and a notification. After the source's items change, reloadData() must
 * run, or the slots still match the old count.
 */
#include "DocumentWindow/Templates/IXGridImageView.h"

#include "DocumentWindow/Templates/IXGridImageViewDataSource.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "UtilityWidgets/UTInfoTag.h"
#include "UtilityWidgets/UTInfoTagWindow.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

const QString IXGridImageView::SelectionDidChangeNotification = QStringLiteral("IXGridImageViewSelectionDidChange");

namespace {

// Drag data whose bytes the grid's data source makes only when a drop asks for them.
class PromisedMimeData : public QMimeData {
public:
    // The type list is fixed when the drag starts, while the bytes are fetched later through
    // retrieveData().
    PromisedMimeData(IXGridImageView* view, const QStringList& types)
        : m_view(view)
        , m_types(types)
    {
    }
    QStringList formats() const override { return m_types; }
    bool hasFormat(const QString& type) const override { return m_types.contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        // The bytes stay empty when the view has gone, when it has no data source, when the type
        // was not offered or when the source throws. The boundary keeps an exception from passing
        // into Qt, which is the caller here.
        QByteArray data;
        PLExceptionBoundary::run(QStringLiteral("IXGridImageView drag data"), [&] {
            if (m_view && m_view->dataSource() && m_types.contains(type))
                data = m_view->dataSource()->provideDataForType(m_view, type);
        });
        return data;
    }

private:
    // The drag data can outlive the grid, so this pointer turns null when the view is destroyed.
    QPointer<IXGridImageView> m_view;
    QStringList m_types;
};

}  // namespace

IXGridImageView::IXGridImageView(QWidget* parent)
    : QWidget(parent)
    , m_cell(std::make_unique<IXThumbnailCell>())
{
    setAcceptDrops(true);
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

IXGridImageView::~IXGridImageView()
{
    if (m_watchedViewport) m_watchedViewport->removeEventFilter(this);
}

// --- Configuration ---

void IXGridImageView::setDataCell(std::unique_ptr<IXThumbnailCell> cell)
{
    // A null cell is replaced by a plain one, because m_cell is dereferenced without a check in
    // dataCell(), startDrag() and paintEvent().
    m_cell = cell ? std::move(cell) : std::make_unique<IXThumbnailCell>();
    update();
}

void IXGridImageView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void IXGridImageView::setStretch(bool stretch)
{
    if (m_stretch == stretch) return;
    m_stretch = stretch;
    invalidateSlots();
}

void IXGridImageView::setMargin(double margin)
{
    m_margin = margin;
    invalidateSlots();
}

void IXGridImageView::setSpace(double space)
{
    m_spaces = space;
    invalidateSlots();
}

void IXGridImageView::setThumbSize(QSizeF size)
{
    if (size == m_thumbSize) return;
    m_thumbSize = size;
    invalidateSlots();
}

void IXGridImageView::setAllowsEmptySelection(bool allows)
{
    m_allowsEmptySelection = allows;
    // Forbidding an empty selection takes effect at once: if nothing is selected and there are
    // items, item 0 is.
    if (!allows && m_selection.isEmpty() && numberOfItems() > 0) selectItemAtIndex(0);
}

void IXGridImageView::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    // Two or more selected items collapse to item 0, not to the one clicked last. A single
    // selected item stays as it is.
    if (!allows && m_selection.size() >= 2 && numberOfItems() > 0) setSelection({0});
}

// --- Items ---

int IXGridImageView::numberOfItems() const
{
    // A negative count is treated as 0, since construct() converts the count to size_t to reserve
    // memory, where -1 would become a huge number. The const_cast is needed because the data
    // source interface takes a non-const view.
    return m_dataSource ? std::max(0, m_dataSource->numberOfItemsGridImageView(const_cast<IXGridImageView*>(this))) : 0;
}

QImage IXGridImageView::objectValueForIndex(int index) const
{
    return m_dataSource ? m_dataSource->objectValueForIndex(const_cast<IXGridImageView*>(this), index) : QImage();
}

QString IXGridImageView::titleForIndex(int index) const
{
    return m_dataSource ? m_dataSource->titleForIndex(const_cast<IXGridImageView*>(this), index) : QString();
}

QString IXGridImageView::infoForIndex(int index) const
{
    return m_dataSource ? m_dataSource->infoForIndex(const_cast<IXGridImageView*>(this), index) : QString();
}

QMenu* IXGridImageView::menuForIndex(int index) const
{
    return m_dataSource ? m_dataSource->menuForIndex(const_cast<IXGridImageView*>(this), index) : nullptr;
}

// --- Slots ---

void IXGridImageView::reloadData()
{
    m_wasConstructed = false;
    // Indexes past the new end are dropped before the layout; the others keep their click order.
    // With selection 7, 2, 5 and a new count of 6, 2 and 5 remain and 5 is still the last
    // selected.
    if (const int count = numberOfItems();
        std::any_of(m_selection.begin(), m_selection.end(), [count](int i) { return i >= count; }))
        m_selection.removeIf([count](int i) { return i >= count; });
    construct();
    update();
    QToolTip::hideText();
    postSelectionChange();
}

QScrollArea* IXGridImageView::enclosingScrollArea() const
{
    // QScrollArea makes its widget a child of the viewport, so the area is the grandparent. The
    // last check rejects a parent that belongs to the area but is not its viewport.
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport ? area : nullptr;
}

void IXGridImageView::construct()
{
    if (m_wasConstructed) return;
    // While this is set, resizeEvent() and eventFilter() ignore size changes, because the resize()
    // below can trigger both and they would lay out again from inside this layout.
    m_reconstruction = true;
    const QScrollArea* area = enclosingScrollArea();
    const QSize visible = area ? area->viewport()->size() : size();
    const double width = visible.width();
    const double m = m_margin, s = m_spaces, tw = m_thumbSize.width(), th = m_thumbSize.height();
    const double usable = width - 2 * m;
    const int columns = columnsForWidth(width);
    const int count = numberOfItems();
    // Rounds up: 10 items in 4 columns give 2 full rows plus 1 for the remaining 2 items.
    const int rows = count / columns + (count % columns ? 1 : 0);
    // The view is at least as tall as the visible area, so the empty space below the last row
    // still belongs to the grid for clicks, drops and background. QWIDGETSIZE_MAX is Qt's limit
    // for a widget's side.
    const double height = std::max(double(visible.height()), heightForRows(rows));
    resize(int(width), int(std::min(height, double(QWIDGETSIZE_MAX))));
    double gap = s;
    // Stretching spreads the leftover width over the gaps between columns. Width 340, margin 10
    // and 4 columns of 64 leave 320 - 256 = 64, and 64 / 3 rounds down to 21. Rounding down keeps
    // the last column inside the margin; the max avoids dividing by 0 with one column.
    if (m_stretch) gap = std::floor((usable - columns * tw) / std::max(1, columns - 1));
    m_rects.clear();
    m_rects.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        // With the default sizes (slot 64, margin 10, space 8) column 1 starts at 64 + 10 + 8 =
        // 82. Rows use the plain space even when stretched, so row 1 also starts at 82.
        const double x = std::ceil(column * tw + m + column * gap);
        const double y = std::ceil(row * th + row * s + th + m) - th;
        m_rects.emplace_back(x, y, tw, th);
    }
    m_wasConstructed = true;
    m_reconstruction = false;
}

int IXGridImageView::columnsForWidth(double width) const
{
    // One space is added to the usable width because n columns need only n - 1 gaps. Width 300
    // with the defaults gives (280 + 8) / 72 = 4 columns. The result is at least 1, which
    // construct() relies on when it divides by it.
    const double usable = width - 2 * m_margin;
    return std::max(1, int(std::floor((usable + m_spaces) / std::max(1.0, m_spaces + m_thumbSize.width()))));
}

double IXGridImageView::heightForRows(int rows) const
{
    // Three default rows take 3 * 64 + 2 * 8 + 2 * 10 = 228.
    return std::ceil(rows * m_thumbSize.height() + (rows - 1) * m_spaces + 2 * m_margin);
}

QRectF IXGridImageView::rectAtItemIndex(int index) const
{
    // Reads the slots as last built and does not lay them out. The sign is tested first, since a
    // negative index cast to size_t would become a large value.
    if (index < 0 || size_t(index) >= m_rects.size()) return {};
    return m_rects[size_t(index)];
}

int IXGridImageView::itemIndexAtPoint(QPointF point) const
{
    // The halving search needs slot bottoms that never decrease with the index, which the row by
    // row layout gives. It skips the rows that end above the point, and the loop stops at the
    // first slot that starts below it. With the default sizes, y = 78 lies between row 0 (ending
    // at 74) and row 1 (starting at 82), so the answer is NotFound.
    const auto first = std::partition_point(m_rects.begin(), m_rects.end(),
                                            [point](const QRectF& slot) { return slot.bottom() < point.y(); });
    for (auto slot = first; slot != m_rects.end() && slot->top() <= point.y(); ++slot)
        if (slot->contains(point)) return int(slot - m_rects.begin());
    return NotFound;
}

QList<int> IXGridImageView::visibleItemIndexes(const QRectF& visible) const
{
    // The 20 points catch slots just outside the rectangle, so whatever a cell draws slightly
    // beyond its slot is repainted too.
    const QRectF area = visible.adjusted(0, -20, 0, 20);
    // The slots go row by row downwards: the first row in sight is found by halving, as every
    // paint and scroll of a long category asks.
    const auto first = std::partition_point(m_rects.begin(), m_rects.end(),
                                            [&area](const QRectF& slot) { return slot.bottom() < area.top(); });
    QList<int> indexes;
    for (auto slot = first; slot != m_rects.end() && slot->top() <= area.bottom(); ++slot)
        if (slot->intersects(area)) indexes.append(int(slot - m_rects.begin()));
    return indexes;
}

QList<int> IXGridImageView::visibleItemIndexes() const
{
    return visibleItemIndexes(visibleArea());
}

QRectF IXGridImageView::visibleArea() const
{
    return QRectF(visibleRegion().boundingRect());
}

void IXGridImageView::invalidateSlots()
{
    m_wasConstructed = false;
    construct();
    update();
}

// --- Selection ---

void IXGridImageView::selectItemAtIndex(int index)
{
    const int count = numberOfItems();
    // NotFound is let through because it means clearing the selection; any other index outside the
    // items is ignored without a notification.
    if (index != NotFound && (index < 0 || index >= count)) return;
    QList<int> selection = m_selection;
    if (index == NotFound) {
        selection.clear();
        if (!m_allowsEmptySelection && count > 0) selection = {0};
    } else if (m_allowsMultipleSelection) {
        // Removing before appending avoids a duplicate and moves the item to the end, where
        // selectedItem() looks for the last one selected.
        selection.removeAll(index);
        selection.append(index);
    } else {
        selection = {index};
    }
    setSelection(selection);
}

// Clicks and selectItemAtIndex() change the selection through here, so each gets a redraw and a
// notification, even when the new list equals the old one. The indexes are not checked here;
// callers pass valid ones.
void IXGridImageView::setSelection(QList<int> selection)
{
    m_selection = std::move(selection);
    update();
    postSelectionChange();
}

void IXGridImageView::postSelectionChange()
{
    PLNotificationCenter::defaultCenter().post(SelectionDidChangeNotification, nullptr);
}

QList<int> IXGridImageView::selectedIndexes() const
{
    // Sorts a copy, since the order of m_selection itself records which item was selected last.
    QList<int> sorted = m_selection;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int IXGridImageView::numberOfSelectedItems()
{
    // Asking for the count may fill an empty selection with item 0 when it may not be empty, which
    // is why this method is not const.
    if (m_selection.isEmpty() && !m_allowsEmptySelection && numberOfItems() > 0) m_selection = {0};
    return int(m_selection.size());
}

void IXGridImageView::sendAction(const Action& action)
{
    if (action) action(this);
}

QImage IXGridImageView::dragImageForImage(const QImage& image, QSizeF size)
{
    if (image.isNull()) return {};
    IXThumbnailCell cell;
    cell.setImage(image);
    // A picture's size is in pixels, so it is divided by its device pixel ratio to get points: 200
    // x 100 pixels at ratio 2 are drawn as 100 x 50.
    const double ratio = std::max(1.0, image.devicePixelRatio());
    return cell.imageWithSize(size.isEmpty() ? QSizeF(image.size()) / ratio : size, 0.5);
}

UTInfoTag* IXGridImageView::infoTag() const
{
    return UTInfoTag::sharedInstance();
}

// --- Mouse ---

void IXGridImageView::clickItem(int index, Qt::KeyboardModifiers modifiers)
{
    if (index == NotFound) {
        selectItemAtIndex(NotFound);
        return;
    }
    if (m_allowsMultipleSelection && (modifiers & Qt::ControlModifier)) {
        QList<int> selection = m_selection;
        // removeAll() returns how many entries it took out, so 0 means the item was not selected
        // and has to be added. Toggling off the last item puts it back when the selection may not
        // be empty.
        if (!selection.removeAll(index)) selection.append(index);
        if (selection.isEmpty() && !m_allowsEmptySelection) selection = {index};
        setSelection(selection);
    } else if (m_allowsMultipleSelection && (modifiers & Qt::ShiftModifier) && selectedItem() >= 0) {
        QList<int> selection = m_selection;
        const int from = selectedItem();
        // The range runs from the last selected item in either direction, leaving that item out
        // and including the clicked one. From 5 with a click on 2 it appends 4, 3 and 2, so 2
        // becomes the last selected item and the start of the next range. A click on the same item
        // adds nothing.
        const int step = index >= from ? 1 : -1;
        for (int i = from + step; i != index + step; i += step) {
            selection.removeAll(i);
            selection.append(i);
        }
        setSelection(selection);
    } else {
        // A plain click selects the item alone, whatever was selected before.
        setSelection({index});
    }
}

bool IXGridImageView::openMenu(int index, QPoint globalPosition)
{
    QMenu* menu = index == NotFound ? nullptr : menuForIndex(index);
    if (!menu) return false;
    // popup() returns at once, without waiting for a choice. The menu remains the data source's
    // and is not deleted here.
    menu->popup(globalPosition);
    return true;
}

void IXGridImageView::mousePressEvent(QMouseEvent* event)
try {
    const int index = itemIndexAtPoint(event->position());
    // Cleared first, so only a plain left press on an item, recorded further down, can later turn
    // into a drag. Like the other event handlers, this one catches exceptions itself, because Qt
    // does not support them passing through its event loop.
    m_pressedItem = NotFound;
    if (event->button() == Qt::RightButton) {
        clickItem(index, {});
        // An ignored event goes on to the parent widget, which may then show a menu of its own.
        if (!openMenu(index, event->globalPosition().toPoint())) event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::MetaModifier) {
        clickItem(index, {});
        openMenu(index, event->globalPosition().toPoint());
        return;
    }
    clickItem(index, event->modifiers());
    m_pressedItem = index;
    m_pressPosition = event->position().toPoint();
    // Sent last, so the action sees the new selection.
    sendAction(m_action);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXGridImageView::mouseDoubleClickEvent(QMouseEvent* event)
try {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt delivers the first click of the pair as an ordinary press, so the single action has
    // already run before the double action. Modifiers are dropped: the item ends up selected
    // alone.
    clickItem(itemIndexAtPoint(event->position()), {});
    sendAction(m_doubleAction);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXGridImageView::mouseMoveEvent(QMouseEvent* event)
try {
    // Mouse tracking also delivers moves with no button held, which are dropped here. m_dragSource
    // stops a second drag from starting while exec() runs its own event loop.
    if (!(event->buttons() & Qt::LeftButton) || m_pressedItem == NotFound || m_dragSource) return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance()) return;
    startDrag();
} catch (...) {
    PLExceptionBoundary::caught();
}

QMimeData* IXGridImageView::dragDataForIndexes(const QList<int>& indexes)
{
    if (!m_dataSource) return nullptr;
    const QStringList types = m_dataSource->dragTypesForIndexes(this, indexes);
    return types.isEmpty() ? nullptr : new PromisedMimeData(this, types);
}

void IXGridImageView::startDrag()
{
    // The pressed item is taken and cleared at once, so one press starts at most one drag.
    const int pressed = m_pressedItem;
    m_pressedItem = NotFound;
    if (!m_dataSource) return;
    // All selected items travel with the drag, while its picture shows just the pressed one.
    QMimeData* data = dragDataForIndexes(selectedIndexes());
    if (!data) return;
    // The QDrag takes over the data and is itself deleted by Qt after the drag, so neither is
    // deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    prepareCellForIndex(*m_cell, pressed);
    const QRectF slot = rectAtItemIndex(pressed);
    const QImage picture = m_cell->dragImageWithFrame(slot);
    if (!picture.isNull()) {
        drag->setPixmap(QPixmap::fromImage(picture));
        const QRectF frame = m_cell->imageFrameWithFrame(slot);
        // The hot spot is counted from the picture's own corner: a press at (100, 100) on a
        // picture starting at (82, 90) gives (18, 10), so the picture stays under the pointer
        // where it was grabbed.
        drag->setHotSpot((QPointF(m_pressPosition) - frame.topLeft()).toPoint());
    }
    m_dragSource = true;
    // Blocks until the drop or its cancellation. Copy is the action proposed by default.
    drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction);
    m_dragSource = false;
}

void IXGridImageView::leaveEvent(QEvent* event)
try {
    UTInfoTag* tag = infoTag();
    // The tag is one shared object, so it is faded out only if it currently belongs to this grid's
    // window.
    if (tag->ownersWindow() && tag->ownersWindow() == window()) tag->hideWithFadeOutEffect();
    QWidget::leaveEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Drops ---

void IXGridImageView::dragEnterEvent(QDragEnterEvent* event)
try {
    dragMoveEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXGridImageView::dragMoveEvent(QDragMoveEvent* event)
try {
    const Qt::DropAction action = dropActionFor(event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
} catch (...) {
    PLExceptionBoundary::caught();
}

Qt::DropAction IXGridImageView::dropActionFor(QDropEvent* event)
{
    // The grid's own items are not dropped back onto it.
    if (!m_dataSource || event->source() == this) return Qt::IgnoreAction;
    Qt::DropAction action = m_dataSource->validateDrop(this, event->mimeData(), itemIndexAtPoint(event->position()));
    // A link the source does not allow becomes a copy; a move is never chosen for the source.
    if (action == Qt::LinkAction && !(event->possibleActions() & Qt::LinkAction)) action = Qt::CopyAction;
    // An operation the drag's origin does not offer is refused. If the data source answers link
    // and the origin allows only a move, the link becomes a copy above, the copy is not allowed
    // either, and the drop is ignored.
    if (action != Qt::IgnoreAction && !(event->possibleActions() & action)) return Qt::IgnoreAction;
    return action;
}

void IXGridImageView::dropEvent(QDropEvent* event)
try {
    // The decision is made afresh for the final position. A result other than IgnoreAction also
    // means that m_dataSource is set, which the next condition depends on.
    const Qt::DropAction action = dropActionFor(event);
    if (action == Qt::IgnoreAction
        || !m_dataSource->acceptDrop(this, event->mimeData(), itemIndexAtPoint(event->position()))) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Layout and drawing ---

void IXGridImageView::resizeEvent(QResizeEvent* event)
try {
    QWidget::resizeEvent(event);
    if (!m_reconstruction) invalidateSlots();
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXGridImageView::event(QEvent* event)
try {
    // A grid is usually created first and put into a scroll area later, so the area is looked up
    // again on each change of parent and each show.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watchScrollArea();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = itemIndexAtPoint(help->pos());
        const QString info = index == NotFound ? QString() : infoForIndex(index);
        if (info.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The slot's rectangle lets Qt hide the tip once the pointer leaves that slot.
            QToolTip::showText(help->globalPos(), info, this, rectAtItemIndex(index).toRect());
        }
        return true;
    }
    return QWidget::event(event);
} catch (...) {
    PLExceptionBoundary::caught();
    return true;
}

void IXGridImageView::watchScrollArea()
{
    QScrollArea* area = enclosingScrollArea();
    QObject* viewport = area ? area->viewport() : nullptr;
    // An unchanged viewport returns early, so repeated shows neither add a filter nor cause a new
    // layout. Otherwise the old viewport's filter is removed before the new one is installed.
    if (viewport == m_watchedViewport) return;
    if (m_watchedViewport) m_watchedViewport->removeEventFilter(this);
    m_watchedViewport = viewport;
    if (viewport) viewport->installEventFilter(this);
    invalidateSlots();
}

bool IXGridImageView::eventFilter(QObject* watched, QEvent* event)
try {
    // The grid follows the width of its scroll area.
    if (watched == m_watchedViewport && event->type() == QEvent::Resize && !m_reconstruction) invalidateSlots();
    // Returning false lets the viewport handle its resize as usual.
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXGridImageView::prepareCellForIndex(IXThumbnailCell& cell, int index)
{
    cell.setImage(objectValueForIndex(index));
    cell.setTitle(titleForIndex(index));
}

void IXGridImageView::paintEvent(QPaintEvent* event)
try {
    // Does nothing when the slots are valid; otherwise they are built before any is drawn.
    construct();
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::white));
    for (const int index : visibleItemIndexes(QRectF(event->rect()))) {
        // One cell draws all the slots, so highlight, picture and title must be set anew for each.
        // The highlight comes first, so an override of prepareCellForIndex() can rely on it or
        // change it.
        m_cell->setHighlighted(m_selection.contains(index));
        prepareCellForIndex(*m_cell, index);
        m_cell->drawWithFrame(painter, rectAtItemIndex(index), palette());
    }
} catch (...) {
    PLExceptionBoundary::caught();
}
