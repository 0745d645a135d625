#pragma once

#include "Platform/Drawing/PLPoint.h"
#include "Platform/Drawing/PLRect.h"

#include <QList>

#include <memory>
#include <optional>

class IXBranchNode;
class IXLayoutContext;
class IXNode;

// Where a branch that has just become a root branch stands in a map layout: centred on a
// rectangle of root cells, DetachedDistance further towards smaller y, so that it is not left
// at the offset it had (a moved branch's offset is relative to its old parent; a new root's is
// none), which puts it under the first root. The offset goes into the layout's sheet
// (undoable, with the change that made the roots). Stateless.
class IXRootPlacement {
public:
    static constexpr float DetachedDistance = 100;

    // The canvas bounds of the node's cell in the context, if it has one.
    static std::optional<PLRect> cellBounds(IXLayoutContext* context, IXNode* node);
    // The offset of a root placed after the cells (x, y, w, h), its own cell being height
    // high: (ceil(x + w / 2), ceil(y - DetachedDistance - height / 2)).
    static PLPoint offsetAfter(const PLRect& above, float height);
    // Places each new root in turn: the first after the rectangle, each next after the one
    // placed before it. The context must be laid out.
    static void placeAfter(IXLayoutContext& context, const QList<std::shared_ptr<IXBranchNode>>& roots, PLRect above);
    // Lays the context out and places the new roots after the cells of all the other roots,
    // so that none meets them.
    static void placeApart(IXLayoutContext& context, const QList<std::shared_ptr<IXBranchNode>>& roots);
};
