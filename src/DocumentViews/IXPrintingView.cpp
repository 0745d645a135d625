/*
 * Spreads one layout of a document over a grid of pages and draws them for the screen, a paged
 * device or a PDF. After setController, setDocumentLayout picks the source of the drawing: a
 * layout context of its own, or the outline view, which draws itself. Scale, offsets, page counts
 * and orientation live in the layout's style, while the page layout, frame size and drawn bounds
 * are caches that the change handlers refresh through adjustCanvas before they announce. Screen
 * and print share drawPage, which moves a page's part of the spread to the margins and calls
 * drawRect. setController(nullptr) releases everything again.
 */
#include "DocumentViews/IXPrintingView.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXPrintInfoObserver.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLError.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/System/PLOutput.h"
#include "Utilities/UTBroadcaster.h"
#include "Utilities/UTErrors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// By layout code; any other code prints the mind map.
const std::array<QString, 5>& layoutNames()
{
    // The position is the layout code in both directions: setDocumentLayout indexes with it and
    // documentLayout searches for it, so the order must not change.
    static const std::array<QString, 5> names {IXLayoutMindMapName, IXLayoutTopDownName, IXLayoutLeftRightName,
                                               IXLayoutOutlineName, IXLayoutTimelineName};
    return names;
}

// Every cell kind but the timeline's background bands.
constexpr std::int32_t PrintDrawMask = 0x7ffffffe;

int pinnedSpread(int count)
{
    // The counts come from the style and may hold any number; a zero across would make rectForPage
    // divide by zero.
    return std::clamp(count, 1, IXPrintingView::MaximumPagesPerSide);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("IXPrintingView", text);
}

}  // namespace

// A4 with margins of 18 points holds until setBasePageLayout: a sheet of 595 by 842 with a
// printable area of 559 by 806.
IXPrintingView::IXPrintingView()
    : m_baseLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Point)
{
}

IXPrintingView::~IXPrintingView()
{
    // An owner that forgot to let go still leaves nothing behind.
    setController(nullptr);
}

void IXPrintingView::setController(IXWindowControlling* controller)
{
    if (controller) {
        // A controller is set once; replacing it takes a call with null in between.
        if (m_context || m_controller) PLAssertionFailed("!_context && !_controller");
        m_controller = controller;
        return;
    }
    // The layout goes first, since its context was made with this controller.
    detachFromLayout();
    m_controller = nullptr;
}

void IXPrintingView::detachFromLayout()
{
    // Can be called repeatedly and with nothing attached. The document is kept until this object
    // is off its broadcaster.
    m_layoutNode.reset();
    if (m_document)
        if (UTBroadcaster* broadcaster = m_document->observers()) broadcaster->removeObserver(this);
    m_document.reset();
    m_style.reset();
    m_automaticPlacement.reset();
    if (m_printView) m_printView->setNeededForPrinting(false);
    m_printView = nullptr;
    m_pageLayout.reset();
    if (m_context) {
        // Moved out and no longer observed before it is invalidated, so
        // notifiedOfLayoutContextWillInvalidate does not run for an ending that starts here.
        std::unique_ptr<IXLayoutContext> context = std::move(m_context);
        context->removeObserver(this);
        context->invalidate();
    }
    m_endedContext.reset();
}

void IXPrintingView::setDocumentLayout(int code, IXOutlineMapView* outline)
{
    PL_ASSERT_PARAM(m_controller, "controller");
    // The old layout goes before the new one is looked up, so an early return leaves the view with
    // no layout rather than a stale one.
    detachFromLayout();
    const std::shared_ptr<IXDocumentNode> document = m_controller->documentNode();
    if (!document) return;
    const bool known = code >= 0 && code < int(layoutNames().size());
    const std::shared_ptr<IXLayoutNode> layout = document->layoutForName(layoutNames()[known ? size_t(code) : 0]);
    if (!layout) return;
    // The outline is printed by its own view, which has to be told that it is needed;
    // detachFromLayout takes that back.
    if (code == OutlineLayout && outline) {
        m_printView = outline;
        outline->setNeededForPrinting(true);
    }
    m_layoutNode = layout;
    m_document = document;
    m_style = layout->style();
    // Only this style's notices are wanted, not those of other styles in the document.
    if (UTBroadcaster* broadcaster = document->observers(); broadcaster && m_style)
        broadcaster->addObserverTarget(this, m_style.get());
    // The outline code without an outline view gets no context either, so its pages show no map.
    if (!m_printView && code != OutlineLayout) {
        m_context = std::make_unique<IXLayoutContext>(m_controller, layout.get(), nullptr);
        m_context->addObserver(this);
        m_context->setDrawMask(PrintDrawMask);
        // Laid out at once because adjustCanvas and the fit below measure the cells.
        m_context->performLayout();
        m_context->setSelection(IXSelection::selectionWithNode(document));
    }
    // The order matters: the canvas is refreshed, the fit reads it, and the announcement comes
    // last so that observers see the final placement.
    adjustCanvas();
    if (isPlacedAutomatically()) fitAutomatically();
    announce();
}

// True while nobody has placed the map by hand: the values are still 1, 0, 0 or exactly those of
// the last automatic fit. If that fit gave 0.5, 20, 0, a nudge to 0.5, 21, 0 makes this false, and
// later layouts leave the map where it is.
bool IXPrintingView::isPlacedAutomatically() const
{
    if (!m_style) return false;
    const std::array<float, 3> placement {m_style->value(IXStyle::PrintPageScale),
                                          m_style->value(IXStyle::PrintPageOffsetX),
                                          m_style->value(IXStyle::PrintPageOffsetY)};
    return placement == std::array<float, 3> {1, 0, 0} || placement == m_automaticPlacement;
}

void IXPrintingView::fitAutomatically()
{
    if (!m_style || !m_document) return;
    // Showing a layout for printing is no edit of the document: the fit is not a step to undo.
    m_document->disableUndo();
    // Each value set here comes back through notifiedOfStyleNode, which sees the same orientation
    // and does not fit again.
    scaleToFitPages();
    m_document->enableUndo();
    // Read back from the style instead of computed, so the exact comparison in
    // isPlacedAutomatically holds whatever the style stores.
    m_automaticPlacement
        = std::array<float, 3> {m_style->value(IXStyle::PrintPageScale), m_style->value(IXStyle::PrintPageOffsetX),
                                m_style->value(IXStyle::PrintPageOffsetY)};
}

int IXPrintingView::documentLayout() const
{
    // No layout and an unlisted name both give 0, the same fallback as in setDocumentLayout.
    if (!m_layoutNode) return 0;
    const auto& names = layoutNames();
    const auto found = std::find(names.begin(), names.end(), m_layoutNode->layoutName());
    return found == names.end() ? 0 : int(found - names.begin());
}

IXOutlineMapView* IXPrintingView::printView() const
{
    return m_printView.data();
}

// --- Paper and pages ---

void IXPrintingView::setBasePageLayout(const QPageLayout& layout)
{
    // An invalid layout is ignored and the previous paper stays.
    if (!layout.isValid()) return;
    m_baseLayout = layout;
    m_pageLayout.reset();
    adjustCanvas();
    if (isPlacedAutomatically()) fitAutomatically();
    announce();
}

QPageLayout IXPrintingView::pageLayout() const
{
    if (!m_pageLayout) {
        QPageLayout layout = m_baseLayout;
        // Paper size and margins come from the base layout, but the orientation is the style's: 1
        // is landscape and any other value portrait, whatever the base says. The result is kept
        // until the base, the style or the layout changes.
        const int orientation = m_style ? m_style->value(IXStyle::PrintPageOrientation) : 0;
        layout.setOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        m_pageLayout = layout;
    }
    return *m_pageLayout;
}

PLSize IXPrintingView::paperSize() const
{
    // The full rectangle follows the orientation: A4 is 595 by 842 upright and 842 by 595 in
    // landscape.
    const QRectF full = pageLayout().fullRect(QPageLayout::Point);
    return PLSize(float(full.width()), float(full.height()));
}

PLRect IXPrintingView::printableRect() const
{
    // The origin is measured from the sheet's bottom-left corner. On a sheet 842 high with 18 at
    // the top and 36 at the bottom, Qt's paint rectangle ends at 806, so y is 842 - 806 = 36.
    const QPageLayout layout = pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    // Qt's rectangles are y-down: the bottom margin lies below the paint rectangle.
    return PLRect(float(paint.x()), float(full.height() - paint.bottom()), float(paint.width()), float(paint.height()));
}

int IXPrintingView::pagesAcross() const
{
    return pinnedSpread(m_style ? m_style->value(IXStyle::PrintPageHCount) : 1);
}

int IXPrintingView::pagesDown() const
{
    return pinnedSpread(m_style ? m_style->value(IXStyle::PrintPageVCount) : 1);
}

PLSize IXPrintingView::printSize() const
{
    // The spread joins printable areas without the margins: two pages of 559 by 806 side by side
    // make 1118 by 806.
    const PLRect printable = printableRect();
    return PLSize(float(pagesAcross()) * printable.width(), float(pagesDown()) * printable.height());
}

PLRect IXPrintingView::rectForPage(int page) const
{
    // Pages count from 1, left to right and then upwards from the bottom row. With two across and
    // areas of 559 by 806, page 2 starts at (559, 0) and page 3 at (0, 806). A number outside the
    // spread gives an empty rectangle.
    if (page < 1 || page > pageCount()) return PLRect();
    const PLRect printable = printableRect();
    const int column = (page - 1) % pagesAcross();
    const int row = (page - 1) / pagesAcross();
    return PLRect(float(column) * printable.width(), float(row) * printable.height(), printable.width(),
                  printable.height());
}

PLPoint IXPrintingView::locationOfPrintRect(const PLRect&) const
{
    // The same corner for each page: the printable area's, relative to the sheet.
    return printableRect().origin;
}

void IXPrintingView::adjustCanvas()
{
    // Refreshes the cached frame size, which the seams and the document info use to find the
    // spread's outer edges.
    m_frameSize = printSize();
    if (m_context) m_context->performLayoutIfNeeded();
    // Dropped after the layout has run, so the next drawBounds() measures the new cells. With
    // neither source left, the last bounds stay.
    if (m_context || m_printView) m_drawBounds.reset();
}

PLRect IXPrintingView::drawBounds() const
{
    // Measured on first use after adjustCanvas. Without a source the empty result is not stored,
    // so a later source is still measured.
    if (!m_drawBounds) {
        if (m_context)
            m_drawBounds = m_context->visibleCellsBounds();
        else if (m_printView)
            m_drawBounds = m_printView->printBounds();
        else
            return PLRect();
    }
    return *m_drawBounds;
}

void IXPrintingView::announce()
{
    if (UTBroadcaster* broadcaster = m_document ? m_document->observers() : nullptr)
        broadcaster->send(IXPrintInfoDidChange, this);
}

// --- Placement ---

void IXPrintingView::scaleToFitPages()
{
    if (!m_style) return;
    const PLSize spread = printSize();
    const PLRect bounds = drawBounds();
    const float w = bounds.width();
    const float h = bounds.height();
    float scale = 1;
    float x = 0;
    float y = 0;
    // An empty map or printing area has nothing to fit: it keeps its own size at the corner
    // rather than a scale divided by zero.
    if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
        // The smaller factor fits both sides and the rest is shared evenly. A map of 1118 by 806
        // on a spread of 559 by 806 gets scale min(0.5, 1) = 0.5, x 0 and y (806 - 403) / 2 =
        // 201.5.
        scale = std::min(spread.width / w, spread.height / h);
        x = (spread.width - scale * w) * 0.5f;
        y = (spread.height - scale * h) * 0.5f;
    }
    m_style->setValue(IXStyle::PrintPageScale, scale);
    m_style->setValue(IXStyle::PrintPageOffsetX, x);
    m_style->setValue(IXStyle::PrintPageOffsetY, y);
}

void IXPrintingView::scaleToActualSize()
{
    // The offsets stay, so the map grows or shrinks from its bottom-left corner.
    if (m_style) m_style->setValue(IXStyle::PrintPageScale, 1);
}

// --- Drawing ---

void IXPrintingView::drawRect(PLGraphicsContext& graphics, const PLRect& rect)
{
    // The rectangle is in spread coordinates; drawPage has already moved them to the sheet.
    graphics.saveGraphicsState();
    graphics.clipToRect(rect);
    // Drawn first, so the map covers the seams where they meet.
    drawSeams(graphics, rect);
    const float scale = m_style ? m_style->value(IXStyle::PrintPageScale) : 1;
    const float offsetX = m_style ? m_style->value(IXStyle::PrintPageOffsetX) : 0;
    const float offsetY = m_style ? m_style->value(IXStyle::PrintPageOffsetY) : 0;
    // A scale that cannot place anything (zero, negative, not a number) draws a blank page.
    if (scale > 0 && std::isfinite(scale) && std::isfinite(offsetX) && std::isfinite(offsetY)) {
        const PLRect bounds = drawBounds();
        // Together these take a map point p to scale * (p - bounds corner) + offset. With a corner
        // at 100, scale 0.5 and offset 20, map x 300 lands on 120.
        graphics.concat(PLAffineTransform(1, 0, 0, 1, offsetX, offsetY));
        graphics.concat(PLAffineTransform(scale, 0, 0, scale, 0, 0));
        graphics.concat(PLAffineTransform(1, 0, 0, 1, -bounds.minX(), -bounds.minY()));
        if (m_context) {
            // The page's rectangle taken back into map coordinates by the inverse. With the same
            // numbers a page starting at 559 asks for cells from (559 - 20) / 0.5 + 100 = 1178.
            m_context->drawRect(graphics,
                                PLRect((rect.minX() - offsetX) / scale + bounds.minX(),
                                       (rect.minY() - offsetY) / scale + bounds.minY(), rect.width() / scale,
                                       rect.height() / scale));
        } else if (m_printView) {
            drawOutline(graphics);
        }
    }
    graphics.restoreGraphicsState();
    // Comes after the restore so that the text is neither scaled nor moved with the map, and lies
    // on top of it.
    drawDocumentInfo(graphics, rect);
}

void IXPrintingView::drawSeams(PLGraphicsContext& graphics, const PLRect& rect) const
{
    // A strip is drawn inside each edge that has a neighbouring page, and none on the spread's
    // outside. With two pages across, page 1 gets one on its right and page 2 one on its left.
    const PLRect bounds(PLPoint(), m_frameSize);
    graphics.setColor(PLColor::system(PLColor::System::WindowFrame));
    if (rect.maxX() < bounds.maxX())
        graphics.fillRect(PLRect(rect.maxX() - SeamWidth, rect.minY(), SeamWidth, rect.height()));
    if (rect.minX() > bounds.minX()) graphics.fillRect(PLRect(rect.minX(), rect.minY(), SeamWidth, rect.height()));
    if (rect.maxY() < bounds.maxY())
        graphics.fillRect(PLRect(rect.minX(), rect.maxY() - SeamWidth, rect.width(), SeamWidth));
    if (rect.minY() > bounds.minY()) graphics.fillRect(PLRect(rect.minX(), rect.minY(), rect.width(), SeamWidth));
}

void IXPrintingView::drawOutline(PLGraphicsContext& graphics) const
{
    const PLRect bounds = drawBounds();
    if (bounds.isEmpty()) return;
    // The whole outline is drawn for each page; the clip set in drawRect cuts it to the page's
    // part.
    graphics.drawUpright(bounds, [this](QPainter& painter, const QRectF&) { m_printView->drawForPrinting(painter); });
}

QString IXPrintingView::documentInfo() const
{
    const std::shared_ptr<IXDocumentNode> document = m_controller ? m_controller->documentNode() : nullptr;
    if (!document) return {};
    // The three texts go in with one arg call, so a document name that contains "%2" is not taken
    // for a placeholder.
    return QStringLiteral("%1 | %2 | %3")
        .arg(document->documentName(), document->userName(),
             QLocale().toString(document->modificationDate(), QLocale::ShortFormat));
}

void IXPrintingView::drawDocumentInfo(PLGraphicsContext& graphics, const PLRect& rect) const
{
    if (!m_style || !m_style->value(IXStyle::PrintShowDocInfo)) return;
    // Only the bottom-right page: its rectangle starts at the bottom and ends at the right.
    if (rect.minY() != 0 || std::abs(rect.maxX() - m_frameSize.width) > 0.01f) return;
    const QString text = documentInfo();
    if (text.isEmpty()) return;
    const QFont font(QStringLiteral("Helvetica"), 12);
    const QFontMetricsF metrics(font);
    // Measured so that the text ends InfoInset short of the page's right edge.
    const float width = float(metrics.horizontalAdvance(text));
    const float height = float(metrics.height());
    graphics.drawText(text, PLRect(rect.maxX() - width - InfoInset, rect.minY(), width, height + InfoInset), font,
                      PLColor::black());
}

void IXPrintingView::drawPage(PLGraphicsContext& graphics, int page)
{
    const PLRect rect = rectForPage(page);
    if (rect.isEmpty()) return;
    const PLPoint location = locationOfPrintRect(rect);
    graphics.saveGraphicsState();
    // Shifts the page's corner in the spread to the corner inside the margins. For page 2 at x 559
    // and a margin of 18 the shift is -541.
    graphics.concat(PLAffineTransform(1, 0, 0, 1, location.x - rect.minX(), location.y - rect.minY()));
    drawRect(graphics, rect);
    graphics.restoreGraphicsState();
}

bool IXPrintingView::printPages(QPagedPaintDevice& device, PLError* error)
{
    // Pending changes are laid out before the first page, so that all pages show the same state.
    if (m_context) m_context->performLayoutIfNeeded();
    const QPageLayout layout = pageLayout();
    // The device's sheet is the whole paper: the pages place themselves at the margins.
    QPageLayout sheet(layout.pageSize(), layout.orientation(), QMarginsF(), QPageLayout::Point);
    // Set before the painter begins, so that the first page already has this size.
    if (!device.setPageLayout(sheet)) {
        PLSetError(error, UTErrors::errorWithFailureReason(tr("The paper size cannot be used for printing.")));
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        PLSetError(error, UTErrors::errorWithFailureReason(tr("Printing could not be started.")));
        return false;
    }
    const PLSize paper = paperSize();
    // Painter units are device pixels at the device's resolution; the pages draw in points.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    for (int page = 1; page <= pageCount(); ++page) {
        // Beginning the painter has opened the first page, so a new one is requested from the
        // second on.
        if (page > 1 && !device.newPage()) {
            painter.end();
            PLSetError(error, UTErrors::errorWithFailureReason(tr("A page could not be started.")));
            return false;
        }
        painter.save();
        {
            // Lives in its own block so that it is gone before the painter's state is restored.
            PLGraphicsContext graphics(painter, paper.height, false);
            drawPage(graphics, page);
        }
        painter.restore();
    }
    return painter.end();
}

bool IXPrintingView::writePDF(const QString& path, PLError* error)
{
    // Made beside the file and swapped in whole: a failure leaves the old file as it was.
    PLOutput output(path, PLOutput::Kind::File);
    if (!output.isValid()) {
        PLSetError(error, output.error());
        return false;
    }
    bool written = false;
    {
        // The block destroys the writer before the output it writes to is committed or discarded.
        QPdfWriter writer(output.device());
        writer.setCreator(QStringLiteral("Ideaflux"));
        writer.setResolution(72);
        written = printPages(writer, error);
    }
    if (!written) {
        output.discard();
        return false;
    }
    return output.commit(error);
}

// --- Notices ---

bool IXPrintingView::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector,
                   {IXLayoutContextWillInvalidate, IXLayoutContextDidLayout, IXLayoutContextDidChangeFilter,
                    IXStyleNodeDidChangeProperty});
}

void IXPrintingView::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    if (context != m_context.get()) return;
    // The context ends under us (its layout left the document): it is released with the
    // next layout, not inside its own notice.
    m_context->removeObserver(this);
    // From here until the next setDocumentLayout the pages have no context to draw from.
    m_endedContext = std::move(m_context);
}

void IXPrintingView::notifiedOfLayoutContextDidLayout(IXLayoutContext* context)
{
    // IXPrintLayoutView also calls this directly after changing the filter. A notice from a
    // context that has been replaced is ignored.
    if (context != m_context.get()) return;
    m_pageLayout.reset();
    adjustCanvas();
    if (isPlacedAutomatically()) fitAutomatically();
    announce();
}

void IXPrintingView::notifiedOfLayoutContextDidChangeFilter(IXLayoutContext* context,
                                                            const std::shared_ptr<IXBranchNode>&)
{
    // A filter changes which cells are visible and so the drawn bounds, which calls for the same
    // steps as a new layout.
    notifiedOfLayoutContextDidLayout(context);
}

void IXPrintingView::notifiedOfStyleNode(IXStyleNode* style, const QString&)
{
    if (!m_style || style != m_style.get()) return;
    // Read before the cache is dropped: it holds the orientation last used, and the style already
    // has the new one.
    const int cached = m_pageLayout ? (m_pageLayout->orientation() == QPageLayout::Landscape ? 1 : 0) : 0;
    m_pageLayout.reset();
    const int now = m_style->value(IXStyle::PrintPageOrientation) == 1 ? 1 : 0;
    // Asking for the print size also builds the page layout again, which gives the next notice an
    // orientation to compare with.
    adjustCanvas();
    announce();
    // Changes of scale, offset or page count stop here. The fits below write scale and offsets
    // themselves and would call back without end if those led to another fit.
    if (now == cached) return;
    // Turned paper is fitted in either case. A map placed by hand goes through scaleToFitPages
    // with undo left on, and its values are not remembered as an automatic fit.
    if (isPlacedAutomatically())
        fitAutomatically();
    else
        scaleToFitPages();
}
