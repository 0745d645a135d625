/*
 * Implements the branches of a document tree: their order, parents and depth, their content, and
 * the undo step and notification that go with an edit. Rarely used content sits in an Extras block
 * that is allocated on the first write. Parent link and list are separate: setParentNode sets the
 * link and leaves the old parent's list, while the list functions put the branch into the new one.
 * Attaching to a document hands over the floating nodes and styles a branch carried, and detaching
 * collects them again, so that a cut or copied branch takes them along.
 */
#include "DocumentModel/IXBranchNode.h"

#include "DocumentModel/IXBranchNodeObserver.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXNodeReadingScope.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarningsSolving.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key));
}

// Two missing dates are equal, and a missing one differs from a present one, so the setters see
// clearing a date as a change just once.
bool sameDate(const std::optional<UTDateTime>& a, const std::optional<UTDateTime>& b)
{
    if (!a || !b) return !a && !b;
    return a->isEqual(b);
}

// Copies the nodes in list order and parents each copy to the new owner. The cast relies on copy()
// returning the same kind of node as its source.
template <typename Node>
QList<std::shared_ptr<Node>> copiesParentedTo(const QList<std::shared_ptr<Node>>& list, IXNode* parent)
{
    QList<std::shared_ptr<Node>> copies;
    copies.reserve(list.size());
    for (const auto& node : list) {
        auto copied = std::static_pointer_cast<Node>(node->copy());
        copied->setParentNode(parent);
        copies.append(std::move(copied));
    }
    return copies;
}

}  // namespace

IXBranchNode::IXBranchNode() = default;

IXBranchNode::~IXBranchNode()
{
    // Children still point at the branch; they lose their parent link with it. The lists are
    // walked const: a non-const walk of an empty list goes through QList's detach.
    const QList<std::shared_ptr<IXNode>> children = ownedChildren();
    for (const auto& child : children) {
        // The qualified call runs the base version alone; the branch override would recompute and
        // announce levels in a tree that is going away. A child that already has another parent
        // keeps it.
        if (child->parentNode() == this) child->IXNode::setParentNode(nullptr);
    }
}

// Copies the whole subtree, since copying a sub-branch comes back to this constructor. The depth
// is not taken over: setParentNode works it out where the copy ends up. The record of reset sides
// is left out too.
IXBranchNode::IXBranchNode(const IXBranchNode& other)
    : UTObserver()
    , IXNode(other)
    , m_title(other.m_title)
    , m_includeInExport(other.m_includeInExport)
{
    m_branches = copiesParentedTo(other.m_branches, this);
    // The floating nodes and styles that belong to the source come along, so that a pasted
    // copy brings them into the document it joins.
    IXDocumentNode* document = other.documentNode();
    const Extras& source = other.extras();
    // Inside a document the document knows the linked nodes; outside one they are those the branch
    // has carried since it was detached.
    const QList<std::shared_ptr<IXNode>> linked = document ? document->nodesLinkedTo(&other) : source.linkedNodes;
    IXStyleCarrier::Styles styles = IXStyleCarrier::stylesForCopy(other, source.styles);
    // A plain branch gets a plain copy, without an Extras block.
    if (!other.m_extras && linked.isEmpty() && styles.isEmpty()) return;
    Extras& extras = editExtras();
    extras.icons = source.icons;
    extras.beginDate = source.beginDate;
    extras.endDate = source.endDate;
    extras.endDate2 = source.endDate2;
    extras.unreadDates = source.unreadDates;
    // The copied picture and comment are not observed yet; that starts when the copy is attached
    // to a document.
    if (source.picture) {
        extras.picture = std::static_pointer_cast<IXPictureNode>(source.picture->copy());
        extras.picture->setParentNode(this);
    }
    if (source.comment) {
        extras.comment = std::static_pointer_cast<IXCommentNode>(source.comment->copy());
        extras.comment->setParentNode(this);
    }
    extras.textnotes = copiesParentedTo(source.textnotes, this);
    extras.connections = copiesParentedTo(source.connections, this);
    extras.attachments = copiesParentedTo(source.attachments, this);
    // These copies get no parent here, because a document takes them over in attachToDocumentNode.
    for (const auto& node : linked) extras.linkedNodes.append(node->copy());
    extras.styles.take(styles);
}

// Reading never allocates: branches without a block share one empty instance. A reference taken
// before the first editExtras() therefore keeps showing the empty one and has to be fetched again
// after a write.
const IXBranchNode::Extras& IXBranchNode::extras() const
{
    static const Extras none;
    return m_extras ? *m_extras : none;
}

IXBranchNode::Extras& IXBranchNode::editExtras()
{
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

std::shared_ptr<IXNode> IXBranchNode::copy() const
{
    return copyBranch();
}

std::shared_ptr<IXBranchNode> IXBranchNode::copyBranch() const
{
    return std::shared_ptr<IXBranchNode>(new IXBranchNode(*this));
}

// The returned list shares ownership, so callers can walk it while the branch's own lists change.
// Linked floating nodes are not in it, as they belong to the document.
QList<std::shared_ptr<IXNode>> IXBranchNode::ownedChildren() const
{
    QList<std::shared_ptr<IXNode>> children;
    // A branch being read has none yet: no list is allocated for it.
    const Extras& extras = this->extras();
    const qsizetype count = (extras.picture ? 1 : 0) + (extras.comment ? 1 : 0) + m_branches.size() + referencesCount();
    if (count == 0) return children;
    children.reserve(count);
    if (extras.picture) children.append(extras.picture);
    if (extras.comment) children.append(extras.comment);
    for (const auto& branch : m_branches) children.append(branch);
    for (const auto& note : extras.textnotes) children.append(note);
    for (const auto& connection : extras.connections) children.append(connection);
    for (const auto& attachment : extras.attachments) children.append(attachment);
    return children;
}

// True for the receiver itself, the branches below it and what those own directly. A sub-branch's
// picture counts, as its parent is a branch; a node owned by that picture does not. Null gives
// false.
bool IXBranchNode::isInSubtree(const IXNode* node) const
{
    if (node && !node->isBranch()) {
        // Only what a branch owns itself: its picture, comment and references.
        node = node->parentNode();
        if (!node || !node->isBranch()) return false;
    }
    for (; node; node = node->parentNode()) {
        if (node == this) return true;
        if (!node->isBranch()) return false;
    }
    return false;
}

// --- Structure ---

template <typename Fn>
void IXBranchNode::forEachBranchBelow(Fn fn)
{
    // The receiver first, then depth first in order, without recursion.
    std::vector<IXBranchNode*> pending{this};
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        fn(*branch);
        // Pushed in reverse so that the first sub-branch is popped first: for A and B, A and
        // everything below it come before B. The stack holds bare pointers, so fn must not destroy
        // branches still waiting.
        for (auto it = branch->m_branches.crbegin(); it != branch->m_branches.crend(); ++it) pending.push_back(it->get());
    }
}

IXBranchNode* IXBranchNode::parentBranch() const
{
    IXNode* parent = parentNode();
    return parent && parent->isBranch() ? static_cast<IXBranchNode*>(parent) : nullptr;
}

IXBranchNode* IXBranchNode::rootBranch()
{
    IXBranchNode* branch = this;
    while (IXBranchNode* parent = branch->parentBranch()) branch = parent;
    return branch;
}

// A branch is not its own sub-branch, which is why the checks against cycles test for the branch
// itself separately.
bool IXBranchNode::isSubbranchOf(const IXBranchNode* branch) const
{
    if (!branch) return false;
    for (const IXBranchNode* parent = parentBranch(); parent; parent = parent->parentBranch()) {
        if (parent == branch) return true;
    }
    return false;
}

int IXBranchNode::levelUnder(const IXNode* parent) const
{
    if (!parent) return NoLevel;
    if (parent->isDocument()) return 0;
    if (parent->isBranch()) {
        const int parentLevel = static_cast<const IXBranchNode*>(parent)->m_level;
        // A branch below a branch without a depth has none either, instead of wrapping round.
        return parentLevel == NoLevel ? NoLevel : parentLevel + 1;
    }
    return NoLevel;
}

// Works out the depth from the parent: 0 directly under the document, 1 below that, and so on. The
// parent's own level must be right already, so a branch stores its new level before its
// sub-branches are looked at. While a document is being read, levels are set without
// notifications.
void IXBranchNode::updateLevel()
{
    // Iterative, so that deep trees cannot exhaust the stack; a branch without sub-branches
    // (every branch as it is read) needs no list of pending ones.
    std::vector<IXBranchNode*> pending;
    const bool announce = !IXNodeReadingScope::isReading(documentNode());
    for (IXBranchNode* branch = this; branch;) {
        const int level = branch->levelUnder(branch->parentNode());
        // An unchanged level ends the walk here, since the levels below depend on nothing else. A
        // branch moved from level 1 to 3 takes its sub-branches from 2 to 4.
        if (level != branch->m_level) {
            branch->m_level = level;
            if (announce) branch->notifyPropertyChange(IXProperties::Level);
            for (const auto& child : std::as_const(branch->m_branches)) pending.push_back(child.get());
        }
        if (pending.empty()) break;
        branch = pending.back();
        pending.pop_back();
    }
}

// Changes the link and leaves the old parent's list, but does not enter the new parent's list;
// insertBranch and setBranches do that themselves.
void IXBranchNode::setParentNode(IXNode* parent)
{
    IXNode* old = parentNode();
    if (parent == old) return;
    // Kept alive while it leaves the old parent's list (a branch being read has none).
    const std::shared_ptr<IXBranchNode> keep
        = old ? std::static_pointer_cast<IXBranchNode>(weak_from_this().lock()) : nullptr;
    // The new parent first: a move inside one document then never detaches the subtree (and
    // never takes its floating nodes out); the old parent's list is left afterwards.
    IXNode::setParentNode(parent);
    // With a null parent the old list is left alone, because the callers that detach a branch take
    // it out of the list themselves.
    if (parent && old && keep) {
        if (old->isDocument()) {
            static_cast<IXDocumentNode*>(old)->removeRootBranch(keep);
        } else if (old->isBranch()) {
            auto* oldBranch = static_cast<IXBranchNode*>(old);
            // Checked first because removeBranch asserts that the branch is listed.
            if (oldBranch->m_branches.contains(keep)) oldBranch->removeBranch(keep);
        }
    }
    updateLevel();
}

void IXBranchNode::setBranches(const BranchList& branches)
{
    if (branches == m_branches) return;
    // The whole list is checked before anything changes, so a refused branch leaves the tree as it
    // was. Taking in an ancestor would close a cycle.
    for (const auto& branch : branches) {
        PL_ASSERT_PARAM(branch && branch.get() != this && !isSubbranchOf(branch.get()),
                        "node != self && ![self isSubbranchOf:node]");
    }
    const BranchList old = m_branches;
    const BranchList incoming = branches;  // the argument may be a list of ours
    registerUndo(this, QStringLiteral("_setBranches"), [old](IXBranchNode& branch) { branch.setBranches(old); });
    QSet<const IXBranchNode*> oldSet;
    QSet<const IXBranchNode*> newSet;
    for (const auto& branch : old) oldSet.insert(branch.get());
    for (const auto& branch : incoming) newSet.insert(branch.get());
    // Leavers go before newcomers join. From A, B to B, C, C: A loses its parent, B is left alone,
    // C gets this parent, and the list ends as B, C. A branch that already has another parent
    // keeps it.
    for (const auto& branch : old) {
        if (!newSet.contains(branch.get()) && branch->parentNode() == this) branch->setParentNode(nullptr);
    }
    for (const auto& branch : incoming) {
        if (!oldSet.contains(branch.get())) branch->setParentNode(this);
    }
    // Each branch is listed once: a repeated branch would be written twice. Branches that join
    // here keep their sides.
    if (m_extras) m_extras->sidesReset.reset();
    m_branches.clear();
    QSet<const IXBranchNode*> listed;
    for (const auto& branch : incoming) {
        if (!listed.contains(branch.get())) {
            listed.insert(branch.get());
            m_branches.append(branch);
        }
    }
    notifyPropertyChange(IXProperties::Branches);
}

// The index counts positions before the change; a negative one, or one past the end, means the
// end.
void IXBranchNode::insertBranch(const std::shared_ptr<IXBranchNode>& branch, int index)
{
    PL_ASSERT_PARAM(branch, "node");
    // A branch cannot become its own descendant: the tree would turn into a cycle.
    PL_ASSERT_PARAM(branch.get() != this && !isSubbranchOf(branch.get()), "node != self && ![self isSubbranchOf:node]");
    const std::shared_ptr<IXBranchNode> keep = branch;
    const qsizetype present = keep->parentNode() == this ? m_branches.indexOf(keep) : -1;
    if (present >= 0) {
        // Already a sub-branch: it moves instead of being listed twice, as moveBranchAtIndex
        // would place it; left where it is, nothing happens.
        const qsizetype count = m_branches.size();
        qsizetype target = (index < 0 || index > count) ? count : index;
        // Taking the branch out moves later positions down by one. Moving A to index 2 in A, B, C
        // gives target 1 and the order B, A, C.
        if (target > present) --target;
        if (target == present) return;
        registerUndo(this, QStringLiteral("_insertBranch"), [old = m_branches](IXBranchNode& parent) { parent.setBranches(old); });
        m_branches.removeAt(present);
        m_branches.insert(target, keep);
    } else {
        const qsizetype count = m_branches.size();
        const qsizetype at = (index < 0 || index > count) ? count : index;
        // A new branch needs just itself and its position for undo, not a copy of the list. The
        // position is clamped first, so undo looks where the branch really went.
        registerUndo(this, QStringLiteral("_insertBranch"),
                     [keep, at](IXBranchNode& parent) { parent.takeBackInsertedBranch(keep, at); });
        // If the branch had another parent, this call also takes it out of that parent's list,
        // which registers an undo step of its own.
        keep->setParentNode(this);
        m_branches.insert(at, keep);
    }
    // Sides matter for the direct sub-branches of a root branch. This runs after the insertion
    // because the full reset walks the list and must find the new branch there.
    if (m_level == 0) resetSubbranchSides(*keep);
    notifyPropertyChange(IXProperties::Branches);
}

void IXBranchNode::takeBackInsertedBranch(const std::shared_ptr<IXBranchNode>& branch, qsizetype index)
{
    // Undo finds the list as the insertion left it; anything else keeps the rest as it is.
    if (index >= m_branches.size() || m_branches.at(index) != branch) {
        // After a move between parents, undoing the old parent's step may already have taken the
        // branch away; the list is then equal to the present one and setBranches does nothing.
        BranchList rest = m_branches;
        rest.removeAll(branch);
        setBranches(rest);
        return;
    }
    // Undo and redo register each other, so the step can go back and forth with the same branch
    // and index.
    registerUndo(this, QStringLiteral("_setBranches"),
                 [branch, index](IXBranchNode& parent) { parent.putBackInsertedBranch(branch, index); });
    // Detaching with a null parent leaves this list alone, so the index still fits on the next
    // line.
    if (branch->parentNode() == this) branch->setParentNode(nullptr);
    m_branches.removeAt(index);
    notifyPropertyChange(IXProperties::Branches);
}

void IXBranchNode::putBackInsertedBranch(const std::shared_ptr<IXBranchNode>& branch, qsizetype index)
{
    // Redo finds the branch out of the list, as its undo left it; anything else goes the long way.
    if (index > m_branches.size() || branch->parentNode() == this) {
        BranchList list = m_branches;
        list.removeAll(branch);
        // The position is capped at the present length: a stored index of 5 in a list of 3 puts
        // the branch at the end.
        list.insert(std::min(index, list.size()), branch);
        setBranches(list);
        return;
    }
    PL_ASSERT_PARAM(branch.get() != this && !isSubbranchOf(branch.get()), "node != self && ![self isSubbranchOf:node]");
    registerUndo(this, QStringLiteral("_setBranches"),
                 [branch, index](IXBranchNode& parent) { parent.takeBackInsertedBranch(branch, index); });
    branch->setParentNode(this);
    m_branches.insert(index, branch);
    // The branch comes back with the side it had.
    if (m_extras) m_extras->sidesReset.reset();
    notifyPropertyChange(IXProperties::Branches);
}

void IXBranchNode::removeBranch(const std::shared_ptr<IXBranchNode>& branch)
{
    const qsizetype index = branch ? m_branches.indexOf(branch) : -1;
    PL_ASSERT_PARAM(index >= 0, "index != NSNotFound");
    // The argument may refer to an element of this very list, so a copy keeps the branch alive
    // once that element is gone.
    const std::shared_ptr<IXBranchNode> keep = branch;
    registerUndo(this, QStringLiteral("_removeBranch"), [old = m_branches](IXBranchNode& parent) { parent.setBranches(old); });
    // A branch that already took another parent just leaves the list.
    if (keep->parentNode() == this) keep->setParentNode(nullptr);
    // Looked up again, because detaching can announce level changes and the earlier position may
    // no longer hold.
    m_branches.removeAt(m_branches.indexOf(keep));
    notifyPropertyChange(IXProperties::Branches);
}

// Reorders within one parent, so parent links and levels stay untouched. newIndex counts positions
// before the move, and a negative or too large one means the end.
void IXBranchNode::moveBranchAtIndex(int oldIndex, int newIndex)
{
    PL_ASSERT_PARAM(oldIndex >= 0 && oldIndex < m_branches.size(), "oldIndex >= 0 && oldIndex < [_branches count]");
    const qsizetype count = m_branches.size();
    const qsizetype requested = (newIndex < 0 || newIndex >= count) ? count : newIndex;
    // In A, B, C, D, moving index 0 to 2 gives target 1 and B, A, C, D; moving index 3 to 1 needs
    // no correction and gives A, D, B, C.
    const qsizetype target = requested > oldIndex ? requested - 1 : requested;
    if (target == oldIndex) return;  // already there: no step that changes nothing
    registerUndo(this, QStringLiteral("_moveBranch"), [old = m_branches](IXBranchNode& parent) { parent.setBranches(old); });
    const std::shared_ptr<IXBranchNode> moving = m_branches.takeAt(oldIndex);
    m_branches.insert(target, moving);
    notifyPropertyChange(IXProperties::Branches);
}

void IXBranchNode::resetSubbranchSides(IXBranchNode& inserted)
{
    // Sub-branches of a root branch are spread anew in the map layout. Right after a reset the
    // others have no side and a style in the sheet, so many insertions in a row reset each
    // branch once rather than all of them every time.
    IXDocumentNode* document = documentNode();
    if (!document || m_branches.isEmpty()) return;
    const std::shared_ptr<IXStyleSheetNode> sheet = document->layoutForName(IXLayoutMindMapName)->styleSheet();
    // The short way needs all three: an earlier reset, no style change counted since then, and the
    // same style sheet. The sheet is held weakly, so the record does not keep a replaced one
    // alive.
    const std::optional<SidesReset>& reset = extras().sidesReset;
    const bool othersReset
        = reset && reset->changeCount == IXStyleSheetStyles::changeCount() && reset->sheet.lock() == sheet;
    if (othersReset) {
        sheet->styleForNode(&inserted)->setValue(IXStyle::BranchLayoutType, 0);
    } else {
        for (const auto& branch : m_branches) sheet->styleForNode(branch.get())->setValue(IXStyle::BranchLayoutType, 0);
    }
    // The count is taken after the values are set, so that changes made here do not make the
    // record look outdated at the next insertion.
    editExtras().sidesReset = SidesReset {sheet, IXStyleSheetStyles::changeCount()};
}

void IXBranchNode::setCollapsed(bool collapsed, bool recursive)
{
    // Outside a document the call does nothing. The recursive form includes the receiver as well
    // as every branch below it.
    if (!documentNode()) return;
    if (!recursive) {
        style()->setValue(IXStyle::BranchCollapsed, collapsed);
        return;
    }
    forEachBranchBelow(
        [collapsed](IXBranchNode& branch) { branch.style()->setValue(IXStyle::BranchCollapsed, collapsed); });
}

// --- Content ---

QString IXBranchNode::defaultTitle() const
{
    return m_level == 0 ? localized("Subject") : localized("Idea");
}

// Reading can write: the default goes straight into m_title, without an undo step or a
// notification.
QString IXBranchNode::title()
{
    // Stored from the first look on, so the title does not change when the branch moves.
    if (m_title.isEmpty()) m_title = defaultTitle();
    return m_title;
}

void IXBranchNode::setTitle(const QString& title)
{
    // Compared with the stored text rather than title(), so giving an untitled branch its default
    // title explicitly still counts as a change that can be undone.
    const QString stored = title.isEmpty() ? defaultTitle() : title;
    if (stored == m_title) return;
    setStoredTitle(stored, localized("Branch Title"));
}

void IXBranchNode::setStoredTitle(const QString& title, const QString& actionName)
{
    // Undo gives back the stored text itself, so that an untitled branch becomes untitled
    // again rather than titled with its default.
    registerUndo(this, actionName, [old = m_title, actionName](IXBranchNode& branch) { branch.setStoredTitle(old, actionName); });
    m_title = title;
    notifyPropertyChange(IXProperties::Title);
}

void IXBranchNode::setIncludeInExport(bool include)
{
    if (include == m_includeInExport) return;
    // The undo step calls the setter again, which registers the opposite step, and that is how
    // redo comes about. Most setters here work the same way.
    registerUndo(this, localized("Include In Export"),
                 [old = m_includeInExport](IXBranchNode& branch) { branch.setIncludeInExport(old); });
    m_includeInExport = include;
    notifyPropertyChange(IXProperties::IncludeInExport);
}

// Swaps the picture and the links that go with it: the old one loses its observer and parent, the
// new one gains both. Null just removes the old one.
void IXBranchNode::setPicture(const std::shared_ptr<IXPictureNode>& picture)
{
    if (picture == extras().picture) return;
    registerUndo(this, localized("Branch Picture"),
                 [old = extras().picture](IXBranchNode& branch) { branch.setPicture(old); });
    // The field is emptied first while the local pointer keeps the old picture alive, so a late
    // message from it no longer matches the current picture.
    if (const std::shared_ptr<IXPictureNode> old = std::exchange(editExtras().picture, nullptr)) {
        old->removeObserver(this);
        if (old->parentNode() == this) old->setParentNode(nullptr);
    }
    if (picture) {
        editExtras().picture = picture;
        picture->setParentNode(this);
        picture->addObserver(this);
    }
    notifyPropertyChange(IXProperties::Picture);
}

// Replaces a picture that is already there; setPicture takes care of the old one, the undo step
// and the notification.
std::shared_ptr<IXPictureNode> IXBranchNode::addPicture()
{
    auto picture = std::make_shared<IXPictureNode>();
    picture->setParentNode(this);
    setPicture(picture);
    return picture;
}

void IXBranchNode::removePicture()
{
    setPicture(nullptr);
}

void IXBranchNode::setComment(const std::shared_ptr<IXCommentNode>& comment)
{
    if (comment == extras().comment) return;
    registerUndo(this, localized("Comment"),
                 [old = extras().comment](IXBranchNode& branch) { branch.setComment(old); });
    if (const std::shared_ptr<IXCommentNode> old = std::exchange(editExtras().comment, nullptr)) {
        old->removeObserver(this);
        if (old->parentNode() == this) old->setParentNode(nullptr);
    }
    if (comment) {
        editExtras().comment = comment;
        comment->setParentNode(this);
        // Set before the branch observes the comment, so that this switch is not reported back as
        // a change of the comment.
        comment->setPlainText(true);
        comment->addObserver(this);
    }
    notifyPropertyChange(IXProperties::Comment);
}

std::shared_ptr<IXCommentNode> IXBranchNode::addComment()
{
    auto comment = std::make_shared<IXCommentNode>();
    comment->setPlainText(true);
    comment->setParentNode(this);
    setComment(comment);
    return comment;
}

void IXBranchNode::removeComment()
{
    setComment(nullptr);
}

QString IXBranchNode::warningSolveTitle(const IXWarning& warning) const
{
    return IXWarningsSolving::warningSolveTitle(warning, allReferences());
}

bool IXBranchNode::warningSolve(const IXWarning& warning) const
{
    return IXWarningsSolving::warningSolve(warning, allReferences());
}

void IXBranchNode::setIcons(const QStringList& icons)
{
    if (icons == this->icons()) return;
    registerUndo(this, localized("Branch Icons"),
                 [old = this->icons()](IXBranchNode& branch) { branch.setIcons(old); });
    editExtras().icons = icons;
    notifyPropertyChange(IXProperties::Icons);
}

// Does not look for the name first, so the same icon can be listed more than once.
void IXBranchNode::appendIcon(const QString& name)
{
    registerUndo(this, localized("Branch Icons"),
                 [old = this->icons()](IXBranchNode& branch) { branch.setIcons(old); });
    editExtras().icons.append(name);
    notifyPropertyChange(IXProperties::Icons);
}

// Takes out every occurrence of the name. Undo restores the whole list, so repeats and positions
// come back.
void IXBranchNode::removeIcon(const QString& name)
{
    registerUndo(this, localized("Branch Icons"),
                 [old = this->icons()](IXBranchNode& branch) { branch.setIcons(old); });
    if (m_extras) m_extras->icons.removeAll(name);
    notifyPropertyChange(IXProperties::Icons);
}

// --- Dates ---

void IXBranchNode::setBeginDate(const std::optional<UTDateTime>& date)
{
    // The date setters keep two rules: no end date without a begin date, and no end before the
    // begin. Each corrects the other date where needed, and this check for equal dates ends the
    // calls between them.
    if (sameDate(date, beginDate())) return;
    dropUnreadDate(BeginSlot);
    // The end goes first, while the begin is still there, so there is never an end date on its
    // own.
    if (!date && endDate()) setEndDate(std::nullopt);
    registerUndo(this, localized("Branch Date"),
                 [old = beginDate()](IXBranchNode& branch) { branch.setBeginDate(old); });
    editExtras().beginDate = date;
    notifyPropertyChange(IXProperties::BeginDate);
    const Extras& extras = this->extras();
    // A begin moved to 10 May with an end on 5 May pulls the end to 10 May.
    if (extras.beginDate && extras.endDate && extras.endDate->compare(extras.beginDate) < 0)
        setEndDate(extras.beginDate);
}

void IXBranchNode::setEndDate(const std::optional<UTDateTime>& date)
{
    if (sameDate(date, endDate())) return;
    dropUnreadDate(EndSlot);
    dropUnreadDate(End2Slot);  // goes with the end date, as a readable one would
    // The second end date belongs to the end date it was given with, so a new end date clears it.
    setEndDate2(std::nullopt);
    registerUndo(this, localized("Branch Date"), [old = endDate()](IXBranchNode& branch) { branch.setEndDate(old); });
    editExtras().endDate = date;
    notifyPropertyChange(IXProperties::EndDate);
    const Extras& extras = this->extras();
    // An end without a begin sets both to the same day. An end on 2 May with a begin on 4 May
    // moves the begin back to 2 May.
    if (extras.endDate && (!extras.beginDate || extras.endDate->compare(extras.beginDate) < 0))
        setBeginDate(extras.endDate);
}

void IXBranchNode::setEndDate2(const std::optional<UTDateTime>& date)
{
    // Works on the stored value and reports a change as one of the end date, without a property of
    // its own.
    if (sameDate(date, storedEndDate2())) return;
    dropUnreadDate(End2Slot);
    registerUndo(this, localized("Branch Date"),
                 [old = storedEndDate2()](IXBranchNode& branch) { branch.setEndDate2(old); });
    editExtras().endDate2 = date;
    notifyPropertyChange(IXProperties::EndDate);
}

// Discards the text kept for a date that could not be read, once a real value takes its slot. An
// empty slot registers no undo step.
void IXBranchNode::dropUnreadDate(DateSlot slot)
{
    if (!m_extras) return;
    QString& text = m_extras->unreadDates[slot];
    if (text.isEmpty()) return;
    // Registered before the date's own step, so undoing brings the text back after the date.
    registerUndo(this, localized("Branch Date"),
                 [slot, old = text](IXBranchNode& branch) { branch.editExtras().unreadDates[slot] = old; });
    text.clear();
}

void IXBranchNode::resetDates()
{
    forEachBranchBelow([](IXBranchNode& branch) {
        // Clearing the begin date clears both end dates through the setters, so branches without a
        // begin date can be passed over.
        if (branch.beginDate()) branch.setBeginDate(std::nullopt);
    });
}

// --- Look-ups ---

std::shared_ptr<IXBranchNode> IXBranchNode::branchForId(const QString& uniqueId)
{
    const std::shared_ptr<IXNode> node = nodeForId(uniqueId);
    if (node && node->isBranch()) return std::static_pointer_cast<IXBranchNode>(node);
    if (!node || uniqueId.isEmpty()) return nullptr;
    // Another kind of node carries the id too (a broken file): look for a branch of it.
    std::shared_ptr<IXBranchNode> found;
    forEachBranchBelow([&](IXBranchNode& branch) {
        // The walk cannot be stopped, so the test of found keeps the first match in tree order.
        if (!found && branch.isEqual(uniqueId)) found = std::static_pointer_cast<IXBranchNode>(branch.shared_from_this());
    });
    return found;
}

std::shared_ptr<IXNode> IXBranchNode::nodeForId(const QString& uniqueId)
{
    if (uniqueId.isEmpty()) return nullptr;
    // Attached nodes are indexed by the document: take its answer when the receiver's walk
    // would reach it; an id repeated elsewhere (a broken file) falls back to the walk.
    if (IXDocumentNode* document = documentNode()) {
        const std::shared_ptr<IXNode> candidate = document->nodeForId(uniqueId);
        // An id the document does not know cannot be below an attached branch, so the walk is
        // skipped.
        if (!candidate) return nullptr;
        if (isInSubtree(candidate.get())) return candidate;
    }
    // In the documented order: the branch, its picture and comment, the sub-branches (each
    // in this order), then its text notes, connections and attachments.
    struct Frame {
        IXBranchNode* branch;
        // False on the first visit, for the branch with its picture and comment; true on the
        // second, for its references.
        bool referencesNext;
    };
    std::vector<Frame> pending{{this, false}};
    while (!pending.empty()) {
        const Frame frame = pending.back();
        pending.pop_back();
        IXBranchNode* branch = frame.branch;
        if (frame.referencesNext) {
            for (const auto& reference : branch->allReferences()) {
                if (reference->isEqual(uniqueId)) return reference;
            }
            continue;
        }
        if (branch->isEqual(uniqueId)) return branch->shared_from_this();
        const Extras& extras = branch->extras();
        if (extras.picture && extras.picture->isEqual(uniqueId)) return extras.picture;
        if (extras.comment && extras.comment->isEqual(uniqueId)) return extras.comment;
        // Goes under its sub-branches on the stack, so its references come after their whole
        // subtrees. For R with A and B the order is R, A, A's references, B, B's references, R's
        // references.
        pending.push_back({branch, true});
        for (auto it = branch->m_branches.crbegin(); it != branch->m_branches.crend(); ++it) pending.push_back({it->get(), false});
    }
    return nullptr;
}

std::shared_ptr<IXReferenceNode> IXBranchNode::referenceForId(const QString& uniqueId)
{
    if (uniqueId.isEmpty()) return nullptr;
    if (IXDocumentNode* document = documentNode()) {
        const std::shared_ptr<IXNode> candidate = document->nodeForId(uniqueId);
        if (!candidate) return nullptr;
        IXNode* owner = candidate->parentNode();
        if (owner && owner->isBranch() && isInSubtree(owner)) {
            // Going through the owner's references yields the pointer with its proper type. If the
            // id belongs to another kind of node, nothing matches and the walk below looks for a
            // reference that shares it.
            const ReferenceList references = static_cast<IXBranchNode*>(owner)->allReferences();
            for (const auto& reference : references) {
                if (reference == candidate) return reference;
            }
        }
    }
    std::shared_ptr<IXReferenceNode> found;
    forEachBranchBelow([&](IXBranchNode& branch) {
        if (found) return;
        for (const auto& reference : branch.allReferences()) {
            if (reference->isEqual(uniqueId)) {
                found = reference;
                return;
            }
        }
    });
    return found;
}

void IXBranchNode::notifyPropertyChange(const QString& property)
{
    send(IXBranchNodeDidChangeProperty, this, property);
}

void IXBranchNode::validateContent()
{
    // Walks over const copies: a node checked may change the lists, and a const walk of a copy
    // shares its items where a non-const one copied them all (or, for an empty list, went
    // through a detach) at every branch.
    const BranchList branches = m_branches;
    for (const auto& branch : branches) branch->validateContent();
    if (!m_extras) return;
    const auto notes = m_extras->textnotes;
    for (const auto& note : notes) note->validateContent();
    const ReferenceList attachments = m_extras->attachments;
    for (const auto& attachment : attachments) attachment->validateContent();
    const auto connections = m_extras->connections;
    for (const auto& connection : connections) connection->validateContent();
    // The local pointers keep the picture and the comment alive even if their own check replaces
    // them.
    if (const std::shared_ptr<IXPictureNode> picture = m_extras->picture) picture->validateContent();
    if (const std::shared_ptr<IXCommentNode> comment = m_extras->comment) comment->validateContent();
}

bool IXBranchNode::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXPictureNodeDidChangeProperty, IXCommentNodeDidChangeProperty});
}

void IXBranchNode::notifiedOfPictureNode(IXPictureNode* picture, const QString&)
{
    // Passes a change on as the branch's own, provided it comes from the picture the branch has
    // now.
    if (picture && picture == this->picture().get()) notifyPropertyChange(IXProperties::Picture);
}

void IXBranchNode::notifiedOfCommentNode(IXCommentNode* comment, const QString&)
{
    if (comment && comment == this->comment().get()) notifyPropertyChange(IXProperties::Comment);
}

void IXBranchNode::observeOwnedNodes(bool observe)
{
    if (!m_extras) return;
    // The casts give the two pointers one common type for the list; a missing picture or comment
    // stays null and is skipped.
    for (IXNode* owned :
         {static_cast<IXNode*>(m_extras->picture.get()), static_cast<IXNode*>(m_extras->comment.get())}) {
        if (!owned) continue;
        if (observe) {
            owned->addObserver(this);
        } else {
            owned->removeObserver(this);
        }
    }
}

// --- Nodes and styles carried while outside a document ---

void IXBranchNode::clearSavedStyles()
{
    // Branches without an Extras block carry no styles, and testing for it avoids allocating one
    // just to empty it.
    forEachBranchBelow([](IXBranchNode& branch) {
        if (branch.m_extras) branch.m_extras->styles.take({});
    });
}

// The base class comes first, so that the document is known when nodes and styles are handed over.
// The carried list is emptied in the process, then the children are attached, each branch among
// them repeating these steps.
void IXBranchNode::attachToDocumentNode(IXDocumentNode* document)
{
    IXNode::attachToDocumentNode(document);
    if (!document) return;
    const QList<std::shared_ptr<IXNode>> linked
        = m_extras ? std::exchange(m_extras->linkedNodes, {}) : QList<std::shared_ptr<IXNode>>();
    for (const auto& node : linked) {
        // A node the document already holds is not added a second time.
        if (node->parentNode() == document) continue;
        document->addFloatingNode(node);
        if (auto* reference = dynamic_cast<IXReferenceNode*>(node.get())) reference->setFloatingTargetNode(shared_from_this());
    }
    if (m_extras) m_extras->styles.restore(*this);
    const QList<std::shared_ptr<IXNode>> children = ownedChildren();
    for (const auto& child : children) child->attachToDocumentNode(document);
    observeOwnedNodes(true);
}

void IXBranchNode::detachFromDocumentNode()
{
    IXDocumentNode* document = documentNode();
    if (!document) return;
    // A closing document skips the collecting; its floating nodes and styles stay where they are.
    if (!document->isClosing()) {
        // Collected while the branch is still attached, since the document is what knows the
        // links. The list keeps the nodes alive after the document lets go of them.
        QList<std::shared_ptr<IXNode>> linked = document->nodesLinkedTo(this);
        for (const auto& node : std::as_const(linked)) {
            if (node->parentNode() == document) document->removeFloatingNode(node);
        }
        IXStyleCarrier styles;
        styles.save(*this);
        // A branch with nothing to carry gets no Extras block. One that has a block gets both
        // fields overwritten, so nothing from an earlier detachment remains.
        if (m_extras || !linked.isEmpty() || !styles.styleAttributes().isEmpty()) {
            editExtras().linkedNodes = std::move(linked);
            m_extras->styles = std::move(styles);
        }
    }
    observeOwnedNodes(false);
    const QList<std::shared_ptr<IXNode>> children = ownedChildren();
    for (const auto& child : children) child->detachFromDocumentNode();
    // Last, because the steps above, and the children as they detach, still need the link to the
    // document.
    IXNode::detachFromDocumentNode();
}
