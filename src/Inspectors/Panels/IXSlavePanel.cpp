/*
 * Keeps a child widget inside a work area of its host and lets the user drag and resize it.
 * Placement goes through adjust(): it constrains the frame with the sticky flags as they stand,
 * then derives the flags anew from the result, so the edges touched now decide how the panel
 * follows the next change of the area. Host and watched widget reach adjust() through the event
 * filter, moves by the user through moveFrame(); resizing places the frame itself and renews the
 * flags on release. Apart from this, changes of focus are followed for the frame's look and
 * focusLeft().
 */
#include "Inspectors/Panels/IXSlavePanel.h"

#include "Inspectors/Panels/IXSlaveFrameView.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The panel's rules are stated with the origin at the bottom left (y grows upward), where
// cutting a frame to the area keeps its bottom edge. Frames of one y-down space are mirrored
// into such a space and back.
QRect mirrored(const QRect& rect)
{
    // Mirroring twice gives the frame back: y 10 with height 20 becomes -30, and -(-30 + 20) is 10
    // again.
    return {rect.x(), -(rect.y() + rect.height()), rect.width(), rect.height()};
}

QRect constrainedUp(QRect frame, const QRect& area, unsigned flags)
{
    const int ax = area.x(), ay = area.y(), aw = area.width(), ah = area.height();
    int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    // The position is settled before the size is cut, and the lower bound comes last, so a frame
    // too tall ends at the bottom edge. In an area from 0 to 100, y 50 with height 150 goes to
    // -50, then to 0, and the height is cut to 100.
    if (y + h > ay + ah) y = ay + ah - h;
    y = std::max(ay, y);
    if (x + w > ax + aw) x = ax + aw - w;
    x = std::max(ax, x);
    h = std::min(ah, h);
    w = std::min(aw, w);
    // The sticky edges move the frame and never stretch it. With both flags of an axis set in a
    // larger area, the later test wins: bottom over top, left over right.
    if ((flags & IXSlavePanel::StickTop) && y + h < ay + ah) y = ay + ah - h;
    if (flags & IXSlavePanel::StickBottom) y = std::min(ay, y);
    if ((flags & IXSlavePanel::StickRight) && x + w < ax + aw) x = ax + aw - w;
    if (flags & IXSlavePanel::StickLeft) x = std::min(ax, x);
    return {x, y, w, h};
}

}  // namespace

IXSlavePanel::IXSlavePanel(QWidget* parent)
    : QWidget(parent)
    , m_frameView(new IXSlaveFrameView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    m_focusConnection = PLExceptionBoundary::connect(qApp, &QApplication::focusChanged, this,
                                                     [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

IXSlavePanel::~IXSlavePanel()
{
    // Taking the children apart moves the focus: this part must hear nothing of it.
    QObject::disconnect(m_focusConnection);
    if (m_host) m_host->removeEventFilter(this);
    if (m_watched) m_watched->removeEventFilter(this);
}

void IXSlavePanel::attach(QWidget* host, WorkArea workArea, QWidget* watched)
{
    if (m_host) m_host->removeEventFilter(this);
    if (m_watched) m_watched->removeEventFilter(this);
    m_host = host;
    m_watched = watched;
    m_workArea = std::move(workArea);
    if (!host) return;
    // setParent() hides a widget, so a panel that changes its host has to be shown by the caller
    // afterwards.
    if (parentWidget() != host) setParent(host);
    host->installEventFilter(this);
    if (watched && watched != host) watched->installEventFilter(this);
    raise();
    // As after a move: the panel finds its place and its edges.
    setStickyFlags(0);
    adjust();
}

void IXSlavePanel::detach()
{
    if (m_host) m_host->removeEventFilter(this);
    if (m_watched) m_watched->removeEventFilter(this);
    // Cleared before hide(), so code that runs when the hidden panel gives up its focus already
    // finds it unattached.
    m_host = nullptr;
    m_watched = nullptr;
    m_workArea = nullptr;
    hide();
    setParent(nullptr);
}

QRect IXSlavePanel::workArea() const
{
    return m_host && m_workArea ? m_workArea() : QRect();
}

void IXSlavePanel::setContentWidget(QWidget* content)
{
    m_content = content;
    if (content) content->setParent(m_frameView);
    layoutContent();
}

void IXSlavePanel::layoutContent()
{
    // The frame view covers the whole panel, so the content, its child, can be placed in the
    // panel's coordinates: a panel of 200 by 100 gives it 176 by 76 at (12, 12).
    m_frameView->setGeometry(rect());
    if (m_content) m_content->setGeometry(rect().adjusted(Margin, Margin, -Margin, -Margin));
}

QRect IXSlavePanel::constrainedFrame(const QRect& frame, const QRect& area, unsigned flags)
{
    return mirrored(constrainedUp(mirrored(frame), mirrored(area), flags));
}

unsigned IXSlavePanel::stickyFlagsFor(const QRect& frame, const QRect& area)
{
    const QRect f = mirrored(frame);
    const QRect a = mirrored(area);
    unsigned flags = 0;
    if (f.y() + f.height() >= a.y() + a.height()) flags |= StickTop;
    if (a.y() >= f.y()) flags |= StickBottom;
    if (f.x() + f.width() >= a.x() + a.width()) flags |= StickRight;
    if (a.x() >= f.x()) flags |= StickLeft;
    return flags;
}

void IXSlavePanel::adjust()
{
    if (!m_host) return;
    const QRect area = workArea();
    // An area without size would cut the panel to nothing, so frame and flags wait for a real one.
    if (area.isEmpty()) return;
    const QRect frame = constrainedFrame(geometry(), area, stickyFlags());
    if (frame != geometry()) setGeometry(frame);
    updateStickyFlags();
}

void IXSlavePanel::updateStickyFlags()
{
    if (!m_host) return;
    setStickyFlags(stickyFlagsFor(geometry(), workArea()));
}

void IXSlavePanel::moveFrame(const QRect& frame)
{
    setGeometry(frame);
    // With the old flags kept, adjust() would pull the panel back to the edge it is being dragged
    // away from.
    setStickyFlags(0);
    adjust();
}

bool IXSlavePanel::hasFocusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void IXSlavePanel::giveUpFocus()
{
    if (!hasFocusInside()) return;
    if (m_focusHome && m_focusHome->isVisible() && m_focusHome->isEnabled()
        && m_focusHome->focusPolicy() != Qt::NoFocus) {
        m_focusHome->setFocus(Qt::OtherFocusReason);
        // The home may not have taken the focus, or may lie inside the panel; then the focus is
        // cleared instead.
        if (!hasFocusInside()) return;
    }
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

void IXSlavePanel::focusChanged(QWidget*, QWidget*)
{
    // The state is compared with the last one, so a step from one field of the panel to another
    // neither repaints nor emits.
    const bool has = hasFocusInside();
    if (has == m_hadFocus) return;
    m_hadFocus = has;
    m_frameView->update();
    if (!has) emit focusLeft();
}

int IXSlavePanel::cornerAt(const QPoint& point) const
{
    const bool left = point.x() < CornerSize;
    const bool right = point.x() >= width() - CornerSize;
    const bool top = point.y() < CornerSize;
    const bool bottom = point.y() >= height() - CornerSize;
    if (!(left || right) || !(top || bottom)) return -1;
    // The top right corner has neither bit and gives 0, which is why a miss is -1 and callers test
    // for >= 0. Bottom left gives 3.
    return int((left ? CornerLeft : 0u) | (bottom ? CornerBottom : 0u));
}

void IXSlavePanel::mousePressEvent(QMouseEvent* event)
try {
    if (event->button() != Qt::LeftButton || !m_host) {
        QWidget::mousePressEvent(event);
        return;
    }
    // To the front of the host's children, as a window comes to the front.
    raise();
    const int corner = cornerAt(event->position().toPoint());
    m_drag = corner >= 0 ? Drag::Resize : Drag::Move;
    m_corner = corner >= 0 ? unsigned(corner) : 0;
    // Kept in global coordinates, since the panel moves under the pointer and local ones would
    // shift with it.
    m_dragStart = event->globalPosition().toPoint();
    m_startFrame = geometry();
    if (m_drag == Drag::Resize) setStickyFlags(0);
    event->accept();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXSlavePanel::mouseMoveEvent(QMouseEvent* event)
try {
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) return;
    // Measured from the press and applied to the starting frame, so a panel stopped at an edge
    // meets the pointer again when it returns.
    const QPoint travel = event->globalPosition().toPoint() - m_dragStart;
    if (m_drag == Drag::Move)
        moveFrame(m_startFrame.translated(travel));
    else
        resizeTo(travel);
    event->accept();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXSlavePanel::mouseReleaseEvent(QMouseEvent* event)
try {
    if (m_drag == Drag::None || event->button() != Qt::LeftButton) return;
    if (m_drag == Drag::Resize) updateStickyFlags();
    m_drag = Drag::None;
    event->accept();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXSlavePanel::resizeTo(const QPoint& travel)
{
    // In the upward space: a bottom corner moves the origin, a top corner the height.
    const QRect start = mirrored(m_startFrame);
    const QRect area = mirrored(workArea());
    const QSize minimum = m_minimumFrameSize;
    const bool left = m_corner & CornerLeft;
    const bool bottom = m_corner & CornerBottom;
    const int dx = travel.x();
    const int dy = -travel.y();
    int x = start.x(), y = start.y(), w = start.width(), h = start.height();
    if (left) {
        // Limits the travel so that the right edge stays put at the minimum width: from x 10 and
        // width 200, a minimum of 120 and dx 100 give a travel of 80, so x 90 and width 120.
        const int limited = std::min(dx, start.width() - minimum.width());
        w = start.width() - limited;
        x = start.x() + limited;
    } else {
        w = std::max(minimum.width(), start.width() + dx);
    }
    if (bottom) {
        const int limited = std::min(dy, start.height() - minimum.height());
        h = start.height() - limited;
        y = start.y() + limited;
    } else {
        h = std::max(minimum.height(), start.height() + dy);
    }
    setStickyFlags(0);
    // Dragging past the area ends at its edge, even if that leaves less than the minimum size.
    // With nothing left inside, the last geometry stays.
    QRect frame = QRect(x, y, w, h).intersected(area);
    if (frame.isEmpty()) return;
    const QRect constrained = constrainedUp(frame, area, 0);
    // The edge opposite the dragged corner stays where it was.
    if (left && constrained.width() != frame.width())
        frame.moveLeft(frame.x() + frame.width() - constrained.width());
    else
        frame.moveLeft(constrained.x());
    if (bottom && constrained.height() != frame.height())
        frame.moveTop(frame.y() + frame.height() - constrained.height());
    else
        frame.moveTop(constrained.y());
    frame.setSize(constrained.size());
    setGeometry(mirrored(frame));
}

void IXSlavePanel::hideEvent(QHideEvent* event)
try {
    // Hidden on its own (not with its window): the focus must leave before Qt moves it on.
    if (isHidden()) giveUpFocus();
    QWidget::hideEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXSlavePanel::resizeEvent(QResizeEvent* event)
try {
    QWidget::resizeEvent(event);
    layoutContent();
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXSlavePanel::eventFilter(QObject* watched, QEvent* event)
try {
    if (watched == m_host || watched == m_watched) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            // A child moves along with its host, so of the host's events just the resize matters
            // here; a watched widget can change the area by moving or appearing too.
            if (watched != m_host || event->type() == QEvent::Resize) adjust();
            break;
        case QEvent::Destroy:
            m_host = nullptr;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
