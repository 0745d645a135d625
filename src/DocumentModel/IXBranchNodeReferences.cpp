// IXBranchNode's references: its text notes, connections and attachments, kept in that order
// by type, each listed once, added and removed with undo steps that restore its place.
#include "DocumentModel/IXBranchNode.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <utility>

namespace {

// Compares by address, so two nodes with equal content stay distinct; -1 means the node is not in
// the list. A template because each list holds another pointer type.
template <typename List>
qsizetype indexOfNode(const List& list, const IXNode* node)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].get() == node) return i;
    }
    return -1;
}

// Names the undo step. Only a text note gets a localized name; connections and attachments share
// one fixed string.
QString referenceActionName(const IXReferenceNode& reference)
{
    if (reference.type() != IXReferenceNode::TypeComment) return QStringLiteral("_reference");
    return PLLocalizedStrings::string(QStringLiteral("Text Note"));
}

}  // namespace

// Builds a new list on each call that shares the nodes, so a caller may add or remove references
// while going through it.
IXBranchNode::ReferenceList IXBranchNode::allReferences() const
{
    ReferenceList references;
    references.reserve(referencesCount());
    if (!m_extras) return references;
    for (const auto& note : m_extras->textnotes) references.append(note);
    for (const auto& connection : m_extras->connections) references.append(connection);
    references.append(m_extras->attachments);
    return references;
}

// Appends to the end of the list that insertReference picks. A reference already held leaves the
// branch untouched: no undo step, no notification.
void IXBranchNode::addReference(const std::shared_ptr<IXReferenceNode>& reference)
{
    PL_ASSERT_PARAM(reference, "reference");
    // Listed once: a reference listed twice would be written twice.
    if (indexOfNode(textnotes(), reference.get()) >= 0 || indexOfNode(connections(), reference.get()) >= 0
        || indexOfNode(attachments(), reference.get()) >= 0)
        return;
    const std::shared_ptr<IXReferenceNode> keep = reference;
    // The undo goes through removeReference, which registers its own reverse step, and so redo
    // works too. The lambda holds the node strongly, so it outlives its removal from the list.
    registerUndo(this, referenceActionName(*keep), [keep](IXBranchNode& branch) { branch.removeReference(keep); });
    insertReference(keep, -1);
}

// Registers no undo itself; addReference and reinsertReference do that before calling. An index
// below 0 or past the end appends: with two entries, 5 becomes 2.
void IXBranchNode::insertReference(const std::shared_ptr<IXReferenceNode>& reference, qsizetype index)
{
    const auto insertAt = [index](auto& list, auto node) {
        list.insert((index < 0 || index > list.size()) ? list.size() : index, std::move(node));
    };
    bool connection = false;
    Extras& extras = editExtras();
    // By type; a node whose class does not match its type is kept as an attachment.
    if (reference->type() == IXReferenceNode::TypeComment && std::dynamic_pointer_cast<IXCommentNode>(reference)) {
        insertAt(extras.textnotes, std::static_pointer_cast<IXCommentNode>(reference));
    } else if (reference->type() == IXReferenceNode::TypeConnection && reference->isConnection()) {
        insertAt(extras.connections, std::static_pointer_cast<IXConnectionNode>(reference));
        connection = true;
    } else {
        insertAt(extras.attachments, reference);
    }
    // The list and the parent are both set before anyone is notified, so observers find the
    // finished state.
    reference->setParentNode(this);
    notifyPropertyChange(IXProperties::References);
    if (connection) notifyPropertyChange(IXProperties::Connections);
}

// A null reference or one this branch does not hold changes nothing and registers no undo step.
void IXBranchNode::removeReference(const std::shared_ptr<IXReferenceNode>& reference)
{
    if (!reference || !m_extras) return;
    Extras& extras = *m_extras;
    // The argument may be the list's own pointer, which removeAt destroys; this copy keeps the
    // node alive for the steps after it.
    const std::shared_ptr<IXReferenceNode> keep = reference;
    // Filled by whichever search succeeds, so below it is the place within that one list, not
    // within allReferences.
    qsizetype index = indexOfNode(extras.textnotes, keep.get());
    bool connection = false;
    if (index >= 0) {
        extras.textnotes.removeAt(index);
    } else if ((index = indexOfNode(extras.connections, keep.get())) >= 0) {
        extras.connections.removeAt(index);
        connection = true;
    } else if ((index = indexOfNode(extras.attachments, keep.get())) >= 0) {
        extras.attachments.removeAt(index);
    } else {
        return;
    }
    // The undo puts it back at its place, not at the end of the list.
    registerUndo(this, referenceActionName(*keep),
                 [keep, index](IXBranchNode& branch) { branch.reinsertReference(keep, index); });
    // Cleared only while it still points here, so a node that already has another parent keeps it.
    if (keep->parentNode() == this) keep->setParentNode(nullptr);
    notifyPropertyChange(IXProperties::References);
    if (connection) notifyPropertyChange(IXProperties::Connections);
}

// The undo of a removal. It registers a removal in turn, which makes the step repeatable, and
// skips the check for duplicates that addReference makes.
void IXBranchNode::reinsertReference(const std::shared_ptr<IXReferenceNode>& reference, qsizetype index)
{
    registerUndo(this, referenceActionName(*reference), [reference](IXBranchNode& branch) { branch.removeReference(reference); });
    insertReference(reference, index);
}

// The target is named by the note's own id, which ties the note's text to that note alone.
std::shared_ptr<IXCommentNode> IXBranchNode::addTextnote()
{
    // Targeted while still outside the document, so the step is named after the note alone.
    auto note = std::make_shared<IXCommentNode>();
    note->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationLocal, note->uniqueId()));
    note->setParentNode(this);
    addReference(note);
    return note;
}

// The list it lands in is decided by insertReference from the node's type, not by this method.
std::shared_ptr<IXConnectionNode> IXBranchNode::addConnection()
{
    auto connection = std::make_shared<IXConnectionNode>();
    connection->setParentNode(this);
    addReference(connection);
    return connection;
}

std::shared_ptr<IXReferenceNode> IXBranchNode::addAttachment()
{
    auto attachment = std::make_shared<IXReferenceNode>();
    attachment->setParentNode(this);
    addReference(attachment);
    return attachment;
}

// The subtype is set before the node is listed, so observers told of the new reference already see
// it.
std::shared_ptr<IXReferenceNode> IXBranchNode::addAttachmentWithType(int subtype)
{
    auto attachment = std::make_shared<IXReferenceNode>();
    attachment->setSubtype(subtype);
    attachment->setParentNode(this);
    addReference(attachment);
    return attachment;
}
