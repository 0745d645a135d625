#include "HTMLExport/IXHTMLSiteMap.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLNavigation.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPicture.h"

#include <algorithm>
#include <cmath>

QString IXHTMLSiteMap::layoutName(int documentLayout)
{
    switch (documentLayout) {
    case 1: return IXLayoutTopDownName;
    case 2: return IXLayoutLeftRightName;
    default: return IXLayoutMindMapName;
    }
}

IXHTMLSiteMap::Picture IXHTMLSiteMap::draw(const IXHTMLExport& htmlExport)
{
    Picture picture;
    IXWindowControlling* controller = htmlExport.windowController();
    IXDocumentNode* document = htmlExport.documentNode();
    if (!controller || !document) return picture;
    const auto layout = document->layoutForName(layoutName(controller->documentLayout()));
    IXLayoutContext context(controller, layout.get());
    context.performLayout();
    const PLRect area = IXMapPicture::wholeMapArea(context);
    const double width = area.width();
    const double height = area.height();
    if (!(width > 0 && height > 0)) {
        context.invalidate();
        return picture;
    }
    const double scale = std::min({1.0, (IXHTMLExport::MaximumSiteMapSide - 1) / width,
                                   (IXHTMLExport::MaximumSiteMapSide - 1) / height,
                                   std::sqrt(IXHTMLExport::MaximumSiteMapPixels / width / height)});
    picture.image = IXMapPicture::draw(context, area, float(scale));
    if (picture.image.isNull()) {
        context.invalidate();
        return picture;
    }
    const double H = picture.image.height();
    const auto& pages = htmlExport.getFileNameDictionary();
    const IXHTMLNavigation& navigation = htmlExport.navigation();
    for (IXBranchNode* branch : navigation.branches()) {
        const auto page = pages.constFind(branch->uniqueId());
        if (page == pages.cend()) continue;
        IXBranchCell* cell = context.cells().branchCellForNode(branch);
        if (!cell) continue;
        const PLRect bounds = cell->convertRectToCell(cell->bounds(), nullptr);
        // The picture's rows run down from the area's top edge.
        const double left = (std::min(bounds.minX(), bounds.maxX()) - area.minX()) * scale;
        const double right = (std::max(bounds.minX(), bounds.maxX()) - area.minX()) * scale;
        const double top = H - (std::max(bounds.minY(), bounds.maxY()) - area.minY()) * scale;
        const double bottom = H - (std::min(bounds.minY(), bounds.maxY()) - area.minY()) * scale;
        picture.areas += QStringLiteral("<area target=\"_top\" shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"")
                             .arg(qRound(left))
                             .arg(qRound(top))
                             .arg(qRound(right))
                             .arg(qRound(bottom))
            + IXHTMLHelper::escaped(IXHTMLHelper::localAddress(*page)) + QStringLiteral("\" alt=\"\">");
    }
    context.invalidate();
    return picture;
}
