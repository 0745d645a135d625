/*
 * Keeps a transparent text editor fitted to a title that moves, zooms and changes length. New text
 * and a new placement run the fit, adjustFrameViewNow, directly; size changes reported by the
 * document's layout reach it through adjustFrameView, which defers and merges them. The fit
 * measures a copy of the document, then sets the geometry of this widget and of the text view
 * inside it. The copy takes its font from the live document, so applyScale has to run before the
 * fit.
 */
#include "DocumentViews/IXBranchTitleView.h"

#include "DocumentViews/IXSpellingHighlighter.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Drawing/PLColor.h"
#include "UtilityWidgets/UTTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

IXBranchTitleView::IXBranchTitleView(QWidget* mapView)
    : QWidget(mapView)
    , m_textView(new UTTextEdit(this))
{
    // The text is plain and wraps as the map wraps titles; the field behind it is ours.
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setAcceptRichText(false);
    m_textView->setUndoRedoEnabled(true);
    // Tab moving the focus away would emit focusLost, on which the owner ends the edit.
    m_textView->setTabChangesFocus(false);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textView->setPalette(palette);
    m_textView->setAutoFillBackground(false);
    m_textView->viewport()->setAutoFillBackground(false);
    QTextDocument* document = m_textView->document();
    document->setDocumentMargin(0);
    document->setUseDesignMetrics(true);
    m_spelling = new IXSpellingHighlighter(document);
    m_textView->installEventFilter(this);

    PLExceptionBoundary::connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                                 [this] { adjustFrameView(); });
    // The signal comes when the modified state flips, not for each key: typing "abc" reports once.
    // Undoing back to the loaded text and typing again reports again.
    PLExceptionBoundary::connect(document, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (modified && !m_loading) emit textDidBeginEditing();
    });
}

IXBranchTitleView::~IXBranchTitleView()
{
    // The queued fit captures this, so it must not outlive the view.
    PLRunLoop::cancel(this);
    m_textView->removeEventFilter(this);
}

void IXBranchTitleView::setTextAttributes(const QFont& font, const QColor& color, Qt::Alignment alignment)
{
    m_font = font;
    // Hinted glyph widths do not grow evenly with the font size, which would shift line breaks
    // from one zoom to another.
    m_font.setHintingPreference(QFont::PreferNoHinting);
    m_alignment = alignment;
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Text, color);
    m_textView->setPalette(palette);
    QTextDocument* document = m_textView->document();
    QTextOption option = document->defaultTextOption();
    option.setAlignment(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    document->setDefaultTextOption(option);
    // Scales are at least 0.5, so 0 matches none of them and applyScale sets the new font even at
    // an unchanged zoom.
    m_appliedScale = 0;
    applyScale();
}

void IXBranchTitleView::setText(const QString& text)
{
    // Loading is not typing: while the flag is set, a flip of the modified state emits nothing.
    m_loading = true;
    m_textView->setPlainText(text);
    m_textView->document()->setModified(false);
    m_textView->selectAll();
    m_loading = false;
    // Forgets the width the former text grew to; otherwise a short new text would keep a long
    // one's width.
    m_grownWidth = 0;
    adjustFrameViewNow();
}

QString IXBranchTitleView::text() const
{
    return m_textView->toPlainText();
}

bool IXBranchTitleView::isModified() const
{
    return m_textView->document()->isModified();
}

qreal IXBranchTitleView::textScale() const
{
    return std::max(m_placement.zoom, MinimumTextScale);
}

qreal IXBranchTitleView::chromeScale() const
{
    return std::min(textScale(), qreal(1));
}

void IXBranchTitleView::setPlacement(const Placement& placement)
{
    m_placement = placement;
    applyScale();
    adjustFrameViewNow();
}

void IXBranchTitleView::applyScale()
{
    const qreal scale = textScale();
    // Each zoom below 0.5 gives the same scale, so zooming there does not set the font again.
    if (scale == m_appliedScale) return;
    m_appliedScale = scale;
    // A map unit is a view pixel at zoom 1; the widget's font sizes are points of its screen.
    QFont font = m_font;
    // pointSizeF() is -1 for a font sized in pixels; 12 stands in then.
    const qreal size = m_font.pointSizeF() > 0 ? m_font.pointSizeF() : 12;
    // Points times dpi over 72 give pixels, so this cancels the screen's dpi: size 12 at scale 2
    // on 96 dpi becomes 18 points, which are 24 pixels.
    font.setPointSizeF(size * scale * 72.0 / std::max(1, m_textView->logicalDpiY()));
    m_textView->setFont(font);
    m_textView->document()->setDefaultFont(font);
}

QRectF IXBranchTitleView::textRect() const
{
    // Rounded as in adjustFrameViewNow, so the margins taken off are those it added. The result
    // includes the vertical scroller while one is shown.
    const qreal mx = std::round(MarginX * chromeScale()), my = std::round(MarginY * chromeScale());
    return QRectF(geometry()).adjusted(mx, my, -mx, -my);
}

void IXBranchTitleView::adjustFrameView()
{
    // Several size changes in a row queue one fit. The fit clears the flag first, so a change it
    // causes itself can queue another.
    if (m_needsAdjustFrameView) return;
    m_needsAdjustFrameView = true;
    PLRunLoop::perform(this, "adjustFrameView", [this] { adjustFrameViewNow(); });
}

std::unique_ptr<QTextDocument> IXBranchTitleView::textCopy() const
{
    const QTextDocument* document = m_textView->document();
    std::unique_ptr<QTextDocument> copy(document->clone());
    // Font, wrapping and margin have to match the live document, or the measured size would not
    // fit the text shown.
    copy->setDefaultFont(document->defaultFont());
    copy->setDefaultTextOption(document->defaultTextOption());
    copy->setDocumentMargin(0);
    copy->setUseDesignMetrics(true);
    return copy;
}

void IXBranchTitleView::adjustFrameViewNow()
{
    m_needsAdjustFrameView = false;
    const qreal scale = textScale();
    // Below the minimum scale the text is larger than the title it covers.
    const qreal factor = scale / std::max(m_placement.zoom, qreal(0.01));
    // The title's rectangle is in view pixels at the real zoom. At zoom 0.25 the scale is 0.5 and
    // the factor 2, so a title 25 pixels wide counts as 50.
    const QRectF title = m_placement.titleRect;
    const qreal titleWidth = title.width() * factor;
    const qreal chrome = chromeScale();
    const qreal minimumWidth = MinimumTextWidth * chrome;
    // Including minimumWidth keeps the upper bound from falling below the lower one, which
    // std::clamp requires. Including titleWidth lets a title already wider than the wrap width
    // stay covered.
    const qreal limit = std::max({titleWidth, m_placement.wrapWidth * scale, minimumWidth});
    // The box the map gives a title: its widest paragraph and 2 units more, up to the width at
    // which it wraps.
    const std::unique_ptr<QTextDocument> copy = textCopy();
    // A width of -1 turns wrapping off, so idealWidth() measures whole paragraphs.
    copy->setTextWidth(-1);
    const qreal box = copy->idealWidth() + 2 * scale;
    const qreal width = std::clamp(std::max({titleWidth, box, m_grownWidth * scale}), minimumWidth, limit);
    // Kept free of the scale, so the grown width follows the zoom: 150 pixels at scale 1.5 are
    // stored as 100 and become 200 at scale 2.
    m_grownWidth = width / scale;

    qreal x = title.left();
    // A centred title from 100 to 200 that needs 140 starts at 80, growing 20 to each side.
    if (m_alignment & Qt::AlignHCenter)
        x = title.center().x() - width / 2;
    else if (m_alignment & Qt::AlignRight)
        x = title.right() - width;
    const int areaWidth = int(std::ceil(width));

    // The height is measured at the whole-pixel width the text gets, as another width could break
    // lines differently.
    copy->setTextWidth(areaWidth);
    const qreal textHeight = copy->size().height();
    const qreal heightLimit = std::max(MinimumScrollingHeight * chrome, title.height() * factor + 8 * chrome);
    const bool scrolls = textHeight > heightLimit;
    // The scroller's width is added beside the text area, so showing it does not narrow the text
    // and wrap it anew.
    const int scroller = scrolls ? m_textView->verticalScrollBar()->sizeHint().width() : 0;
    m_textView->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    const QRect area(int(std::lround(x)), int(std::lround(title.top())), areaWidth + scroller,
                     int(std::ceil(std::min(textHeight, heightLimit))));
    const int mx = int(std::round(MarginX * chrome)), my = int(std::round(MarginY * chrome));
    const QRect frame = area.adjusted(-mx, -my, mx, my);
    if (frame != geometry()) {
        // Has to come before setGeometry: geometry() is still the place the editor is leaving,
        // which the map must repaint.
        if (QWidget* map = parentWidget()) map->update(geometry());
        setGeometry(frame);
    }
    // Relative to this widget, so the text starts at the margins, not at the area's position on
    // the map.
    m_textView->setGeometry(mx, my, area.width(), area.height());
}

void IXBranchTitleView::paintEvent(QPaintEvent*)
try {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath field;
    // The outline's whole width lies inside the view.
    field.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    painter.fillPath(field, QColor(255, 255, 255, 204));
    QPen outline(PLColor::system(PLColor::System::KeyboardFocusIndicator).toQColor(), 2);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(field, outline);
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXBranchTitleView::eventFilter(QObject* watched, QEvent* event)
try {
    if (watched == m_textView && event->type() == QEvent::FocusOut) {
        // A menu over the editor (its own context menu, the menu bar) leaves the edit open.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The owner may end the edit during this emit, and the next line still uses the view, so
        // the owner must release it with deleteLater, not delete it at once.
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) emit focusLost(reason);
    }
    return QWidget::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
