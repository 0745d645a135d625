/*
 * Keeps one process-wide pointer to the installed factory, without owning it, and supplies the
 * default text, picture and branch cells. Replacing the factory affects later sharedFactory()
 * calls and leaves the previous object to its owner.
 */
#include "MapLayout/IXLayoutCellFactory.h"

#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutCellPool.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXTextCell.h"

namespace {
IXLayoutCellFactory* installedFactory = nullptr;
}

IXLayoutCellFactory::~IXLayoutCellFactory()
{
    // The comparison matters when another factory has been installed since: destroying the
    // replaced one must not uninstall its successor.
    if (installedFactory == this) installedFactory = nullptr;
}

IXLayoutCellFactory* IXLayoutCellFactory::sharedFactory()
{
    return installedFactory;
}

void IXLayoutCellFactory::install(IXLayoutCellFactory* factory)
{
    installedFactory = factory;
}

std::shared_ptr<IXTextCell> IXLayoutCellFactory::makeTextCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                              IXNode* comment)
{
    return std::make_shared<IXTextCell>(context, parent, comment);
}

std::shared_ptr<IXPictureCell> IXLayoutCellFactory::makePictureCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                                    IXNode* picture)
{
    return std::make_shared<IXPictureCell>(context, parent, picture);
}

std::shared_ptr<IXBranchCell> IXLayoutCellFactory::makeBranchCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                                  IXNode* branch)
{
    // Goes through the pool rather than make_shared; the context is passed once for the pool and
    // again beside parent and branch.
    return IXLayoutCellPool::make<IXBranchCell>(context, IXLayoutCellPool::BranchCells, context, parent, branch);
}
