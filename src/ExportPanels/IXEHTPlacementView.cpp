/*
 * Paints, hit-tests and edits the cells of one branch from a list of records that the placement
 * model computes for the current width. An edit goes to the model first and then through
 * changed(), which rebuilds the records and emits layoutChanged; a width drag rebuilds them at
 * each step that has an effect and announces itself at the release. The drop target and the
 * tracked handle are indexes into that list, with -1 for none, so they have a meaning only for the
 * list they were looked up in. Positions, in contrast, belong to the model and are turned into ids
 * by idAt.
 */
#include "ExportPanels/IXEHTPlacementView.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

using Record = IXEHTPlacement::Record;

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromLatin1(text));
}

}  // namespace

IXEHTPlacementView::IXEHTPlacementView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on passing over a width handle.
    setMouseTracking(true);
    setMinimumHeight(80);
}

IXEHTPlacementView::~IXEHTPlacementView()
{
    // The view never keeps a branch alive past itself.
    m_placement.setBranchNode(nullptr, true);
}

void IXEHTPlacementView::setBranchNode(std::shared_ptr<IXBranchNode> branch)
{
    // These values belong to the previous branch's layout, so they are cleared before the new list
    // is built. A width drag still under way ends here, and its release then does nothing.
    m_dropTarget = m_trackedLeft = m_trackedHandle = -1;
    m_placement.setBranchNode(std::move(branch), true);
    performLayout();
}

// Lays the records out for the present width and makes the view tall enough for the lowest one,
// rounded up and at least 80: a bottom of 120.3 gives 121. Without a branch the list is empty and
// the height falls back to 80.
void IXEHTPlacementView::performLayout()
{
    m_records = m_placement.branchNode() ? m_placement.layout(width()) : QList<Record>();
    double bottom = 0;
    for (const Record& record : std::as_const(m_records)) bottom = std::max(bottom, record.rect.bottom());
    setMinimumHeight(std::max(80, int(std::ceil(bottom))));
    update();
}

void IXEHTPlacementView::changed()
{
    // The records are rebuilt before the signal, so a slot that reads records() gets the new
    // layout.
    performLayout();
    emit layoutChanged();
}

QString IXEHTPlacementView::idAt(int position) const
{
    // A position the index does not have gives an empty string, which startDrag takes as nothing
    // to drag.
    return m_placement.index().value(position);
}

// The first match in list order wins. QRectF::contains counts the edges as inside, so a point on
// an edge shared by two records goes to the earlier one.
int IXEHTPlacementView::recordAt(QPointF position) const
{
    for (qsizetype i = 0; i < m_records.size(); ++i)
        if (m_records[i].rect.contains(position)) return int(i);
    return -1;
}

void IXEHTPlacementView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    performLayout();
}

void IXEHTPlacementView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    if (!m_placement.branchNode() || !m_placement.hasObjects()) {
        QFont font = painter.font();
        font.setPointSize(18);
        painter.setFont(font);
        painter.setPen(colors.color(QPalette::Mid));
        painter.drawText(rect(), Qt::AlignCenter, m_placement.branchNode() ? localized("No Objects") : localized("No Selection"));
        return;
    }
    const QColor grid = colors.color(QPalette::Mid);
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const Record& record = m_records[i];
        // The slot under a drag and the handle of a width drag share one highlight.
        const bool target = i == m_dropTarget || i == m_trackedHandle;
        if (record.flags & Record::Cell) {
            if (record.object) {
                painter.fillRect(record.rect, (record.flags & Record::Live) ? colors.color(QPalette::Base)
                                                                           : colors.color(QPalette::Midlight));
                painter.setPen(grid);
                // A one-pixel outline is drawn one pixel past a rectangle's right and bottom
                // sides, so the rectangle is made smaller by one to keep the border within the
                // cell.
                painter.drawRect(record.rect.adjusted(0, 0, -1, -1));
                const QRectF inner = record.rect.adjusted(6, 2, -6, -2);
                painter.save();
                painter.setClipRect(inner);
                double x = inner.left();
                if (const auto* reference = dynamic_cast<IXReferenceNode*>(record.object.get())) {
                    const QImage icon = reference->referenceIcon();
                    // The icon keeps 4 free above and below. A cell 40 high has an inner height of
                    // 36, so its icon is fitted into a square of 28 with its proportions kept; at
                    // an inner height of 8 or less there is no room and no icon.
                    if (!icon.isNull() && inner.height() > 8) {
                        const double side = inner.height() - 8;
                        const QSizeF size = QSizeF(icon.size()).scaled(side, side, Qt::KeepAspectRatio);
                        painter.drawImage(QRectF(QPointF(x, inner.top() + 4), size), icon);
                        x += size.width() + 4;
                    }
                }
                // The title takes what the icon leaves of the width and is left out when that is
                // 10 or less; the clip set above cuts a longer title at the inner edge.
                if (inner.right() - x > 10) {
                    QFont font = painter.font();
                    font.setPointSize(12);
                    painter.setFont(font);
                    painter.setPen(colors.color(QPalette::Text));
                    painter.drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()),
                                     Qt::AlignVCenter | Qt::AlignLeft, record.object->title());
                }
                painter.restore();
            } else {
                // A cell without an object is a placeholder. It can be a drop target itself, which
                // is why this branch looks at target and the one for cells with an object does
                // not.
                painter.fillRect(record.rect.adjusted(1, 1, -1, -1),
                                 target ? colors.color(QPalette::Highlight) : colors.color(QPalette::Midlight));
            }
        } else if (target) {
            painter.fillRect(record.rect.adjusted(1, 1, -1, -1), colors.color(QPalette::Highlight));
        } else {
            painter.fillRect(record.rect.adjusted(2, 2, -2, -2), grid);
        }
    }
}

// A left press on a cell starts a drag at once; on a width handle it starts tracking, which
// mouseMoveEvent carries on and mouseReleaseEvent ends. Presses on other records or with other
// buttons do nothing.
void IXEHTPlacementView::mousePressEvent(QMouseEvent* event)
{
    const int index = recordAt(event->position());
    if (index < 0 || event->button() != Qt::LeftButton) return;
    // Copied, because performLayout below replaces the list and would leave a reference into it
    // dangling.
    const Record record = m_records[index];
    if (record.flags & Record::Cell) {
        startDrag(index);
        return;
    }
    if (!record.isWidthHandle()) return;
    const bool left = record.flags & Record::HasLeftCell;
    const bool right = record.flags & Record::HasRightCell;
    if (!left && !right) return;
    // A handle at position p lies between the cells p - 1 and p: the one at position 3 shares the
    // width of cells 2 and 3 and is tracked as left cell 2.
    int leftPosition = record.position - 1;
    if (!left || !right) {
        // A row's outer handle first makes a spacer on its side; the handle between them is tracked.
        const int cell = left ? record.position - 1 : record.position;
        // With a cell on the left only, that cell stays the left one and the spacer becomes its
        // partner; with a cell on the right only, the spacer is the left one. A negative result
        // means no spacer was made, and no tracking starts.
        const int spacer = m_placement.insertSpacer(cell, !left);
        if (spacer < 0) return;
        performLayout();
        leftPosition = left ? cell : spacer;
    }
    m_trackedLeft = leftPosition;
    // The handle is looked up after the layout, since a new spacer can shift the indexes of the
    // records.
    for (qsizetype i = 0; i < m_records.size(); ++i)
        if ((m_records[i].flags & Record::InRowSlot) && m_records[i].position == leftPosition + 1) m_trackedHandle = int(i);
    update();
}

void IXEHTPlacementView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_trackedLeft >= 0) {
        // The model works from the records of the last layout, so they are rebuilt as soon as it
        // reports a change and the next move starts from the widths now shown.
        if (m_placement.dragWidth(m_records, m_trackedLeft, event->position().x())) performLayout();
        return;
    }
    const int index = recordAt(event->position());
    setCursor(index >= 0 && m_records[index].isWidthHandle() ? Qt::SplitHCursor : Qt::ArrowCursor);
}

// Tracking is cleared before changed(), so the repaint and the slots of layoutChanged find the
// drag ended. changed() runs even when the handle was not moved, because the press alone may have
// inserted a spacer.
void IXEHTPlacementView::mouseReleaseEvent(QMouseEvent*)
{
    if (m_trackedLeft < 0) return;
    m_trackedLeft = m_trackedHandle = -1;
    changed();
}

// Sends the cell's id, as UTF-8, with a picture of the cell. The move itself is made by the
// dropEvent that receives the id, so the result of exec is not needed here.
void IXEHTPlacementView::startDrag(int index)
{
    const Record record = m_records[index];
    const QString id = idAt(record.position);
    if (id.isEmpty()) return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(PasteboardType), id.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // A pixmap with a side of zero is null and cannot be painted on, hence the minimum of 1 by 1.
    QPixmap picture(record.rect.size().toSize().expandedTo(QSize(1, 1)));
    picture.fill(Qt::transparent);
    // Draws just the cell's part of the view, shifted to the pixmap's top left corner.
    render(&picture, QPoint(), QRegion(record.rect.toRect()));
    drag->setPixmap(picture);
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

// Gives an index into m_records. A placeholder is a target itself, a cell with an object passes
// the drop on to a slot beside it, and other records are their own targets. A cell is no target
// for its own id. For a cell at position 4 reaching from x 100 to 200, a drop at 160 asks for slot
// 5 and one at 150 for slot 4.
int IXEHTPlacementView::dropTarget(const QString& id, QPointF position) const
{
    // An id without a cell here (another document's editor) is refused before any look-up.
    if (!m_placement.hasCell(id)) return -1;
    const int index = recordAt(position);
    if (index < 0) return -1;
    const Record& record = m_records[index];
    if (record.flags & Record::Cell) {
        if (idAt(record.position) == id) return -1;
        if (!record.object) return index;
        // Over a live cell: the slot before it or, in its right half, the one after it.
        const int slot = position.x() > record.rect.center().x() ? record.position + 1 : record.position;
        // The row is compared as well, since the slot after a row's last cell and the one before
        // the next row's first cell can have the same position.
        for (qsizetype i = 0; i < m_records.size(); ++i)
            if ((m_records[i].flags & Record::InRowSlot) && m_records[i].row == record.row && m_records[i].position == slot)
                return int(i);
        return -1;
    }
    return index;
}

bool IXEHTPlacementView::dropId(const QString& id, QPointF position)
{
    // The target is worked out again from the point, not taken from m_dropTarget, so a call
    // without any drag moves before it gives the same result. The highlight goes whether or not
    // the drop succeeds.
    const int target = dropTarget(id, position);
    m_dropTarget = -1;
    if (target < 0 || !m_placement.drop(id, m_records[target])) {
        update();
        return false;
    }
    changed();
    return true;
}

void IXEHTPlacementView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the format is checked on entry; dragMoveEvent decides for each point whether the id can
    // be dropped there.
    if (event->mimeData()->hasFormat(QString::fromLatin1(PasteboardType))) event->acceptProposedAction();
}

void IXEHTPlacementView::dragMoveEvent(QDragMoveEvent* event)
{
    const QString id = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(PasteboardType)));
    m_dropTarget = dropTarget(id, event->position());
    if (m_dropTarget >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
    update();
}

void IXEHTPlacementView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropTarget = -1;
    update();
}

void IXEHTPlacementView::dropEvent(QDropEvent* event)
{
    const QString id = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(PasteboardType)));
    if (dropId(id, event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Builds the menu without showing it and hands it to the caller. The entries keep the cell's
// position, not its record, because an edit replaces m_records.
std::unique_ptr<QMenu> IXEHTPlacementView::menuForPosition(QPointF position)
{
    const int index = recordAt(position);
    if (index < 0 || !(m_records[index].flags & Record::Cell)) return nullptr;
    const Record record = m_records[index];
    const int at = record.position;
    auto menu = std::make_unique<QMenu>(this);
    const auto set = [this, at](const QString& key, const QVariant& value) {
        if (m_placement.setValue(at, key, value)) changed();
    };
    if (!record.object) {
        PLExceptionBoundary::connect(menu->addAction(localized("Delete")), &QAction::triggered, this, [this, at] {
            if (m_placement.removeAt(at)) changed();
        });
        return menu;
    }
    const QVariantMap info = m_placement.info(idAt(at));
    // A missing value counts as 0, so the entry reads Hide and writes 1; for a hidden cell it
    // reads Show and writes 0.
    const bool hidden = info.value(QStringLiteral("hidden")).toInt() != 0;
    PLExceptionBoundary::connect(menu->addAction(hidden ? localized("Show") : localized("Hide")), &QAction::triggered, this,
            [set, hidden] { set(QStringLiteral("hidden"), hidden ? 0 : 1); });
    // Runs only during this call and may therefore capture by reference; the lambdas it connects
    // run later and hold copies of set, key and text. An entry is checked when its value equals
    // the current one, so a value outside the list leaves all three unchecked.
    const auto alignments = [&](const QString& key, const QList<std::pair<const char*, const char*>>& entries) {
        menu->addSeparator();
        const QString current = info.value(key).toString();
        for (const auto& [title, value] : entries) {
            QAction* action = menu->addAction(localized(title));
            const QString text = QString::fromLatin1(value);
            action->setCheckable(true);
            action->setChecked(current == text);
            PLExceptionBoundary::connect(action, &QAction::triggered, this, [set, key, text] { set(key, text); });
        }
    };
    alignments(QStringLiteral("align"), {{"Align Left", "left"}, {"Align Center", "center"}, {"Align Right", "right"}});
    alignments(QStringLiteral("valign"), {{"Align Top", "top"}, {"Align Middle", "middle"}, {"Align Bottom", "bottom"}});
    return menu;
}

void IXEHTPlacementView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu lives as long as the if statement, which covers exec, and is deleted after it.
    if (auto menu = menuForPosition(event->pos())) menu->exec(event->globalPos());
}
