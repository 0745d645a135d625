/*
 * Shows one layout of a document as a zooming, scrolling map and turns Qt's paint, mouse, focus
 * and visibility events into work for a layout context. Showing the view attaches it to the
 * window's controller, which builds the context and sizes the canvas; hiding it saves scale and
 * centre and posts a delayed detach, so a view shown again soon keeps its context. The first zoom
 * waits until the window has a real size. Three spaces meet here: Qt's y-down widget space, a y-up
 * view space, and the canvas space that documentViewTransform maps into the view. Notices from the
 * context come back as resizing, scrolling and repaints, which are held behind a pending reload.
 */
#include "DocumentViews/IXMapView.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXContinuousSpellChecking.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXTrackingLoop.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUndoTransaction.h"
#include "Platform/Drawing/PLBezierPath.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLPixels.h"
#include "Platform/System/PLKeyboard.h"
#include "Platform/System/PLMouseTracking.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Utilities/UTStartupTrace.h"
#include "UtilityWidgets/UTFirstExposure.h"
#include "UtilityWidgets/UTFontPanel.h"

#include <QAction>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>

IXMapView::IXMapView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button must arrive too: mouseMoveEvent hands them to the layout's
    // mouse routing.
    setMouseTracking(true);
    setAcceptDrops(true);
    // paintEvent fills the whole exposed area itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::SelectAll, &IXMapView::selectAll},
                               {IXCommands::AutolayoutBranches, &IXMapView::autolayoutBranches},
                               {IXCommands::ChangeFont, &IXMapView::changeFont}},
                              [this](QAction* item) { return validateMenuItem(item); });
}

IXMapView::~IXMapView()
{
    // A context still present here is logged, then taken down while the view it refers to still
    // exists.
    if (m_context) {
        PLLog::write(QStringLiteral("Invalid parameter not satisfying: !_context"));
        detachFromController();
    }
}

void IXMapView::setLayoutName(const QString& layoutName)
{
    // The name is set once, to something not empty, and before attaching, which looks the layout
    // up by it.
    PL_ASSERT(m_layoutName.isEmpty() && !layoutName.isEmpty());
    m_layoutName = layoutName;
    ++m_changeCount;
}

IXScalingScrollView* IXMapView::scrollView() const
{
    return IXScalingScrollView::scalingScrollView(this);
}

// --- Attach and detach ---

void IXMapView::attachToController(IXWindowControlling* controller)
{
    PL_ASSERT_PARAM(controller, "controller");
    if (IXWindowControllerLookup* lookup = IXWindowControllerLookup::shared())
        PL_ASSERT_PARAM(lookup->windowControllerForWindow(window()) == controller, "attaching to different controller");
    // Coming back before the delay has run out calls off the detach, and the existing context is
    // used again below.
    m_detachPosted = false;
    PLRunLoop::cancel(this, "detach");
    IXScalingScrollView* scroller = scrollView();
    // Same controller: only pending layout is done, and the saved zoom and centre are put back.
    // Returning here also keeps the spelling observer from being added twice.
    if (m_context && m_context->controller() == controller) {
        m_context->performLayoutIfNeeded();
        // The view was hidden before its first zoom, so there is no scale or centre of its own to
        // restore yet.
        if (m_openingPending) {
            scheduleOpening();
            return;
        }
        if (scroller && m_lastPageScale >= 0.01f) scroller->setScaleFactor(m_lastPageScale);
        restoreCenter();
        return;
    }
    const std::shared_ptr<IXDocumentNode> document = controller->documentNode();
    PL_ASSERT_PARAM(document, "document");
    const std::shared_ptr<IXLayoutNode> layout = document->layoutForName(m_layoutName);
    PL_ASSERT_PARAM(layout, "layout");
    // Another controller's context must be detached first, as didEnterWindow does.
    PL_ASSERT_PARAM(!m_context, "Cannot switch layout contexts");
    UTStartupTrace::mark("view-attaching");
    // The document's parsed XML may still be being freed: the first layout, which allocates
    // about as much, then reuses its memory instead of taking more (and faulting it in).
    PLXMLDocument::waitForBackgroundRelease();
    m_pageScale = 1.0f;
    m_context = std::make_unique<IXLayoutContext>(controller, layout.get(), this);
    m_context->setFixAntialiasing(true);
    // The selection starts at the document itself, so the map opens with no branch selected.
    m_context->setSelection(IXSelection::selectionWithNode(document));
    m_context->performLayout();
    UTStartupTrace::mark("view-laid-out");
    // Needs the finished layout: the frame is computed from the canvas bounds.
    adjustCanvas();
    // A scale under 0.01 counts as none saved. A saved one survives a detach, so a view attached
    // anew returns to its old zoom and place.
    if (m_lastPageScale >= 0.01f) {
        if (scroller) scroller->setScaleFactor(m_lastPageScale);
        restoreCenter();
    } else if (scroller) {
        // A view attached as its scroll view enters the window has no real size yet: zooming
        // to fit now would fit the map into a stamp, or scroll it out of sight.
        m_openingPending = true;
        scheduleOpening();
    } else {
        // Outside a scroll view there is nothing to fit: the map is shown at full size.
        m_lastPageScale = 1.0f;
        saveCenter();
    }
    UTStartupTrace::mark("view-attached");
    // Lives until detachFromController removes it. A change of the setting invalidates all cells,
    // as each may show spelling marks.
    PLNotificationCenter::defaultCenter().addObserver(
        this, IXSpellCheckingNotices::ContinuousSpellCheckingChanged, nullptr, [this](const PLNotification&) {
            if (!m_context) return;
            m_context->setShowSpelling(IXContinuousSpellChecking::isOn());
            m_context->reloads().invalidateAll();
        });
}

void IXMapView::scheduleOpening()
{
    // Nothing is lost by returning: m_openingPending stays set, and the next show comes back here
    // through attachToController.
    if (!isVisible()) return;
    // A window not drawn yet fits the size it is first drawn at: the window system sizes a
    // zoomed window in its own time, after it was shown.
    QWindow* surface = window()->windowHandle();
    if (surface && !surface->isExposed()) {
        // One watch is enough, however often the view is shown before the window is first drawn.
        if (!m_openingWatch)
            m_openingWatch = UTFirstExposure::beforeFirstFrame(surface, [view = QPointer<IXMapView>(this)] {
                if (view) view->openOnMap();
            });
        return;
    }
    // After the window's pending layout, which gives the scroll view its size.
    PLRunLoop::perform(this, "opening", [this] { openOnMap(); });
}

void IXMapView::openOnMap()
{
    IXScalingScrollView* scroller = scrollView();
    // Can be reached from the posted call as well as from the exposure watch; whichever comes
    // first clears the flag, and the other returns here.
    if (!m_openingPending || !m_context || !scroller || !isVisible()) return;
    m_openingPending = false;
    m_context->performLayoutIfNeeded();
    scroller->scaleToFit(nullptr);
    // Fitting may shrink the map but not enlarge it: a small map that would fit at 1.8 opens at
    // 1.0, a large one that fits at 0.4 stays at 0.4.
    if (scroller->scaleFactor() > 1.0) scroller->setScaleFactor(1.0);
    m_lastPageScale = float(scroller->scaleFactor());
    // Where the map is larger than fits even at the smallest zoom: its selected branch, else
    // its first root, rather than the middle of its bounds.
    std::shared_ptr<IXNode> node = m_context->selection().lastNode();
    // The selection decides only when its last node is a branch; an empty document leaves node
    // null and the fitted position stands.
    if (!node || !node->isBranch()) {
        const IXDocumentNode* document = m_context->documentNode();
        node = document && !document->rootBranches().isEmpty() ? document->rootBranches().first() : nullptr;
    }
    if (IXBranchCell* box = node ? m_context->cells().branchCellForNode(node.get()) : nullptr)
        scrollRectToVisible(m_context->coordinates().convertRectFromCell(box->bounds(), box).insetBy(-10, -10));
    saveCenter();
}

void IXMapView::detachFromController()
{
    // Drops everything posted for this view: opening, attach, detach, held repaints and postponed
    // layout notices.
    PLRunLoop::cancel(this);
    delete m_openingWatch.data();
    m_openingPending = false;
    m_detachPosted = false;
    PLNotificationCenter::defaultCenter().removeObserver(this);
    if (!m_context) return;
    // The context's notice drops it; the pointer is released here.
    if (std::unique_ptr<IXLayoutContext> overview = std::move(m_overviewContext)) overview->invalidate();
    // Moved out before it is invalidated, so that code called back meanwhile finds m_context null
    // and cannot start a second detach.
    std::unique_ptr<IXLayoutContext> context = std::move(m_context);
    context->invalidate();
    update();
}

void IXMapView::delayedDetachFromController()
{
    // The flag is cleared when the view is attached again or detached, which turns a late call
    // into nothing.
    if (m_detachPosted) detachFromController();
}

void IXMapView::willLeaveWindow()
{
    if (!m_context) return;
    IXScalingScrollView* scroller = scrollView();
    // While the opening is pending the scroll view's scale is not yet the map's, and saving it
    // would replace the first fit.
    if (scroller && !m_openingPending) {
        m_lastPageScale = float(scroller->scaleFactor());
        saveCenter();
    }
    // Hiding twice does not restart the delay.
    if (m_detachPosted) return;
    m_detachPosted = true;
    // The delay counts from the loop's next turn: the work that hid the view (a large map's
    // outline made in its place) must not use it up, or the release of a large context would
    // come before the first frame of what replaced the view.
    PLRunLoop::perform(this, "detach", [this] {
        if (m_detachPosted)
            PLRunLoop::perform(this, "detach", [this] { delayedDetachFromController(); },
                               std::chrono::milliseconds(DetachDelayMilliseconds));
    });
}

// Finds the controller of the window the view is now in and attaches to it. Without a lookup or a
// controller the view stays as it is.
void IXMapView::didEnterWindow()
{
    IXWindowControllerLookup* lookup = IXWindowControllerLookup::shared();
    IXWindowControlling* controller = lookup ? lookup->windowControllerForWindow(window()) : nullptr;
    if (!controller) return;
    IXScalingScrollView* scroller = scrollView();
    // The posted call comes through this same test, so it is put off again until the scroll view
    // has taken this view as its own.
    if (scroller && scroller->scalingView() != this) {
        // Being installed in the scroll view: attach once it zooms this view.
        PLRunLoop::perform(this, "attach", [this] { didEnterWindow(); });
        return;
    }
    // The view was moved to a window with another controller: the old context goes first, since
    // attaching refuses to switch contexts.
    if (m_context && m_context->controller() != controller) detachFromController();
    attachToController(controller);
}

void IXMapView::showEvent(QShowEvent* event)
try {
    // The handlers from here on catch everything at their own edge, because an exception must not
    // travel through Qt's event dispatch.
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a window is minimised or
    // restored. They neither attach nor detach, so the context outlasts them.
    if (!event->spontaneous()) didEnterWindow();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::hideEvent(QHideEvent* event)
try {
    // Runs before the base class handles the event, so scale and centre are read first.
    if (!event->spontaneous()) willLeaveWindow();
    QWidget::hideEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::notifiedOfLayoutContextDidInit(IXLayoutContext* context)
{
    // Works on the context passed in and not on m_context, which is assigned only after the
    // constructor has returned.
    context->setShowSpelling(IXContinuousSpellChecking::isOn());
}

void IXMapView::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    // The owner of the context releases it; nothing here may invalidate it again.
    m_detachPosted = false;
}

// --- Spaces ---

PLAffineTransform IXMapView::documentViewTransform() const
{
    // The step added last applies to a point first: canvas origin to zero, then zoom, then the
    // page's offset. With the canvas origin at (-100, -50), scale 2 and the page at (20, 30), the
    // canvas point (0, 0) goes to (100, 50), (200, 100) and (220, 130).
    PLAffineTransform transform;
    transform.translateXBy(m_pageBounds.origin.x, m_pageBounds.origin.y);
    transform.scaleBy(m_pageScale);
    const PLRect canvas = m_context ? m_context->canvasBounds() : PLRect();
    transform.translateXBy(-canvas.origin.x, -canvas.origin.y);
    return transform;
}

PLPoint IXMapView::pointFromQt(QPointF point) const
{
    // Flips y with the current height, so a converted point holds only until the view is resized.
    return PLPoint(float(point.x()), float(height() - point.y()));
}

QPointF IXMapView::pointToQt(PLPoint point) const
{
    return QPointF(point.x, height() - point.y);
}

PLRect IXMapView::rectFromQt(const QRectF& rect) const
{
    // The Qt bottom edge becomes the origin: in a view 300 high, a rectangle at y 10 with height
    // 20 gets origin 270, and rectToQt turns its top, 290, back into 10.
    return PLRect(float(rect.x()), float(height() - rect.bottom()), float(rect.width()), float(rect.height()));
}

QRectF IXMapView::rectToQt(const PLRect& rect) const
{
    return QRectF(rect.origin.x, height() - rect.maxY(), rect.size.width, rect.size.height);
}

PLRect IXMapView::visibleRect() const
{
    // The view is usually larger than the viewport, so its own rectangle is cut down to the part
    // the viewport covers. Without a scroll view all of it counts.
    QRect visible = rect();
    if (IXScalingScrollView* scroller = scrollView())
        visible &= QRect(mapFrom(scroller->viewport(), QPoint(0, 0)), scroller->viewport()->size());
    return rectFromQt(visible);
}

PLRect IXMapView::convertRectToWindow(const PLRect& rect) const
{
    const QRectF qt = rectToQt(rect);
    const QPointF topLeft = mapTo(window(), qt.topLeft());
    // Window space is y-up as well: in a window 600 high, a rectangle 50 high whose top lies 100
    // below the window's top gets origin 450.
    return PLRect(float(topLeft.x()), float(window()->height() - topLeft.y() - qt.height()), rect.size.width,
                  rect.size.height);
}

PLRect IXMapView::convertRectFromWindow(const PLRect& rect) const
{
    const QPointF topLeft = mapFrom(window(), QPointF(rect.origin.x, window()->height() - rect.maxY()));
    return rectFromQt(QRectF(topLeft, QSizeF(rect.size.width, rect.size.height)));
}

// --- Canvas, frame and centre ---

void IXMapView::adjustCanvas()
{
    // Kept as the size last applied; the layout notice compares the context's bounds with it to
    // see whether the frame must change.
    m_canvasFrame = m_context ? m_context->canvasBounds() : PLRect();
    adjustFrame();
    // A new size or origin shifts the page within the frame, so the remembered canvas point is
    // brought back to the middle.
    if (scrollView() && m_context) restoreCenter();
}

void IXMapView::adjustFrame()
{
    // In a scroll area the parent is the viewport. The frame is never smaller than it, so a small
    // map stands centred in the whole visible area.
    const QSize visible = parentWidget() ? parentWidget()->size() : size();
    const float pageWidth = m_canvasFrame.size.width * m_pageScale;
    const float pageHeight = m_canvasFrame.size.height * m_pageScale;
    const int frameWidth = std::max(visible.width(), PLPixels::ceilInt(double(pageWidth) + 2 * PageMargin));
    const int frameHeight = std::max(visible.height(), PLPixels::ceilInt(double(pageHeight) + 2 * PageMargin));
    // Centred and rounded up to whole points: a page 500 wide in a frame of 801 starts at 151, not
    // at 150.5.
    m_pageBounds = PLRect(std::ceil((frameWidth - pageWidth) * 0.5f), std::ceil((frameHeight - pageHeight) * 0.5f),
                          pageWidth, pageHeight);
    // A map that fits on both axes has nothing to scroll, so its middle becomes the remembered
    // centre.
    if (pageWidth + 2 * PageMargin <= visible.width() && pageHeight + 2 * PageMargin <= visible.height())
        m_lastMapCenter = PLPoint(m_canvasFrame.midX(), m_canvasFrame.midY());
    // Page bounds and height both enter the conversions, so a transform worked out for the old
    // frame must not be used again.
    if (m_context) m_context->coordinates().invalidateTransform();
    // Resizing in a scroll area can also move the view. The flag keeps moveEvent from storing that
    // passing position over the centre that adjustCanvas restores afterwards.
    m_ignoreScrolling = true;
    resize(frameWidth, frameHeight);
    m_ignoreScrolling = false;
    update();
}

void IXMapView::reflectScalingFactor()
{
    // The scroll view holds the true zoom. The copy is taken before adjustCanvas, which sizes the
    // page with it.
    if (IXScalingScrollView* scroller = scrollView()) m_pageScale = float(scroller->scaleFactor());
    adjustCanvas();
}

void IXMapView::resizeWithOldSuperviewSize(const QSize&)
{
    adjustFrame();
}

QRectF IXMapView::scalingContentsRect() const
{
    if (!m_context) return QRectF();
    const PLRect cells = m_context->visibleCellsBounds();
    // A canvas reaching up to y 1000 with cells up to 900 gives a top of 100, and 60 once the room
    // of 40 is added.
    const PLRect canvas = m_context->canvasBounds();
    // Relative to the canvas's top-left, y-down, with room around the cells.
    return QRectF(cells.origin.x - canvas.origin.x, canvas.maxY() - cells.maxY(), cells.size.width,
                  cells.size.height)
        .adjusted(-40, -40, 40, 40);
}

// The anchor is a canvas point, so it means the same spot of the map after the scale has changed;
// scalingViewPoint then finds where that spot lies under the new transform.
std::optional<QPointF> IXMapView::scalingAnchorAt(QPointF viewPoint) const
{
    if (!m_context) return std::nullopt;
    const PLPoint canvas = documentViewTransform().inverted().transformPoint(pointFromQt(viewPoint));
    return QPointF(canvas.x, canvas.y);
}

QPointF IXMapView::scalingViewPoint(QPointF anchor) const
{
    return pointToQt(documentViewTransform().transformPoint(PLPoint(float(anchor.x()), float(anchor.y()))));
}

void IXMapView::saveCenter()
{
    if (!m_context) return;
    const PLRect visible = visibleRect();
    const PLPoint center(visible.midX(), visible.midY());
    // Stored in canvas space, so it stays valid across zooming and after the context has been
    // replaced.
    m_lastMapCenter = documentViewTransform().inverted().transformPoint(center);
}

void IXMapView::restoreCenter()
{
    IXScalingScrollView* scroller = scrollView();
    if (!scroller || !m_context) return;
    const QPointF center = pointToQt(documentViewTransform().transformPoint(m_lastMapCenter));
    const QSize content = scroller->viewport()->size();
    // These moves come from the code, not the user: saving the centre after the first bar is set
    // would record a position with only one axis in place.
    m_ignoreScrolling = true;
    // A centre at x 900 in a viewport 600 wide asks for 600. The bar limits values outside its
    // range, so a point near the edge is shown off centre.
    scroller->horizontalScrollBar()->setValue(PLPixels::roundedInt(center.x() - content.width() * 0.5));
    scroller->verticalScrollBar()->setValue(PLPixels::roundedInt(center.y() - content.height() * 0.5));
    m_ignoreScrolling = false;
}

void IXMapView::moveEvent(QMoveEvent* event)
try {
    // Inside a scroll area the view moves as it scrolls.
    QWidget::moveEvent(event);
    // Follows scrolling by the user, so a later resize or zoom returns to the place last looked
    // at.
    if (!m_ignoreScrolling && scrollView() && isVisible()) saveCenter();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::scrollRectToVisible(const PLRect& rect)
{
    IXScalingScrollView* scroller = scrollView();
    if (!scroller || rect.isEmpty()) return;
    const QRectF target = rectToQt(rect);
    const QRectF visible = rectToQt(visibleRect());
    // Along each axis: the near edge first, the far edge as far as the near one stays shown.
    auto scrollAxis = [](QScrollBar* bar, double low, double high, double visibleLow, double visibleHigh) {
        // Numbers for a visible range 0 to 100: a target 90 to 130 starts at min(30, 90) = 30,
        // which just shows its end; a target 50 to 200 starts at min(100, 50) = 50, keeping its
        // near edge. A target already in view leaves the start alone.
        const double extent = visibleHigh - visibleLow;
        double start = visibleLow;
        if (high > visibleHigh) start = std::min(high - extent, low);
        if (low < start) start = low;
        bar->setValue(PLPixels::floorInt(bar->value() + std::floor(start - visibleLow)));
    };
    scrollAxis(scroller->horizontalScrollBar(), target.left(), target.right(), visible.left(), visible.right());
    scrollAxis(scroller->verticalScrollBar(), target.top(), target.bottom(), visible.top(), visible.bottom());
}

// --- Drawing ---

void IXMapView::setNeedsDisplay()
{
    updateAfterReload();
}

void IXMapView::setNeedsDisplayInRect(const PLRect& rect)
{
    updateAfterReload(PLPixels::alignedRect(rectToQt(rect)));
}

void IXMapView::updateAfterReload(const QRect& area)
{
    // A null area stands for the whole view. With a reload queued the area is dropped, because the
    // held update repaints everything and one such request serves all callers.
    if (!m_context || !m_context->reloads().isReloadPosted()) {
        if (area.isNull())
            update();
        else
            update(area);
        return;
    }
    // Queued behind the reload, which repaints what it changes: the two requests make one frame.
    if (!PLRunLoop::isPending(this, "heldUpdate"))
        PLRunLoop::perform(
            this, "heldUpdate", [this] { update(); }, {}, PLRunLoop::commonModes());
}

bool IXMapView::needsToDrawRect(const PLRect& rect) const
{
    const QRect area = PLPixels::alignedRect(rectToQt(rect));
    // While painting, the region being painted decides; at other times it is the visible part of
    // the view.
    if (m_paintRegion) return m_paintRegion->intersects(area);
    return PLPixels::alignedRect(rectToQt(visibleRect())).intersects(area);
}

bool IXMapView::hasKeyFocus() const
{
    return isActiveWindow() && hasFocus();
}

void IXMapView::paintEvent(QPaintEvent* event)
try {
    QPainter painter(this);
    const QRegion region = event->region();
    // Points at a local variable, so both the normal and the failing way out must reset it. While
    // it is set, layout notices know that drawing is under way.
    m_paintRegion = &region;
    {
        // The inner block ends the graphics context before the painter it draws with.
        PLGraphicsContext graphics(painter, float(height()), true);
        const PLColor frameColor = PLColor::system(PLColor::System::WindowFrame);
        graphics.setColor(frameColor.blended(0.5f, PLColor::white()));
        graphics.fillRect(rectFromQt(event->rect()));
        graphics.setColor(frameColor);
        // The frame line lies 1.5 outside the page, clear of the map's own drawing.
        graphics.strokePath(PLBezierPath::bezierPathWithRect(m_pageBounds.insetBy(-1.5f, -1.5f)));
        if (m_context && m_context->layoutNode()) m_context->display(graphics);
    }
    m_paintRegion = nullptr;
} catch (...) {
    m_paintRegion = nullptr;  // the region is gone
    PLExceptionBoundary::caught();
}

// --- Overview ---

void IXMapView::overviewDrawPreviewToImage(QImage& image)
{
    if (!m_context || image.isNull()) return;
    // Made on first use, with a context of its own and no view behind it, then kept for later
    // previews until the view detaches.
    if (!m_overviewContext) {
        m_overviewContext = std::make_unique<IXLayoutContext>(m_context->controller(), m_context->layoutNode());
        m_overviewContext->setDrawMask(IXDrawMaskDefault & ~IXDrawMaskBackground);
    }
    m_overviewContext->performLayoutIfNeeded();
    image.fill(Qt::white);
    const PLRect canvas = m_overviewContext->canvasBounds();
    const PLSize page(canvas.size.width * m_pageScale, canvas.size.height * m_pageScale);
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones. The image is then left plain white.
    if (!(page.width > 0) || !(page.height > 0)) return;
    PLGraphicsContext graphics(image);
    PLAffineTransform transform;
    // The page scale cancels out: an image 200 pixels wide at ratio 2 has 100 points; a canvas of
    // 1000 at scale 0.5 is a page of 500, so 0.2 times 0.5 gives 0.1, which is 100 / 1000. The
    // axes scale separately and fill the image.
    transform.scaleXBy(float(image.width() / image.devicePixelRatio()) / page.width,
                       float(image.height() / image.devicePixelRatio()) / page.height);
    transform.scaleBy(m_pageScale);
    transform.translateXBy(-canvas.origin.x, -canvas.origin.y);
    graphics.concat(transform);
    m_overviewContext->drawRect(graphics, canvas);
}

// --- Context notices ---

bool IXMapView::respondsToSelector(std::string_view selector) const
{
    // Matches the five notifiedOf methods of this class and has to be kept in step with them.
    return isAnyOf(selector, {IXLayoutContextDidInit, IXLayoutContextWillInvalidate, IXLayoutContextDidLayout,
                                              IXLayoutContextDidChangeSelection, IXLayoutContextDidChangeHighlights});
}

void IXMapView::notifiedOfLayoutContextDidLayout(IXLayoutContext* context)
{
    // Changing the frame while painting would pull the geometry out from under the running paint.
    // The posted call only compares the pointer, since the context may be gone by then.
    if (m_paintRegion) {
        // Laid out from within drawing: the frame changes on the next turn.
        PLRunLoop::perform(this, "didLayout", [this, context] {
            if (context == m_context.get()) notifiedOfLayoutContextDidLayout(context);
        });
        return;
    }
    // Only a changed canvas needs a new frame; an ordinary layout just repaints.
    const bool canvasChanged = m_context && !(m_context->canvasBounds() == m_canvasFrame);
    if (canvasChanged) adjustCanvas();
    // New outlines alone leave the map's picture (the overview's) as it was.
    if (!m_context || canvasChanged || !m_context->didLayoutOutlinesOnly()) ++m_changeCount;
    // The whole view repaints (after the reload, when one is queued again), held requests with it.
    if (!m_context || !m_context->reloads().isReloadPosted()) PLRunLoop::cancel(this, "heldUpdate");
    updateAfterReload();
}

void IXMapView::notifiedOfLayoutContextDidChangeSelection(IXLayoutContext* context, const IXSelection& selection)
{
    if (!m_context || context != m_context.get()) return;
    const std::shared_ptr<IXNode> node = selection.lastNode();
    // The cells and their bounds must be current before the selected node's cell is looked up.
    m_context->performLayoutIfNeeded();
    IXLayoutCell* cell = node ? m_context->cells().cellForNode(node.get()) : nullptr;
    // A row picked in the in-place outline box over the map leaves the map where it is: the
    // box moves with the map, and would move away under the pointer that pressed the row.
    const IXTool* tool = IXToolManager::sharedManager()->currentTool();
    const bool inBox = tool && tool->inherits(IXToolNames::InplaceOutline.text());
    if (cell && node->isBranch() && !inBox) {
        // The branch with its shown sub-branches as far as it fits, the branch itself always.
        if (node->level() != 0) scrollRectToVisible(m_context->coordinates().convertRectFromCell(cell->bounds(), cell).insetBy(-10, -10));
        if (auto* group = dynamic_cast<IXBranchGroupCell*>(cell); group && group->branchCell()) {
            IXLayoutCell* box = group->branchCell();
            scrollRectToVisible(m_context->coordinates().convertRectFromCell(box->bounds(), box).insetBy(-10, -10));
        }
    }
    updateAfterReload();
}

void IXMapView::notifiedOfLayoutContextDidChangeHighlights(IXLayoutContext*, const IXSelection&)
{
    updateAfterReload();
}

// --- Focus ---

void IXMapView::focusInEvent(QFocusEvent* event)
try {
    QWidget::focusInEvent(event);
    update();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::focusOutEvent(QFocusEvent* event)
try {
    QWidget::focusOutEvent(event);
    update();
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXMapView::focusNextPrevChild(bool)
{
    // Reports the step as done without moving the focus, so Tab and Shift-Tab leave the map
    // focused.
    return true;
}

// --- Actions ---

void IXMapView::selectAll(QObject*)
try {
    if (!m_context) return;
    IXDocumentNode* document = m_context->documentNode();
    // Depth first in list order, not below a collapsed branch (which is itself selected). Each
    // node's share is taken as the walk reaches it, while its count lies in the cache line the
    // walk has just read (taken in a later pass, every count of a large map is a cache miss).
    const IXDocumentNode::NodeList& roots = document->rootBranches();
    IXSelection::NodeList nodes;
    nodes.reserve(roots.size() + document->pictures().size() + document->comments().size());
    // Holds pointers to entries of the branches' own child lists, which saves copying shared
    // pointers and works because the walk changes none of those lists.
    std::vector<const std::shared_ptr<IXBranchNode>*> pending;
    const auto unfold = [&](IXNode* node) {
        if (!node->isBranch()) return;
        auto* branch = static_cast<IXBranchNode*>(node);
        const IXBranchNode::BranchList& children = branch->branches();
        // A leaf hides nothing, collapsed or not: its style need not be read.
        if (children.isEmpty() || m_context->styleForReading(branch)->value(IXStyle::BranchCollapsed)) return;
        // Pushed in reverse so that the first child is popped first: for children A and B, B goes
        // in before A, and the result is A, the branches below A, then B.
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&*child);
    };
    for (const auto& root : roots) {
        nodes.append(root);
        unfold(root.get());
        while (!pending.empty()) {
            // Refers to the entry in the child list, not to the one in pending, so it stays valid
            // while unfold pushes more entries.
            const std::shared_ptr<IXBranchNode>& next = *pending.back();
            pending.pop_back();
            unfold(next.get());
            nodes.append(next);
        }
    }
    // Pictures and comments follow all the branches.
    for (const auto& picture : document->pictures()) nodes.append(picture);
    for (const auto& comment : document->comments()) nodes.append(comment);
    m_context->setSelection(IXSelection::selectionWithArray(nodes));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::autolayoutBranches(QObject*)
try {
    if (!m_context) return;
    // Writing goes through styleForNode; places that only look at a value use styleForReading.
    const std::shared_ptr<IXStyleNode> style = m_context->styleForNode(m_context->documentNode());
    style->setValue(IXStyle::DocumentLayoutCustom, !style->value(IXStyle::DocumentLayoutCustom));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::changeFont(QObject* sender)
try {
    const auto* panel = qobject_cast<const UTFontPanel*>(sender);
    // Applies only while the map itself has the window's focus; a font picked while another widget
    // is focused is not applied to the selected nodes.
    if (!panel || !m_context || window()->focusWidget() != this) return;
    // A copy, so the loop does not depend on the context's selection staying the same while styles
    // change.
    const IXSelection selection = m_context->selection();
    // All nodes change in one transaction, so a single undo takes the whole font change back.
    PLUndoTransaction::run(m_context->documentNode()->undoManager(), [&] {
        for (const std::shared_ptr<IXNode>& node : selection.nodes()) {
            const IXStyleTextGroup* group = nullptr;
            if (dynamic_cast<IXBranchNode*>(node.get()))
                group = &IXStyle::BranchText;
            else if (dynamic_cast<IXCommentNode*>(node.get()))
                group = &IXStyle::FloatingText;
            // Nodes that are neither branches nor comments have no text group here and are passed
            // over.
            if (!group) continue;
            // Each node's own font changes by what was picked: a face keeps each one's size.
            const std::shared_ptr<IXStyleNode> style = m_context->styleForNode(node.get());
            style->setFont(*group, panel->convertFont(style->font(*group).value_or(QFont())));
        }
        return true;
    });
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXMapView::validateMenuItem(QAction* item)
try {
    const QByteArray action = IXActionItem::actionOf(item);
    if (action == IXCommands::AutolayoutBranches) {
        if (!m_context) return false;
        const bool timeline = m_context->isTimelineLayout();
        item->setCheckable(true);
        // The mark shows automatic layout, the opposite of the stored custom flag. A timeline
        // layout is shown as checked and cannot be switched.
        item->setChecked(
            timeline || !m_context->styleForReading(m_context->documentNode())->value(IXStyle::DocumentLayoutCustom));
        return !timeline;
    }
    return IXCommandRegistry::handles(this, action);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXMapView::sendToController(IXCommand command)
{
    // The controller is known here only by its interface, so it is cast to QObject to receive the
    // command. Without a context nothing is sent.
    if (auto* controller = m_context ? dynamic_cast<QObject*>(m_context->controller()) : nullptr)
        IXCommandRegistry::send(controller, command, this);
}

// --- Mouse ---

PLMouseEvent IXMapView::mouseEventFromQt(const QMouseEvent* event, PLMouseEvent::Type type) const
{
    // Qt passes the second press of a double click on as a press of its own type.
    const int clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    PLMouseEvent converted(type, pointFromQt(event->position()), clicks, PLKeyboard::modifierFlags(event->modifiers()));
    // Taken from the global position, so it does not depend on where the view is scrolled;
    // panCanvas measures its drag with it.
    const QPointF inWindow = window()->mapFromGlobal(event->globalPosition());
    converted.setLocationInWindow(PLPoint(float(inWindow.x()), float(window()->height() - inWindow.y())));
    return converted;
}

bool IXMapView::postToTracking(const QMouseEvent* event, PLMouseEvent::Type type)
{
    // While a tracking loop runs, the event is handed to that loop, and true tells the handler to
    // do nothing more with it.
    if (!PLMouseTracking::isTracking()) return false;
    PLMouseTracking::postEvent(mouseEventFromQt(event, type));
    return true;
}

void IXMapView::setCursor(PLCursor cursor)
{
    switch (cursor) {
    // The plain arrow is the absence of a cursor of its own, so the view goes back to the
    // inherited one.
    case PLCursor::Arrow: unsetCursor(); break;
    case PLCursor::PointingHand: QWidget::setCursor(Qt::PointingHandCursor); break;
    case PLCursor::ResizeLeftRight: QWidget::setCursor(Qt::SizeHorCursor); break;
    }
}

void IXMapView::autoscroll(const PLMouseEvent& event)
{
    IXScalingScrollView* scroller = scrollView();
    if (!scroller) return;
    const QPointF at = pointToQt(event.locationInView());
    // Scrolls just far enough to keep the pointer 8 points inside the viewport on each side.
    scroller->ensureVisible(PLPixels::roundedInt(at.x()), PLPixels::roundedInt(at.y()), 8, 8);
}

void IXMapView::panCanvas(const PLMouseEvent& down)
{
    IXScalingScrollView* scroller = scrollView();
    if (!scroller) return;
    QWidget::setCursor(Qt::OpenHandCursor);
    // The view moves under the pointer as it scrolls: the drag is measured in the window.
    PLPoint last = down.locationInWindow();
    IXTrackingLoop loop(this);
    // Ends at the first event that is not a left drag, normally the release.
    for (PLMouseEvent next = loop.nextEvent(); next.type() == PLMouseEvent::LeftMouseDragged; next = loop.nextEvent()) {
        const PLPoint at = next.locationInWindow();
        // The window's space is y-up, the scroll bars count downwards.
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->value()
                                                  - PLPixels::roundedInt(at.x - last.x));
        // Moving the pointer 10 right and 5 up takes 10 off the horizontal value and adds 5 to the
        // vertical one, so the map follows the hand.
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->value()
                                                + PLPixels::roundedInt(at.y - last.y));
        last = at;
    }
    unsetCursor();
}

void IXMapView::mousePressEvent(QMouseEvent* event)
try {
    if (!m_context) return;
    // A running tracking loop takes the press before any tool or cell sees it; buttons other than
    // the left one are passed to it as the right button.
    if (postToTracking(event, event->button() == Qt::LeftButton ? PLMouseEvent::LeftMouseDown : PLMouseEvent::RightMouseDown))
        return;
    IXToolManager* tools = IXToolManager::sharedManager();
    // Other flags are masked out, so the exact comparison with Control below is not upset by them.
    const std::uint32_t modifiers =
        PLKeyboard::modifierFlags(event->modifiers()) &
        (PLMouseEvent::Shift | PLMouseEvent::Control | PLMouseEvent::Option | PLMouseEvent::Command);
    if (event->button() == Qt::RightButton) {
        tools->activateToolNamed(IXToolNames::ContextMenu, m_context.get(),
                                 IXToolEvent(mouseEventFromQt(event, PLMouseEvent::RightMouseDown)));
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        // Option with the middle button fits the map into the view; a plain middle press does
        // nothing.
        if ((modifiers & PLMouseEvent::Option) != 0)
            if (IXScalingScrollView* scroller = scrollView()) scroller->scaleToFit(this);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const PLMouseEvent down = mouseEventFromQt(event, PLMouseEvent::LeftMouseDown);
    // Control alone acts as a right press. Together with Shift, Option or Command it goes on as an
    // ordinary left press.
    if (modifiers == PLMouseEvent::Control) {
        tools->activateToolNamed(IXToolNames::ContextMenu, m_context.get(), IXToolEvent(down));
        return;
    }
    // Cells are asked first. Only a press they decline pans the canvas, with Option, or starts the
    // selection tool.
    const bool handled = m_context->mouse().trackMouse(down);
    // What a timed press only looked at (its release) belongs to the press just handled.
    PLMouseTracking::takePendingEvents();
    if (handled) return;
    if ((modifiers & PLMouseEvent::Option) != 0) {
        panCanvas(down);
        return;
    }
    tools->activateToolNamed(IXToolNames::Selection, m_context.get(), IXToolEvent(down));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::mouseMoveEvent(QMouseEvent* event)
try {
    if (postToTracking(event, event->buttons() & Qt::LeftButton ? PLMouseEvent::LeftMouseDragged
                                                                : PLMouseEvent::MouseMoved))
        return;
    // With a button held and no tracking loop running, moves are ignored.
    if (m_context && event->buttons() == Qt::NoButton) m_context->mouse().trackMouse(mouseEventFromQt(event, PLMouseEvent::MouseMoved));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::mouseReleaseEvent(QMouseEvent* event)
try {
    // A release matters only to a tracking loop; without one there is nothing to finish.
    if (postToTracking(event, event->button() == Qt::LeftButton ? PLMouseEvent::LeftMouseUp : PLMouseEvent::RightMouseUp))
        return;
} catch (...) {
    PLExceptionBoundary::caught();
}
