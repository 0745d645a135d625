/*
 * Stacks child widgets vertically, paints the optional header and handles the clicks that collapse
 * a section. Tiling is the centre: a collapse, a layout request from a child or a direct call
 * leads to tile(), which places the children, resizes the view, emits tiled() and then tiles an
 * enclosing IXInspectorView, so a change travels upwards. Painting relies on the header height
 * stored by the last tiling, so a new title needs a tile() before the header fits it.
 */
#include "Inspectors/Inspectors/IXInspectorView.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QFont headerFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    return font;
}

// What a child asks for: its size, grown to its layout's size hint.
QSize naturalSize(const QWidget* child)
{
    return child->layout() ? child->size().expandedTo(child->sizeHint()) : child->size();
}

}  // namespace

IXInspectorView::IXInspectorView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IXInspectorView::setCollapsed(bool collapsed)
{
    // An unchanged state returns early, which spares a tiling here and in the containers above
    // when a click sets several sections at once.
    if (collapsed == m_collapsed) return;
    m_collapsed = collapsed;
    tile();
}

void IXInspectorView::tile()
{
    int y = 0;
    // Kept to notice a changed header height, for instance after a font change, which calls for a
    // repaint even if title and state are the same.
    const int headerBefore = m_headerHeight;
    m_headerHeight = 0;
    if (!m_title.isNull()) {
        // With a font height of 15 the header is 17 high, and the first child starts at 21 when
        // expanded.
        m_headerHeight = QFontMetrics(headerFont(this)).height() + 2;
        y = m_headerHeight + (m_collapsed ? 0 : Margin);
    }
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The side pane keeps at least its minimum width, and its sections are widened to it.
    int width = minimumWidth();
    // The hidden children of a collapsed section count too, so collapsing it does not make it
    // narrower.
    for (QWidget* child : children) width = std::max(width, naturalSize(child).width());
    for (QWidget* child : children) {
        if (m_collapsed && !m_title.isNull()) {
            child->hide();
            continue;
        }
        // Every direct child is shown here, so hiding a child does not keep it out of the stack;
        // it has to be taken out of the view.
        child->show();
        child->move(0, y);
        QSize size = naturalSize(child);
        if (size.width() < width && (child->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag))
            size.setWidth(width);
        if (size != child->size()) child->resize(size);
        // The height is read back after the resize, because the child's own minimum or maximum
        // size may have changed what was asked for.
        y += child->height();
    }
    if (!m_title.isNull() && !m_collapsed) y += Margin;
    resize(width, y);
    // A resize and the children's moves repaint what they change; the header is painted anew
    // only when it shows something else (a section re-tiled for each new selection would
    // otherwise repaint every control in it).
    if (!m_tiled || m_title != m_tiledTitle || m_collapsed != m_tiledCollapsed || m_headerHeight != headerBefore) {
        m_tiled = true;
        m_tiledTitle = m_title;
        m_tiledCollapsed = m_collapsed;
        update();
    }
    emit tiled();
    // This comes after the view's own resize, since the container reads this view's size to place
    // the sections below it.
    if (auto* container = qobject_cast<IXInspectorView*>(parentWidget())) container->tile();
}

bool IXInspectorView::event(QEvent* event)
try {
    // Posted when a child's size hint changed (a longer text, another font): it may need more
    // room than it has.
    if (event->type() == QEvent::LayoutRequest) {
        tile();
        return true;
    }
    return QWidget::event(event);
} catch (...) {
    // Exceptions must not pass through Qt's event dispatch, so they end here and the event is
    // reported as not handled.
    PLExceptionBoundary::caught();
    return false;
}

QList<IXInspectorView*> IXInspectorView::sectionsBeside()
{
    QWidget* parent = parentWidget();
    // The list includes this section itself, and the callers count on that to change the clicked
    // section in the same loop.
    return parent ? parent->findChildren<IXInspectorView*>(Qt::FindDirectChildrenOnly) : QList<IXInspectorView*> {this};
}

void IXInspectorView::mousePressEvent(QMouseEvent* event)
try {
    if (m_title.isNull() || event->position().y() >= HeaderHitHeight || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        // For the clicked section the comparison is false, so it expands, or stays expanded, while
        // the others collapse.
        for (IXInspectorView* section : sectionsBeside())
            if (!section->m_title.isNull()) section->setCollapsed(section != this);
    } else if (modifiers & Qt::AltModifier) {
        // Worked out before the loop, because the loop also changes this section's own state.
        const bool collapsed = !m_collapsed;
        for (IXInspectorView* section : sectionsBeside())
            if (!section->m_title.isNull()) section->setCollapsed(collapsed);
    } else {
        setCollapsed(!m_collapsed);
    }
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXInspectorView::paintEvent(QPaintEvent*)
try {
    QPainter painter(this);
    const QPalette& colors = palette();
    const int w = width();
    const int h = m_headerHeight;
    if (h > 0) {
        painter.fillRect(QRect(0, 0, w, h), colors.color(QPalette::Midlight));
        painter.setFont(headerFont(this));
        painter.setPen(colors.color(QPalette::ButtonText));
        painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, m_title);
        painter.setPen(colors.color(QPalette::Mid));
        if (!m_collapsed) painter.drawLine(0, h - 1, w, h - 1);
    }
    painter.setPen(colors.color(QPalette::Mid));
    // In a collapsed section the view is as high as its header, so this line also serves as the
    // header's lower edge.
    painter.drawLine(0, height() - 1, w, height() - 1);
    if (h == 0) return;
    // Two chevrons: pointing right while collapsed, left while expanded.
    const double s = std::floor(h * 0.25);
    const double m = std::floor(h) * 0.5;
    QPainterPath path;
    // With a header of 17, s is 4 and m is 8.5. Collapsed, the tips lie at x 17 and 20 with their
    // backs at 13 and 16; expanded, the tips lie at 13 and 16 with their backs at 17 and 20.
    for (double offset : {0.0, 3.0}) {
        const double tipX = (m_collapsed ? h : h - s) + offset;
        const double backX = m_collapsed ? tipX - s : tipX + s;
        path.moveTo(backX, m - s);
        path.lineTo(tipX, m);
        path.lineTo(backX, m + s);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.color(m_collapsed ? QPalette::ButtonText : QPalette::Dark), 1));
    painter.drawPath(path);
} catch (...) {
    PLExceptionBoundary::caught();
}
