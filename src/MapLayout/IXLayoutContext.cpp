/*
 * Keeps the cells of a map in step with its document. Changes only mark layers as pending;
 * performLayout then rebuilds what is marked and lays the layers out in a fixed order: branches,
 * floatings, connections, selection outlines. Each layer follows those before it, so laying one
 * out invalidates the later ones. Cells built on the way are named for their nodes in m_cells,
 * through which they are found again. Selection, highlights and filter are held here too, and
 * observers hear before and after each changes. After invalidate the controller is null, which
 * many methods test for.
 */
#include "MapLayout/IXLayoutContext.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFloatingReferenceNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXConnectionCell.h"
#include "MapLayout/IXDocumentViewing.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContextObserver.h"
#include "MapLayout/IXLayoutGroupCell.h"
#include "MapLayout/IXLayoutModelObserver.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXShownSelection.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTimelineCell.h"
#include "MapLayout/IXTitlePremeasuring.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoop.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// The layout node's style sheet comes before the document's. It is held by a plain pointer that
// does not keep it alive, and stays null when there is neither a layout node nor a document.
IXLayoutContext::IXLayoutContext(IXWindowControlling* controller, IXLayoutNode* layoutNode, IXLayoutView* view)
{
    PL_ASSERT_PARAM(controller, "controller");
    m_view = view;
    m_documentView = dynamic_cast<IXDocumentViewing*>(view);
    m_controller = controller;
    m_layoutNode = layoutNode;
    m_documentNode = controller->documentNode();
    if (layoutNode) m_styleSheet = layoutNode->styleSheet().get();
    else if (m_documentNode) m_styleSheet = m_documentNode->styleSheet().get();
    m_modelObserver = std::make_unique<IXLayoutModelObserver>(*this);
    // Registered by plain pointer: invalidate has to take the observer off the document before the
    // context goes.
    if (m_documentNode) m_documentNode->addToObservers(m_modelObserver.get());
    m_broadcaster = std::make_unique<UTBroadcaster>();
    // The view and the controller listen only if they are observers as well. They are added before
    // the message at the end of the constructor, so that they hear it.
    if (auto* observer = dynamic_cast<UTObserver*>(view)) m_broadcaster->addObserver(observer);
    if (auto* observer = dynamic_cast<UTObserver*>(controller)) m_broadcaster->addObserver(observer);
    m_drawMask = IXDrawMaskDefault;
    // Nothing is built in the constructor. The first layout finds this mark and makes the branch
    // cells.
    m_reloads.postReloadBranches();
    m_broadcaster->send(IXLayoutContextDidInit, this);
}

IXLayoutContext::~IXLayoutContext()
{
    if (m_controller) {
        // Released without invalidate: a programming error; ending it here keeps the document
        // and the run loop from calling a gone context.
        PLLog::write(QStringLiteral("Invalid parameter not satisfying: !_controller"));
        invalidate();
    }
}

void IXLayoutContext::invalidate()
{
    // A second call does nothing, and the destructor takes a null controller to mean that this has
    // already run.
    if (!m_controller) return;
    // Posted work goes first, since its callbacks hold a plain pointer to this context.
    m_reloads.cancel();
    PLRunLoop::cancel(this, "keepSelectionShown");
    m_keepSelectionShownPosted = false;
    if (m_documentNode) m_documentNode->removeFromObservers(m_modelObserver.get());
    // The document stays alive until the cells are gone, so that they can still name their
    // nodes while they leave.
    std::shared_ptr<IXDocumentNode> document = std::move(m_documentNode);
    // Observers hear this while the layers, the names and the selection still stand, but
    // m_documentNode is already empty.
    m_broadcaster->send(IXLayoutContextWillInvalidate, this);
    m_broadcaster.reset();
    // Every cell leaves: the names and the stacks are set aside first (holding their cells
    // until the end), so that a large map's cells are not forgotten one by one.
    IXLayoutCellRegistry named = std::move(m_cells);
    // Moving the registry empties its table but only copies its count. Clearing sets the count to
    // zero, so that forgetCell returns at once for each leaving cell instead of searching a table
    // without slots.
    m_cells.clear();
    const std::shared_ptr<Stacks> stacks = std::move(m_stacks);
    m_stacks.reset();
    for (IXLayoutGroupCell* layer : {m_branchLayer.get(), m_floatingLayer.get(), m_connectionLayer.get(),
                                     m_selectionLayer.get()})
        if (layer) layer->invalidate();
    if (m_timelineCell) m_timelineCell.reset();
    // Cleared only after the layers have gone, so that document() and documentLayout() still
    // answer while cells leave.
    m_controller = nullptr;
    m_layoutNode = nullptr;
    m_documentView = nullptr;
    m_styleSheet = nullptr;
    m_selection = IXSelection();
    m_highlights = IXSelection();
    m_branchFilter.reset();
    m_stacks.reset();
    m_mouse.cellWillInvalidate(m_mouse.cellUnderMouse());
}

// A leaving cell has to go from the names, the stacks and the mouse's record alike, or one of them
// would go on pointing at it. The registry drops the name only if it still stands for this very
// cell, so a newer cell made for the same node keeps its name.
void IXLayoutContext::cellWillInvalidate(IXLayoutCell* cell)
{
    m_cells.forgetCell(cell);
    stackedCellWillInvalidate(cell);
    m_mouse.cellWillInvalidate(cell);
}

IXOpenDocument* IXLayoutContext::document() const
{
    // Null once the context is invalidated, just as documentLayout then gives 0.
    return m_controller ? m_controller->document() : nullptr;
}

int IXLayoutContext::documentLayout() const
{
    return m_controller ? m_controller->documentLayout() : 0;
}

void IXLayoutContext::addObserver(UTObserver* observer)
{
    // After invalidate there is no broadcaster, and the call is ignored.
    if (m_broadcaster) m_broadcaster->addObserver(observer);
}

void IXLayoutContext::removeObserver(UTObserver* observer)
{
    if (m_broadcaster) m_broadcaster->removeObserver(observer);
}

// --- Styles ---

std::shared_ptr<IXStyleNode> IXLayoutContext::styleForNode(IXNode* node) const
{
    // Null after invalidate too, so no style can be asked for from then on.
    PL_ASSERT_PARAM(m_styleSheet, "_styleSheet");
    return m_styleSheet->styleForNode(node);
}

std::shared_ptr<const IXStyleNode> IXLayoutContext::styleForReading(IXNode* node) const
{
    PL_ASSERT_PARAM(m_styleSheet, "_styleSheet");
    return m_styleSheet->styleForReading(node);
}

// --- State ---

void IXLayoutContext::setSelection(const IXSelection& selection)
{
    // An identical selection sends no message and posts no reload, so setting it again costs
    // nothing.
    if (selection.isIdenticalTo(m_selection)) return;
    // The message before the change carries the old selection, the one after it the new.
    if (m_broadcaster)
        m_broadcaster->send(IXLayoutContextWillChangeSelection, this, m_selection);
    m_selection = selection;
    // Marked first: an observer laying out at once (the view, to show the selection) then
    // draws the new outlines in the same pass.
    m_reloads.postReloadSelection();
    if (m_broadcaster) m_broadcaster->send(IXLayoutContextDidChangeSelection, this, m_selection);
}

void IXLayoutContext::setHighlights(const IXSelection& highlights)
{
    // Works as setSelection does, except that no reload is posted: the two messages are all that a
    // change sets off here.
    if (highlights.isIdenticalTo(m_highlights)) return;
    if (m_broadcaster)
        m_broadcaster->send(IXLayoutContextWillChangeHighlights, this, m_highlights);
    m_highlights = highlights;
    if (m_broadcaster)
        m_broadcaster->send(IXLayoutContextDidChangeHighlights, this, m_highlights);
}

void IXLayoutContext::setBranchFilter(const std::shared_ptr<IXBranchNode>& filter)
{
    // Filters are compared by pointer. Null means no filter, and setDetailLevel then works on the
    // whole document.
    if (filter == m_branchFilter) return;
    if (m_broadcaster)
        m_broadcaster->send(IXLayoutContextWillChangeFilter, this, m_branchFilter);
    m_branchFilter = filter;
    // In a timeline the branch cells are rebuilt for a new filter; elsewhere they stay and only
    // the draw stack is dropped.
    if (m_timelineLayout) m_reloads.postReloadBranches();
    else invalidateDrawStack();
    if (m_broadcaster)
        m_broadcaster->send(IXLayoutContextDidChangeFilter, this, m_branchFilter);
    // Comes last, because the shown selection is worked out from this context, which must hold the
    // new filter by then.
    keepSelectionShown();
}

void IXLayoutContext::setDrawMask(std::int32_t mask)
{
    if (mask == m_drawMask) return;
    m_drawMask = mask;
    // No message is sent for the mask; the full reload of the branches brings it into effect.
    m_reloads.postReloadBranches();
}

void IXLayoutContext::setDetailLevel(int level)
{
    // With a filter set, only the filtered branch changes its level; without one, each root branch
    // does.
    if (m_branchFilter) {
        setDetailLevelForBranch(level, m_branchFilter.get());
    } else if (m_documentNode) {
        // Walks a copy of the list, so that whatever collapsing a branch sets off cannot change
        // the list under the loop.
        for (const auto& root : IXDocumentNode::NodeList(m_documentNode->rootBranches()))
            if (auto* branch = dynamic_cast<IXBranchNode*>(root.get())) setDetailLevelForBranch(level, branch);
    }
    // At once: the next command acts on the selection the user sees.
    keepSelectionShown();
}

void IXLayoutContext::keepSelectionShown()
{
    // This call does the posted one's work, so the posted one is withdrawn.
    if (m_keepSelectionShownPosted) {
        PLRunLoop::cancel(this, "keepSelectionShown");
        m_keepSelectionShownPosted = false;
    }
    if (!m_controller || !m_layoutNode) return;
    // An empty answer leaves the selection as it is; otherwise setSelection tells the observers as
    // for any change.
    if (std::optional<IXSelection> shown = IXShownSelection(*this).shownSelection(m_selection)) setSelection(*shown);
}

void IXLayoutContext::postKeepSelectionShown()
{
    // Several calls before the run loop gets to it end in a single check. invalidate cancels the
    // callback, which holds a plain pointer to this context.
    if (m_keepSelectionShownPosted || !m_controller) return;
    m_keepSelectionShownPosted = true;
    PLRunLoop::perform(
        this, "keepSelectionShown",
        [this] {
            // Cleared before the call, so that keepSelectionShown does not try to cancel the
            // callback it is running in, and a new one can be posted meanwhile.
            m_keepSelectionShownPosted = false;
            keepSelectionShown();
        },
        {}, PLRunLoop::commonModes());
}

void IXLayoutContext::setDetailLevelForBranch(int level, IXBranchNode* branch)
{
    if (!branch) return;
    // Zero or less opens the branch with a single call; a positive level is walked branch by
    // branch in collapseBranch.
    if (level <= 0) branch->setCollapsed(false, true);
    else collapseBranch(branch, level);
}

// Opens the branch down to the level and collapses what lies at it. With level 2 the branch (2)
// and its children (1) are opened and its grandchildren (0) collapsed; anything deeper is not
// visited and keeps its state.
void IXLayoutContext::collapseBranch(IXBranchNode* branch, int level)
{
    // Depth first, parents before children, without recursion: maps may be deep.
    std::vector<std::pair<std::shared_ptr<IXBranchNode>, int>> pending;
    // The list holds shared pointers, so a branch waiting in it stays alive whatever the
    // collapsing of others sets off. The branch passed in must itself be owned by a shared
    // pointer.
    pending.emplace_back(std::static_pointer_cast<IXBranchNode>(branch->shared_from_this()), level);
    while (!pending.empty()) {
        // Moved out before pop_back, which destroys the entry.
        auto [current, currentLevel] = std::move(pending.back());
        pending.pop_back();
        if (currentLevel < 1) {
            current->setCollapsed(true, false);
            continue;
        }
        current->setCollapsed(false, false);
        const auto& children = current->branches();
        // Pushed last to first, so that the first child is popped first: children A, B, C go in as
        // C, B, A and come out as A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, currentLevel - 1);
    }
}

// --- Layout ---

bool IXLayoutContext::needsLayout() const
{
    // Tested before the layout's name, so that pending marks count in an outline too.
    // performLayout then takes them, while the reloads return without building cells.
    if (m_reloads.hasPendingLayers()) return true;
    // In an outline the layers may be left from another layout, and their state does not ask for a
    // pass.
    if (!m_layoutNode || m_layoutNode->layoutName() == IXLayoutOutlineName) return false;
    for (IXLayoutGroupCell* layer : {m_branchLayer.get(), m_floatingLayer.get(), m_connectionLayer.get(),
                                     m_selectionLayer.get()})
        if (layer && layer->needsLayout()) return true;
    return false;
}

void IXLayoutContext::performLayoutIfNeeded()
{
    // performLayout requires a layout node, so a context without one is passed over here.
    if (m_layoutNode && needsLayout()) performLayout();
}

void IXLayoutContext::performLayout()
{
    PL_ASSERT_PARAM(m_layoutNode, "_layoutNode");
    auto invalidateLayers = [](std::initializer_list<IXLayoutGroupCell*> layers) {
        for (IXLayoutGroupCell* layer : layers)
            if (layer) layer->invalidateLayout();
    };
    using Layer = IXLayoutReloadScheduler::Layer;
    // Every title is new to its cell after a reload: measured on other cores while the cells
    // are built (the timeline's cells measure their own).
    std::optional<IXTitlePremeasuring> titles;
    // Both marks are taken before either is tested. Taken inside the condition, a full reload
    // would skip the second and leave it to cause another reload in the next pass.
    const bool allBranches = m_reloads.takePending(Layer::Branches);
    const bool rootBranches = m_reloads.takePending(Layer::RootBranches);
    if (allBranches || rootBranches) {
        // The outlines follow the branch cells, so they are made again later in this same pass.
        m_reloads.markPending(Layer::Selection);
        // Only the roots that get a group of their own are new to their cells.
        const bool keepsRoots = !allBranches && keepsRootGroups();
        if (buildsCells() && m_layoutNode->layoutName() != IXLayoutTimelineName)
            titles.emplace(this, keepsRoots ? IXTitlePremeasuring::NewRootsOnly : IXTitlePremeasuring::AllRoots);
        // The cells the reload names go into the registry together, once it is done (a reload
        // that throws leaves them gathered: the registry writes them when next asked).
        m_cells.gatherNames(true);
        // The shorter way may still turn to reloadBranches by itself when it meets something
        // unusual.
        if (keepsRoots)
            reloadRootBranches();
        else
            reloadBranches();
        // Writes the names still waiting and gives back the list's memory before the layout
        // begins.
        m_cells.gatherNames(false);
    }
    // A layer can need layout without having been reloaded, so this is asked apart from the marks
    // above.
    if (m_branchLayer && m_branchLayer->needsLayout()) {
        m_branchLayer->performLayout();
        invalidateLayers({m_floatingLayer.get(), m_connectionLayer.get(), m_selectionLayer.get()});
    }
    // The measuring lives through both the building and the layout of the branches, and ends
    // before the floatings are reached.
    titles.reset();
    if (m_reloads.takePending(Layer::Floatings)) {
        // reloadFloatings empties the connection layer as well, so the connections have to be
        // built again after it.
        m_reloads.markPending(Layer::Connections | Layer::Selection);
        reloadFloatings();
    }
    if (m_floatingLayer && m_floatingLayer->needsLayout()) {
        m_floatingLayer->performLayout();
        invalidateLayers({m_connectionLayer.get(), m_selectionLayer.get()});
    }
    if (m_reloads.takePending(Layer::Connections)) {
        m_reloads.markPending(Layer::Selection);
        reloadConnections();
    }
    if (m_connectionLayer && m_connectionLayer->needsLayout()) {
        m_connectionLayer->performLayout();
        invalidateLayers({m_selectionLayer.get()});
    }
    // Last of the reloads, since each of the earlier ones marks the selection as pending.
    if (m_reloads.takePending(Layer::Selection)) reloadSelection();
    if (m_selectionLayer && m_selectionLayer->needsLayout()) m_selectionLayer->performLayout();
    m_reloads.reloadDone();
    // The stacks went with the layers that were laid out (layerDidLayout).
    if (m_view) m_view->setNeedsDisplay();
    autosizeCanvas();
    // True when no group but the outlines' layer was laid out, as after a mere change of
    // selection. It is set before the message below, so that its observers can read it, and
    // m_mapLaidOut starts afresh for the next pass.
    m_didLayoutOutlinesOnly = !m_mapLaidOut;
    m_mapLaidOut = false;
    if (m_broadcaster)
        m_broadcaster->send(IXLayoutContextDidLayout, this);
}

void IXLayoutContext::layoutGroupDidLayout(IXLayoutGroupCell* group)
{
    layerDidLayout(group);
    // Any group but the outlines' layer belongs to the map (the outlines are no groups).
    if (group != m_selectionLayer.get()) m_mapLaidOut = true;
    auto invalidateLayers = [](std::initializer_list<IXLayoutGroupCell*> layers) {
        for (IXLayoutGroupCell* layer : layers)
            if (layer) layer->invalidateLayout();
    };
    // The same order as in performLayout: a layer that was laid out invalidates those after it,
    // never those before.
    if (group == m_branchLayer.get()) {
        invalidateLayers({m_floatingLayer.get(), m_connectionLayer.get(), m_selectionLayer.get()});
    } else if (group == m_floatingLayer.get()) {
        invalidateLayers({m_connectionLayer.get(), m_selectionLayer.get()});
    } else if (group == m_connectionLayer.get()) {
        // Only the floating layer's bounds are worked out again; its layout stands, as
        // invalidating it here would in turn invalidate the connections just laid out.
        if (m_floatingLayer) m_floatingLayer->calculateBounds();
        invalidateLayers({m_selectionLayer.get()});
    }
}

bool IXLayoutContext::buildsCells() const
{
    // The outline shows the document in a view of its own; no cells.
    return m_layoutNode && m_documentNode && m_layoutNode->layoutName() != IXLayoutOutlineName;
}

std::shared_ptr<IXLayoutGroupCell> IXLayoutContext::makeLayer()
{
    return std::make_shared<IXLayoutGroupCell>(this, nullptr, nullptr);
}

void IXLayoutContext::reloadBranches()
{
    if (!buildsCells()) return;
    if (!m_branchLayer) m_branchLayer = makeLayer();
    // Records what the layer is being built for. The layout's name may change before the next
    // reload, so setBranchFilter and keepsRootGroups ask this flag about the cells that stand now.
    m_timelineLayout = m_layoutNode->layoutName() == IXLayoutTimelineName;
    if (m_timelineLayout) {
        if (m_timelineCell) {
            m_timelineCell->reloadBranches();
        } else if (IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory()) {
            m_timelineCell = factory->makeTimelineCell(this, m_branchLayer.get(), m_documentNode.get());
            if (m_timelineCell) m_branchLayer->addCell(m_timelineCell);
        }
    } else {
        reloadMindMapView();
    }
    // performLayout lays out only a layer that needs it, so a reload has to end by marking its
    // layer.
    m_branchLayer->invalidateLayout();
}

// The number given to each root's group: 1 for the mind map, 4 for top-down, 2 or 3 for left-right
// depending on whether the document's orientation is zero, and 0 for any other name.
int IXLayoutContext::mindMapLayoutType() const
{
    const QString& name = m_layoutNode->layoutName();
    if (name == IXLayoutMindMapName) return 1;
    if (name == IXLayoutTopDownName) return 4;
    if (name == IXLayoutLeftRightName)
        return styleForReading(m_documentNode.get())->value(IXStyle::DocumentLayoutOrientation) != 0 ? 3 : 2;
    return 0;
}

void IXLayoutContext::reloadMindMapView()
{
    PL_ASSERT_PARAM(m_layoutNode, "_layoutNode");
    const int layoutType = mindMapLayoutType();
    // Emptied before the factory is asked for: without a factory the layer stays empty instead of
    // showing old groups.
    m_branchLayer->removeAllCells();
    IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory();
    if (!factory) return;
    for (const auto& root : IXDocumentNode::NodeList(m_documentNode->rootBranches())) {
        std::shared_ptr<IXBranchGroupCell> group = factory->makeBranchGroupCell(this, m_branchLayer.get(), root.get());
        if (!group) continue;
        group->setLayoutType(layoutType);
        m_branchLayer->addCell(group);
        // Named before its branches are built. Even while names are only being gathered, a look-up
        // writes them into the table first, so the group can be found during reloadBranches.
        m_cells.setCellForNode(group, root.get());
        group->reloadBranches();
    }
}

// Both the last build and the layout to come must be other than a timeline: m_timelineLayout tells
// of the first, the name of the second.
bool IXLayoutContext::keepsRootGroups() const
{
    // A timeline lays its branches out as one; a context that never built has nothing to keep.
    return buildsCells() && m_branchLayer && !m_timelineLayout && m_layoutNode->layoutName() != IXLayoutTimelineName;
}

// With groups for the roots A, B and C, and A, C and D now listed, A and C keep theirs, D gets a
// new one and B's is invalidated. The layer is filled again in the document's order.
void IXLayoutContext::reloadRootBranches()
{
    PL_ASSERT_PARAM(m_layoutNode, "_layoutNode");
    // The roots still listed keep their groups, laid out as they were; the others go and the
    // new ones are built. Anything unusual (a root listed twice, a layer cell that is no
    // root's group) takes the full rebuild.
    const IXDocumentNode::NodeList roots = m_documentNode->rootBranches();
    // From here on this list holds the groups, which are out of the layer until they are put back
    // or invalidated.
    IXCellList previous = m_branchLayer->takeAllCells();
    std::unordered_map<const IXNode*, std::shared_ptr<IXLayoutCell>> kept;
    kept.reserve(previous.size());
    bool usual = true;
    for (auto& cell : previous) {
        IXNode* node = cell->node();
        // try_emplace fails when two cells stand for one node; keeping either would leave the
        // other without a place.
        if (!node || !dynamic_cast<IXBranchGroupCell*>(cell.get()) || !kept.try_emplace(node, cell).second)
            usual = false;
    }
    std::unordered_set<const IXNode*> listed;
    listed.reserve(size_t(roots.size()));
    for (const auto& root : roots)
        if (!listed.insert(root.get()).second) usual = false;
    IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory();
    if (!usual || !factory) {
        // Put back first, so that the full rebuild removes them from the layer in its usual way
        // rather than having them vanish with this list.
        for (const auto& cell : previous) m_branchLayer->addCell(cell);
        reloadBranches();
        return;
    }
    previous.clear();
    const int layoutType = mindMapLayoutType();
    for (const auto& root : roots) {
        // A root that spent the turn elsewhere had cells built there: its group is stale.
        if (auto found = kept.find(root.get());
            found != kept.end() && m_cells.namedCell(root.get()) == found->second.get()) {
            m_branchLayer->addCell(found->second);
            // Taken out of kept, so that only the groups to be invalidated are left there after
            // the loop.
            kept.erase(found);
            continue;
        }
        std::shared_ptr<IXBranchGroupCell> group = factory->makeBranchGroupCell(this, m_branchLayer.get(), root.get());
        if (!group) continue;
        group->setLayoutType(layoutType);
        m_branchLayer->addCell(group);
        m_cells.setCellForNode(group, root.get());
        group->reloadBranches();
    }
    // What remains are groups of roots no longer listed and stale groups whose root may just have
    // been given a new one. The new group's name survives, since forgetCell leaves a name that
    // stands for another cell.
    for (const auto& [node, cell] : kept) cell->invalidate();
    // The layer unites its groups' bounds again; the kept groups stay laid out.
    m_branchLayer->IXLayoutCell::invalidateLayout();
}

void IXLayoutContext::reloadFloatings()
{
    if (!buildsCells()) return;
    // The layer itself is kept and only its cells go; it is made at the first reload.
    if (m_floatingLayer) m_floatingLayer->removeAllCells();
    else m_floatingLayer = makeLayer();
    // Connection cells point at the floating cells that are about to go.
    if (m_connectionLayer) m_connectionLayer->removeAllCells();
    else m_connectionLayer = makeLayer();
    if (IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory()) {
        for (const auto& picture : IXDocumentNode::NodeList(m_documentNode->pictures())) {
            std::shared_ptr<IXLayoutCell> cell = factory->makePictureCell(this, m_floatingLayer.get(), picture.get());
            if (!cell) continue;
            m_floatingLayer->addCell(cell);
            m_cells.setCellForNode(cell, picture.get());
        }
        for (const auto& comment : IXDocumentNode::NodeList(m_documentNode->comments())) {
            std::shared_ptr<IXLayoutCell> cell = factory->makeTextCell(this, m_floatingLayer.get(), comment.get());
            if (!cell) continue;
            m_floatingLayer->addCell(cell);
            m_cells.setCellForNode(cell, comment.get());
        }
    }
    // Both layers lost their cells, so both need layout, even if nothing new was added.
    m_floatingLayer->invalidateLayout();
    m_connectionLayer->invalidateLayout();
}

// Gathers connections from two places: first those of pictures and comments, then those of the
// branches, root by root. A branch's own connections come before those of its sub-branches.
void IXLayoutContext::reloadConnections()
{
    if (!buildsCells()) return;
    if (m_connectionLayer) m_connectionLayer->removeAllCells();
    else m_connectionLayer = makeLayer();
    if (IXLayoutCellFactory* factory = IXLayoutCellFactory::sharedFactory()) {
        auto addConnection = [&](const std::shared_ptr<IXConnectionNode>& connection) {
            // A picture or comment may have a target but no connection, which is passed over here.
            if (!connection) return;
            std::shared_ptr<IXLayoutCell> cell = factory->makeConnectionCell(this, m_connectionLayer.get(), connection.get());
            if (!cell) return;
            m_connectionLayer->addCell(cell);
            m_cells.setCellForNode(cell, connection.get());
        };
        for (const IXDocumentNode::NodeList* floatings : {&m_documentNode->pictures(), &m_documentNode->comments()}) {
            for (const auto& node : IXDocumentNode::NodeList(*floatings)) {
                // Without a target there is nothing to connect to, so no cell is made.
                if (!node->floatingTargetNode()) continue;
                if (auto* floating = dynamic_cast<IXFloatingReferenceNode*>(node.get())) addConnection(floating->connection());
            }
        }
        // A map without connections is not walked branch by branch.
        const IXDocumentNode::NodeList roots
            = m_documentNode->hasConnections() ? m_documentNode->rootBranches() : IXDocumentNode::NodeList();
        for (const auto& root : roots) {
            // Depth first, parents before children, in sub-branch order; no recursion.
            std::vector<IXBranchNode*> pending;
            // Plain pointers are enough for this walk, as the copied list of roots keeps hold of
            // the trees. A root that is no branch is left out.
            if (auto* branch = dynamic_cast<IXBranchNode*>(root.get())) pending.push_back(branch);
            while (!pending.empty()) {
                IXBranchNode* branch = pending.back();
                pending.pop_back();
                for (const auto& connection : branch->connections()) addConnection(connection);
                const auto& children = branch->branches();
                // Pushed in reverse as in collapseBranch, so that the first sub-branch is visited
                // next.
                for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
            }
        }
    }
    m_connectionLayer->invalidateLayout();
}
