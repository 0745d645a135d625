#pragma once

#include "MapLayout/IXLayoutCell.h"
#include "Platform/Drawing/PLBezierPath.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The cell of one connection node, in canvas coordinates (its frame and bounds are the same
// rectangle). A connection owned by a branch is a dashed curve from the owner's box to the
// target branch's box with a dot at its start and an arrow head at its end, shaped by the two
// offsets of its style ("connection.offset1" from the start, "connection.offset2" from the
// end); it hovers, and a click selects it. A connection owned by a floating picture or
// comment places its owner at the target branch's centre plus "floating.targetOffset" and is
// drawn as a straight link that shows only outside both boxes.
//
// The end cells are looked up at each layout and kept alive (shared) until the layout is
// invalidated. They count only while both are still the context's and the connection still
// names the target's node (a target that left the document or a new "targetRef" ends them at
// once, before the context's reload): the cell hears no notices of its own, as a map may hold
// a hundred thousand. Laying out keeps only the bounds; the paths are made when first hit or
// drawn (the dashes, dot and arrow head only when drawn). Without both end cells the connection is not visible, has no
// paths and draws nothing.
class IXConnectionCell : public IXLayoutCell {
public:
    IXConnectionCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node);
    ~IXConnectionCell() override;

    // Whether the connection node's parent is a branch.
    bool isBranchConnection() const;
    // The owner's cell (its branch box for a branch) and the target branch's box, looked up
    // in the context now; null when missing (a target that is not a branch has none).
    IXLayoutCell* sourceCell() const;
    IXLayoutCell* targetCell() const;

    // The solid curve (hit tests, the selection outline), the dashed curve that is drawn, the
    // dot and the arrow head; null while an end cell is missing.
    const PLBezierPath* connectionPath();
    const PLBezierPath* linePath();
    const PLBezierPath* dotPath();
    const PLBezierPath* arrowPath();
    // The handles in canvas coordinates: 0 the source box's centre, 1 that plus the first
    // offset, 2 the target box's centre plus the second offset, 3 the target box's centre.
    // Nothing while an end cell is missing.
    std::optional<std::array<PLPoint, 4>> points();
    // Drops the cached paths.
    void purge();

    // Where one end of the curve leaves its box and where its control point lies, for the
    // box (canvas) and the style's offset of that end.
    struct EndPoints {
        PLPoint anchor;
        PLPoint control;
    };
    static EndPoints endPoints(const PLRect& box, PLPoint offset);

    void invalidate() override;
    void invalidateLayout() override;
    bool isVisible() override;
    bool trackMouse(const PLMouseEvent& event) override;
    bool acceptsMouseMoves(const PLMouseEvent& event) override;
    void mouseExited(const PLMouseEvent& event) override;
    void mouseMoved(const PLMouseEvent& event) override;
    bool hitTest(PLPoint point) override;
    void draw(PLGraphicsContext& graphics) override;
    void layout() override;

    // Displays the cells in their order, as display() would one by one. Many of them are
    // stroked and filled as one per colour, line width and transform (their lines through
    // PLStrokeBatch, their dots and arrow heads as one path each): a hundred thousand
    // connections otherwise cost a pass over the pixels each line spans, and minutes for a
    // picture of the whole map. Where they overlap, their coverage joins rather than compounds.
    static void displayAll(PLGraphicsContext& graphics, const std::vector<IXConnectionCell*>& cells);

private:
    void clearConnectionCells();
    void resetConnectionCells();
    // Whether both end cells are current (see above).
    bool hasCurrentEnds() const;
    // The curve between the current ends; nothing without them.
    std::optional<PLBezierPath> makeCurve();
    // The curve, then the strokes drawn along it; each once per layout.
    void buildCurve();
    void buildStrokes();
    // Whether the point (this cell's space) lies on the curve, with the given path's width
    // plus 2 as tolerance.
    bool curveContainsPoint(const PLBezierPath* path, PLPoint point) const;
    PLRect canvasBoundsOf(IXLayoutCell* cell);
    void drawFloatingLink(PLGraphicsContext& graphics);

    std::shared_ptr<IXLayoutCell> m_sourceCell;
    std::shared_ptr<IXLayoutCell> m_targetCell;
    // Made on first use: most cells of a large map are never hit or drawn.
    struct Paths {
        PLBezierPath curve;
        std::optional<PLBezierPath> line;
        PLBezierPath dot;
        PLBezierPath arrow;
    };
    std::unique_ptr<Paths> m_paths;
};
