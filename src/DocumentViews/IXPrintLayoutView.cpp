/*
 * Shows the printing view's pages in a widget and lets the mouse and arrow keys move the map over
 * them. fit() works out the placement afresh from the widget's size and the printing view's paper,
 * and both painting and the point conversions go through it, so they agree without a cached
 * transform. Moves are written to the printed layout's style rather than kept here: the printing
 * view hears the style change, announces it through the document's broadcaster, and
 * printInfoDidChange asks for a repaint. attachToController comes before any of this, and
 * detachFromController undoes it, ending an open drag first.
 */
#include "DocumentViews/IXPrintLayoutView.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXPrintingView.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Utilities/UTBroadcaster.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

IXPrintLayoutView::IXPrintLayoutView(QWidget* parent)
    : QWidget(parent)
{
    // Arrow keys reach the view only with focus, and losing focus is what cancels an abandoned
    // drag.
    setFocusPolicy(Qt::StrongFocus);
    // Qt then leaves the background unerased, so paintEvent must fill the whole widget before it
    // can return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

IXPrintLayoutView::~IXPrintLayoutView()
{
    // Also ends an open drag, which would otherwise leave the document's undo switched off.
    detachFromController();
}

// --- Document viewing ---

void IXPrintLayoutView::attachToController(IXWindowControlling* controller, IXPrintingView* printingView)
{
    PL_ASSERT_PARAM(controller, "controller");
    PL_ASSERT_PARAM(printingView, "printingView");
    // Attaching again to the same controller changes nothing; moving to another one needs
    // detachFromController first.
    if (m_context && m_context->controller() == controller) return;
    if (m_context) PLAssertionFailed("Cannot switch layout contexts");
    m_context = std::make_unique<IXLayoutContext>(controller, nullptr, nullptr);
    m_context->addObserver(this);
    m_printingView = printingView;
    m_documentNode = controller->documentNode();
    if (m_documentNode) m_documentNode->addToObservers(this);
    adjustFrame();
}

void IXPrintLayoutView::detachFromController()
{
    // Must come first: putting the offsets back needs the printing view's style, and switching
    // undo on again needs the document node, both of which are let go below.
    endDrag(std::nullopt);
    m_printingView = nullptr;
    if (m_documentNode) m_documentNode->removeFromObservers(this);
    m_documentNode.reset();
    if (m_context) {
        // m_context is already null while the context is invalidated, so nothing called from there
        // can find it through layoutContext().
        std::unique_ptr<IXLayoutContext> context = std::move(m_context);
        context->removeObserver(this);
        context->invalidate();
    }
    m_endedContext.reset();
}

// --- Printing area ---

bool IXPrintLayoutView::printingArea() const
{
    // The state is read from the printed context's own filter, so there is no second flag to keep
    // in step.
    IXLayoutContext* printed = m_printingView ? m_printingView->layoutContext() : nullptr;
    return printingAreaEnabled() && printed && printed->branchFilter();
}

void IXPrintLayoutView::setPrintingArea(bool limited)
{
    if (!m_branchFilter || !m_printingView) return;
    if (IXLayoutContext* printed = m_printingView->layoutContext()) {
        printed->setBranchFilter(limited ? m_branchFilter : nullptr);
        // The filter's layout comes on a later turn: the bounds must be the filtered ones now.
        printed->performLayoutIfNeeded();
        // Called directly so that the printing view drops its old bounds before scaleToFitPages
        // measures them.
        m_printingView->notifiedOfLayoutContextDidLayout(printed);
    }
    // Fits again even if the map was placed by hand, since the old placement belonged to other
    // bounds.
    m_printingView->scaleToFitPages();
    update();
}

// --- Geometry ---

PLRect IXPrintLayoutView::contentRect() const
{
    // Each sheet takes its own size plus one gap, half on either side. Two sheets of 595 by 842
    // side by side give 1206 by 850, and with the margins a rectangle of 1286 by 930 starting at
    // (-40, -40).
    if (!m_printingView) return PLRect();
    const PLSize paper = m_printingView->paperSize();
    const PLRect spread(0, 0, (paper.width + PageGap) * float(m_printingView->pagesAcross()),
                        (paper.height + PageGap) * float(m_printingView->pagesDown()));
    return spread.insetBy(-SpreadMargin, -SpreadMargin);
}

IXPrintLayoutView::Fit IXPrintLayoutView::fit() const
{
    Fit fit;
    fit.content = contentRect();
    // The ratio stays 0 here, which callers test to learn that there is nothing to place.
    if (fit.content.isEmpty()) return fit;
    const float sw = float(std::max(1, width()));
    const float sh = float(std::max(1, height()));
    // The larger ratio wins so that both sides fit. Content of 1286 by 930 in a widget of 643 by
    // 600 gives max(2, 1.55) = 2 points per pixel, dx 0 and dy floor(67.5) = 67.
    fit.ratio = std::max(fit.content.width() / sw, fit.content.height() / sh);
    fit.dx = std::floor((sw - fit.content.width() / fit.ratio) * 0.5f);
    fit.dy = std::floor((sh - fit.content.height() / fit.ratio) * 0.5f);
    return fit;
}

PLRect IXPrintLayoutView::viewBounds() const
{
    const Fit placed = fit();
    // The pixel margins become paper points again: 67 pixels at ratio 2 add 134 points below and
    // above.
    return placed.content.insetBy(-placed.dx * placed.ratio, -placed.dy * placed.ratio);
}

void IXPrintLayoutView::adjustFrame()
{
    // The fit follows the view's size whenever it is asked for; the sheets are drawn again.
    update();
}

QPointF IXPrintLayoutView::pointToWidget(PLPoint point) const
{
    // Subtracting from height() turns y-up into Qt's y-down. With ratio 2, dy 67 and a height of
    // 600, the content corner (-40, -40) lands on pixel (0, 533).
    const Fit placed = fit();
    if (!(placed.ratio > 0)) return {};
    return {(point.x - placed.content.minX()) / placed.ratio + placed.dx,
            height() - ((point.y - placed.content.minY()) / placed.ratio + placed.dy)};
}

PLPoint IXPrintLayoutView::pointFromWidget(QPointF point) const
{
    // The exact inverse of pointToWidget; a change to one must be made in the other and in
    // paintEvent's transforms.
    const Fit placed = fit();
    if (!(placed.ratio > 0)) return {};
    return PLPoint(float(placed.content.minX() + (point.x() - placed.dx) * placed.ratio),
                   float(placed.content.minY() + (height() - point.y() - placed.dy) * placed.ratio));
}

PLRect IXPrintLayoutView::paperRectForPage(int page) const
{
    // Pages count from 1, left to right and then upwards. With two across and sheets of 595 by
    // 842, page 3 is column 0, row 1, so its corner is (4, 854). A page outside the spread gives
    // an empty rectangle.
    if (!m_printingView || page < 1 || page > m_printingView->pageCount()) return PLRect();
    const PLSize paper = m_printingView->paperSize();
    const int across = m_printingView->pagesAcross();
    const int column = (page - 1) % across;
    const int row = (page - 1) / across;
    return PLRect(float(column) * (paper.width + PageGap) + PageGap / 2,
                  float(row) * (paper.height + PageGap) + PageGap / 2, paper.width, paper.height);
}

// --- Drawing ---

void IXPrintLayoutView::paintEvent(QPaintEvent*)
try {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const Fit placed = fit();
    if (!m_printingView || !(placed.ratio > 0)) return;
    PLGraphicsContext graphics(painter, float(height()), true);
    // The last transform added acts on a point first: the content corner moves to zero, then
    // points become pixels, then the pixel margins are added. In another order the margins would
    // be scaled too.
    graphics.concat(PLAffineTransform(1, 0, 0, 1, placed.dx, placed.dy));
    graphics.concat(PLAffineTransform(1 / placed.ratio, 0, 0, 1 / placed.ratio, 0, 0));
    graphics.concat(PLAffineTransform(1, 0, 0, 1, -placed.content.minX(), -placed.content.minY()));
    const PLRect printable = m_printingView->printableRect();
    const PLColor frame = PLColor::system(PLColor::System::WindowFrame);
    for (int page = 1; page <= m_printingView->pageCount(); ++page) {
        const PLRect paper = paperRectForPage(page);
        // White goes under the tint so that the margin's colour does not depend on the window
        // background.
        graphics.setColor(PLColor::white());
        graphics.fillRect(paper);
        graphics.setColor(frame.withAlpha(MarginTintAlpha));
        graphics.fillRect(paper);
        // A border 2 wide around the sheet.
        graphics.setColor(frame);
        // The border lies outside the paper. The bottom and top strips include the corners, so the
        // side strips need only the paper's height.
        const PLRect border = paper.insetBy(-BorderWidth, -BorderWidth);
        graphics.fillRect(PLRect(border.minX(), border.minY(), border.width(), BorderWidth));
        graphics.fillRect(PLRect(border.minX(), paper.maxY(), border.width(), BorderWidth));
        graphics.fillRect(PLRect(border.minX(), paper.minY(), BorderWidth, paper.height()));
        graphics.fillRect(PLRect(paper.maxX(), paper.minY(), BorderWidth, paper.height()));
        const PLRect area = printable.offsetBy(paper.minX(), paper.minY());
        graphics.setColor(PLColor::white());
        graphics.fillRect(area);
        graphics.saveGraphicsState();
        graphics.clipToRect(area);
        // The origin is the sheet's corner, not the printable area's, because drawPage adds the
        // margins itself.
        graphics.concat(PLAffineTransform(1, 0, 0, 1, paper.minX(), paper.minY()));
        m_printingView->drawPage(graphics, page);
        graphics.restoreGraphicsState();
    }
} catch (...) {
    // Qt does not support exceptions passing through its event handlers, so each handler here
    // stops them.
    PLExceptionBoundary::caught();
}

void IXPrintLayoutView::resizeEvent(QResizeEvent* event)
try {
    QWidget::resizeEvent(event);
    adjustFrame();
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Moving the map ---

void IXPrintLayoutView::moveOffsets(float x, float y)
{
    // There is no update() here: the repaint comes back through the printing view's notice.
    const std::shared_ptr<IXStyleNode> style = m_printingView ? m_printingView->style() : nullptr;
    if (!style) return;
    style->setValue(IXStyle::PrintPageOffsetX, x);
    style->setValue(IXStyle::PrintPageOffsetY, y);
}

void IXPrintLayoutView::mousePressEvent(QMouseEvent* event)
try {
    const std::shared_ptr<IXStyleNode> style = m_printingView ? m_printingView->style() : nullptr;
    if (event->button() != Qt::LeftButton || !style || !(fit().ratio > 0)) return;
    setFocus(Qt::MouseFocusReason);
    // The starting offsets are kept so that each move is computed from them, which avoids adding
    // up rounding errors and lets endDrag restore them.
    m_drag = Drag {pointFromWidget(event->position()), style->value(IXStyle::PrintPageOffsetX),
                   style->value(IXStyle::PrintPageOffsetY)};
    setCursor(Qt::ClosedHandCursor);
    // The moves in between are not steps of their own: the release records one.
    if (m_documentNode) m_documentNode->disableUndo();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXPrintLayoutView::mouseMoveEvent(QMouseEvent* event)
try {
    if (!m_drag) return;
    // The fit does not depend on the offsets, so the mapping holds still during a drag: at ratio
    // 2, ten pixels move the map twenty points.
    const PLPoint at = pointFromWidget(event->position());
    if (at == m_drag->start) return;
    moveOffsets(m_drag->offsetX + (at.x - m_drag->start.x), m_drag->offsetY + (at.y - m_drag->start.y));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXPrintLayoutView::mouseReleaseEvent(QMouseEvent* event)
try {
    if (event->button() == Qt::LeftButton) endDrag(pointFromWidget(event->position()));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXPrintLayoutView::focusOutEvent(QFocusEvent* event)
try {
    // A drag whose release never comes (the window lost the mouse) puts the map back.
    endDrag(std::nullopt);
    QWidget::focusOutEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXPrintLayoutView::endDrag(std::optional<PLPoint> at)
{
    if (!m_drag) return;
    const Drag drag = *m_drag;
    // Cleared before anything else is called, so a second call ends nothing twice and undo is
    // enabled once for each press.
    m_drag.reset();
    unsetCursor();
    // Back to the start with undo off, then the final place as one undoable change.
    moveOffsets(drag.offsetX, drag.offsetY);
    if (m_documentNode) m_documentNode->enableUndo();
    // No point means the drag was cancelled, and a point equal to the start was a mere click:
    // neither leaves a change to undo.
    if (at && !(*at == drag.start))
        moveOffsets(drag.offsetX + (at->x - drag.start.x), drag.offsetY + (at->y - drag.start.y));
}

void IXPrintLayoutView::keyPressEvent(QKeyEvent* event)
try {
    const std::shared_ptr<IXStyleNode> style = m_printingView ? m_printingView->style() : nullptr;
    const float step = (event->modifiers() & Qt::AltModifier) ? LargeNudgeStep : NudgeStep;
    float dx = 0;
    float dy = 0;
    switch (event->key()) {
    // The paper space is y-up, so Up adds to the offset.
    case Qt::Key_Up:
        dy = step;
        break;
    case Qt::Key_Down:
        dy = -step;
        break;
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    default:
        break;
    }
    // Other keys are taken too: nothing below this view should act on them.
    event->accept();
    // A nudge during a drag would be lost, as endDrag writes the starting offsets back.
    if (!style || m_drag || (dx == 0 && dy == 0)) return;
    moveOffsets(style->value(IXStyle::PrintPageOffsetX) + dx, style->value(IXStyle::PrintPageOffsetY) + dy);
} catch (...) {
    PLExceptionBoundary::caught();
}

// --- Notices ---

bool IXPrintLayoutView::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXLayoutContextWillInvalidate, IXPrintInfoDidChange});
}

void IXPrintLayoutView::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    // The context is still sending this notice, so it is parked rather than destroyed;
    // detachFromController releases it.
    if (context != m_context.get()) return;
    m_context->removeObserver(this);
    m_endedContext = std::move(m_context);
}

void IXPrintLayoutView::printInfoDidChange(IXPrintingView* view)
{
    // The document's broadcaster also carries notices from other printing views of the same
    // document.
    if (view == m_printingView) adjustFrame();
}
