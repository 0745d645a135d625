// The map view's key table: new branches, removal, moving the selection and the selected
// branch with the arrows, and typing that starts editing a title in place.
#include "DocumentViews/IXMapView.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLKeyboard.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Compared with the plain int that IXBranchGroupCell::layoutType() returns, so the numbers must
// stay equal to the ones used there. None also stands for a branch that has no group cell.
enum LayoutType { None = 0, MindMapRoot = 1, Right = 2, Left = 3, Down = 4 };

bool isArrow(int code)
{
    return code == PLKeyboard::LeftArrow || code == PLKeyboard::RightArrow || code == PLKeyboard::UpArrow ||
           code == PLKeyboard::DownArrow;
}

}

// Answers from the laid-out cells and not from the branch itself, so both callers run
// performLayoutIfNeeded() first. Without a context or a group cell the answer is None, which lands
// in the default case of their switches and moves nothing.
int IXMapView::layoutTypeOf(IXNode* branch) const
{
    IXBranchGroupCell* group = m_context ? m_context->cells().branchGroupCellForNode(branch) : nullptr;
    return group ? group->layoutType() : None;
}

void IXMapView::keyPressEvent(QKeyEvent* event)
try {
    // Everything below uses m_context unchecked, so a view without one leaves the key to Qt.
    if (!m_context) {
        QWidget::keyPressEvent(event);
        return;
    }
    const PLKeyboard::KeyCode code = PLKeyboard::keyCode(event->key());
    const std::uint32_t modifiers = PLKeyboard::modifierFlags(event->modifiers());
    const bool option = (modifiers & PLMouseEvent::Option) != 0;
    // Option is tested before Shift: Option+Shift+Return adds a sub-branch, not a branch before
    // the selected one.
    if (code == PLKeyboard::Return || code == PLKeyboard::Enter) {
        if (option) m_context->controller()->addSubbranch();
        else if ((modifiers & PLMouseEvent::Shift) != 0) sendToController(IXCommands::AddPrebranch);
        else sendToController(IXCommands::AddBranch);
        return;
    }
    if (code == PLKeyboard::Delete || code == PLKeyboard::ForwardDelete) {
        sendToController(IXCommands::RemoveSelectedNodes);
        return;
    }
    // An arrow ends here even when nothing can move, so Qt does not see it.
    if (isArrow(code)) {
        if (option) moveSelectedBranch(code);
        else moveSelection(code);
        return;
    }
    // Typing (and F2) edits the selected title; keys that type nothing stay with Qt.
    const bool types = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                       (modifiers & (PLMouseEvent::Command | PLMouseEvent::Control)) == 0;
    // F2 has its own test because it brings no printable text. Option is not among the modifiers
    // that rule typing out, so a character composed with Option still starts an edit.
    if (types || code == PLKeyboard::F2) {
        startTitleEditing(event);
        return;
    }
    QWidget::keyPressEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXMapView::startTitleEditing(QKeyEvent* event)
{
    const IXSelection& selection = m_context->selection();
    IXToolManager* tools = IXToolManager::sharedManager();
    // The window's selected branch: the topmost of several.
    if (const std::shared_ptr<IXBranchNode> branch = selection.topmostBranchNode()) {
        tools->activateToolNamed(IXToolNames::BranchTitle, branch, m_context.get(), IXToolEvent(*event));
        return;
    }
    // Reached only when no branch is selected. The first floating comment is edited then; with no
    // comment either, the key has no effect.
    const IXSelection::NodeList comments = selection.allFloatingComments();
    if (!comments.isEmpty())
        tools->activateToolNamed(IXToolNames::CommentTitle, comments.first(), m_context.get(),
                                 IXToolEvent(*event));
}

// Moves the selection to a neighbour, the parent or a child, depending on which way the branch is
// laid out. With no branch selected, the arrows shift a lone floating node instead.
void IXMapView::moveSelection(int keyCode)
{
    if (!m_context) return;
    // layoutTypeOf() below reads the cells, which must match the current tree before a direction
    // is chosen.
    m_context->performLayoutIfNeeded();
    const IXSelection selection = m_context->selection();
    const QList<std::shared_ptr<IXBranchNode>> branches = selection.allBranches();
    const bool up = keyCode == PLKeyboard::UpArrow, down = keyCode == PLKeyboard::DownArrow;
    const bool left = keyCode == PLKeyboard::LeftArrow, right = keyCode == PLKeyboard::RightArrow;

    if (branches.isEmpty()) {
        // A single floating picture or comment moves by one unit.
        const std::shared_ptr<IXNode> node = selection.lastNode();
        if (selection.count() != 1 || !node || node->isDocument()) return;
        const std::shared_ptr<IXStyleNode> style = m_context->styleForNode(node.get());
        PLPoint offset = style->value(IXStyle::FloatingTargetOffset);
        // Up adds to y, so y grows upwards here: from an offset of (10, 5), Up gives (10, 6) and
        // Left gives (9, 5).
        offset.y += up ? 1 : down ? -1 : 0;
        offset.x += right ? 1 : left ? -1 : 0;
        style->setValue(IXStyle::FloatingTargetOffset, offset);
        return;
    }

    // With several branches selected, the last in the list is the one the arrow starts from.
    const std::shared_ptr<IXBranchNode>& branch = branches.last();
    IXNode* parent = branch->parentNode();
    if (!parent) return;
    const IXBranchNode::BranchList& children = branch->branches();
    // Both stay null for a branch without children, and the check at the end then leaves the
    // selection alone.
    const std::shared_ptr<IXNode> first = children.isEmpty() ? nullptr : children.first();
    const std::shared_ptr<IXNode> last = children.isEmpty() ? nullptr : children.last();
    std::shared_ptr<IXNode> target;

    // Roots are walked in list order and do not wrap. With three roots, Down on index 2 gives
    // min(3, 2) = 2, the same branch, which the last line ignores.
    if (parent->isDocument()) {
        const IXDocumentNode::NodeList& roots = static_cast<IXDocumentNode*>(parent)->rootBranches();
        const int index = int(roots.indexOf(branch)), count = int(roots.size());
        if (index < 0) return;
        if (up) target = roots[std::max(index - 1, 0)];
        else if (down) target = roots[std::min(index + 1, count - 1)];
        else if (left) target = last;
        else target = first;
    } else {
        auto* parentBranch = dynamic_cast<IXBranchNode*>(parent);
        if (!parentBranch) return;
        const IXBranchNode::BranchList& siblings = parentBranch->branches();
        const int index = int(siblings.indexOf(branch)), count = int(siblings.size());
        if (index < 0) return;
        const std::shared_ptr<IXNode> previous = siblings[std::max(index - 1, 0)];
        const std::shared_ptr<IXNode> next = siblings[std::min(index + 1, count - 1)];
        const std::shared_ptr<IXNode> parentNode = parentBranch->shared_from_this();
        switch (layoutTypeOf(branch.get())) {
        case Right:
            target = up ? previous : down ? next : left ? parentNode : first;
            break;
        case Left:
            // Left of a mind-map root the sibling list runs upwards. With A and B on the right and
            // C and D on the left, Up on C goes to D, and Down on C goes to B across the root,
            // since selecting has no check of sides.
            if (layoutTypeOf(parentBranch) == MindMapRoot) target = up ? next : down ? previous : left ? first : parentNode;
            else target = up ? previous : down ? next : left ? first : parentNode;
            break;
        case Down:
            // Children lie below the branch in this layout, so Up leads to the parent, Down to the
            // last child, and Left and Right walk the siblings.
            target = up ? parentNode : down ? last : left ? previous : next;
            break;
        default:
            break;
        }
    }
    if (target && target != branch) m_context->setSelection(IXSelection::selectionWithNode(target));
}

// Moves the single selected branch one place among its siblings. A root branch has no parent
// branch and stays where it is, as does anything else when more than one node is selected.
void IXMapView::moveSelectedBranch(int keyCode)
{
    if (!m_context) return;
    m_context->performLayoutIfNeeded();
    const IXSelection selection = m_context->selection();
    if (selection.count() != 1) return;
    const std::shared_ptr<IXBranchNode> branch = std::dynamic_pointer_cast<IXBranchNode>(selection.lastNode());
    auto* parent = branch ? dynamic_cast<IXBranchNode*>(branch->parentNode()) : nullptr;
    if (!parent) return;
    const IXBranchNode::BranchList& siblings = parent->branches();
    const int index = int(siblings.indexOf(branch)), count = int(siblings.size());
    if (index < 0) return;
    const int earlier = std::max(index - 1, 0), later = std::min(index + 1, count - 1);
    const bool up = keyCode == PLKeyboard::UpArrow, down = keyCode == PLKeyboard::DownArrow;
    const bool left = keyCode == PLKeyboard::LeftArrow, right = keyCode == PLKeyboard::RightArrow;
    const bool besideMindMapRoot = layoutTypeOf(parent) == MindMapRoot;
    // On a mind-map root's two sides a branch stays on its own side.
    auto siblingTypeAt = [&](int at) { return layoutTypeOf(siblings[at].get()); };

    // Staying at index means no move; clamped ends and keys without a meaning in the layout all
    // end at the test after the switch.
    int target = index;
    switch (layoutTypeOf(branch.get())) {
    case Right:
        if (up) target = earlier;
        else if (down) {
            // Only Down can cross from right to left, because the right side comes first in the
            // list. With A and B right and C and D left, Down on B finds C at index 2, of type
            // Left, and stops.
            target = later;
            if (besideMindMapRoot && siblingTypeAt(target) != Right) return;
        }
        break;
    case Left:
        if (!besideMindMapRoot) target = up ? earlier : down ? later : index;
        else if (up) target = later;
        else if (down) {
            // The mirrored case: the list runs upwards on this side, so Down steps to an earlier
            // index and is the only key that could reach a right-hand sibling.
            target = earlier;
            if (siblingTypeAt(target) != Left) return;
        }
        break;
    case Down:
        target = left ? earlier : right ? later : index;
        break;
    default:
        break;
    }
    if (target == index) return;
    const std::shared_ptr<IXBranchNode> keep = branch;
    // The target counts in the list without the branch. Moving B later in A, B, C has target 2:
    // removal leaves A, C and the insert at 2 gives A, C, B. The siblings reference shows the
    // changed list from here on.
    parent->removeBranch(keep);
    parent->insertBranch(keep, target);
    m_context->controller()->setSelection(IXSelection::selectionWithNode(keep));
}
