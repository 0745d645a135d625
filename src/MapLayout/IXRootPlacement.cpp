/*
 * Places root branches in a column below existing ones by writing their parent offsets into their
 * styles. placeApart finds the area the other roots cover and hands it to placeAfter, which works
 * from cell bounds and therefore needs a finished layout.
 */
#include "MapLayout/IXRootPlacement.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXGeometryLimits.h"
#include "MapLayout/IXLayoutCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"
#include "MapLayout/IXLayoutContext.h"

#include <algorithm>
#include <cmath>

std::optional<PLRect> IXRootPlacement::cellBounds(IXLayoutContext* context, IXNode* node)
{
    IXLayoutCell* cell = context && node ? context->cells().cellForNode(node) : nullptr;
    if (!cell) return std::nullopt;
    return cell->convertRectToCell(cell->bounds(), nullptr);
}

// The result is the centre of the new root: horizontally the middle of the area above, vertically
// half its own height below the gap. Smaller y is further down.
PLPoint IXRootPlacement::offsetAfter(const PLRect& above, float height)
{
    return PLPoint(std::ceil(above.minX() + above.size.width / 2),
                   std::ceil(above.minY() - DetachedDistance - height / 2));
}

void IXRootPlacement::placeAfter(IXLayoutContext& context, const QList<std::shared_ptr<IXBranchNode>>& roots,
                                 PLRect above)
{
    for (const std::shared_ptr<IXBranchNode>& root : roots) {
        const std::optional<PLRect> own = cellBounds(&context, root.get());
        const PLPoint offset = offsetAfter(above, own ? own->size.height : 0);
        // Read before the new offset is stored, because the difference of the two is how far the
        // root moves.
        const PLPoint before = IXGeometryLimits::branchParentOffset(*context.styleForReading(root.get()));
        context.styleForNode(root.get())->setValue(IXStyle::BranchParentOffset, offset);
        // Without a cell there are no bounds for the next root to follow, so the remaining roots
        // keep their offsets.
        if (!own) return;
        // The next one goes after this one where it now stands, without laying out again.
        above = PLRect(own->minX() + offset.x - before.x, own->minY() + offset.y - before.y, own->size.width,
                       own->size.height);
    }
}

void IXRootPlacement::placeApart(IXLayoutContext& context, const QList<std::shared_ptr<IXBranchNode>>& roots)
{
    IXDocumentNode* document = context.documentNode();
    if (!document) return;
    // The new roots' cells exist only after a layout.
    context.performLayoutIfNeeded();
    std::optional<PLRect> others;
    for (const auto& root : document->rootBranches()) {
        if (std::any_of(roots.begin(), roots.end(), [&](const auto& placed) { return placed.get() == root.get(); }))
            continue;
        if (const std::optional<PLRect> bounds = cellBounds(&context, root.get()))
            others = others ? others->united(*bounds) : *bounds;
    }
    // When no other root has a cell there is nothing to keep clear of, and the offsets stay
    // unchanged.
    if (others) placeAfter(context, roots, *others);
}
