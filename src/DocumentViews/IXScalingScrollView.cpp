/*
 * Keeps a document view, the zoom pop-up and the scroll position in step with one zoom factor.
 * Commands, the wheel, the pop-up and the inline editor lead to setScaleFactor, which rounds,
 * clamps and stores the factor, updates the pop-up and then tells the view to lay itself out. Code
 * that also scrolls does so afterwards, because the scroll ranges follow the view's new frame. The
 * pointer to the scaling view is null while no zoomable view is installed, so the paths that use
 * it test it first. The time of the last fine wheel event is shared by all instances and drives
 * the acceleration.
 */
#include "DocumentViews/IXScalingScrollView.h"

#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXScaling.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Drawing/PLPixels.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Flags the one entry made for a factor between steps. The factor itself sits in Qt::UserRole,
// where addItem puts its data, so the flag needs a role of its own.
constexpr int CustomItemRole = Qt::UserRole + 1;
// Products like 1.1 × 100 come out a hair above the whole number in binary floating point;
// rounding up to whole per cent must not add a per cent for that.
constexpr double RoundingSlack = 1e-6;

// Rounds up to a tenth: 1.625 gives 1.7, while a product a hair above 1.3 stays 1.3.
double ceilTenths(double value)
{
    return std::ceil(value * 10 - RoundingSlack) / 10;
}

double floorTenths(double value)
{
    return std::floor(value * 10 + RoundingSlack) / 10;
}

// Rounds up to whole per cent: 0.333 gives 0.34, and 1.1 stays 1.1 thanks to the slack.
double ceilPercent(double value)
{
    return std::ceil(value * 100 - RoundingSlack) / 100;
}

QString percentTitle(double factor)
{
    return QString::asprintf("%.0f%%", factor * 100);
}

// The time of the last Alt-wheel event, shared by all zooming scroll views, in milliseconds.
quint64 lastZoomWheelTime = 0;
// Tells a first event from one whose timestamp happens to be 0.
bool hadZoomWheel = false;

}

const QString IXScalingScrollView::ReflectScrolledClipViewNotification =
    QStringLiteral("IXScrollViewReflectScrolledClipView");

IXScalingScrollView::IXScalingScrollView(QWidget* parent) : QScrollArea(parent)
{
    // The view sizes its own frame from the factor, so the scroll area must not stretch it.
    setWidgetResizable(false);
    // The pop-up lives in the horizontal bar's strip, which therefore has to stay even when the
    // content fits.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::ZoomIn, &IXScalingScrollView::zoomIn},
                               {IXCommands::ZoomOut, &IXScalingScrollView::zoomOut},
                               {IXCommands::ActualSize, &IXScalingScrollView::actualSize},
                               {IXCommands::FitToScreen, &IXScalingScrollView::fitToScreen},
                               {IXCommands::ScaleToFit, &IXScalingScrollView::scaleToFit}},
                              [this](QAction* item) { return validateMenuItem(item); });
}

IXScalingScrollView::~IXScalingScrollView()
{
    // The document view goes with this scroll view's children, after this object is no longer one.
    QObject::disconnect(m_scalingViewGone);
}

// Only the nearest enclosing scroll area counts: a view inside a nested scroll area of another
// kind gets null, not the zooming view further out. The search starts at the parent, so a scroll
// view passed in does not find itself.
IXScalingScrollView* IXScalingScrollView::scalingScrollView(const QWidget* view)
{
    for (QWidget* ancestor = view ? view->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget())
        if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(ancestor))
            return qobject_cast<IXScalingScrollView*>(scrollArea);
    return nullptr;
}

void IXScalingScrollView::setDocumentView(QWidget* view)
{
    // Comes first because closing an open editor calls setScaleFactor, which still needs the old
    // view alive.
    removePopup();
    // Cleared before setWidget, which deletes the old view: a resize arriving meanwhile tests this
    // pointer and must not reach a dead object.
    m_scalingView = nullptr;
    QObject::disconnect(m_scalingViewGone);
    setWidget(view);
    m_scalingView = dynamic_cast<IXScaling*>(view);
    // A view deleted by its controller while this scroll view stays (closing a window) must not
    // be reached by the resizes the teardown brings.
    if (m_scalingView)
        m_scalingViewGone
            = PLExceptionBoundary::connect(view, &QObject::destroyed, this, [this] { m_scalingView = nullptr; });
    if (m_scalingView) {
        makePopup();
        // The pop-up has to exist by now so that its 100% entry gets selected.
        setScaleFactor(1.0);
    } else {
        m_scaleFactor = 1.0;
    }
}

void IXScalingScrollView::makePopup()
{
    if (m_popup || !m_scalingView) return;
    m_popup = new QComboBox;
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QFont font = QApplication::font();
    // The size is not positive when the font is set in pixels, and is then left alone. Otherwise
    // it shrinks by two points but not below 6: 9 becomes 7, and 7 becomes 6.
    if (font.pointSizeF() > 0) font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
    m_popup->setFont(font);
    // The slack keeps a step that equals a limit of the range from being lost to floating-point
    // error.
    const double low = m_scalingView->scalingMinFactor() - RoundingSlack;
    const double high = m_scalingView->scalingMaxFactor() + RoundingSlack;
    for (double step : ZoomSteps)
        if (step >= low && step <= high) m_popup->addItem(percentTitle(step), step);
    // This entry carries no data, and popupAction recognises it by that. The next one carries -1,
    // which no real factor can be. The steps stand before both, so a custom factor inserted ahead
    // of a larger step stays in ascending order.
    m_popup->addItem(PLLocalizedStrings::string(QStringLiteral("zoom_custom")));
    m_popup->addItem(PLLocalizedStrings::string(QStringLiteral("zoom_fit")), -1.0);
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls in
    // setScaleFactor do not lead back here.
    PLExceptionBoundary::connect(m_popup, &QComboBox::activated, this, &IXScalingScrollView::popupAction);
    // Sized to fit its titles; the scroller takes the rest of the strip.
    m_popup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_popup->adjustSize();
    tile();
}

// Ends editing first, without applying the text, while the pop-up and the view are still there.
// The guarded pointers become null on deletion, which lets makePopup build a new pop-up for the
// next view.
void IXScalingScrollView::removePopup()
{
    endPercentEditing(false);
    delete m_editor;
    delete m_popup;
}

void IXScalingScrollView::setHasHorizontalScroller(bool flag)
{
    m_hasHorizontalScroller = flag;
    setHorizontalScrollBarPolicy(flag ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    tile();
}

// Runs after the pop-up is made and whenever the scroller is switched. Without a scroller or a
// scaling view the pop-up leaves the strip and the factor drops to 1.0, set directly because there
// is no entry to select.
void IXScalingScrollView::tile()
{
    const QSize oldSize = viewport()->size();
    if (m_popup) {
        // Asking the strip whether it already holds the pop-up makes repeated calls harmless: it
        // is neither added twice nor taken out twice.
        const bool placed = scrollBarWidgets(Qt::AlignLeft).contains(m_popup.data());
        if (m_hasHorizontalScroller && m_scalingView) {
            if (!placed) addScrollBarWidget(m_popup, Qt::AlignLeft);
            m_popup->setFixedHeight(horizontalScrollBar()->sizeHint().height() + 1);
            m_popup->show();
        } else {
            if (placed) {
                m_popup->hide();
                // Taking the pop-up back as a direct child removes it from the strip but keeps it
                // owned, ready to be placed again.
                m_popup->setParent(this);
            }
            m_scaleFactor = 1.0;
            if (m_scalingView) m_scalingView->reflectScalingFactor();
        }
    }
    if (m_scalingView) m_scalingView->resizeWithOldSuperviewSize(oldSize);
}

// The factor is stored before the view is told, because the view reads it back from here. At most
// one custom entry exists in the pop-up at a time.
void IXScalingScrollView::setScaleFactor(double factor)
{
    if (!m_scalingView) {
        m_scaleFactor = 1.0;
        return;
    }
    // Clamping comes after rounding, so that rounding up cannot push the factor past the maximum.
    factor = std::clamp(ceilPercent(factor), m_scalingView->scalingMinFactor(), m_scalingView->scalingMaxFactor());
    m_scaleFactor = factor;

    if (m_popup && m_hasHorizontalScroller) {
        // One pass finds the entry equal to the factor, the first larger one and the present
        // custom one. Entries without data are skipped, and the -1 of the fit entry can be neither
        // equal nor larger.
        int match = -1;
        int larger = -1;
        int custom = -1;
        for (int i = 0; i < m_popup->count(); ++i) {
            if (m_popup->itemData(i, CustomItemRole).toBool()) custom = i;
            const QVariant value = m_popup->itemData(i);
            if (!value.isValid()) continue;
            const double itemFactor = value.toDouble();
            if (match < 0 && std::abs(itemFactor - factor) < 0.001) match = i;
            if (larger < 0 && itemFactor > factor) larger = i;
        }
        if (match >= 0) {
            // A custom entry that is no longer needed goes, unless it is the match itself.
            // Removing an entry above the match moves the match up by one.
            if (custom >= 0 && custom != match) {
                m_popup->removeItem(custom);
                if (custom < match) --match;
            }
            m_popup->setCurrentIndex(match);
        } else if (larger >= 0) {
            // Inserting before the next larger entry keeps the order. With all steps present and
            // 110% as the old custom entry at index 6, a factor of 1.3 goes in at 8, before 150%;
            // removing index 6 then moves it to 7.
            m_popup->insertItem(larger, percentTitle(factor), factor);
            m_popup->setItemData(larger, true, CustomItemRole);
            if (custom >= 0) {
                // The insertion has pushed an old custom entry at or after this place down by one,
                // so its index must follow before the removal.
                if (custom >= larger) ++custom;
                m_popup->removeItem(custom);
                if (custom < larger) --larger;
            }
            m_popup->setCurrentIndex(larger);
        }
    }
    m_scalingView->reflectScalingFactor();
}

// The entry's data decides: none opens the editor, a negative value fits the contents, and
// anything else is the factor itself.
void IXScalingScrollView::popupAction(int index)
{
    const QVariant value = m_popup->itemData(index);
    if (!value.isValid()) {
        beginPercentEditing();
        return;
    }
    if (value.toDouble() < 0)
        scaleToFit(m_popup);
    else if (m_scalingView)
        setScaleFactor(value.toDouble());
}

void IXScalingScrollView::beginPercentEditing()
{
    if (!m_popup) return;
    if (!m_editor) {
        // Sharing the pop-up's parent lets the editor use the pop-up's geometry unchanged. The
        // editor is made once and reused.
        m_editor = new QLineEdit(m_popup->parentWidget());
        m_editor->setFrame(false);
        QPalette palette = m_editor->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::Text, palette.color(QPalette::HighlightedText));
        m_editor->setPalette(palette);
        m_editor->installEventFilter(this);
        PLExceptionBoundary::connect(m_editor, &QLineEdit::editingFinished, this, [this] { endPercentEditing(true); });
    }
    m_editor->setFont(m_popup->font());
    m_editor->setGeometry(m_popup->geometry().adjusted(1, 0, -1, 0));
    m_editor->setText(QStringLiteral("%"));
    // With the cursor before the sign, typing 150 gives "150%".
    m_editor->setCursorPosition(0);
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void IXScalingScrollView::endPercentEditing(bool apply)
{
    // Hiding the editor takes its focus away, which can emit editingFinished again. The nested
    // call finds the editor hidden and stops here, so the text is applied once.
    if (!m_editor || m_editor->isHidden()) return;
    const QString text = m_editor->text();
    m_editor->hide();
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]*)?)"));
    const QRegularExpressionMatch found = number.match(text);
    // A text without a number keeps the factor; the pop-up shows it again.
    if (apply && found.hasMatch())
        setScaleFactor(std::ceil(found.captured(1).toDouble()) / 100);
    else
        setScaleFactor(m_scaleFactor);
    if (widget()) widget()->setFocus(Qt::OtherFocusReason);
}

void IXScalingScrollView::scaleToRect(const QRectF& rect)
{
    // An empty rectangle has no zoom that fits it.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    const QSize content = viewport()->size();
    // The tighter side decides: a 1000 by 500 rectangle in an 800 by 600 area allows 0.8 and 1.2,
    // so 0.8 is taken.
    setScaleFactor(std::min(content.width() / rect.width(), content.height() / rect.height()));
    // Read back because rounding and clamping may have changed it; the scroll position must use
    // the factor in force.
    const double factor = m_scaleFactor;
    horizontalScrollBar()->setValue(PLPixels::floorInt((rect.x() + rect.width() * 0.5) * factor - content.width() * 0.5));
    verticalScrollBar()->setValue(PLPixels::floorInt((rect.y() + rect.height() * 0.5) * factor - content.height() * 0.5));
}

// Goes up by 30%, rounded up to a tenth, unless a zoom step lies in between: 1.0 aims at 1.3 but
// stops at 1.25, while 2.0 finds no step before 2.6 and goes there.
double IXScalingScrollView::zoomedIn(double current)
{
    double factor = ceilTenths(current * 1.3);
    for (double step : ZoomSteps)
        if (step > current && step < factor) return step;
    return factor;
}

// Goes down by 30%, rounded down to a tenth, unless a step lies in between: 1.0 aims at 0.7 but
// stops at 0.75. From 0.05 the result is 0, which callers clamp to the view's minimum.
double IXScalingScrollView::zoomedOut(double current)
{
    double factor = floorTenths(current * 0.7);
    for (double step : ZoomSteps)
        if (step < current && step > factor) return step;
    return factor;
}

// The try block around the whole body keeps exceptions from passing through Qt's event dispatch,
// which does not support them. The other handlers called by Qt do the same.
void IXScalingScrollView::zoomIn(QObject*)
try {
    setScaleFactor(zoomedIn(m_scaleFactor));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXScalingScrollView::zoomOut(QObject*)
try {
    setScaleFactor(zoomedOut(m_scaleFactor));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXScalingScrollView::setScaleFactorAround(double factor, QPointF visiblePoint)
{
    QWidget* view = widget();
    std::optional<QPointF> anchor;
    if (view && m_scalingView && QRectF(viewport()->rect()).contains(visiblePoint))
        anchor = m_scalingView->scalingAnchorAt(view->mapFrom(viewport(), visiblePoint));
    setScaleFactor(factor);
    if (!anchor || !m_scalingView) return;
    const QPointF now = m_scalingView->scalingViewPoint(*anchor);
    // Scrolls by the distance between where the anchor now lies and where it should appear: at 600
    // in the view and 200 in the visible area, the bar goes to 400.
    horizontalScrollBar()->setValue(PLPixels::roundedInt(now.x() - visiblePoint.x()));
    verticalScrollBar()->setValue(PLPixels::roundedInt(now.y() - visiblePoint.y()));
}

void IXScalingScrollView::actualSize(QObject*)
try {
    setScaleFactor(1.0);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXScalingScrollView::fitToScreen(QObject* sender)
try {
    scaleToFit(sender);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXScalingScrollView::scaleToFit(QObject*)
try {
    if (!m_scalingView) {
        m_scaleFactor = 1.0;
        return;
    }
    scaleToRect(m_scalingView->scalingContentsRect());
    // A fit just short of full size snaps to it: 0.97 becomes 1.0, but 0.96 stays.
    if (m_scaleFactor > 0.96 && m_scaleFactor < 1.0) setScaleFactor(1.0);
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXScalingScrollView::validateMenuItem(QAction* item)
try {
    const QByteArray action = IXActionItem::actionOf(item);
    if (action == IXCommands::ZoomIn) return m_scalingView && m_scaleFactor < m_scalingView->scalingMaxFactor();
    if (action == IXCommands::ZoomOut) return m_scalingView && m_scaleFactor > m_scalingView->scalingMinFactor();
    // Commands without a limit stay enabled; a failure while checking disables the item.
    return true;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXScalingScrollView::wheelEvent(QWheelEvent* event)
try {
    // Alt zooms; so does Ctrl, as elsewhere on the Linux desktop.
    if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || !m_scalingView) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // Ctrl zooms around the pointer, as elsewhere on the desktop; Alt keeps the centre.
    const auto zoomTo = [&](double factor) {
        if (event->modifiers() & Qt::ControlModifier)
            setScaleFactorAround(factor, event->position());
        else
            setScaleFactor(factor);
    };
    // A mouse wheel turns in whole notches of 120 and tells no pixels: a notch is one step.
    const QPoint angle = event->angleDelta();
    // Qt can report a wheel turned with Alt as horizontal, so x stands in when y is 0.
    const int notchDelta = angle.y() != 0 ? angle.y() : angle.x();
    if (event->pixelDelta().isNull() && notchDelta != 0 && notchDelta % 120 == 0) {
        double factor = m_scaleFactor;
        for (int notch = 0; notch < std::abs(notchDelta / 120); ++notch) {
            const double next = notchDelta > 0 ? zoomedIn(factor) : zoomedOut(factor);
            // Each notch is rounded and clamped as setScaleFactor would do, so an event of 240 at
            // 1.0 goes by 1.25 to 1.5, just like two separate steps, but the view lays out once.
            factor
                = std::clamp(ceilPercent(next), m_scalingView->scalingMinFactor(), m_scalingView->scalingMaxFactor());
        }
        zoomTo(factor);
        return;
    }
    // Precise deltas are in pixels; parts of a notch count as parts of a line.
    const QPointF deltas = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                          : QPointF(event->angleDelta()) / 120.0;
    double delta = std::abs(deltas.y()) > 0.01 ? deltas.y() : deltas.x();
    // An event that does not turn (the end of a momentum phase) does not zoom.
    if (delta == 0) return;

    const quint64 now = event->timestamp();
    // The first event, or one with a timestamp before the last, counts as following an endless
    // pause and is not accelerated.
    const double elapsed = hadZoomWheel && now >= lastZoomWheelTime ? (now - lastZoomWheelTime) / 1000.0
                                                                    : std::numeric_limits<double>::infinity();
    // Events less than 10 ms apart count threefold. Up to half a second the gain falls with the
    // pause: tenfold at 20 ms, twofold at 100 ms, half at 400 ms. After that the delta is taken as
    // it is.
    if (elapsed < 0.01)
        delta *= 3;
    else if (elapsed < 0.5)
        delta *= 0.2 / elapsed;
    lastZoomWheelTime = now;
    hadZoomWheel = true;

    const double factor = m_scaleFactor;
    const double scaled = (factor + factor * delta * 0.001) * 100;
    // Rounds in the direction of the turn, so that a small delta is not rounded away.
    double zoomed = (delta >= 0 ? std::ceil(scaled - RoundingSlack) : std::floor(scaled + RoundingSlack)) / 100;
    // Factors within three per cent of a zoom step snap to it.
    for (double step : ZoomSteps)
        if (std::abs(step - zoomed) <= 0.03 + RoundingSlack) {
            zoomed = step;
            break;
        }
    // Snapping could hold the factor on a step for good, so a turn moves it by at least a little:
    // at 1.0 a delta of 10 gives 1.01, snaps back to 1.0 and is then pushed to 1.02.
    if (delta > 0 && zoomed < factor + 0.01) zoomed = factor + 0.02;
    if (delta < 0 && zoomed > factor - 0.01) zoomed = factor - 0.02;
    zoomTo(zoomed);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXScalingScrollView::scrollContentsBy(int dx, int dy)
try {
    // The contents move first, so that those who receive the notice see the new position.
    QScrollArea::scrollContentsBy(dx, dy);
    reflectScrolledClipView();
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXScalingScrollView::resizeEvent(QResizeEvent* event)
try {
    const QSize oldSize = viewport()->size();
    QScrollArea::resizeEvent(event);
    if (m_scalingView) m_scalingView->resizeWithOldSuperviewSize(oldSize);
    // A resize changes the visible area even when nothing scrolls, so followers are told here as
    // well.
    reflectScrolledClipView();
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXScalingScrollView::eventFilter(QObject* watched, QEvent* event)
try {
    if (watched == m_editor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endPercentEditing(false);
        // The key is consumed here, so Escape only closes the editor.
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXScalingScrollView::reflectScrolledClipView()
{
    PLNotificationCenter::defaultCenter().post(ReflectScrolledClipViewNotification, this);
}
