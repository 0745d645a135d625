/*
 * Keeps a small picture of the map in step with the document view, and places, fades and remembers
 * the window showing it. updateCurrentView attaches event filters and a scroll observer to the
 * bound controller's view; a paint of that view then queues updateOverviewData, which redraws the
 * picture when the change count differs from m_lastChangeCount, while a scroll notice only moves
 * the marked part. In the other direction, the host interface's methods scroll the document or
 * force a new picture. m_slave, fixed at construction, chooses between glued window and floating
 * panel; loadWindow must have built either before it can be filled or placed.
 */
#include "Inspectors/Overview/IXOverviewInspector.h"

#include "DocumentViews/IXOverview.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Overview/IXOverviewFramedView.h"
#include "Inspectors/Overview/IXOverviewView.h"
#include "Inspectors/Overview/IXOverviewWindow.h"
#include "Inspectors/Panels/IXPanelFade.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

const QString IXOverviewInspector::WindowFrameKey = QStringLiteral("IXOverviewWindow");

namespace {

// A function-local static is built at the first call, so installing services does not depend on
// the order in which globals are initialised.
IXOverviewInspector::Services& installedServices()
{
    static IXOverviewInspector::Services services;
    return services;
}

// A rectangle of Qt's y-down space in the y-up space mirrored at y = 0.
PLRect mirrored(const QRect& rect)
{
    // The lower edge becomes the origin: a rectangle at (200, 50) of 800 by 600 gives (200, -650),
    // with its top at -50.
    return PLRect(float(rect.x()), float(-(rect.y() + rect.height())), float(rect.width()), float(rect.height()));
}

// Layouts without a map: the outline and the print layout.
bool isMapLayout(int layout)
{
    return layout != 3 && layout != 9;
}

}  // namespace

void IXOverviewInspector::installServices(Services services)
{
    installedServices() = std::move(services);
}

IXOverviewInspector::IXOverviewInspector() = default;

IXOverviewInspector::IXOverviewInspector(IXInspectedController* controller)
    : IXInspectorController(controller)
    , m_slave(true)
{
    // The base bound the controller before this part existed.
    observeHost();
    // selectionDidChange compares against this tag, so it must start at the present layout or the
    // first selection change would look like a layout change.
    m_currentLayoutTag = controller ? controller->documentLayout() : -1;
}

IXOverviewInspector::~IXOverviewInspector()
{
    PLNotificationCenter::defaultCenter().removeObserver(this);
    // Queued calls capture this object, so they are dropped before its members go.
    PLRunLoop::cancel(this);
    if (m_animation) m_animation->stop();
    if (m_observedHost) m_observedHost->removeEventFilter(this);
    if (m_observedArea) m_observedArea->removeEventFilter(this);
    if (m_documentView) m_documentView->removeEventFilter(this);
    // The glued window is a child of the document window and may already have been destroyed with
    // it; the QPointer is then null and the delete does nothing.
    delete m_window.data();
}

bool IXOverviewInspector::isApplicable() const
{
    return controller() && isMapLayout(controller()->documentLayout());
}

QString IXOverviewInspector::inspectorTitle() const
{
    return PLLocalizedStrings::string(QStringLiteral("Overview"));
}

QWidget* IXOverviewInspector::inspectorView()
{
    loadWindow();
    return m_overView;
}

IXOverviewWindow* IXOverviewInspector::overviewWindow() const
{
    return qobject_cast<IXOverviewWindow*>(m_window.data());
}

IXOverviewFramedView* IXOverviewInspector::framedView() const
{
    return qobject_cast<IXOverviewFramedView*>(m_overView);
}

IXOverviewView* IXOverviewInspector::plainView() const
{
    return qobject_cast<IXOverviewView*>(m_overView);
}

QWidget* IXOverviewInspector::window()
{
    loadWindow();
    return m_window;
}

// Builds window and view together, once. Because m_window is a QPointer, it turns null when a
// parent destroys the window, and the next call builds a new pair.
void IXOverviewInspector::loadWindow()
{
    if (m_window) return;
    if (m_slave) {
        auto* window = new IXOverviewWindow(hostWidget());
        auto* view = new IXOverviewFramedView;
        window->setContentView(view);
        window->setHost(this);
        window->hide();
        m_overView = view;
        m_window = window;
        return;
    }
    auto* panel = new QWidget(nullptr, Qt::Tool);
    // An open panel must not count as a window that keeps the application running after the last
    // document window closes.
    panel->setAttribute(Qt::WA_QuitOnClose, false);
    panel->setWindowTitle(PLLocalizedStrings::string(QStringLiteral("Overview")));
    panel->setMinimumSize(PanelMinimumSide, PanelMinimumSide);
    panel->setMaximumSize(PanelMaximumSide, PanelMaximumSide);
    panel->resize(PanelSide, PanelSide);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new IXOverviewView(panel);
    view->setHost(this);
    layout->addWidget(view);
    // A new size asks for a picture of that size.
    view->installEventFilter(this);
    m_overView = view;
    m_window = panel;
}

QWidget* IXOverviewInspector::hostWidget() const
{
    return controller() ? controller()->window() : nullptr;
}

QRect IXOverviewInspector::hostAreaInHost() const
{
    QWidget* host = hostWidget();
    QWidget* area = controller() ? controller()->workAreaWidget() : nullptr;
    // mapTo needs a real ancestor, so an area outside the host gives an empty rectangle instead.
    if (!host || !area || !host->isAncestorOf(area)) return {};
    return QRect(area->mapTo(host, QPoint(0, 0)), area->size());
}

// Order matters: the old window is hidden while the old binding still holds, then the base takes
// the new controller, and only then can observeHost and updateCurrentView find the new widgets,
// since both read controller(). The hide here is immediate, without a fade, and leaves
// m_lastPosition as it was.
void IXOverviewInspector::setController(IXInspectedController* newController)
{
    if (newController == controller()) return;
    if (m_slave && m_window && m_window->isVisible()) m_window->hide();
    IXInspectorController::setController(newController);
    observeHost();
    m_currentLayoutTag = newController ? newController->documentLayout() : -1;
    updateCurrentView();
    updateOverviewData();
}

void IXOverviewInspector::observeHost()
{
    QWidget* host = hostWidget();
    if (host == m_observedHost) return;
    if (m_observedHost) m_observedHost->removeEventFilter(this);
    m_observedHost = host;
    if (host) host->installEventFilter(this);
}

// --- Following the document view ---

void IXOverviewInspector::updateCurrentView()
{
    QWidget* view = controller() ? controller()->documentView() : nullptr;
    // Cheap enough to be called after each paint of the map: with the same view nothing is
    // detached or attached again.
    if (view == m_documentView) return;
    auto& center = PLNotificationCenter::defaultCenter();
    if (m_observedScroller)
        center.removeObserver(this, IXScalingScrollView::ReflectScrolledClipViewNotification,
                              m_observedScroller.data());
    m_observedScroller = nullptr;
    if (m_documentView) m_documentView->removeEventFilter(this);
    if (m_observedArea) m_observedArea->removeEventFilter(this);
    m_observedArea = nullptr;
    m_documentView = view;
    // Change counts of two views cannot be compared, so a new view starts as outdated.
    m_lastChangeCount = -1;
    // The view is remembered even in a layout without a map, so that updateOverviewData gets past
    // its first check and clears the old picture.
    if (!view || !isApplicable()) return;
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view)) {
        m_observedScroller = scroller;
        center.addObserver(this, IXScalingScrollView::ReflectScrolledClipViewNotification, scroller,
                           [this](const PLNotification&) { updateOverviewVisibleRect(); });
    }
    // Every frame of the map is checked for a new picture (cheap while the count stays).
    view->installEventFilter(this);
    // If the work area is the view itself, the filter is already on it and m_observedArea stays
    // null.
    if (QWidget* area = controller()->workAreaWidget(); area && area != view) {
        m_observedArea = area;
        area->installEventFilter(this);
    }
}

// Brings picture, marked part and document frame up to date, in that order. Without a document
// view or before loadWindow it does nothing; for a layout or view that cannot give an overview it
// empties both picture and marked part.
void IXOverviewInspector::updateOverviewData()
{
    if (!m_documentView || !m_overView) return;
    auto* overview = dynamic_cast<IXOverview*>(m_documentView.data());
    if (!isApplicable() || !overview) {
        m_overView->setDocumentPreview(QImage());
        m_overView->setVisibleFrame(PLRect());
        return;
    }
    const int count = overview->overviewChangeCount();
    const PLRect frame = overview->overviewDocumentViewFrame();
    if (count != m_lastChangeCount) {
        const PLSize size = m_overView->previewSizeForDocumentSize(frame.size);
        if (size.width >= 1 && size.height >= 1) {
            const qreal ratio = m_overView->devicePixelRatioF();
            // The image is sized in device pixels, rounded up: a preview of 120 by 80 at a ratio
            // of 1.5 needs 180 by 120. QImage leaves new pixels uninitialised, so the drawing has
            // to cover them all.
            QImage image(QSize(int(std::ceil(size.width * ratio)), int(std::ceil(size.height * ratio))),
                         QImage::Format_ARGB32_Premultiplied);
            // Set before drawing, because a QPainter opened on the image then works in logical
            // units, matching the preview size.
            image.setDevicePixelRatio(ratio);
            overview->overviewDrawPreviewToImage(image);
            m_overView->setDocumentPreview(image);
            ++m_previewCount;
            // Until a picture could be made (the view has a size) it is still outdated.
            m_lastChangeCount = count;
        }
    }
    updateOverviewVisibleRect();
    m_overView->setDocumentFrame(frame);
}

void IXOverviewInspector::updateOverviewVisibleRect()
{
    if (!m_overView) return;
    const auto* layoutView = dynamic_cast<const IXLayoutView*>(m_documentView.data());
    // A view that is no IXLayoutView, or no view, also ends here with an empty rectangle, as
    // dynamic_cast gives null for both.
    m_overView->setVisibleFrame(isApplicable() && layoutView ? layoutView->visibleRect() : PLRect());
}

void IXOverviewInspector::updatePreview()
{
    // Forgetting the count makes the comparison in updateOverviewData fail, so the picture is
    // redrawn though the document did not change.
    m_lastChangeCount = -1;
    updateOverviewData();
}

void IXOverviewInspector::resetOverview()
{
    updateCurrentView();
    updateOverviewData();
    if (IXOverviewFramedView* framed = framedView()) {
        // Setting the factor to its own value is not idle: the setter clamps it against the
        // document window's present width. In a window 1000 wide the picture may be 100 to 300
        // wide, so a factor that fitted before may not fit now.
        framed->setSizeFactor(framed->sizeFactor());
        framed->adjustForHost();
    }
}

void IXOverviewInspector::documentViewDidChange()
{
    // Stored first, so that a selection change arriving before the queued reset does not start the
    // same work again.
    m_currentLayoutTag = controller() ? controller()->documentLayout() : -1;
    updateCurrentView();
    PLRunLoop::perform(this, "resetOverview", [this] { resetOverview(); });
}

void IXOverviewInspector::selectionDidChange()
{
    const int layout = controller() ? controller()->documentLayout() : -1;
    // Of all selection changes only those that come with another layout matter here.
    if (layout == m_currentLayoutTag) return;
    documentViewDidChange();
}

// Turns a y-up document point into scroll bar values. With a view 1000 high and a visible height
// of 300, a point at y 600 gives 1000 - 600 - 300 = 100 from the top, and y 700 gives 0. Values
// out of range are limited by the scroll bars themselves.
void IXOverviewInspector::setVisibleFrameToPoint(PLPoint point)
{
    if (!isApplicable() || !m_documentView) return;
    IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(m_documentView);
    const auto* layoutView = dynamic_cast<const IXLayoutView*>(m_documentView.data());
    if (!scroller || !layoutView) return;
    // The view is y-up: the visible part's top edge is what the vertical scroller counts.
    const float visibleHeight = layoutView->visibleRect().height();
    scroller->horizontalScrollBar()->setValue(int(std::lround(point.x)));
    scroller->verticalScrollBar()->setValue(
        int(std::lround(float(m_documentView->height()) - point.y - visibleHeight)));
}

// --- Placement ---

PLRect IXOverviewInspector::hostWindowFrame() const
{
    if (!m_documentView) return {};
    return mirrored(hostAreaInHost());
}

float IXOverviewInspector::hostWindowWidth() const
{
    const QWidget* host = hostWidget();
    return host ? float(host->width()) : 0.0f;
}

// Measured from the lower left corner of the map area, so the stored position does not depend on
// where the area lies in the window. An area at (200, -650) and a window at (900, -170) give (700,
// 480). The floating panel has no such window and gets the zero point.
PLPoint IXOverviewInspector::origin() const
{
    const IXOverviewWindow* window = overviewWindow();
    if (!window) return {};
    const PLRect host = hostWindowFrame();
    const PLRect frame = window->frameUp();
    return PLPoint(frame.minX() - host.minX(), frame.minY() - host.minY());
}

void IXOverviewInspector::setOrigin(PLPoint point)
{
    IXOverviewWindow* window = overviewWindow();
    if (!window) return;
    const PLRect host = hostWindowFrame();
    PLRect frame = window->frameUp();
    frame.origin = PLPoint(host.minX() + point.x, host.minY() + point.y);
    window->setFrameUp(frame);
    // The flags describe the frame just set; adjustForHost would otherwise push the window to
    // borders it touched before.
    if (IXOverviewFramedView* framed = framedView()) framed->updateStickyFlags();
}

void IXOverviewInspector::placePanel()
{
    const Services& services = installedServices();
    const QRect stored = services.preference ? services.preference(WindowFrameKey).toRect() : QRect();
    // A missing or unreadable preference becomes an invalid rectangle, and one below the panel's
    // minimum is refused too; both fall through to the default place.
    if (stored.isValid() && stored.width() >= PanelMinimumSide && stored.height() >= PanelMinimumSide) {
        m_window->setGeometry(stored);
        return;
    }
    QWidget* host = hostWidget();
    const QRect area = hostAreaInHost();
    if (!host || area.isEmpty()) return;
    const QPoint topRight = host->mapToGlobal(QPoint(area.x() + area.width(), area.y()));
    // The panel's right edge meets the area's: with the corner at global x 1200 it starts at 1000.
    // Without an area the method has returned, and the panel keeps the size from loadWindow.
    m_window->setGeometry(topRight.x() - PanelSide, topRight.y(), PanelSide, PanelSide);
}

// --- Showing and hiding ---

void IXOverviewInspector::show()
{
    if (!controller()) return;
    loadWindow();
    updateCurrentView();
    if (m_slave) {
        QWidget* host = hostWidget();
        // The controller may have changed since the window was built. Qt hides a widget when its
        // parent changes, which is harmless as it is shown further down.
        if (host && m_window->parentWidget() != host) m_window->setParent(host);
        observeHost();
        m_overView->setHost(this);
        IXOverviewFramedView* framed = framedView();
        // The size the document window allows, before the first placement.
        framed->setSizeFactor(framed->sizeFactor());
    }
    // The preview size is worked out from the view, so the size factor has to be settled before
    // this call.
    updateOverviewData();
    if (m_slave) {
        IXOverviewFramedView* framed = framedView();
        // A zero last position stands for a window that has not been hidden yet, which takes the
        // top right corner.
        if (!(m_lastPosition == PLPoint())) {
            setOrigin(m_lastPosition);
        } else {
            const PLRect host = hostWindowFrame();
            IXOverviewWindow* window = overviewWindow();
            PLRect frame = window->frameUp();
            // The space is y-up, so the top is maxY. With an area reaching to (1000, -50), a
            // window of 208 by 112 gets its origin at (792, -162).
            frame.origin = PLPoint(host.maxX() - frame.width(), host.maxY() - frame.height());
            window->setFrameUp(frame);
            // Must come before adjustForHost, which pushes the window to the borders these flags
            // name, here the top and the right.
            framed->updateStickyFlags();
        }
        framed->adjustForHost();
    } else {
        placePanel();
    }
    // Cleared before the fade starts, so a show during a fade-out turns it round and fadeEnded
    // does not treat it as a hide.
    m_hideAnimation = false;
    m_window->show();
    m_window->raise();
    fade(true);
}

void IXOverviewInspector::hide()
{
    // A second call during the fade-out would only store the place again and restart the fade.
    if (!m_window || !m_window->isVisible() || m_hideAnimation) return;
    if (m_slave) {
        m_lastPosition = origin();
    } else if (const Services& services = installedServices(); services.setPreference) {
        services.setPreference(WindowFrameKey, m_window->geometry());
    }
    // From here isVisible answers false, although the widget stays on screen until the fade has
    // ended.
    m_hideAnimation = true;
    fade(false);
}

bool IXOverviewInspector::isVisible() const
{
    return m_window && m_window->isVisible() && !m_hideAnimation;
}

void IXOverviewInspector::fade(bool in)
{
    IXPanelFade::start(m_animation, m_window, in, FadeMilliseconds, this, [this] { fadeEnded(); });
}

void IXOverviewInspector::fadeEnded()
{
    // The flag tells finish which way the fade went, so it is cleared only afterwards.
    IXPanelFade::finish(m_window, m_hideAnimation);
    m_hideAnimation = false;
}

// --- Notices from the widgets ---

void IXOverviewInspector::documentWindowDidResize()
{
    // The floating panel has no framed view and is left alone. A hidden window is skipped as well,
    // since show clamps and places it again.
    if (IXOverviewFramedView* framed = framedView(); framed && m_window && m_window->isVisible()) {
        framed->setSizeFactor(framed->sizeFactor());
        framed->adjustForHost();
    }
}

bool IXOverviewInspector::eventFilter(QObject* watched, QEvent* event)
try {
    const QEvent::Type type = event->type();
    if (watched == m_documentView && type == QEvent::Paint) {
        // Queued and not done at once, because making the picture draws the map and the map is in
        // the middle of its own paint event.
        PLRunLoop::perform(this, "documentWindowChanged", [this] {
            updateCurrentView();
            updateOverviewData();
        });
    } else if ((watched == m_observedHost || watched == m_observedArea) && type == QEvent::Resize) {
        documentWindowDidResize();
        // A resized area shows more or less of the map even when nothing was scrolled.
        if (watched == m_observedArea) updateOverviewVisibleRect();
    } else if (watched == m_overView && !m_slave && type == QEvent::Resize) {
        // The filter runs before the view's own resizeEvent, but the widget already has its new
        // size, so the new picture fits it.
        updatePreview();
    }
    // The events are only watched; whether one is swallowed is left to the base.
    return IXInspectorController::eventFilter(watched, event);
} catch (...) {
    // Exceptions must not pass through Qt's event dispatch, so they end here and the event goes on
    // to its receiver.
    PLExceptionBoundary::caught();
    return false;
}
