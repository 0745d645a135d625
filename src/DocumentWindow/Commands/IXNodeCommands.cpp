/*
 * Carries out the commands that change a map's nodes: adding, removing, detaching, collapsing,
 * editing and attaching. The constructor registers each handler in the window controller's context
 * with one shared validation rule; a handler then reads the controller's current selection,
 * changes the document model and usually selects the result. Positions come from the active tool's
 * command point or the middle of the view and are stored as style values through the layout
 * context. Handlers check their own preconditions as well, because validation only governs menu
 * items.
 */
#include "DocumentWindow/Commands/IXNodeCommands.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFloatingReferenceNode.h"
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXCommentTitleTool.h"
#include "DocumentViews/IXMapViewDropTarget.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "Inspectors/ObjectList/IXReferenceFileChooser.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXRootPlacement.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTBeep.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// Values of a group cell's layoutType that floatingAnchorOffset compares with, to mirror an offset
// to the left or upwards.
constexpr int LeftSide = 3;
constexpr int TopDown = 4;
// The clearance kept on each side of the area that the root branches cover.
constexpr float RootMargin = 20;
// The window's modes that show no map: the outline and the timeline.
constexpr int OutlineLayout = 3;
constexpr int TimelineLayout = 4;

// Set by addPicture before its file panel opens and read when the floating picture is placed. It
// is one value for all windows.
PLPoint s_lastClickPoint;

// A direct call without a sender reads as tag 0, so 0 has to stand for a command's ordinary form.
int tagOf(const QObject* sender)
{
    const auto* item = qobject_cast<const QAction*>(sender);
    return item ? item->data().toInt() : 0;
}

// Only a collapsed branch needs its style changed: making one for every branch would leave a
// style behind that undoing the change does not take back.
void expand(IXBranchNode& branch)
{
    if (const auto shown = branch.existingStyle(); shown && shown->value(IXStyle::BranchCollapsed))
        if (const auto style = branch.style()) style->setValue(IXStyle::BranchCollapsed, false);
}

// Root branches are held in the document's list and other branches in their parent's, so the
// removal goes to whichever list holds the branch. A branch without a parent is left alone.
void removeBranchFromParent(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch)
{
    IXNode* parent = branch->parentNode();
    if (!parent) return;
    if (parent->isDocument())
        document.removeRootBranch(branch);
    else if (IXBranchNode* parentBranch = branch->parentBranch())
        parentBranch->removeBranch(branch);
}

// Several branches of one parent leave in one change of its list: one at a time, each removal
// kept a copy of the whole list for undo and every view compared the list again, which for
// thousands of pasted branches took minutes.
void removeBranchesFromParent(IXDocumentNode& document, IXNode& parent,
                              const std::vector<std::shared_ptr<IXBranchNode>>& branches)
{
    if (branches.size() == 1) {
        removeBranchFromParent(document, branches.front());
        return;
    }
    // The set makes each membership test cheap, so the pass over the siblings stays linear. Nodes
    // are compared by address, and those that remain keep their order.
    QSet<const IXNode*> leaving;
    for (const auto& branch : branches) leaving.insert(branch.get());
    if (parent.isDocument()) {
        IXDocumentNode::NodeList remaining;
        for (const auto& root : document.rootBranches())
            if (!leaving.contains(root.get())) remaining.append(root);
        document.setBranches(remaining);
    } else if (auto* parentBranch = dynamic_cast<IXBranchNode*>(&parent)) {
        IXBranchNode::BranchList remaining;
        for (const auto& child : parentBranch->branches())
            if (!leaving.contains(child.get())) remaining.append(child);
        parentBranch->setBranches(remaining);
    }
}

// Only the last suffix is dropped from the title: "/maps/trip.v2.png" is titled "trip.v2".
void nameAfterFile(IXReferenceNode& reference, const QString& path)
{
    reference.setFilePath(path);
    reference.setTitle(QFileInfo(path).completeBaseName());
}

bool toolIsRegistered(IXToolName name)
{
    return IXToolManager::isToolClassRegistered(name);
}

// Starts the text tool on the node with its whole text selected, so that typing replaces it.
void editWithAllSelected(IXToolName name, const std::shared_ptr<IXNode>& node, IXLayoutContext* context)
{
    // Activation may yield no tool, or a tool without a text view; the node then simply stays as
    // it is.
    IXTool* tool = IXToolManager::sharedManager()->activateToolNamed(name, node, context, IXToolEvent());
    if (QTextEdit* text = tool ? tool->textView() : nullptr) {
        text->selectAll();
        text->setFocus(Qt::OtherFocusReason);
    }
}

bool hasObjectList()
{
    return IXInspectorManager::isInspectorClassRegistered(QStringLiteral("IXObjectListInspector"));
}

}  // namespace

// The handlers are bound to this object but filed under the controller, which is the context the
// routing asks. An item that validateMenuItem gives no answer for is enabled.
IXNodeCommands::IXNodeCommands(IXWindowController& controller)
    : m_controller(controller)
{
    IXCommandRegistry::addAll(&controller, this,
                              {{IXCommands::AddBranch, &IXNodeCommands::addBranch},
                               {IXCommands::AddSubbranch, &IXNodeCommands::addSubbranch},
                               {IXCommands::AddPrebranch, &IXNodeCommands::addPrebranch},
                               {IXCommands::RemoveBranch, &IXNodeCommands::removeBranch},
                               {IXCommands::RemoveBranchSection, &IXNodeCommands::removeBranchSection},
                               {IXCommands::RemoveFloating, &IXNodeCommands::removeFloating},
                               {IXCommands::RemoveSelectedNodes, &IXNodeCommands::removeSelectedNodes},
                               {IXCommands::RemoveComment, &IXNodeCommands::removeComment},
                               {IXCommands::RemovePicture, &IXNodeCommands::removePicture},
                               {IXCommands::RemoveIcon, &IXNodeCommands::removeIcon},
                               {IXCommands::DetachBranch, &IXNodeCommands::detachBranch},
                               {IXCommands::DetachPicture, &IXNodeCommands::detachPicture},
                               {IXCommands::DetachFloatingNode, &IXNodeCommands::detachFloatingNode},
                               {IXCommands::AddComment, &IXNodeCommands::addComment},
                               {IXCommands::AddFloatingComment, &IXNodeCommands::addFloatingComment},
                               {IXCommands::AddPicture, &IXNodeCommands::addPicture},
                               {IXCommands::ToggleCollapser, &IXNodeCommands::toggleCollapser},
                               {IXCommands::EditTitle, &IXNodeCommands::editTitle},
                               {IXCommands::MakeBranchConnection, &IXNodeCommands::makeBranchConnection},
                               {IXCommands::AttachHyperlink, &IXNodeCommands::attachHyperlink},
                               {IXCommands::AttachTextFile, &IXNodeCommands::attachTextFile},
                               {IXCommands::AttachPictureFile, &IXNodeCommands::attachPictureFile},
                               {IXCommands::AttachVideoFile, &IXNodeCommands::attachVideoFile},
                               {IXCommands::AttachSoundFile, &IXNodeCommands::attachSoundFile},
                               {IXCommands::AttachFlashFile, &IXNodeCommands::attachFlashFile}},
                              [this](QAction* item) { return validateMenuItem(item).value_or(true); });
}

// --- Looking up ---

std::shared_ptr<IXDocumentNode> IXNodeCommands::documentNode() const
{
    return m_controller.documentNode();
}

IXLayoutContext* IXNodeCommands::context() const
{
    return m_controller.layoutContext();
}

std::shared_ptr<IXBranchNode> IXNodeCommands::selectedBranch() const
{
    return m_controller.selectedBranch();
}

// The branch that the adding commands start from: the last selected branch, or the last root when
// no branch is selected. It is null without a document or when the document has no roots, so
// callers must test it.
std::shared_ptr<IXBranchNode> IXNodeCommands::workingBranch() const
{
    const QList<std::shared_ptr<IXBranchNode>> branches = m_controller.selection().allBranches();
    if (!branches.isEmpty()) return branches.last();
    const auto node = documentNode();
    return node && !node->rootBranches().isEmpty()
        ? std::dynamic_pointer_cast<IXBranchNode>(node->rootBranches().last())
        : nullptr;
}

void IXNodeCommands::select(const std::shared_ptr<IXNode>& node) const
{
    m_controller.setSelection(IXSelection::selectionWithNode(node));
}

// The point a context menu was opened at wins, if the current tool has one. Otherwise the middle
// of the visible area is used, and the default point when there is no view.
PLPoint IXNodeCommands::clickPoint() const
{
    if (const IXTool* tool = IXToolManager::sharedManager()->currentTool())
        if (const std::optional<PLPoint> point = tool->commandPoint()) return *point;
    IXLayoutContext* context = this->context();
    if (!context || !context->view()) return PLPoint();
    const PLRect visible = context->view()->visibleRect();
    return PLPoint(visible.midX(), visible.midY());
}

// Placements are stored in layout coordinates, so the view's point is converted first. Without a
// context there is nothing to convert with and the point is returned unchanged.
PLPoint IXNodeCommands::clickPointInLayout() const
{
    IXLayoutContext* context = this->context();
    return context ? context->coordinates().convertPointToCell(clickPoint(), nullptr) : clickPoint();
}

PLPoint IXNodeCommands::lastClickPoint()
{
    return s_lastClickPoint;
}

// --- Adding branches ---

void IXNodeCommands::addBranch(QObject* sender)
{
    const auto node = documentNode();
    if (!node) return;
    // In an empty document there is no branch to add a sibling to, so the command makes a root.
    // Tag 1 asks for a root explicitly.
    if (node->rootBranches().isEmpty() || tagOf(sender) == 1) {
        addRootBranch();
        return;
    }
    // A root has no parent branch to take a sibling, so the command falls back to giving it a
    // child.
    const std::shared_ptr<IXBranchNode> working = workingBranch();
    IXBranchNode* parent = working ? working->parentBranch() : nullptr;
    if (!parent) {
        addSubbranch(sender);
        return;
    }
    auto branch = std::make_shared<IXBranchNode>();
    // The new branch goes directly behind the working one: with the working branch at index 1 it
    // is inserted at 2, and later siblings move along.
    parent->insertBranch(branch, int(parent->branches().indexOf(working)) + 1);
    select(branch);
}

// Moves a point that lies in the roots' area, margin included, to the nearest corner of that area.
// For roots covering x 0 to 100 and y 0 to 60 the grown area is -20 to 120 and -20 to 80. The
// point (70, 20) is nearer the right edge (50 against 90) and the top value -20 (40 against 60),
// so it becomes (120, -20). Equal distances choose the larger coordinate.
PLPoint IXNodeCommands::placementOutsideRoots(PLPoint candidate, const PLRect& rootCells)
{
    if (rootCells.isEmpty()) return candidate;
    const PLRect grown = rootCells.insetBy(-RootMargin, -RootMargin);
    if (!grown.containsPoint(candidate)) return candidate;
    PLPoint point = candidate;
    point.x = point.x - grown.minX() >= grown.maxX() - point.x ? grown.maxX() : grown.minX();
    point.y = point.y - grown.minY() >= grown.maxY() - point.y ? grown.maxY() : grown.minY();
    return point;
}

PLPoint IXNodeCommands::rootPlacement() const
{
    // A context menu's command goes where the menu was opened.
    const IXTool* tool = IXToolManager::sharedManager()->currentTool();
    // The chosen spot is taken even if it lies over another root; only a placement without a
    // command point is moved clear.
    if (tool && tool->commandPoint()) return clickPointInLayout();
    // Roots without cell bounds are skipped. If none has bounds the rectangle stays empty and the
    // candidate point is used as it is.
    PLRect roots;
    for (const auto& root : documentNode()->rootBranches())
        if (const std::optional<PLRect> bounds = IXRootPlacement::cellBounds(context(), root.get()))
            roots = roots.united(*bounds);
    return placementOutsideRoots(clickPointInLayout(), roots);
}

bool IXNodeCommands::showsMap() const
{
    const int layout = m_controller.documentLayout();
    return layout != OutlineLayout && layout != TimelineLayout;
}

void IXNodeCommands::addRootBranch()
{
    const auto node = documentNode();
    if (!showsMap()) {
        // Where no map is shown there are no root cells to keep clear of: the new root is
        // placed apart from the others in every map layout, or it would sit under the first.
        auto root = std::make_shared<IXBranchNode>();
        node->addRootBranch(root);
        m_controller.placeNewRootBranches({root});
        select(root);
        return;
    }
    // Placed against the cells as they stand, before the new root changes them.
    const PLPoint placement = rootPlacement();
    auto root = std::make_shared<IXBranchNode>();
    node->addRootBranch(root);
    if (IXLayoutContext* context = this->context())
        context->styleForNode(root.get())->setValue(IXStyle::BranchParentOffset, placement);
    select(root);
}

void IXNodeCommands::addSubbranch(QObject*)
{
    const std::shared_ptr<IXBranchNode> parent = workingBranch();
    // Because workingBranch falls back to the last root, this fails only when the document has no
    // branch to offer.
    if (!parent) {
        UTBeep::beep();
        return;
    }
    // The shared pointer is captured by the delayed selection below, which keeps the branch alive
    // until that runs.
    auto branch = std::make_shared<IXBranchNode>();
    parent->insertBranch(branch, -1);
    expand(*parent);
    // The context shows the new branch once it reloads, on the next turn.
    PLRunLoop::perform(&m_controller, "selectNew", [this, branch] { select(branch); });
}

void IXNodeCommands::addPrebranch(QObject*)
{
    const std::shared_ptr<IXBranchNode> working = workingBranch();
    IXBranchNode* parent = working ? working->parentBranch() : nullptr;
    if (!parent) {
        UTBeep::beep();
        return;
    }
    // Read before the removal, since the working branch can no longer be found in the list
    // afterwards. With siblings A, B, C and B working, the index is 1: the list becomes A, C, then
    // A, new, C, and B ends up under the new branch.
    const int index = int(parent->branches().indexOf(working));
    auto branch = std::make_shared<IXBranchNode>();
    // The branch has to leave its old parent before it gets the new one. The local shared pointer
    // keeps it alive while it is in neither list.
    parent->removeBranch(working);
    parent->insertBranch(branch, index);
    branch->insertBranch(working, -1);
    select(branch);
}

// --- Removing ---

void IXNodeCommands::removeBranch(QObject*)
{
    removeBranchesOf(m_controller.selection());
}

// Takes the selection as a parameter so that removeSelectedNodes can pass the one it saved before
// other removals changed the window's selection.
void IXNodeCommands::removeBranchesOf(const IXSelection& selection)
{
    const auto node = documentNode();
    const std::shared_ptr<IXBranchNode> selected = selection.topmostBranchNode();
    if (!node || !selected || !selected->parentNode()) return;
    // Held before anything is removed, because it becomes the selection at the end: after a
    // removal the branch may no longer lead to its parent.
    const std::shared_ptr<IXNode> parent = selected->parentNode()->shared_from_this();
    // Descendants of a removed branch go with it: removing them too would take them out of a
    // detached branch, and undo would put them back twice.
    std::vector<std::pair<IXNode*, std::vector<std::shared_ptr<IXBranchNode>>>> byParent;
    // Maps a parent to its position in byParent, which keeps the order in which parents were met.
    // Positions are stored rather than pointers because the vector may move its elements as it
    // grows. Branches a and c under P and b under Q, met as a, b, c, give the groups P: a, c and
    // Q: b.
    QHash<IXNode*, std::size_t> groupOf;
    for (const std::shared_ptr<IXBranchNode>& branch : selection.allTopBranches()) {
        IXNode* from = branch->parentNode();
        if (!from) continue;
        auto slot = groupOf.find(from);
        if (slot == groupOf.end()) {
            slot = groupOf.insert(from, byParent.size());
            byParent.emplace_back(from, std::vector<std::shared_ptr<IXBranchNode>>());
        }
        byParent[slot.value()].second.push_back(branch);
    }
    // Each parent's list changes once per group, however many of its branches leave.
    for (const auto& group : byParent) removeBranchesFromParent(*node, *group.first, group.second);
    select(parent);
}

void IXNodeCommands::removeBranchSection(QObject* sender)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    IXBranchNode* parent = branch ? branch->parentBranch() : nullptr;
    // The children take the branch's own place among its siblings. With X, B, Y and B holding 1
    // and 2, the index is 1: the list becomes X, 1, B, Y, then X, 1, 2, B, Y, and removing B
    // leaves X, 1, 2, Y.
    const int index = parent ? int(parent->branches().indexOf(branch)) : -1;
    if (!parent || branch->branches().isEmpty() || index < 0) {
        UTBeep::beep();
        return;
    }
    // A copy, because the loop below takes the children out of the branch's own list while walking
    // over them.
    const IXBranchNode::BranchList children = branch->branches();
    for (int i = 0; i < children.size(); ++i) {
        branch->removeBranch(children[i]);
        parent->insertBranch(children[i], index + i);
    }
    // removeBranch works on the window's selection, so the emptied branch has to be selected alone
    // first. By now its children hang on the parent and are not removed with it.
    select(branch);
    removeBranch(sender);
}

void IXNodeCommands::removeFloating(QObject*)
{
    removeFloatingOf(m_controller.selection());
}

// Removes the pictures, comments and connections of the given selection. When it holds none of
// these, the function returns early and leaves the window's selection untouched.
void IXNodeCommands::removeFloatingOf(const IXSelection& selection)
{
    const auto node = documentNode();
    if (!node) return;
    const IXSelection::NodeList pictures = selection.allFloatingPictures();
    const IXSelection::NodeList comments = selection.allFloatingComments();
    const IXSelection::NodeList connections = selection.allBranchConnections();
    if (pictures.isEmpty() && comments.isEmpty() && connections.isEmpty()) return;
    for (const auto& picture : pictures) node->removePicture(picture);
    for (const auto& comment : comments) node->removeComment(comment);
    // A connection belongs to the branch it starts under in the tree, not to the document's lists,
    // so its parent has to remove it. One whose parent is not a branch is passed over.
    for (const auto& connection : connections) {
        auto* owner = dynamic_cast<IXBranchNode*>(connection->parentNode());
        if (owner) owner->removeReference(std::static_pointer_cast<IXReferenceNode>(connection));
    }
    // What was selected besides stays selected.
    IXSelection rest = selection;
    for (const auto& removed : pictures + comments + connections) rest = rest.selectionByRemovingNode(removed.get());
    m_controller.setSelection(rest);
}

void IXNodeCommands::removeSelectedNodes(QObject*)
{
    // Both take the selection as it was: removing the floating nodes changes it.
    const IXSelection selection = m_controller.selection();
    // Floating nodes go first. If branches are removed too, the selection ends on the parent of
    // the topmost one; otherwise what removeFloatingOf left selected stands.
    removeFloatingOf(selection);
    removeBranchesOf(selection);
}

void IXNodeCommands::removeComment(QObject*)
{
    // The last selected node has to be a branch itself: a cast that fails gives null and ends in
    // the beep.
    const auto branch = std::dynamic_pointer_cast<IXBranchNode>(m_controller.selection().lastNode());
    if (!branch || !branch->comment()) {
        UTBeep::beep();
        return;
    }
    branch->removeComment();
}

void IXNodeCommands::removePicture(QObject*)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    if (!branch || !branch->picture()) {
        UTBeep::beep();
        return;
    }
    branch->removePicture();
    // Selecting the branch again leaves the selection on a node that still exists, not on the
    // removed picture.
    select(branch);
}

void IXNodeCommands::removeIcon(QObject* sender)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    if (!branch) return;
    // Tag -1 clears all icons, and a tag from 0 up is an index into the branch's icons. With three
    // icons, 2 removes the last and 3 changes nothing. A sender without a tag reads as 0 and
    // removes the first.
    const int tag = tagOf(sender);
    if (tag == -1)
        branch->setIcons({});
    else if (tag >= 0 && tag < branch->icons().size())
        branch->removeIcon(branch->icons().at(tag));
    select(branch);
}

// --- Detaching ---

void IXNodeCommands::detachBranch(QObject*)
{
    const auto node = documentNode();
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    IXBranchNode* parent = branch ? branch->parentBranch() : nullptr;
    if (!node || !parent) {
        UTBeep::beep();
        return;
    }
    // Noted before the branch becomes a root, because afterwards the last root would be the moved
    // branch itself and it would be placed after itself.
    const std::shared_ptr<IXNode> lastRoot = node->rootBranches().isEmpty() ? nullptr : node->rootBranches().last();
    // While the branch is in the document, so that undo gives the icons back.
    branch->setIcons({});
    // Out of the old parent first, then in as a root, so that the branch is never held in two
    // lists; the shared pointer keeps it alive in between.
    parent->removeBranch(branch);
    node->addRootBranch(branch);
    if (!showsMap()) {
        m_controller.placeNewRootBranches({branch});
    } else if (IXLayoutContext* context = this->context()) {
        // The moved branch's cells exist only after a layout.
        context->performLayoutIfNeeded();
        // Without bounds for the former last root there is nothing to measure from, and the branch
        // stays where the layout put it.
        if (const std::optional<PLRect> last = IXRootPlacement::cellBounds(context, lastRoot.get()))
            IXRootPlacement::placeAfter(*context, {branch}, *last);
    }
    select(branch);
}

void IXNodeCommands::detachPicture(QObject*)
{
    const auto node = documentNode();
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    const std::shared_ptr<IXPictureNode> picture = branch ? branch->picture() : nullptr;
    if (!node || !picture) {
        UTBeep::beep();
        return;
    }
    // The picture leaves the branch before the document takes it, and the local shared pointer
    // carries it across. The branch stays its floating target, so it still belongs visually to
    // where it came from.
    branch->removePicture();
    picture->setFloatingTargetNode(branch);
    node->addPicture(picture);
    select(picture);
}

void IXNodeCommands::detachFloatingNode(QObject*)
{
    IXLayoutContext* context = this->context();
    if (!context) return;
    const IXSelection selection = m_controller.selection();
    // Only pictures and comments can be detached here; selected connections are not considered.
    IXSelection::NodeList floating = selection.allFloatingPictures();
    floating += selection.allFloatingComments();
    for (const auto& each : floating) {
        const std::shared_ptr<IXNode> target = each->floatingTargetNode();
        if (!target) continue;
        // An attached node's offset counts from the middle of its target's cell, a free one's from
        // the layout's origin. Adding the middle keeps the node where it is: an offset of (30,
        // -10) from a cell spanning x 100 to 200 and y 40 to 80 has the middle (150, 60) and
        // becomes (180, 50).
        PLPoint offset = context->styleForReading(each.get())->value(IXStyle::FloatingTargetOffset);
        // A target without a cell has no middle to add, so the stored offset is then kept
        // unchanged.
        if (IXBranchCell* cell = context->cells().branchCellForNode(target.get())) {
            const PLRect bounds = cell->convertRectToCell(cell->bounds(), nullptr);
            offset = PLPoint(offset.x + bounds.midX(), offset.y + bounds.midY());
        }
        context->styleForNode(each.get())->setValue(IXStyle::FloatingTargetOffset, offset);
        static_cast<IXFloatingReferenceNode&>(*each).setFloatingTargetNode(nullptr);
    }
}

// --- Comments and pictures ---

PLPoint IXNodeCommands::floatingAnchorOffset(IXLayoutContext* context, IXBranchNode* target, PLSize fallback,
                                             float shift)
{
    // Places a floating node beside its target, 0.7 of the target's size away on each axis and
    // rounded up. A cell of 101 by 41 gives (71, 29). In a left-side group x is mirrored and the
    // shift added, so a shift of 200 gives (-271, 29); in a top-down group y is negated, giving
    // (71, -29).
    IXBranchCell* cell = context ? context->cells().branchCellForNode(target) : nullptr;
    // The fallback stands in for a target that has no cell yet: 200 by 200 gives (140, 140), and
    // an empty size gives (0, 0).
    const PLSize size = cell ? cell->frame().size : fallback;
    double x = std::ceil(0.7 * double(size.width));
    double y = std::ceil(0.7 * double(size.height));
    // A cell whose parent is not a group keeps the unmirrored offset to the right.
    if (auto* group = cell ? dynamic_cast<IXBranchGroupCell*>(cell->parent()) : nullptr) {
        if (group->layoutType() == LeftSide)
            x = -(x + double(shift));
        else if (group->layoutType() == TopDown)
            y = -y;
    }
    return PLPoint(float(x), float(y));
}

PLPoint IXNodeCommands::unoccupiedFloatingOffset(IXLayoutContext* context, const IXNode& added, PLPoint wanted)
{
    IXDocumentNode* document = context ? context->documentNode() : nullptr;
    if (!document) return wanted;
    // Only offsets counted from the same target can be compared. A node without a target has a
    // null anchor, so free nodes are compared with other free nodes.
    const std::shared_ptr<IXNode> anchor = added.floatingTargetNode();
    QList<PLPoint> taken;
    for (const IXDocumentNode::NodeList* list : {&document->comments(), &document->pictures()})
        for (const std::shared_ptr<IXNode>& each : *list)
            if (each.get() != &added && each->floatingTargetNode() == anchor)
                if (const std::shared_ptr<const IXStyleNode> style = context->styleForReading(each.get()))
                    taken.append(style->value(IXStyle::FloatingTargetOffset));
    constexpr float Step = 20;
    // A spot is occupied when another offset is less than 10 away on both axes. Each try moves 20
    // right and 20 up: with (140, 140) and (160, 120) taken, a wanted (140, 140) ends at (180,
    // 100).
    const auto occupied = [&](PLPoint point) {
        return std::any_of(taken.begin(), taken.end(), [&](PLPoint other) {
            return std::abs(other.x - point.x) < Step / 2 && std::abs(other.y - point.y) < Step / 2;
        });
    };
    // Bounded: a pile of this many floating nodes on one spot is left to the user.
    for (int tries = 0; tries < 1000 && occupied(wanted); ++tries) wanted = PLPoint(wanted.x + Step, wanted.y - Step);
    return wanted;
}

void IXNodeCommands::addComment(QObject*)
{
    const auto branch = std::dynamic_pointer_cast<IXBranchNode>(m_controller.selection().lastNode());
    IXLayoutContext* context = this->context();
    // The tool is checked before a comment is made, so a window that cannot edit notes is not left
    // with an empty one.
    if (!branch || !context || !toolIsRegistered(IXToolNames::YellowNote)) {
        UTBeep::beep();
        return;
    }
    // A branch has one comment: an existing one is opened again instead of being replaced.
    const std::shared_ptr<IXCommentNode> comment = branch->comment() ? branch->comment() : branch->addComment();
    editWithAllSelected(IXToolNames::YellowNote, comment, context);
}

void IXNodeCommands::addFloatingComment(QObject*)
{
    const auto node = documentNode();
    if (!node) return;
    auto comment = std::make_shared<IXCommentNode>();
    comment->setPlainText(true);
    comment->setTitle(IXCommentTitleTool::placeholderTitle());
    const std::shared_ptr<IXBranchNode> target = selectedBranch();
    // The target has to be set before unoccupiedFloatingOffset runs, because that reads it from
    // the node to find the neighbours to avoid.
    if (target) comment->setFloatingTargetNode(target);
    node->addComment(comment);
    // With a target the offset is relative to it; without one it is the click point in layout
    // coordinates. Both end up in the same style value, whose meaning follows from whether a
    // target is set.
    const PLPoint offset
        = target ? floatingAnchorOffset(context(), target.get(), PLSize(200, 200), 200) : clickPointInLayout();
    IXLayoutContext* context = this->context();
    if (context)
        context->styleForNode(comment.get())
            ->setValue(IXStyle::FloatingTargetOffset, unoccupiedFloatingOffset(context, *comment, offset));
    select(comment);
    // The placeholder text is there to be typed over: the editor opens with all of it selected.
    if (context && toolIsRegistered(IXToolNames::CommentTitle))
        editWithAllSelected(IXToolNames::CommentTitle, comment, context);
}

PLSize IXNodeCommands::pictureSizeForPicture(IXPictureNode& picture)
{
    // One rule for pictures from commands, pastes and drops.
    return IXMapViewDropTarget::pictureSizeForPicture(picture);
}

void IXNodeCommands::addPicture(QObject* sender)
{
    // Taken before the file panel opens, because the tool's command point and the visible area may
    // have changed by the time it closes.
    s_lastClickPoint = clickPointInLayout();
    IXDialogs::OpenPanel panel;
    panel.title = PLLocalizedStrings::string(QStringLiteral("Select File"));
    // The picture files the application knows; none listed allows any file.
    panel.allowedExtensions
        = IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypePicture).value_or(QStringList());
    const QString folder = IXPreferences::value(QStringLiteral("IXLastPictureFolder")).toString();
    // A remembered folder that no longer exists is ignored, and the panel keeps its default
    // directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) panel.directory = folder;
    // Read before the panel runs, so that the sender is not needed after it.
    const int tag = tagOf(sender);
    const std::optional<QStringList> paths = IXDialogs::shared().runOpenPanel(panel, m_controller.documentWindow());
    if (!paths || paths->isEmpty() || paths->first().isEmpty()) return;
    // The folder is stored only after a file was chosen; cancelling leaves the earlier one
    // remembered.
    IXPreferences::setValue(QStringLiteral("IXLastPictureFolder"), QFileInfo(paths->first()).absolutePath());
    // Tag 1 puts the picture into the selected branch; other tags make it float.
    if (tag == 1)
        addBranchPictureWithPath(paths->first());
    else
        addFloatingPictureWithPath(paths->first());
}

void IXNodeCommands::addBranchPictureWithPath(const QString& path)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    if (!branch) {
        UTBeep::beep();
        return;
    }
    const std::shared_ptr<IXPictureNode> picture = branch->addPicture();
    // Named before it is measured, so that the size rule receives a node that already has its file
    // path.
    nameAfterFile(*picture, path);
    if (const auto style = picture->style()) style->setValue(IXStyle::PictureSize, pictureSizeForPicture(*picture));
    select(branch);
}

void IXNodeCommands::addFloatingPictureWithPath(const QString& path)
{
    const auto node = documentNode();
    if (!node) return;
    auto picture = std::make_shared<IXPictureNode>();
    nameAfterFile(*picture, path);
    // Fixed before the picture is added, as the selection moves to the new picture at the end.
    const std::shared_ptr<IXBranchNode> target = selectedBranch();
    if (target) picture->setFloatingTargetNode(target);
    node->addPicture(picture);
    if (const auto style = picture->style()) style->setValue(IXStyle::PictureSize, pictureSizeForPicture(*picture));
    // The empty fallback puts the picture at offset (0, 0) from a target without a cell. The free
    // position is the one addPicture saved, so a caller that comes another way gets the point of
    // the last addPicture.
    const PLPoint offset = target ? floatingAnchorOffset(context(), target.get(), PLSize(0, 0), 100) : s_lastClickPoint;
    if (IXLayoutContext* context = this->context())
        context->styleForNode(picture.get())
            ->setValue(IXStyle::FloatingTargetOffset, unoccupiedFloatingOffset(context, *picture, offset));
    select(picture);
}

// --- Collapsing, editing, connecting ---

void IXNodeCommands::toggleCollapser(QObject* sender)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    // Roots and branches without children are refused, which matches the rule in validateMenuItem.
    if (!branch || !branch->parentBranch() || branch->branches().isEmpty()) {
        UTBeep::beep();
        return;
    }
    const auto style = branch->style();
    if (!style) return;
    const int tag = tagOf(sender);
    // Tag 1 expands and 2 collapses whatever the state was; other tags flip the current value.
    style->setValue(IXStyle::BranchCollapsed,
                    tag == 1       ? false
                        : tag == 2 ? true
                                   : !style->value(IXStyle::BranchCollapsed));
}

void IXNodeCommands::editTitle(QObject*)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    IXLayoutContext* context = this->context();
    if (!branch || !context) return;
    if (!toolIsRegistered(IXToolNames::BranchTitle)) {
        UTBeep::beep();
        return;
    }
    // Editing happens in the branch's cell. A branch without one, such as one not laid out, is
    // passed over silently.
    if (IXBranchCell* cell = context->cells().branchCellForNode(branch.get())) cell->startTitleEditing(nullptr);
}

void IXNodeCommands::makeBranchConnection(QObject*)
{
    // A running brainstorming session is ended first, before the connection tool is looked at.
    if (m_controller.brainStorm().isRunning()) m_controller.brainStorm().endAndApplyLastChange(true);
    IXToolManager* tools = IXToolManager::sharedManager();
    // The command acts as a switch: invoked while the connection tool is active, it puts the tool
    // away instead of starting it again.
    if (tools->currentTool() && tools->currentTool()->inherits(IXToolNames::Connection.text())) {
        tools->discardCurrentTool();
        return;
    }
    if (!toolIsRegistered(IXToolNames::Connection) || !context()) {
        UTBeep::beep();
        return;
    }
    tools->activateToolNamed(IXToolNames::Connection, context(), IXToolEvent());
}

// --- Attachments ---

void IXNodeCommands::addAttachmentOfType(int type)
{
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    if (!branch) return;
    if (type == IXReferenceNode::SubtypeWeb) {
        // The link is typed in the object list: without one no empty link is left behind.
        if (!hasObjectList()) {
            UTBeep::beep();
            return;
        }
        // The link node is created first because the object list needs one to edit. It is made a
        // web reference before it is shown there.
        const std::shared_ptr<IXReferenceNode> link = branch->addAttachment();
        link->setSubtype(IXReferenceNode::SubtypeWeb);
        m_controller.editReferenceInObjectList(link);
        return;
    }
    // The file is chosen before the attachment is made, so cancelling the chooser adds nothing to
    // the branch.
    const QString path = IXReferenceFileChooser::choosePathForType(type);
    if (path.isEmpty()) return;
    nameAfterFile(*branch->addAttachmentWithType(type), path);
}

void IXNodeCommands::attachHyperlink(QObject*)
{
    addAttachmentOfType(IXReferenceNode::SubtypeWeb);
}

void IXNodeCommands::attachTextFile(QObject*)
{
    addAttachmentOfType(IXReferenceNode::SubtypeText);
}

void IXNodeCommands::attachPictureFile(QObject*)
{
    addAttachmentOfType(IXReferenceNode::SubtypePicture);
}

void IXNodeCommands::attachVideoFile(QObject*)
{
    addAttachmentOfType(IXReferenceNode::SubtypeVideo);
}

void IXNodeCommands::attachSoundFile(QObject*)
{
    addAttachmentOfType(IXReferenceNode::SubtypeSound);
}

void IXNodeCommands::attachFlashFile(QObject*)
{
    addAttachmentOfType(IXReferenceNode::SubtypeFlash);
}

// --- Validation ---

std::optional<bool> IXNodeCommands::validateMenuItem(QAction* item) const
{
    // Decides by the item's command and, for some commands, its tag. It may also change the item:
    // icon items receive their picture here and the collapse item its title.
    const QByteArray action = IXActionItem::actionOf(item);
    const int tag = tagOf(item);
    const std::shared_ptr<IXBranchNode> branch = selectedBranch();
    const bool hasParentBranch = branch && branch->parentBranch();
    if (action == IXCommands::AddPrebranch || action == IXCommands::DetachBranch) return hasParentBranch;
    if (action == IXCommands::RemovePicture || action == IXCommands::DetachPicture) return branch && branch->picture();
    if (action == IXCommands::RemoveBranchSection) return hasParentBranch && !branch->branches().isEmpty();
    if (action == IXCommands::RemoveComment) return branch && branch->comment();
    if (action == IXCommands::RemoveIcon) {
        if (!branch || branch->icons().isEmpty()) return false;
        // The picture is loaded only while the item has none, so later validations do not fetch it
        // again. The range test skips the clear-all tag -1 and an index beyond the branch's icons.
        if (tag >= 0 && tag < branch->icons().size() && item->icon().isNull())
            if (IXIconsStorage* icons = IXIconsStorage::sharedStorage()) {
                const QImage picture = icons->iconForName(branch->icons().at(tag));
                if (!picture.isNull()) item->setIcon(QIcon(QPixmap::fromImage(picture)));
            }
        return true;
    }
    if (action == IXCommands::DetachFloatingNode || action == IXCommands::RemoveFloating) {
        const IXSelection selection = m_controller.selection();
        IXSelection::NodeList floating = selection.allFloatingPictures();
        floating += selection.allFloatingComments();
        if (action == IXCommands::RemoveFloating) return !floating.isEmpty();
        // Detaching makes sense only if at least one selected node still has a target; the handler
        // skips those that have none.
        return std::any_of(floating.begin(), floating.end(),
                           [](const auto& node) { return bool(node->floatingTargetNode()); });
    }
    if (action == IXCommands::ToggleCollapser) {
        if (!hasParentBranch || branch->branches().isEmpty()) return false;
        // Reads the existing style, so that merely opening a menu does not create one. A branch
        // without a style counts as expanded.
        const auto style = branch->existingStyle();
        const bool collapsed = style && style->value(IXStyle::BranchCollapsed);
        // The fixed items are enabled only when they would change something: Expand, tag 1, on a
        // collapsed branch and Collapse, tag 2, on an expanded one. The switching item is always
        // enabled here and is titled after what it will do.
        if (tag == 1) return collapsed;
        if (tag == 2) return !collapsed;
        item->setText(PLLocalizedStrings::string(collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse")));
        return true;
    }
    // Only the variant that puts the picture into a branch, tag 1, needs a selected branch; a
    // floating picture can stand free.
    if (action == IXCommands::AddPicture) return tag != 1 || branch;
    // Commands whose tool or panel is not there yet stay disabled.
    if (action == IXCommands::AddComment) return branch && toolIsRegistered(IXToolNames::YellowNote);
    if (action == IXCommands::EditTitle) return branch && toolIsRegistered(IXToolNames::BranchTitle);
    if (action == IXCommands::MakeBranchConnection) return toolIsRegistered(IXToolNames::Connection);
    if (action == IXCommands::AttachHyperlink) return branch && hasObjectList();
    // Files are attached to the selected branch.
    for (const IXCommand& command :
         {IXCommands::AttachTextFile, IXCommands::AttachPictureFile, IXCommands::AttachVideoFile,
          IXCommands::AttachSoundFile, IXCommands::AttachFlashFile})
        if (action == command) return bool(branch);
    // These are enabled whatever is selected, because their handlers deal with an empty selection
    // themselves: adding falls back to the last root or makes one, and removing simply returns.
    for (const IXCommand& command : {IXCommands::AddBranch, IXCommands::AddSubbranch, IXCommands::RemoveBranch,
                                     IXCommands::RemoveSelectedNodes, IXCommands::AddFloatingComment})
        if (action == command) return true;
    // A command without a rule of its own gets no answer, which the registered rule turns into
    // enabled.
    return std::nullopt;
}
