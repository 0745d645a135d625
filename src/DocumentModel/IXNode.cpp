/*
 * Implements what all nodes share: identity, place in the tree, membership of a document,
 * warnings, undo and observation. Setting a parent drives the rest, since it detaches the node
 * from one document and attaches it to another as needed. Undo manager, style sheet and
 * broadcaster are all reached through the document pointer, so a detached node has none of them.
 * Ids are made only when first asked for, and the document indexes them.
 */
#include "DocumentModel/IXNode.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXNodeReadingScope.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QHash>

IXNode::IXNode() = default;

// Nothing is taken from the source: the copy starts without id, parent, document or warnings, and
// gets an id of its own when one is needed.
IXNode::IXNode(const IXNode&)
    : UTObserver()
    , std::enable_shared_from_this<IXNode>()
{
}

IXNode::~IXNode()
{
    // Releasing an attached node is a programming error; a destructor cannot stop it, so the
    // document at least forgets the node instead of keeping a dangling entry.
    if (m_documentNode && m_documentNode != this) {
        PLLog::write(QStringLiteral("Invalid parameter not satisfying: _documentNode == nil"));
        m_documentNode->forgetNode(this);
    }
}

std::shared_ptr<IXNode> IXNode::copy() const
{
    return std::shared_ptr<IXNode>(new IXNode(*this));
}

bool IXNode::initWithParent(IXNode* parent, const PLXMLElement& element, PLError*)
{
    // The id comes before the parent, because setting the parent may attach the node and the
    // document indexes nodes by id.
    readId(element);
    setParentNode(parent);
    return true;
}

template <typename Element>
void IXNode::readId(const Element& element)
{
    // Ids of the program's form (every id it writes) are read from the bytes, without a string.
    const std::optional<QByteArrayView> bytes = element.attributeInPlace("uid");
    // Other forms of id fall through to the string branch. With a missing or empty attribute the
    // present id stays.
    if (std::optional<IXNodeId> compact = bytes ? IXNodeId::fromCompactUtf8(*bytes) : std::nullopt) {
        m_uid = std::move(*compact);
        m_readingStyle = {};  // styles are found by id
    } else if (const QString uid = element.attribute("uid"); !uid.isEmpty()) {
        m_uid = IXNodeId(uid);
        m_readingStyle = {};
    }
}

// The template's body is in this source file, so both element kinds used elsewhere must be
// instantiated here.
template void IXNode::readId(const PLXMLElement&);
template void IXNode::readId(const PLXMLDocument::StreamedElement&);

PLXMLElement IXNode::XMLElement(PLXMLElement parent)
{
    PLXMLElement element = parent.addChildElement("node");
    writeBaseXMLAttributes(element);
    return element;
}

void IXNode::writeBaseXMLAttributes(PLXMLElement element) const
{
    // Reads the member instead of calling nodeId(), so writing never gives a node an id.
    if (!m_uid.isEmpty()) element.setAttribute("uid", m_uid.text());
}

PLXMLDocument IXNode::XMLDocumentWithSchema(QByteArrayView rootName, const QString& schema,
                                             const std::function<void(PLXMLElement)>& writeContent)
{
    PLXMLDocument document(rootName);
    PLXMLElement root = document.rootElement();
    writeContent(root);
    root.setAttribute("xmlns:xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root.setAttribute("xsi:noNamespaceSchemaLocation", schema);
    return document;
}

const IXNodeId& IXNode::nodeId()
{
    if (m_uid.isEmpty()) {
        m_uid = IXNodeId::generated();
        m_readingStyle = {};
        // Ids are indexed by the document when they exist; one made now joins the index.
        if (m_documentNode && m_documentNode != this) m_documentNode->indexNode(this);
    }
    return m_uid;
}

bool IXNode::isEqual(const IXNode* other) const
{
    // Nodes without an id equal nothing, not even themselves.
    return other && !m_uid.isEmpty() && other->m_uid == m_uid;
}

bool IXNode::isEqual(const QString& uniqueId) const
{
    return m_uid.hasText(uniqueId);
}

size_t IXNode::hash() const
{
    return qHash(m_uid.text());  // as the id's text hashes
}

void IXNode::setParentNode(IXNode* parent)
{
    if (parent == m_parentNode) return;
    // The old parent lets go first, while this node still points at it. A move within one document
    // then changes only the parent pointer, with no detaching or attaching; a move to another
    // document does both.
    if (m_parentNode) m_parentNode->detachChildNode(this);
    IXDocumentNode* document = parent ? parent->documentNode() : nullptr;
    if (m_documentNode && m_documentNode != document) {
        detachFromDocumentNode();
        m_documentNode = nullptr;
    }
    // Set before attaching, so that overrides of attachToDocumentNode already see the new parent.
    m_parentNode = parent;
    if (document && document != m_documentNode) attachToDocumentNode(document);
}

void IXNode::attachToDocumentNode(IXDocumentNode* document)
{
    // Attaching again, even to the same document, first runs the full detach, including its
    // overrides.
    if (m_documentNode) detachFromDocumentNode();
    m_documentNode = document;
    if (!document) return;
    document->addNode(this);
    // While the document is being read, nodes join it without an attach notice.
    if (!IXNodeReadingScope::isReading(document)) send(IXNodeAttach, this);
}

void IXNode::detachFromDocumentNode()
{
    IXDocumentNode* document = m_documentNode;
    if (!document) return;
    if (UTBroadcaster* broadcaster = document->observers()) {
        // The notice goes out while the document pointer is still set, so receivers can reach the
        // document from the node. Only then are the node's registrations dropped, both as observer
        // and as observed target.
        broadcaster->send(IXNodeDetach, this);
        broadcaster->removeObserver(this);
        broadcaster->removeAnyObserversWithTarget(this);
    }
    document->removeNode(this);
    m_documentNode = nullptr;
}

const QList<std::shared_ptr<IXWarning>>& IXNode::warnings() const
{
    // A document's list is complete once the schema's verdict on its contents has joined it.
    if (m_documentNode == this) static_cast<const IXDocumentNode*>(this)->settleContentsCheck();
    return m_warnings;
}

void IXNode::addWarning(const std::shared_ptr<IXWarning>& warning)
{
    // The verdict on a document's contents comes before any warning found after reading them.
    if (m_documentNode == this) static_cast<const IXDocumentNode*>(this)->settleContentsCheck();
    if (!warning || m_warnings.contains(warning)) return;
    m_warnings.append(warning);
    send(IXNodeWarning, this, warning);
}

void IXNode::removeWarning(const std::shared_ptr<IXWarning>& warning)
{
    if (!m_warnings.removeOne(warning)) return;
    // A null warning tells observers that the list shrank, as opposed to the added warning sent by
    // addWarning.
    send(IXNodeWarning, this, std::shared_ptr<IXWarning>());
}

void IXNode::removeAllWarnings()
{
    if (m_warnings.isEmpty()) return;
    m_warnings.clear();
    send(IXNodeWarning, this, std::shared_ptr<IXWarning>());
}

std::shared_ptr<IXWarning> IXNode::warning(const QString& message, const QVariantMap& info)
{
    std::shared_ptr<IXWarning> made = IXWarning::warningWithMessage(message, this, info);
    // The warning names this node but is listed at the document; a detached node keeps it in its
    // own list.
    if (m_documentNode) {
        m_documentNode->addWarning(made);
    } else {
        addWarning(made);
    }
    return made;
}

PLUndoManager* IXNode::undoAction(const QString& actionName)
{
    PLUndoManager* manager = m_documentNode ? m_documentNode->undoManager() : nullptr;
    if (!manager) return nullptr;
    // The manager names a step after the first visible name it is given, so a name that a
    // command set before is kept.
    if (!actionName.startsWith(QLatin1Char('_'))) manager->setActionName(actionName);
    return manager;
}

void IXNode::recordUndo(PLUndoManager* manager, const void* target, std::function<void()> action)
{
    manager->registerUndo(target, std::move(action));
}

std::shared_ptr<IXStyleNode> IXNode::style()
{
    if (!m_documentNode) return nullptr;
    return m_documentNode->styleSheet()->styleForNode(this);
}

std::shared_ptr<const IXStyleNode> IXNode::existingStyle() const
{
    // Looks only for what exists: unlike nodeId(), it makes no id, and a node without one has no
    // style to find.
    if (!m_documentNode || m_uid.isEmpty()) return nullptr;
    return m_documentNode->styleSheet()->existingStyleForRef(m_uid.text());
}

UTBroadcaster* IXNode::observers() const
{
    return m_documentNode ? m_documentNode->observers() : nullptr;
}

void IXNode::addObserver(UTObserver* observer)
{
    PL_ASSERT_PARAM(observer, "observer");
    // Does nothing while the node is detached. Detaching also drops the registrations, so
    // observers must be added again after each attach.
    if (UTBroadcaster* broadcaster = observers()) broadcaster->addObserverTarget(observer, this);
}

void IXNode::removeObserver(UTObserver* observer)
{
    if (UTBroadcaster* broadcaster = observers()) broadcaster->removeObserverTarget(observer, this);
}
