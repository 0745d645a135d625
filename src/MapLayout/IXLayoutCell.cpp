/*
 * Computes a cell's layout and its transform to the canvas only when asked, and converts geometry
 * between cells by way of the canvas. Reading a frame runs pending layout from the outermost
 * invalid cell, while converting a value walks the parent chain and recomputes only what changed.
 * Two process-wide counters drive that walk: the epoch tells a cell whether its chain needs
 * checking at all, and the stamps tell a child that its parent's transform was replaced.
 * invalidate() has to run before the last reference goes, because the destructor expects cleared
 * links.
 */
#include "MapLayout/IXLayoutCell.h"

#include "DocumentModel/IXNode.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Core/PLLog.h"

#include <QVarLengthArray>

#include <typeinfo>

namespace {

// Main thread only, as cells are. Any invalidation of a computed transform starts a new
// epoch; every computed transform gets a new stamp.
std::uint64_t transformEpoch = 1;
// Incremented before use, so the first stamp is 1 and 0 stays free to mean no transform yet, or no
// parent.
std::uint64_t lastTransformStamp = 0;
// Layouts that move cells while transforms are brought up to date start the walk over; past
// this many passes it goes on with what it has (the old walk's behaviour).
constexpr int MaxTransformPasses = 4;

QString rectText(const PLRect& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.minX()).arg(r.minY()).arg(r.width()).arg(r.height());
}

}  // namespace

IXLayoutCell::IXLayoutCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node)
    : m_context(context), m_parent(parent), m_node(node)
{
    // A node that no shared_ptr owns yet gives an empty link, and node() would then return null
    // for good.
    if (node) m_nodeLink = node->weak_from_this();
}

IXLayoutCell::~IXLayoutCell()
{
    if (m_context || m_parent || m_node) {
        // Released without invalidate: a programming error, but the context and parent must
        // not keep a pointer to a gone cell.
        PLLog::write(QStringLiteral("Invalid parameter not satisfying: !_context && !_parent && !_node"));
        if (m_context) m_context->cellWillInvalidate(this);
    }
}

QString IXLayoutCell::description()
{
    QString text = QStringLiteral("<%1: %2>")
                       .arg(QString::fromLatin1(typeid(*this).name()))
                       .arg(quintptr(this), 0, 16);
    if (IXNode* n = node())
        text += QStringLiteral("\n\t<%1: %2>").arg(QString::fromLatin1(typeid(*n).name()), n->existingUniqueId());
    text += QStringLiteral("\n\t frame: %1; bounds: %2").arg(rectText(m_frame), rectText(m_bounds));
    if (m_hasValidTransform) text += QStringLiteral("\n\t canvas frame: %1").arg(rectText(convertRectToCell(m_bounds, nullptr)));
    if (m_context && m_context->view())
        text += QStringLiteral("\n\t view frame: %1").arg(rectText(m_context->coordinates().convertRectFromCell(m_bounds, this)));
    return text;
}

void IXLayoutCell::invalidate()
{
    // Both are told while the links are still set, so their handlers can read node() and
    // nodeKey(). A second call finds null links and tells nobody.
    if (m_parent) m_parent->cellWillInvalidate(this);
    if (m_context) m_context->cellWillInvalidate(this);
    m_context = nullptr;
    m_parent = nullptr;
    m_node = nullptr;
    m_nodeLink.reset();
}

IXNode* IXLayoutCell::node() const
{
    return m_node && !m_nodeLink.expired() ? m_node : nullptr;
}

PLRect IXLayoutCell::frame()
{
    if (!m_hasValidLayout) performLayout();
    return m_frame;
}

PLRect IXLayoutCell::bounds()
{
    if (!m_hasValidLayout) performLayout();
    return m_bounds;
}

void IXLayoutCell::setOrigin(PLPoint origin)
{
    if (origin == m_frame.origin) return;
    m_frame.origin = origin;
    invalidateTransform();
}

bool IXLayoutCell::isKeptAside() const
{
    for (const IXLayoutCell* cell = this; cell; cell = cell->m_parent)
        if (cell->m_keptAside) return true;
    return false;
}

void IXLayoutCell::setFrame(const PLRect& frame)
{
    if (m_hasValidLayout && frame == m_frame) return;
    m_hasValidLayout = true;
    invalidateTransform();
    m_frame = frame;
    m_bounds = PLRect(PLPoint(), frame.size);
}

void IXLayoutCell::setLayoutSize(PLSize size)
{
    const PLRect bounds(PLPoint(), size);
    if (m_bounds == bounds && m_frame.size == size) return;
    m_bounds = bounds;
    m_frame.size = size;
    invalidateTransform();
}

void IXLayoutCell::invalidateLayoutForCell(IXLayoutCell* cell)
{
    if (!m_hasValidLayout) return;
    if (m_layoutInProgress > 3) PLAssertionFailed("invalidateLayout during secondary layout process");
    // Cleared before the climb, so a parent that asks needsLayout() in its override sees this cell
    // as invalid, and a call coming back here stops at the first check.
    m_hasValidLayout = false;
    if (m_parent) m_parent->invalidateLayoutForCell(this);
    invalidateTransform();
}

void IXLayoutCell::invalidateLayout()
{
    invalidateLayoutForCell(this);
}

void IXLayoutCell::performLayoutIfNeeded()
{
    if (!m_hasValidLayout) performLayout();
}

void IXLayoutCell::performLayout()
{
    // An invalid parent goes first and is relied on to lay this cell out from its own layout();
    // nothing more is done here.
    if (m_parent && m_parent->needsLayout()) {
        m_parent->performLayout();
        return;
    }
    if (m_layoutInProgress) return;
    m_layoutInProgress = 1;
    // Set before layout() so that a child asked for its frame() meanwhile sees a valid parent and
    // lays itself out instead of climbing back here. An invalidation during layout() also
    // survives, as the flag is not touched afterwards.
    m_hasValidLayout = true;
    layout();
    m_layoutInProgress = 0;
}

void IXLayoutCell::invalidateTransform()
{
    // Repeated changes before the next use are cheap: five moves in a row start one epoch and tell
    // the context once.
    if (!m_hasValidTransform) return;
    m_hasValidTransform = false;
    ++transformEpoch;
    if (m_context) m_context->cellGeometryDidChange(this);
}

bool IXLayoutCell::isTransformCurrent() const
{
    return m_hasValidTransform && m_transformCheckedEpoch == transformEpoch;
}

void IXLayoutCell::validateTransform()
{
    // Passes 0 to 3 start over when a layout changes the epoch; pass 4 runs to its end regardless,
    // which bounds the loop.
    for (int pass = 0; !isTransformCurrent(); ++pass) {
        // From the first cell up that was found current in this epoch (or the top) down to
        // this one: a cell is computed again when its own frame changed or its parent's
        // transform is not the one it was computed from. Siblings share the walk above them.
        QVarLengthArray<IXLayoutCell*, 16> chain;
        for (IXLayoutCell* cell = this; cell && !cell->isTransformCurrent(); cell = cell->m_parent) chain.append(cell);
        const std::uint64_t epoch = transformEpoch;
        for (qsizetype i = chain.size(); i-- > 0;) {
            IXLayoutCell* cell = chain[i];
            if (!cell->m_hasValidLayout) cell->performLayout();
            // The layout invalidated some transform, perhaps one higher in this chain that was
            // just checked, so the chain is collected afresh.
            if (transformEpoch != epoch && pass < MaxTransformPasses) break;
            const IXLayoutCell* parent = cell->m_parent;
            // Works only from the top down, since the parent needs its final stamp before the
            // comparison. If the parent was recomputed and went from stamp 7 to 12, a child still
            // recording 7 is computed again, and its own new stamp does the same to its children.
            if (!cell->m_hasValidTransform || (parent && cell->m_parentTransformStamp != parent->m_transformStamp))
                cell->calculateTransform();
            cell->m_transformCheckedEpoch = transformEpoch;
        }
        if (pass >= MaxTransformPasses) break;
    }
}

void IXLayoutCell::calculateTransform()
{
    if (m_parent) {
        PLAffineTransform t = m_parent->m_transLocalToCanvas;
        // Bounds map onto the frame: minus the bounds' origin, stretched to the frame's size
        // when they differ, plus the frame's origin.
        t.translateXBy(m_frame.minX(), m_frame.minY());
        // A zero width or height in the bounds skips the scaling and with it the division. Under a
        // top cell, frame (10, 20, 200, 100) with bounds (0, 0, 100, 50) scales by 2, so the local
        // point (5, 5) becomes (10, 10) and lands at (20, 30) on the canvas.
        if (m_bounds.size != m_frame.size && m_bounds.width() != 0 && m_bounds.height() != 0)
            t.scaleXBy(m_frame.width() / m_bounds.width(), m_frame.height() / m_bounds.height());
        t.translateXBy(-m_bounds.minX(), -m_bounds.minY());
        m_transLocalToCanvas = t;
        m_transformHasParent = true;
        m_parentTransformStamp = m_parent->m_transformStamp;
    } else {
        m_transLocalToCanvas = PLAffineTransform();
        m_transformHasParent = false;
        m_parentTransformStamp = 0;
    }
    m_transformStamp = ++lastTransformStamp;
    m_hasValidTransform = true;
}

const PLAffineTransform& IXLayoutCell::transLocalToCanvas()
{
    validateTransform();
    return m_transLocalToCanvas;
}

PLAffineTransform IXLayoutCell::transCanvasToLocal()
{
    validateTransform();
    return m_transformHasParent ? m_transLocalToCanvas.inverted() : PLAffineTransform();
}

PLPoint IXLayoutCell::convertPointToCell(PLPoint point, IXLayoutCell* cell)
{
    PLPoint p = transLocalToCanvas().transformPoint(point);
    return cell ? cell->transCanvasToLocal().transformPoint(p) : p;
}

PLSize IXLayoutCell::convertSizeToCell(PLSize size, IXLayoutCell* cell)
{
    PLSize s = transLocalToCanvas().transformSize(size);
    return cell ? cell->transCanvasToLocal().transformSize(s) : s;
}

PLRect IXLayoutCell::convertRectToCell(const PLRect& rect, IXLayoutCell* cell)
{
    return PLRect(convertPointToCell(rect.origin, cell), convertSizeToCell(rect.size, cell));
}

PLPoint IXLayoutCell::convertPointFromCell(PLPoint point, IXLayoutCell* cell)
{
    PLPoint p = cell ? cell->transLocalToCanvas().transformPoint(point) : point;
    return transCanvasToLocal().transformPoint(p);
}

PLSize IXLayoutCell::convertSizeFromCell(PLSize size, IXLayoutCell* cell)
{
    PLSize s = cell ? cell->transLocalToCanvas().transformSize(size) : size;
    return transCanvasToLocal().transformSize(s);
}

PLRect IXLayoutCell::convertRectFromCell(const PLRect& rect, IXLayoutCell* cell)
{
    return PLRect(convertPointFromCell(rect.origin, cell), convertSizeFromCell(rect.size, cell));
}

PLSize IXLayoutCell::currentPixelSize()
{
    // Without a context there is no view scale to consult, so one canvas unit stands in for one
    // view unit.
    return m_context ? m_context->coordinates().convertSizeToCell(PLSize(1, 1), this) : convertSizeFromCell(PLSize(1, 1), nullptr);
}

PLRect IXLayoutCell::unionRectForCells(const IXCellList& cells)
{
    PLRect result;
    // frame() lays out a cell whose layout is pending. Frames are in parent space, so the union is
    // meaningful only for cells that share a parent.
    for (const auto& cell : cells) result = result.united(cell->frame());
    return result;
}

void IXLayoutCell::setNeedsDisplay()
{
    // A cell with a pending layout or transform is skipped, so a redraw request does not lay it
    // out just to find its rectangle.
    if (!m_hasValidLayout || !m_hasValidTransform || !m_context || !m_context->view()) return;
    const PLRect rect = m_context->coordinates().convertRectFromCell(m_bounds, this);
    IXLayoutView* view = m_context->view();
    if (rect.intersects(view->visibleRect())) view->setNeedsDisplayInRect(rect);
}

std::shared_ptr<IXStyleNode> IXLayoutCell::style()
{
    return m_context ? m_context->styleForNode(node()) : nullptr;
}

std::shared_ptr<const IXStyleNode> IXLayoutCell::styleForReading()
{
    return m_context ? m_context->styleForReading(node()) : nullptr;
}

bool IXLayoutCell::isSelected()
{
    return m_context && m_context->selection().containsNode(node());
}

bool IXLayoutCell::isHighlighted()
{
    return m_context && m_context->highlights().containsNode(node());
}

void IXLayoutCell::display(PLGraphicsContext& graphics)
{
    graphics.saveGraphicsState();
    if (m_context) graphics.concat(m_context->coordinates().transCanvasToView());
    // Concatenated after the canvas-to-view transform so that coordinates used in draw() pass
    // through the cell's own transform first. Saving and restoring the state keeps both from
    // reaching the next cell drawn.
    graphics.concat(transLocalToCanvas());
    draw(graphics);
    graphics.restoreGraphicsState();
}
