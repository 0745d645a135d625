#include "MapLayout/IXConnectionCell.h"

#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXGeometryLimits.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLStrokeBatch.h"
#include "Platform/System/PLMouseEvent.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The curve's tolerance around its stroke, for hovering and clicking.
constexpr float HitSlack = 2;

PLPoint centerOf(const PLRect& rect)
{
    return PLPoint(rect.midX(), rect.midY());
}

} // namespace

IXConnectionCell::IXConnectionCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node)
    : IXLayoutCell(context, parent, node)
{
}

IXConnectionCell::~IXConnectionCell() = default;

bool IXConnectionCell::isBranchConnection() const
{
    const IXNode* connection = node();
    return connection && connection->parentNode() && connection->parentNode()->isBranch();
}

IXLayoutCell* IXConnectionCell::sourceCell() const
{
    IXNode* connection = node();
    IXNode* owner = connection ? connection->parentNode() : nullptr;
    if (!owner || !context()) return nullptr;
    if (owner->isBranch()) return context()->cells().branchCellForNode(owner);
    return context()->cells().cellForNode(owner);
}

IXLayoutCell* IXConnectionCell::targetCell() const
{
    auto* connection = dynamic_cast<IXConnectionNode*>(node());
    if (!connection || !context()) return nullptr;
    const std::shared_ptr<IXNode> target = connection->targetNode();
    if (!target || !target->isBranch()) return nullptr;
    return context()->cells().branchCellForNode(target.get());
}

// --- End cells and paths ---

void IXConnectionCell::purge()
{
    m_paths.reset();
}

void IXConnectionCell::clearConnectionCells()
{
    m_sourceCell.reset();
    m_targetCell.reset();
    purge();
}

void IXConnectionCell::resetConnectionCells()
{
    IXLayoutCell* source = sourceCell();
    IXLayoutCell* target = targetCell();
    m_sourceCell = source ? source->shared_from_this() : nullptr;
    m_targetCell = target ? target->shared_from_this() : nullptr;
    purge();
}

bool IXConnectionCell::hasCurrentEnds() const
{
    if (!m_sourceCell || !m_targetCell || !m_sourceCell->context() || !m_targetCell->context()) return false;
    auto* connection = dynamic_cast<IXConnectionNode*>(node());
    if (!connection) return false;
    const std::shared_ptr<IXNode> target = connection->targetNode();
    return target && target.get() == m_targetCell->node();
}

PLRect IXConnectionCell::canvasBoundsOf(IXLayoutCell* cell)
{
    return cell->convertRectToCell(cell->bounds(), nullptr);
}

IXConnectionCell::EndPoints IXConnectionCell::endPoints(const PLRect& box, PLPoint offset)
{
    const PLRect grown = box.insetBy(-4, -4);
    const float hw = grown.width() / 2;
    const float hh = grown.height() / 2;
    const PLPoint center = centerOf(grown);
    const float sx = offset.x > 0 ? 1.0f : -1.0f;
    const float sy = offset.y > 0 ? 1.0f : -1.0f;
    const float k = std::clamp(std::sqrt(offset.x * offset.x + offset.y * offset.y) / 50.0f, 1.0f, 2.5f);
    const float kx = offset.x * k;
    const float ky = offset.y * k;
    float ax = 0;
    float ay = 0;
    if (std::fabs(kx) < 3) {
        ay = hh * sy;
    } else if (std::fabs(ky) < 3) {
        ax = hw * sx;
    } else {
        ax = hw * sx;
        ay = ky * ax / kx;
        if (std::fabs(ay) > hh) {
            ay = hh * sy;
            ax = kx * ay / ky;
        }
    }
    // A control point inside the box would bend the curve back into it.
    const bool anchorFurther = std::fabs(ax) > std::fabs(kx) || std::fabs(ay) > std::fabs(ky);
    const PLPoint control = anchorFurther ? PLPoint(ax, ay) : PLPoint(kx, ky);
    return {PLPoint(center.x + ax, center.y + ay), PLPoint(center.x + control.x, center.y + control.y)};
}

std::optional<PLBezierPath> IXConnectionCell::makeCurve()
{
    if (!hasCurrentEnds()) return std::nullopt;
    const std::shared_ptr<const IXStyleNode> style = this->styleForReading();
    if (!style) return std::nullopt;
    const EndPoints start = endPoints(canvasBoundsOf(m_sourceCell.get()), IXGeometryLimits::connectionOffset1(*style));
    const EndPoints end = endPoints(canvasBoundsOf(m_targetCell.get()), IXGeometryLimits::connectionOffset2(*style));
    PLBezierPath curve;
    curve.moveToPoint(start.anchor);
    curve.curveToPoint(end.anchor, start.control, end.control);
    curve.setLineWidth(IXGeometryLimits::connectionLineWidth(*style));
    curve.setLineCapStyle(PLBezierPath::LineCap::Round);
    return curve;
}

void IXConnectionCell::buildCurve()
{
    if (m_paths) return;
    if (std::optional<PLBezierPath> curve = makeCurve())
        m_paths = std::make_unique<Paths>(Paths {std::move(*curve), {}, {}, {}});
}

void IXConnectionCell::buildStrokes()
{
    buildCurve();
    if (!m_paths || m_paths->line) return;
    const PLBezierPath& curve = m_paths->curve;
    const float width = curve.lineWidth();
    PLBezierPath line = curve;
    line.setLineDash({width * 6, width * 2}, 0);

    const PLPoint start = curve.firstPoint();
    m_paths->dot.moveToPoint(start);
    m_paths->dot.appendBezierPathWithArcWithCenter(start, 2 * width, 0, 360);

    PLBezierPath arrow = line.bezierPathWithArrowHeadForEndOfLength(width * 7, 20);
    arrow.closePath();
    arrow.setLineCapStyle(PLBezierPath::LineCap::Round);
    arrow.setLineWidth(width);
    arrow.setLineDash({}, 0);
    m_paths->arrow = std::move(arrow);
    m_paths->line = std::move(line);
}

const PLBezierPath* IXConnectionCell::connectionPath()
{
    buildCurve();
    return m_paths && hasCurrentEnds() ? &m_paths->curve : nullptr;
}

const PLBezierPath* IXConnectionCell::linePath()
{
    buildStrokes();
    return m_paths && hasCurrentEnds() ? &*m_paths->line : nullptr;
}

const PLBezierPath* IXConnectionCell::dotPath()
{
    buildStrokes();
    return m_paths && hasCurrentEnds() ? &m_paths->dot : nullptr;
}

const PLBezierPath* IXConnectionCell::arrowPath()
{
    buildStrokes();
    return m_paths && hasCurrentEnds() ? &m_paths->arrow : nullptr;
}

std::optional<std::array<PLPoint, 4>> IXConnectionCell::points()
{
    if (!hasCurrentEnds()) return std::nullopt;
    const std::shared_ptr<const IXStyleNode> style = this->styleForReading();
    if (!style) return std::nullopt;
    const PLPoint source = centerOf(canvasBoundsOf(m_sourceCell.get()));
    const PLPoint target = centerOf(canvasBoundsOf(m_targetCell.get()));
    return std::array<PLPoint, 4>{source, source + IXGeometryLimits::connectionOffset1(*style),
                                  target + IXGeometryLimits::connectionOffset2(*style), target};
}

// --- Cell protocol ---

void IXConnectionCell::invalidate()
{
    purge();
    m_sourceCell.reset();
    m_targetCell.reset();
    IXLayoutCell::invalidate();
}

void IXConnectionCell::invalidateLayout()
{
    clearConnectionCells();
    IXLayoutCell::invalidateLayout();
}

bool IXConnectionCell::isVisible()
{
    return hasCurrentEnds();
}

void IXConnectionCell::layout()
{
    resetConnectionCells();
    PLRect bounds;
    // Laying out the target may drop this cell's links (a reload of the floating nodes): the
    // cells stay alive while this layout uses them.
    const std::shared_ptr<IXLayoutCell> source = m_sourceCell;
    const std::shared_ptr<IXLayoutCell> target = m_targetCell;
    if (source && !isBranchConnection()) {
        // A floating picture or comment sits at its target's centre plus its offset.
        const std::shared_ptr<const IXStyleNode> floatingStyle = source->styleForReading();
        PLPoint origin = floatingStyle ? IXGeometryLimits::floatingTargetOffset(*floatingStyle) : PLPoint();
        if (target) {
            const PLPoint canvasPoint = centerOf(canvasBoundsOf(target.get())) + origin;
            IXLayoutCell* holder = source->parent();
            origin = holder ? holder->convertPointFromCell(canvasPoint, nullptr) : canvasPoint;
        }
        if (source->origin() != origin) source->setOrigin(origin);
    }
    if (m_sourceCell) bounds = bounds.united(canvasBoundsOf(m_sourceCell.get()));
    if (m_targetCell) bounds = bounds.united(canvasBoundsOf(m_targetCell.get()));
    if (isBranchConnection()) {
        if (const std::optional<PLBezierPath> curve = makeCurve()) {
            const float width = curve->lineWidth();
            bounds = bounds.united(curve->bounds()).insetBy(-width, -width);
        }
    }
    if (bounds != m_frame || bounds != m_bounds) {
        m_frame = bounds;
        m_bounds = bounds;
        invalidateTransform();
    }
}

bool IXConnectionCell::curveContainsPoint(const PLBezierPath* path, PLPoint point) const
{
    return path && path->strokeContainsPoint(point, path->lineWidth() + HitSlack);
}

bool IXConnectionCell::hitTest(PLPoint point)
{
    if (!isBranchConnection()) return false;
    return bounds().containsPoint(point) && curveContainsPoint(connectionPath(), point);
}

bool IXConnectionCell::acceptsMouseMoves(const PLMouseEvent& event)
{
    if (!isBranchConnection() || !context()) return false;
    return curveContainsPoint(connectionPath(), context()->coordinates().convertPointToCell(event.locationInView(), this));
}

void IXConnectionCell::mouseMoved(const PLMouseEvent& event)
{
    if (!isBranchConnection() || !context()) return;
    if (curveContainsPoint(connectionPath(), context()->coordinates().convertPointToCell(event.locationInView(), this)))
        context()->setHighlights(IXSelection::selectionWithNode(node()->shared_from_this()));
    else if (isHighlighted())
        context()->setHighlights(IXSelection());
}

void IXConnectionCell::mouseExited(const PLMouseEvent&)
{
    if (context() && isHighlighted()) context()->setHighlights(IXSelection());
}

bool IXConnectionCell::trackMouse(const PLMouseEvent& event)
{
    if (!isBranchConnection() || !context()) return false;
    if (!curveContainsPoint(linePath(), context()->coordinates().convertPointToCell(event.locationInView(), this))) return false;
    IXLayoutContext* context = this->context();
    const std::shared_ptr<IXNode> connection = node()->shared_from_this();
    if (event.hasModifier(PLMouseEvent::Control) || event.hasModifier(PLMouseEvent::Option) ||
        event.hasModifier(PLMouseEvent::Command))
        context->setSelection(IXSelection());
    else if (event.hasModifier(PLMouseEvent::Shift))
        context->setSelection(context->selection().selectionByTriggeringNode(connection));
    else
        context->setSelection(IXSelection::selectionWithNode(connection));
    return true;
}

// --- Drawing ---

void IXConnectionCell::drawFloatingLink(PLGraphicsContext& graphics)
{
    const std::shared_ptr<const IXStyleNode> floatingStyle = m_sourceCell->styleForReading();
    if (!floatingStyle) return;
    const float width = IXGeometryLimits::floatingLineWidth(*floatingStyle);
    if (!(width > 0)) return;
    const PLRect sourceBox = m_sourceCell->convertRectToCell(m_sourceCell->bounds(), this);
    const PLRect targetBox = m_targetCell->convertRectToCell(m_targetCell->bounds(), this);
    PLBezierPath link;
    link.moveToPoint(centerOf(sourceBox));
    link.lineToPoint(centerOf(targetBox));
    link.setLineWidth(width);
    // Inside either box the even-odd rule cuts the link away.
    PLBezierPath clip = PLBezierPath::bezierPathWithRect(bounds());
    clip.appendBezierPathWithRect(sourceBox);
    clip.appendBezierPathWithRect(targetBox);
    clip.setWindingRule(PLBezierPath::WindingRule::EvenOdd);
    graphics.saveGraphicsState();
    graphics.clipToPath(clip);
    graphics.setColor(floatingStyle->value(IXStyle::FloatingLineColor));
    graphics.strokePath(link);
    graphics.restoreGraphicsState();
}

void IXConnectionCell::draw(PLGraphicsContext& graphics)
{
    if (!hasCurrentEnds()) return;
    if (!isBranchConnection()) {
        drawFloatingLink(graphics);
        return;
    }
    const std::shared_ptr<const IXStyleNode> style = this->styleForReading();
    buildStrokes();
    if (!style || !m_paths) return;
    graphics.saveGraphicsState();
    graphics.setColor(isHighlighted() ? style->value(IXStyle::ConnectionHoverColor) : style->value(IXStyle::ConnectionColor));
    graphics.strokePath(*m_paths->line);
    graphics.fillPath(m_paths->dot);
    graphics.strokePath(m_paths->dot);
    graphics.fillPath(m_paths->arrow);
    graphics.strokePath(m_paths->arrow);
    graphics.restoreGraphicsState();
}

void IXConnectionCell::displayAll(PLGraphicsContext& graphics, const std::vector<IXConnectionCell*>& cells)
{
    // Fewer are drawn one by one, so that ordinary maps keep their pictures.
    constexpr std::size_t ManyConnections = 64;
    if (cells.size() < ManyConnections) {
        for (IXConnectionCell* cell : cells)
            if (cell->context()) cell->display(graphics);
        return;
    }
    struct Batch {
        PLColor color;
        float width = 0;
        PLAffineTransform toView;
        PLAffineTransform toCanvas;
        std::vector<PLBezierPath> lines;
        PLBezierPath fills;
        PLBezierPath outlines;
        // The curves taken in this colour, width and transform: connections between the same
        // two boxes with the same offsets draw the same curve, which is covered once anyway.
        std::set<std::vector<float>> curves;
    } batch;
    const auto flush = [&] {
        if (batch.lines.empty()) return;
        graphics.saveGraphicsState();
        graphics.concat(batch.toView);
        graphics.concat(batch.toCanvas);
        graphics.setColor(batch.color);
        PLStrokeBatch::strokeAsOne(graphics, batch.lines);
        graphics.fillPath(batch.fills);
        batch.outlines.setLineWidth(batch.width);
        batch.outlines.setLineCapStyle(PLBezierPath::LineCap::Round);
        graphics.strokePath(batch.outlines);
        graphics.restoreGraphicsState();
        batch.lines.clear();
        batch.fills = PLBezierPath();
        batch.outlines = PLBezierPath();
    };
    for (IXConnectionCell* cell : cells) {
        if (!cell->context() || !cell->hasCurrentEnds()) continue;
        if (!cell->isBranchConnection()) {
            flush();
            cell->display(graphics);
            continue;
        }
        const std::shared_ptr<const IXStyleNode> style = cell->styleForReading();
        cell->buildStrokes();
        if (!style || !cell->m_paths) continue;
        const PLColor color = cell->isHighlighted() ? style->value(IXStyle::ConnectionHoverColor)
                                                    : style->value(IXStyle::ConnectionColor);
        const PLAffineTransform toView = cell->context()->coordinates().transCanvasToView();
        const PLAffineTransform toCanvas = cell->transLocalToCanvas();
        const Paths& paths = *cell->m_paths;
        const float width = paths.arrow.lineWidth();
        if (!(color == batch.color) || width != batch.width || !(toView == batch.toView)
            || !(toCanvas == batch.toCanvas)) {
            flush();
            batch.curves.clear();
        }
        batch.color = color;
        batch.width = width;
        batch.toView = toView;
        batch.toCanvas = toCanvas;
        std::vector<float> curve;
        for (const PLBezierPath::Element& element : paths.curve.elements())
            for (const PLPoint& point : element.points) curve.insert(curve.end(), {point.x, point.y});
        if (!batch.curves.insert(std::move(curve)).second) continue;
        // The batch keeps every dash and cap until it is stroked: long dashed curves are
        // stroked a few hundred at a time, which bounds its memory.
        if (batch.lines.size() >= ManyConnections * 4) flush();
        batch.lines.push_back(*paths.line);
        batch.fills.appendBezierPath(paths.dot);
        batch.fills.appendBezierPath(paths.arrow);
        batch.outlines.appendBezierPath(paths.dot);
        batch.outlines.appendBezierPath(paths.arrow);
    }
    flush();
}
