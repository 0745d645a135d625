/*
 * Creates the cells a layout context asks for, each tied to its context, parent cell and document
 * node. Branch groups come from the layout cell pool, while timeline, connection and selection
 * cells are separate shared allocations. Every result is a shared pointer, so the caller shares in
 * its ownership.
 */
#include "MapLayout/IXMapCellFactory.h"

#include "MapLayout/IXConnectionCell.h"
#include "MapLayout/IXLayoutCellPool.h"
#include "MapLayout/IXMapBranchGroupCell.h"
#include "MapLayout/IXSelectionCell.h"
#include "MapLayout/IXTimelineCell.h"

IXMapCellFactory::~IXMapCellFactory() = default;

std::shared_ptr<IXBranchGroupCell> IXMapCellFactory::makeBranchGroupCell(IXLayoutContext* context,
                                                                         IXLayoutCell* parent, IXNode* branch)
{
    // The context appears twice: first for the pool, then ahead of the parent and branch, in the
    // argument order the other cells' constructors take.
    return IXLayoutCellPool::make<IXMapBranchGroupCell>(context, IXLayoutCellPool::GroupCells, context, parent, branch);
}

std::shared_ptr<IXTimelineCell> IXMapCellFactory::makeTimelineCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                                   IXNode* document)
{
    return std::make_shared<IXTimelineCell>(context, parent, document);
}

std::shared_ptr<IXConnectionCell> IXMapCellFactory::makeConnectionCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                                       IXNode* connection)
{
    return std::make_shared<IXConnectionCell>(context, parent, connection);
}

std::shared_ptr<IXLayoutCell> IXMapCellFactory::makeSelectionCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                                  IXNode* node)
{
    return std::make_shared<IXSelectionCell>(context, parent, node);
}
