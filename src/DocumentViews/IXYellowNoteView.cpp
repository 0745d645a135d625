/*
 * Draws the yellow note and turns mouse, focus and text changes into signals, leaving the writing
 * of any result to its listener. m_textWidth and the origin in m_frame are the inputs;
 * adjustFrameViewNow derives the text height, the scroll bar and the frame from them, and
 * setNoteFrame turns the frame into widget geometry. Frames and hit areas use a y axis that grows
 * upwards, so toQt and pointInNote convert to and from Qt's downward one. A text change schedules
 * one deferred adjustment, while loading, placing and resizing adjust at once.
 */
#include "DocumentViews/IXYellowNoteView.h"

#include "DocumentViews/IXSpellingHighlighter.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "UtilityWidgets/UTTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// An empty or one-line comment still gets a text area this high.
constexpr float MinimumTextHeight = 20;

QColor frameColor()
{
    return PLColor::system(PLColor::System::WindowFrame).toQColor();
}

QIcon closeIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(PLNamedImages::imageNamed(QStringLiteral("canvas_yellownote_close"))));
    icon.addPixmap(QPixmap::fromImage(PLNamedImages::imageNamed(QStringLiteral("canvas_yellownote_close_pressed"))),
                   QIcon::Active);
    return icon;
}

}  // namespace

IXYellowNoteView::IXYellowNoteView(QWidget* host)
    : QWidget(host)
    , m_textView(new UTTextEdit(this))
    , m_closeButton(new QToolButton(this))
{
    // Moves are delivered without a pressed button too, which the cursor change over the grip
    // needs.
    setMouseTracking(true);
    // The note's text is plain; Return types a line break.
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setAcceptRichText(false);
    m_textView->setUndoRedoEnabled(true);
    m_textView->setTabChangesFocus(false);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->verticalScrollBar()->setAttribute(Qt::WA_MacSmallSize);
    // Lines wrap at a width set in layoutChildren and not at the widget's edge, so a scroll bar
    // that appears does not rewrap the text.
    m_textView->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_textView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette palette = m_textView->palette();
    // The text has no background of its own; the note body painted by paintEvent shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    m_textView->setPalette(palette);
    m_textView->viewport()->setAutoFillBackground(false);
    QTextDocument* document = m_textView->document();
    // Without a margin the document's height is the text's height, which adjustFrameViewNow uses
    // directly.
    document->setDocumentMargin(0);
    m_spelling = new IXSpellingHighlighter(document);
    m_textView->installEventFilter(this);

    // The close box: the picture alone, pressed in its own picture.
    const QImage image = PLNamedImages::imageNamed(QStringLiteral("canvas_yellownote_close"));
    // The size in points, not pixels: a picture 24 pixels wide at a device pixel ratio of 2 gives
    // 12. A missing picture leaves a 12 by 12 box that can still be clicked.
    const QSize imageSize = image.isNull() ? QSize(12, 12) : (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
    m_closeButton->setIcon(closeIcon());
    m_closeButton->setIconSize(imageSize);
    m_closeButton->setAutoRaise(true);
    // Pressing the box leaves the focus in the text, so closing is not preceded by an end of
    // editing.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    m_closeButton->setFixedSize(imageSize);
    PLExceptionBoundary::connect(m_closeButton, &QToolButton::clicked, this, [this] { emit closeRequested(); });

    // Deferred through adjustFrameView, because the adjustment sets the document's width and would
    // lay it out again from inside its own size signal.
    PLExceptionBoundary::connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                                 [this] { adjustFrameView(); });
    // The signal comes when the modified flag flips and not for each key, so the beginning is
    // reported once until setText clears the flag. m_loading keeps loaded text from counting as
    // typing.
    PLExceptionBoundary::connect(document, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (modified && !m_loading) emit textDidBeginEditing();
    });
}

IXYellowNoteView::~IXYellowNoteView()
{
    PLRunLoop::cancel(this);
    m_textView->removeEventFilter(this);
    // The filter is on the window only during a drag; Qt ignores the removal of one that is not
    // installed.
    if (window()) window()->removeEventFilter(this);
}

void IXYellowNoteView::setText(const QString& text)
{
    m_loading = true;
    m_textView->setPlainText(text);
    // Makes the loaded text the unmodified state that isModified is measured against; still under
    // m_loading, so it is not announced.
    m_textView->document()->setModified(false);
    m_loading = false;
    adjustFrameViewNow();
}

QString IXYellowNoteView::text() const
{
    return m_textView->toPlainText();
}

bool IXYellowNoteView::isModified() const
{
    return m_textView->document()->isModified();
}

void IXYellowNoteView::setHeaderTitle(const QString& title)
{
    if (title == m_headerTitle) return;
    m_headerTitle = title;
    update();
}

void IXYellowNoteView::place(PLPoint origin, float textWidth)
{
    m_textWidth = std::clamp(textWidth, MinimumTextWidth, MaximumTextWidth);
    // Only the origin is taken over here; the size is worked out from the text by the call below.
    m_frame.origin = origin;
    adjustFrameViewNow();
}

PLRect IXYellowNoteView::draggingRect() const
{
    // In the note's upward axis the header is at the high end. A note 200 by 80 insets to x 4 to
    // 196 and y 4 to 76, and the strip reaches down from 76 by HeaderHeight.
    const PLRect r = PLRect(PLPoint(), m_frame.size).insetBy(4, 4);
    return PLRect(r.origin.x, r.maxY() - HeaderHeight, r.size.width, HeaderHeight);
}

PLRect IXYellowNoteView::resizingRect() const
{
    const PLRect r = PLRect(PLPoint(), m_frame.size).insetBy(4, 4);
    // A strip 4 wide along the right edge, x 192 to 196 in a note 200 wide. It stops below the
    // header, so the two areas do not compete for a press.
    return PLRect(r.maxX() - 4, r.origin.y, 4, r.size.height - HeaderHeight);
}

void IXYellowNoteView::adjustFrameView()
{
    // Several size changes before the run loop gets round to it are answered by one adjustment.
    if (m_needsAdjustFrameView) return;
    m_needsAdjustFrameView = true;
    PLRunLoop::perform(this, "adjustFrameView", [this] { adjustFrameViewNow(); });
}

void IXYellowNoteView::adjustFrameViewNow()
{
    // Cleared first, so a size change raised by setTextWidth below can queue another pass.
    m_needsAdjustFrameView = false;
    QTextDocument* document = m_textView->document();
    // The width has to be set before the size is read, since the height depends on where the lines
    // wrap.
    document->setTextWidth(m_textWidth);
    // Rounded up so that the last line is not cut: 33.2 becomes 34.
    const float needed = float(std::ceil(document->size().height()));
    m_scrolls = needed > MaximumTextHeight;
    m_textHeight = std::clamp(needed, MinimumTextHeight, MaximumTextHeight);
    // The scroll bar widens the note and leaves the width of the text alone.
    const float scroller = m_scrolls ? float(m_textView->verticalScrollBar()->sizeHint().width()) : 0;
    PLRect frame(m_frame.origin, PLSize(m_textWidth + HorizontalPadding + scroller, m_textHeight + VerticalPadding));
    // The note keeps its top inside its host, growing downwards once the room above is used.
    if (const QWidget* host = parentWidget()) {
        // The space left above the note. In a host 500 high, a note 60 high with its origin at 460
        // reaches 520, so room is -20 and the origin drops to 440.
        const float room = float(host->height()) - frame.maxY();
        if (room < 0) frame.origin.y += std::ceil(room);
    }
    setNoteFrame(frame);
}

void IXYellowNoteView::setNoteFrame(const PLRect& frame)
{
    m_frame = frame;
    const QWidget* host = parentWidget();
    const float hostHeight = host ? float(host->height()) : frame.maxY();
    const QRect geometry
        = QRectF(frame.origin.x, hostHeight - frame.maxY(), frame.size.width, frame.size.height).toRect();
    if (geometry != this->geometry()) {
        // The parent is asked to repaint the place the note is leaving, with a margin of 4, before
        // the geometry changes.
        if (QWidget* parent = parentWidget()) parent->update(this->geometry().adjusted(-4, -4, 4, 4));
        setGeometry(geometry);
    }
    layoutChildren();
    update();
}

void IXYellowNoteView::layoutChildren()
{
    m_textView->setVerticalScrollBarPolicy(m_scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int scroller = m_scrolls ? m_textView->verticalScrollBar()->sizeHint().width() : 0;
    m_textView->setLineWrapColumnOrWidth(int(m_textWidth));
    // The text area's top lies under the header, 22 points below the note's top.
    m_textView->setGeometry(6, int(VerticalPadding - 8), int(m_textWidth) + scroller, int(m_textHeight));
    m_closeButton->move(6, 8);
}

QRectF IXYellowNoteView::toQt(const PLRect& rect) const
{
    // A rectangle's upper edge becomes its Qt top: in a note 80 high, y 4 to 76 gives the top 80 -
    // 76 = 4.
    return QRectF(rect.origin.x, m_frame.size.height - rect.maxY(), rect.size.width, rect.size.height);
}

PLPoint IXYellowNoteView::pointInNote(QPointF position) const
{
    return PLPoint(float(position.x()), m_frame.size.height - float(position.y()));
}

void IXYellowNoteView::paintEvent(QPaintEvent*)
try {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PLRect r = PLRect(PLPoint(), m_frame.size).insetBy(4, 6);
    QPainterPath body;
    // Half a point in, so that the outline one point wide covers whole pixels and is not blurred
    // over two rows.
    body.addRoundedRect(toQt(r.insetBy(0.5f, 0.5f)), 4, 4);
    // A soft shadow below the note.
    for (int i = 1; i <= 4; ++i) {
        // Strokes of width 1 to 4 lie over each other with falling opacity, alpha 59 for the first
        // and 14 for the last, so the shadow is darkest at the edge and fades outwards.
        QPen shadow(QColor(0, 0, 0, int(0.7 * 255 / (i * 3))), i);
        shadow.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(body.translated(0, 2), shadow);
    }
    const bool focused = m_textView->hasFocus();
    // Slightly see-through without the focus; eventFilter asks for a repaint when the focus
    // changes so that this stays current.
    painter.fillPath(body, QColor::fromRgbF(1.0f, 1.0f, 0.7f, focused ? 1.0f : 0.9f));
    QPen outline(frameColor(), 1);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(body, outline);

    // The header: a line under it and the branch's title.
    const float lineY = r.maxY() - HeaderHeight - 2;
    painter.fillRect(toQt(PLRect(r.origin.x + 4, lineY, r.size.width - 8, 1)), frameColor());
    // Starts 18 in, which clears the close box on the left, and ends 8 before the right edge (18
    // less 26).
    const QRectF titleRect = toQt(PLRect(r.origin.x + 18, lineY + 2, r.size.width - 26, HeaderHeight));
    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(frameColor());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(m_headerTitle, Qt::ElideRight, titleRect.width()));

    // The grip: two short lines, centred below the header.
    const float gripY = r.origin.y + std::floor((r.size.height - HeaderHeight - 12) / 2);
    for (const float x : {r.maxX() - 3, r.maxX() - 5}) painter.fillRect(toQt(PLRect(x, gripY, 1, 12)), frameColor());
} catch (...) {
    PLExceptionBoundary::caught();
}

// Rounds up to whole points: from (100, 200), a mouse movement of 10.2 right and 5 down gives
// (111, 195).
PLPoint IXYellowNoteView::movedOrigin(PLPoint start, QPointF delta)
{
    // The window's y grows downwards; the note's upwards.
    return PLPoint(std::ceil(start.x + float(delta.x())), std::ceil(start.y - float(delta.y())));
}

void IXYellowNoteView::mousePressEvent(QMouseEvent* event)
try {
    // A note that is not movable cannot be resized either, and a press during a running gesture
    // does not restart it.
    if (event->button() != Qt::LeftButton || !m_movable || m_gesture != Gesture::None) return;
    const PLPoint p = pointInNote(event->position());
    if (draggingRect().containsPoint(p))
        m_gesture = Gesture::Move;
    else if (resizingRect().containsPoint(p))
        m_gesture = Gesture::Resize;
    else
        return;
    // Global, because the note moves under the mouse and positions inside it would shift along
    // with it.
    m_gestureStart = event->globalPosition();
    // Moves are worked out from these start values and not added up step by step, so rounding does
    // not accumulate; cancelGesture restores them.
    m_startFrame = m_frame;
    m_startWidth = m_textWidth;
    // Watches for the window being deactivated, for the length of the gesture only.
    if (window()) window()->installEventFilter(this);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXYellowNoteView::mouseMoveEvent(QMouseEvent* event)
try {
    const QPointF delta = event->globalPosition() - m_gestureStart;
    switch (m_gesture) {
    case Gesture::None:
        // No button gesture is running, so the move just decides whether the cursor shows that the
        // edge can be dragged.
        setCursor(resizingRect().containsPoint(pointInNote(event->position())) && m_movable ? Qt::SizeHorCursor
                                                                                            : Qt::ArrowCursor);
        return;
    case Gesture::Move:
        setNoteFrame(PLRect(movedOrigin(m_startFrame.origin, delta), m_frame.size));
        return;
    case Gesture::Resize:
        // Clamping the distance from the start width means that a mouse dragged beyond the limit
        // has to come back to it before the width changes again.
        m_textWidth = std::clamp(m_startWidth + float(delta.x()), MinimumTextWidth, MaximumTextWidth);
        // The new width rewraps the text, so the height, the scroll bar and the frame are worked
        // out again with each move.
        adjustFrameViewNow();
        return;
    }
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXYellowNoteView::mouseReleaseEvent(QMouseEvent* event)
try {
    if (event->button() != Qt::LeftButton || m_gesture == Gesture::None) return;
    // The gesture is over before it is announced: the listener's style change can cause a layout,
    // and the tool does not place the note while a gesture is still set.
    const Gesture ended = std::exchange(m_gesture, Gesture::None);
    if (window()) window()->removeEventFilter(this);
    emit gestureEnded(ended);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXYellowNoteView::cancelGesture()
{
    if (m_gesture == Gesture::None) return;
    // Ends without gestureEnded, so the listener stores nothing.
    m_gesture = Gesture::None;
    if (window()) window()->removeEventFilter(this);
    m_textWidth = m_startWidth;
    m_frame = m_startFrame;
    // Recomputes the size from the restored width; of the restored frame it uses only the origin.
    adjustFrameViewNow();
}

void IXYellowNoteView::hideEvent(QHideEvent* event)
{
    // A hidden note would not see the release of the button, so the gesture is taken back here.
    cancelGesture();
    QWidget::hideEvent(event);
}

bool IXYellowNoteView::eventFilter(QObject* watched, QEvent* event)
try {
    if (watched == m_textView && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu over the text (its own context menu, the menu bar) leaves the edit going.
        if (event->type() == QEvent::FocusOut && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            emit textDidEndEditing();
    } else if (watched == window() && event->type() == QEvent::WindowDeactivate) {
        // The grab is lost with the window: the gesture ends without a change.
        cancelGesture();
    }
    // The watched events are observed and not swallowed; the text and the window still get them.
    return QWidget::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    // After a failure the event goes on to its receiver as if it had not been filtered.
    return false;
}
