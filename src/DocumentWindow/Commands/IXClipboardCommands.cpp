/*
 * Puts selected nodes into the application's buffer and brings them back, with the clipboard
 * carrying only a marker and text. The public commands are thin fronts: copies meet in copyAs,
 * pastes in pasteNodesAndStyles, which picks one helper and runs it inside an undo transaction.
 * The helpers return whether they pasted something, and that result decides the transaction's
 * outcome. s_localData links the two halves: a copy sets it, and a paste trusts the buffer only
 * while the clipboard still holds that same object.
 */
#include "DocumentWindow/Commands/IXClipboardCommands.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFloatingReferenceNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXTabularText.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXPasteboard.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Commands/IXNodeCommands.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLUndoTransaction.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <array>

namespace {

// The data this process last put on the clipboard: only with it does the marker of the own
// types mean the application's buffer (another running copy of the program has a buffer of
// its own).
QPointer<QMimeData> s_localData;

const QMimeData* clipboardData()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// Compares object identity, not content. The clipboard deletes the data it replaces, which clears
// the QPointer, so a later object at the same address cannot match. The null test comes first
// because a null clipboard entry would otherwise equal a cleared s_localData.
bool offersLocal(const QMimeData* data, const QString& type)
{
    return data && data == s_localData.data() && data->hasFormat(type);
}

// Only a collapsed branch needs its style changed.
void expand(IXBranchNode& branch)
{
    if (const auto shown = branch.existingStyle(); shown && shown->value(IXStyle::BranchCollapsed))
        if (const auto style = branch.style()) style->setValue(IXStyle::BranchCollapsed, false);
}

// The result points into the node, so it is good only while the node lives; null means a kind
// without styles of its own. Pictures and comments are reached through IXFloatingReferenceNode.
const IXStyleCarrier::Styles* carriedStyles(const IXNode& node)
{
    if (const auto* branch = dynamic_cast<const IXBranchNode*>(&node)) return &branch->styleAttributes();
    if (const auto* connection = dynamic_cast<const IXConnectionNode*>(&node)) return &connection->styleAttributes();
    if (const auto* floating = dynamic_cast<const IXFloatingReferenceNode*>(&node)) return &floating->styleAttributes();
    return nullptr;
}

}  // namespace

IXClipboardCommands::IXClipboardCommands(IXWindowController& controller)
    : m_controller(controller)
{
    // The last argument enables or disables the items. validateMenuItem answers nothing for a
    // command it has no rule for, and such an item stays enabled.
    IXCommandRegistry::addAll(&controller, this,
                              {{IXCommands::Copy, &IXClipboardCommands::copy},
                               {IXCommands::CopyStyles, &IXClipboardCommands::copyStyles},
                               {IXCommands::Cut, &IXClipboardCommands::cut},
                               {IXCommands::Paste, &IXClipboardCommands::paste},
                               {IXCommands::PasteWithoutStyles, &IXClipboardCommands::pasteWithoutStyles},
                               {IXCommands::PasteStyles, &IXClipboardCommands::pasteStyles},
                               {IXCommands::DetachBranchAsDocument, &IXClipboardCommands::detachBranchAsDocument}},
                              [this](QAction* item) { return validateMenuItem(item).value_or(true); });
}

std::shared_ptr<IXBranchNode> IXClipboardCommands::targetBranch() const
{
    return m_controller.selectedBranch();
}

// --- Copy ---

void IXClipboardCommands::copy(QObject*)
{
    copyAs(true, true, true);
}

// The whole nodes still go to the buffer, but only the styles type is offered, so an ordinary
// paste does not take them as nodes.
void IXClipboardCommands::copyStyles(QObject*)
{
    copyAs(false, true, false);
}

void IXClipboardCommands::copyAttachments(const QList<std::shared_ptr<IXNode>>& attachments)
{
    if (attachments.isEmpty()) return;
    IXAppController::sharedController().saveNodes(attachments);
    QMimeData* data = IXPasteboard::makeLocalData({IXPasteboard::AttachmentsType});
    // Set before the data is handed over: setMimeData announces the change, and whoever answers by
    // asking offersLocal must already find the new object.
    s_localData = data;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data);
}

void IXClipboardCommands::copyAs(bool selection, bool styles, bool string)
{
    const IXSelection selected = m_controller.selection();
    QList<std::shared_ptr<IXNode>> nodes;
    // Branches are left out here because allTopBranches supplies them below; taking them twice
    // would paste them twice. The document node is not something to copy.
    for (const auto& each : selected.nodes())
        if (each && !each->isBranch() && !each->isDocument()) nodes.append(each);
    // A branch selected with one of its sub-branches travels once, the sub-branch inside it.
    const QList<std::shared_ptr<IXBranchNode>> top = selected.allTopBranches();
    for (const auto& branch : top) nodes.append(branch);
    // Leaves before the buffer or clipboard is touched, so an earlier copy survives a copy with
    // nothing to take.
    if (nodes.isEmpty()) return;
    IXAppController& application = IXAppController::sharedController();
    application.saveNodes(nodes);

    QStringList types;
    if (selection) types << IXPasteboard::SelectionType;
    if (styles) types << IXPasteboard::StylesType;
    QMimeData* data = IXPasteboard::makeLocalData(types);
    // Only branches have a text form; a floating picture copied alone offers no text to other
    // programs.
    if (string && !top.isEmpty()) data->setText(IXTabularText::textFromBranches(top));
    s_localData = data;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data);
    // Nodes keep their styles per layout, so pasteStylesFromBuffer needs this name to know which
    // set was in view at the time of the copy.
    const auto layout = m_controller.layoutNode();
    application.saveSourceLayoutName(layout ? layout->layoutName() : QString());
}

void IXClipboardCommands::cut(QObject* sender)
{
    // The copy has to come first: it reads the selection that deleteSelection empties.
    copy(sender);
    deleteSelection(sender);
}

void IXClipboardCommands::deleteSelection(QObject* sender)
{
    // Removal works from the selection, so the selection is cleared only afterwards; it would
    // otherwise keep naming nodes that have left the document.
    m_controller.nodeCommands().removeSelectedNodes(sender);
    m_controller.setSelection(IXSelection());
}

// --- Paste ---

void IXClipboardCommands::paste(QObject*)
{
    pasteNodesAndStyles(true, true);
}

void IXClipboardCommands::pasteWithoutStyles(QObject*)
{
    pasteNodesAndStyles(true, false);
}

void IXClipboardCommands::pasteStyles(QObject*)
{
    pasteNodesAndStyles(false, true);
}

void IXClipboardCommands::pasteNodesAndStyles(bool nodes, bool styles)
{
    const auto document = m_controller.documentNode();
    const QMimeData* data = clipboardData();
    if (!document || !data) return;
    // One transaction spans the whole paste. A helper may return false after it has already
    // changed the document (pastePicture does), and the false result is what undoes that change.
    PLUndoTransaction::run(document->undoManager(), [&] {
        if (!nodes) return styles && offersLocal(data, IXPasteboard::StylesType) && pasteStylesFromBuffer();
        // A marker whose buffer is empty (or belongs to another copy of the program) falls
        // through to what else the clipboard offers.
        if (offersLocal(data, IXPasteboard::SelectionType) && pasteNodesFromBuffer(styles)) return true;
        // Unlike the nodes above, this case does not fall through: with no branch selected, an
        // attachment paste ends here.
        if (offersLocal(data, IXPasteboard::AttachmentsType)) return pasteAttachmentsFromBuffer();
        if (const std::optional<QByteArray> picture = IXPasteboard::pictureData(data)) return pastePicture(*picture);
        // Rich text alone (no plain text beside it) may still hold a picture.
        if (IXPasteboard::offers(data, IXPasteboard::StringType) || IXPasteboard::offers(data, IXPasteboard::RTFType))
            return pasteText(data);
        return false;
    });
}

// Carries styles from the layout of the copy to the layout now in view. A branch styled under
// layouts "A" and "B", copied in "A" and pasted in "B", hands over its "A" attributes, filed under
// "B". Each kind goes only to selected nodes of the same kind; the result is false when none
// match.
bool IXClipboardCommands::pasteStylesFromBuffer()
{
    IXLayoutContext* context = m_controller.layoutContext();
    const auto document = m_controller.documentNode();
    const auto layout = m_controller.layoutNode();
    if (!context || !document || !layout) return false;
    const QString source = IXAppController::sharedController().savedSourceLayoutName();
    // One style per kind, from the first copied node of the kind that has styles.
    enum Kind { Branch, Picture, Comment, Connection, KindCount };
    std::array<std::optional<IXDocumentNode::StyleAttributesBySheet>, KindCount> kinds;
    for (const auto& node : IXAppController::sharedController().restoreNodes()) {
        // KindCount is both the array size and the mark for a node of no known kind, so it must be
        // tested before kinds is indexed.
        const Kind kind = node->isBranch() ? Branch
            : node->isPicture()            ? Picture
            : node->isComment()            ? Comment
            : node->isConnection()         ? Connection
                                           : KindCount;
        if (kind == KindCount || kinds[kind]) continue;
        const IXStyleCarrier::Styles* carried = carriedStyles(*node);
        // A node without styles does not use up its kind: if the first copied branch has none and
        // the second has some, the second supplies the style.
        if (!carried || carried->isEmpty()) continue;
        IXDocumentNode::StyleAttributesBySheet style;
        if (const auto found = carried->constFind(source); found != carried->constEnd()) {
            IXStyleAttributes attributes = *found;
            // This one attribute stays behind, so a target does not take it over from the source.
            attributes.remove(QStringLiteral("branch.layout.type"));
            style.insert(layout->layoutName(), attributes);
        }
        // Recorded even when the node has styles only for other layouts. The set is then empty,
        // and the targets are cleared without receiving anything.
        kinds[kind] = style;
    }
    const IXSelection selection = m_controller.selection();
    // Indexed by Kind like kinds, so each list must stay under its own enumerator for the loop
    // below to pair them.
    QList<std::shared_ptr<IXNode>> targets[KindCount];
    for (const auto& branch : selection.allBranches()) targets[Branch].append(branch);
    targets[Picture] = selection.allFloatingPictures();
    targets[Comment] = selection.allFloatingComments();
    targets[Connection] = selection.allBranchConnections();
    bool changed = false;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!kinds[kind]) continue;
        for (const auto& node : targets[kind]) {
            // Clearing first removes attributes the target has and the copied style lacks; the
            // result is a replacement, not a mixture.
            context->styleForNode(node.get())->clearAttributes();
            document->setStyleAttributesForNode(*kinds[kind], node.get());
            changed = true;
        }
    }
    return changed;
}

// With a branch selected, copied branches go beneath it and floating references are tied to it.
// Without one, branches become roots at the clicked point. An empty buffer returns false, which
// lets the caller try the clipboard's other contents.
bool IXClipboardCommands::pasteNodesFromBuffer(bool styles)
{
    const auto document = m_controller.documentNode();
    const QList<std::shared_ptr<IXNode>> nodes = IXAppController::sharedController().restoreNodes();
    if (nodes.isEmpty()) return false;
    IXLayoutContext* context = m_controller.layoutContext();
    const std::shared_ptr<IXBranchNode> target = targetBranch();
    const PLPoint click = m_controller.nodeCommands().clickPoint();
    const PLPoint place = context ? context->coordinates().convertPointToCell(click, nullptr) : click;
    bool intoTarget = false;
    for (const auto& node : nodes) {
        if (const auto branch = std::dynamic_pointer_cast<IXBranchNode>(node)) {
            if (!styles) branch->clearSavedStyles();
            if (target) {
                target->insertBranch(branch, -1);
                intoTarget = true;
            } else {
                // A branch that becomes a root loses its icons, before it joins the document. All
                // roots of one paste get the same position, the click converted from view to cell
                // coordinates.
                branch->setIcons({});
                document->addRootBranch(branch);
                if (context) context->styleForNode(branch.get())->setValue(IXStyle::BranchParentOffset, place);
            }
            continue;
        }
        // The target is set before the node is added. Afterwards parentNode() tells whether the
        // node really hangs on something, and only then does an offset from the target make sense.
        if (target)
            if (auto* reference = dynamic_cast<IXReferenceNode*>(node.get())) reference->setFloatingTargetNode(target);
        document->addFloatingNode(node);
        if (target && context && node->parentNode())
            context->styleForNode(node.get())
                ->setValue(IXStyle::FloatingTargetOffset,
                           IXNodeCommands::floatingAnchorOffset(context, target.get(), PLSize(0, 0), 200));
    }
    // Done once after the loop, and only when branches went in: they would be hidden inside a
    // collapsed target. Floating nodes alone leave it collapsed.
    if (intoTarget) expand(*target);
    return true;
}

// Attachments need a branch to sit on, so nothing is pasted without one. Nodes in the buffer that
// are not references are skipped.
bool IXClipboardCommands::pasteAttachmentsFromBuffer()
{
    const std::shared_ptr<IXBranchNode> target = targetBranch();
    if (!target) return false;
    bool added = false;
    for (const auto& node : IXAppController::sharedController().restoreNodes())
        if (const auto reference = std::dynamic_pointer_cast<IXReferenceNode>(node)) {
            target->addReference(reference);
            added = true;
        }
    return added;
}

bool IXClipboardCommands::pasteText(const QMimeData* data)
{
    const QString text = data->text();
    // With rich text beside it, the text "a" is not made into a branch: the rich text's picture is
    // pasted, or nothing. "ab" goes on to become a branch.
    if (text.size() <= 1 && IXPasteboard::offers(data, IXPasteboard::RTFType)) {
        const std::optional<QByteArray> picture = IXPasteboard::richTextPicture(data);
        return picture && pastePicture(*picture);
    }
    // Not tested for null here, because pasteNodesAndStyles has already returned when there is no
    // document.
    const auto document = m_controller.documentNode();
    const QList<std::shared_ptr<IXBranchNode>> roots = IXTabularText::branchesFromText(text);
    if (roots.isEmpty()) return false;
    // One change of the list, not one per line: each change is announced and laid out.
    if (const std::shared_ptr<IXBranchNode> target = targetBranch())
        target->setBranches(target->branches() + roots);
    else {
        IXDocumentNode::NodeList all = document->rootBranches();
        for (const auto& root : roots) all.append(root);
        document->setBranches(all);
    }
    return true;
}

// Opens no undo transaction itself; the paste commands call it inside theirs. A direct caller
// needs one around it too, since false can come back after the picture has been added.
bool IXClipboardCommands::pastePicture(const QByteArray& bytes)
{
    const auto document = m_controller.documentNode();
    if (!document || !IXPasteboard::isPicture(bytes)) return false;
    // The picture holds its bytes until it joins the document, which then stores them.
    const QString name = IXDocumentNode::newUniqueId();
    auto picture = std::make_shared<IXPictureNode>();
    picture->addPictureData(bytes, name);
    picture->setTitle(name);
    const std::shared_ptr<IXBranchNode> target = targetBranch();
    if (target)
        target->setPicture(picture);
    else
        document->addPicture(picture);
    // Joining the document should have stored the bytes under the name. If the package does not
    // have them, the picture would be an empty shell, so the paste fails and is undone.
    if (!document->packageParts().dataNamed(name)) return false;
    if (const auto style = picture->style())
        style->setValue(IXStyle::PictureSize, IXNodeCommands::pictureSizeForPicture(*picture));
    // A picture put on a branch is placed by the branch, so it needs no position, and the branch
    // stays selected.
    if (target) {
        m_controller.setSelection(IXSelection::selectionWithNode(target));
        return true;
    }
    if (IXLayoutContext* context = m_controller.layoutContext(); context && context->view()) {
        // A visible area starting at (100, 50) and measuring 800 by 600 has its middle at (500,
        // 350). The point is converted because offsets are kept in cell coordinates, not view
        // coordinates.
        const PLRect visible = context->view()->visibleRect();
        context->styleForNode(picture.get())
            ->setValue(IXStyle::FloatingTargetOffset,
                       context->coordinates().convertPointToCell(PLPoint(visible.midX(), visible.midY()), nullptr));
    }
    m_controller.setSelection(IXSelection::selectionWithNode(picture));
    return true;
}

// --- A new document ---

void IXClipboardCommands::detachBranchAsDocument(QObject* sender)
{
    // The new window is opened and checked before anything is cut, so a failure up to there leaves
    // the source untouched. The branches travel by cut and paste, which replaces whatever was
    // copied before. The paste is an undo step of the new document, separate from the removal in
    // this one.
    PLError error;
    IXDocument* document = IXDocumentController::shared().openUntitledDocument(true, &error);
    if (!document || document->windowControllers().empty()) return;
    auto* other = dynamic_cast<IXWindowController*>(document->windowControllers().front());
    if (!other) return;
    cut(sender);
    IXCommandRegistry::send(other, IXCommands::Paste, &m_controller);
}

// --- Validation ---

std::optional<bool> IXClipboardCommands::validateMenuItem(QAction* item) const
{
    const QByteArray action = IXActionItem::actionOf(item);
    const IXSelection selection = m_controller.selection();
    const auto document = m_controller.documentNode();
    const bool somethingSelected = !selection.isEmpty() && !selection.isDocument();
    if (action == IXCommands::Copy || action == IXCommands::Cut || action == IXCommands::CopyStyles)
        return somethingSelected;
    const QMimeData* data = clipboardData();
    // Asks only that something is selected, not that its kind matches the copied styles; a
    // mismatch ends as a paste without effect.
    if (action == IXCommands::PasteStyles) return somethingSelected && offersLocal(data, IXPasteboard::StylesType);
    if (action == IXCommands::Paste || action == IXCommands::PasteWithoutStyles) {
        const bool offered = offersLocal(data, IXPasteboard::SelectionType)
            || offersLocal(data, IXPasteboard::AttachmentsType) || IXPasteboard::offersPicture(data)
            || IXPasteboard::offers(data, IXPasteboard::StringType);
        // No selection, or the document node, means new roots; a single branch is the target. Two
        // branches, or a lone floating picture, disable the command.
        const bool oneTarget = selection.isEmpty() || selection.isDocument()
            || (selection.count() == 1 && selection.firstNode()->isBranch());
        return offered && oneTarget;
    }
    if (action == IXCommands::DetachBranchAsDocument) {
        const QList<std::shared_ptr<IXBranchNode>> branches = selection.allBranches();
        if (branches.isEmpty() || !document) return false;
        // A document's sole root cannot be detached, as that would leave no branch behind. With
        // one root, a sub-branch at level 1 may go but the root at level 0 may not; with two
        // roots, either may.
        const bool onlyRoot = document->rootBranches().size() == 1;
        return std::none_of(branches.begin(), branches.end(),
                            [onlyRoot](const auto& branch) { return onlyRoot && branch->level() == 0; });
    }
    return std::nullopt;
}
