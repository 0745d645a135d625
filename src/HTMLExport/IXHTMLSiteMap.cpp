/*
 * Draws the whole map into one picture and writes a clickable rectangle for each branch that has
 * both a page and a cell. The map is laid out, measured, scaled and drawn, and the rectangles are
 * then computed with the same area and scale, which keeps them over their boxes. Once the layout
 * is done, every way out invalidates the context. A refusal from goOn discards all that was drawn
 * and returns an empty picture marked as stopped.
 */
#include "HTMLExport/IXHTMLSiteMap.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLNavigation.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPicture.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// The drawing's shares: the layout, the cells (by the count of exported branches, a cell each
// nearly), the areas; freeing the cells has the rest.
constexpr double LaidOut = 0.2;
constexpr double CellsDrawn = 0.8;
constexpr double AreasWritten = 0.95;

}  // namespace

std::shared_ptr<IXLayoutNode> IXHTMLSiteMap::layout(IXDocumentNode& document,
                                                    const std::shared_ptr<IXLayoutNode>& shown)
{
    // Its areas stand over branch boxes: only the three maps of boxes have them.
    if (shown
        && (shown->layoutName() == IXLayoutTopDownName || shown->layoutName() == IXLayoutLeftRightName
            || shown->layoutName() == IXLayoutMindMapName))
        return shown;
    return document.layoutForName(IXLayoutMindMapName);
}

IXHTMLSiteMap::Picture IXHTMLSiteMap::draw(const IXHTMLExport& htmlExport, const GoOn& goOn)
{
    Picture picture;
    IXDocumentNode* document = htmlExport.documentNode();
    if (!document) return picture;
    const auto layout = IXHTMLSiteMap::layout(*document, htmlExport.shownLayout());
    // The document must be owned by a shared pointer, or shared_from_this throws. The controller
    // and the layout are declared before the context, which gets plain pointers to them, so they
    // outlive it.
    IXDocumentOnlyController controller(std::static_pointer_cast<IXDocumentNode>(document->shared_from_this()));
    IXLayoutContext context(&controller, layout.get());
    context.performLayout();
    const auto stop = [&context, &picture] {
        context.invalidate();
        picture = Picture();
        picture.stopped = true;
        return picture;
    };
    if (goOn && !goOn(LaidOut)) return stop();
    const PLRect area = IXMapPicture::wholeMapArea(context);
    const double width = area.width();
    const double height = area.height();
    // Written as a negation so that a NaN size ends here too. The picture is null but not marked
    // as stopped, which tells an empty map from a refusal.
    if (!(width > 0 && height > 0)) {
        context.invalidate();
        return picture;
    }
    // The smallest limit wins, and 1.0 keeps small maps from being enlarged. With 64 million
    // pixels allowed, an area of 16,000 by 16,000 gets sqrt(64 / 256) = 0.5 and is drawn at about
    // 8,000 by 8,000.
    const double scale = std::min({1.0, (IXHTMLExport::MaximumSiteMapSide - 1) / width,
                                   (IXHTMLExport::MaximumSiteMapSide - 1) / height,
                                   std::sqrt(IXHTMLExport::MaximumSiteMapPixels / width / height)});
    // The cells are drawn in the one call's order; goOn is asked when a tenth of a second has
    // gone by since it last answered.
    bool stopped = false;
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    const IXHTMLNavigation& navigation = htmlExport.navigation();
    const double branchCount = double(std::max<qsizetype>(1, navigation.branchCount()));
    qsizetype cellsDrawn = 0;
    const std::function<bool()> between = !goOn ? std::function<bool()>() : std::function<bool()>([&] {
        ++cellsDrawn;
        if (sinceAsked.elapsed() < AskEveryMilliseconds) return true;
        // The count of cells is mapped onto the shares from 0.2 to 0.8, so 500 cells for 1,000
        // branches report 0.5. The cap holds the share at 0.8 if there are more cells than
        // branches. The timer restarts after the answer, so time spent in goOn is not counted.
        stopped = !goOn(LaidOut + (CellsDrawn - LaidOut) * std::min(1.0, double(cellsDrawn) / branchCount));
        sinceAsked.restart();
        return !stopped;
    });
    picture.image = IXMapPicture::draw(context, area, float(scale), between);
    if (stopped) return stop();
    if (picture.image.isNull()) {
        context.invalidate();
        return picture;
    }
    const double H = picture.image.height();
    const auto& pages = htmlExport.getFileNameDictionary();
    qsizetype areas = 0;
    for (IXBranchNode* branch : navigation.branches()) {
        // The count includes branches that get no rectangle. With 10,000 branches the first
        // question comes at the 5,000th and reports 0.875.
        if (++areas % AreasPerPart == 0 && goOn
            && !goOn(CellsDrawn + (AreasWritten - CellsDrawn) * double(areas) / branchCount))
            return stop();
        const auto page = pages.constFind(branch->uniqueId());
        if (page == pages.cend()) continue;
        IXBranchCell* cell = context.cells().branchCellForNode(branch);
        if (!cell) continue;
        const PLRect bounds = cell->convertRectToCell(cell->bounds(), nullptr);
        // The picture's rows run down from the area's top edge.
        const double left = (std::min(bounds.minX(), bounds.maxX()) - area.minX()) * scale;
        const double right = (std::max(bounds.minX(), bounds.maxX()) - area.minX()) * scale;
        // The larger y gives the top edge. In a picture 100 high at scale 1, with the area
        // starting at 0, a box from 20 to 40 gets top 60 and bottom 80.
        const double top = H - (std::max(bounds.minY(), bounds.maxY()) - area.minY()) * scale;
        const double bottom = H - (std::min(bounds.minY(), bounds.maxY()) - area.minY()) * scale;
        // The map is shown inside a frame, so "_top" makes the link replace the whole page and not
        // just the frame's content.
        picture.areas += QStringLiteral("<area target=\"_top\" shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"")
                             .arg(qRound(left))
                             .arg(qRound(top))
                             .arg(qRound(right))
                             .arg(qRound(bottom))
            + IXHTMLHelper::escaped(IXHTMLHelper::localAddress(*page)) + QStringLiteral("\" alt=\"\">");
    }
    // Freeing the cells of a large map takes a while too.
    if (goOn && !goOn(AreasWritten)) return stop();
    context.invalidate();
    return picture;
}
