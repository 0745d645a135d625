/*
 * Wraps a libxml2 node pointer in a handle that reads the tree directly and leaves relinking to
 * PLXMLTreeEditing::move. Each insertion passes it the node, the new parent and the sibling to
 * stand before, where null means last. Navigating from a null handle gives null again, while
 * insertions assert their nodes first.
 */
#include "Platform/XML/PLXMLNode.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLTreeEditing.h"

#include <libxml/tree.h>

#include <bit>

// A PLXMLElement is exactly its node pointer; the two handles convert without a copy of
// anything else (checked here, where both layouts are known).
static_assert(sizeof(PLXMLElement) == sizeof(_xmlNode*) && std::is_trivially_copyable_v<PLXMLElement>);

PLXMLNode::PLXMLNode(const PLXMLElement& element)
    : m_node(std::bit_cast<_xmlNode*>(element))
{
}

PLXMLNode::Kind PLXMLNode::kind() const
{
    if (!m_node) return Kind::Other;
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        return Kind::Element;
    case XML_TEXT_NODE:
        return Kind::Text;
    case XML_CDATA_SECTION_NODE:
        return Kind::CData;
    case XML_COMMENT_NODE:
        return Kind::Comment;
    case XML_PI_NODE:
        return Kind::ProcessingInstruction;
    case XML_ATTRIBUTE_NODE:
        return Kind::Attribute;
    default:
        return Kind::Other;
    }
}

PLXMLElement PLXMLNode::toElement() const
{
    return std::bit_cast<PLXMLElement>(m_node && m_node->type == XML_ELEMENT_NODE ? m_node : nullptr);
}

QString PLXMLNode::name() const
{
    return toElement().name();
}

QString PLXMLNode::text() const
{
    if (!m_node) return QString();
    // libxml2 returns a fresh copy here, which must be given back with xmlFree once the QString
    // has taken its own.
    xmlChar* content = xmlNodeGetContent(m_node);
    QString result = QString::fromUtf8(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    return result;
}

QString PLXMLNode::localName() const
{
    return m_node && m_node->type == XML_ELEMENT_NODE ? QString::fromUtf8(reinterpret_cast<const char*>(m_node->name))
                                                      : QString();
}

QString PLXMLNode::namespaceURI() const
{
    return m_node && m_node->type == XML_ELEMENT_NODE && m_node->ns && m_node->ns->href
        ? QString::fromUtf8(reinterpret_cast<const char*>(m_node->ns->href))
        : QString();
}

void PLXMLNode::declareNamespace(QByteArrayView prefix, QByteArrayView uri)
{
    PL_ASSERT(m_node && m_node->type == XML_ELEMENT_NODE);
    // The views need not end in a null byte, which libxml2 expects, so both are copied into arrays
    // that do.
    const QByteArray prefixBytes(prefix.data(), prefix.size());
    const QByteArray uriBytes(uri.data(), uri.size());
    xmlNewNs(m_node, reinterpret_cast<const xmlChar*>(uriBytes.constData()),
             prefix.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(prefixBytes.constData()));
}

PLXMLElement PLXMLNode::parent() const
{
    // The holder of a factory's nodes (an element outside the tree) is no parent.
    xmlNode* parent = m_node ? m_node->parent : nullptr;
    // The root element's parent is the document node, which fails the type test, so the root has
    // no parent here. A child of the root passes, since the root has that document node above it.
    return std::bit_cast<PLXMLElement>(parent && parent->type == XML_ELEMENT_NODE && parent->parent ? parent : nullptr);
}

PLXMLNode PLXMLNode::nextSibling() const
{
    // An attribute's next pointer leads to the element's next attribute, not to a child node, so
    // attributes are given no siblings.
    return PLXMLNode(m_node && m_node->type != XML_ATTRIBUTE_NODE ? m_node->next : nullptr);
}

PLXMLNode PLXMLNode::previousSibling() const
{
    return PLXMLNode(m_node && m_node->type != XML_ATTRIBUTE_NODE ? m_node->prev : nullptr);
}

int PLXMLNode::index() const
{
    if (!m_node || !m_node->parent || m_node->type == XML_ATTRIBUTE_NODE) return -1;
    int index = 0;
    for (const xmlNode* before = m_node->prev; before; before = before->prev) ++index;
    return index;
}

int PLXMLNode::childCount() const
{
    int count = 0;
    // An attribute keeps its value in child nodes too; the element test leaves those out of the
    // count.
    for (xmlNode* child = m_node && m_node->type == XML_ELEMENT_NODE ? m_node->children : nullptr; child;
         child = child->next)
        ++count;
    return count;
}

PLXMLNode PLXMLNode::firstChild() const
{
    return PLXMLNode(m_node && m_node->type == XML_ELEMENT_NODE ? m_node->children : nullptr);
}

PLXMLNode PLXMLNode::lastChild() const
{
    return PLXMLNode(m_node && m_node->type == XML_ELEMENT_NODE ? m_node->last : nullptr);
}

PLXMLNode PLXMLNode::childAt(int index) const
{
    PLXMLNode child = index >= 0 ? firstChild() : PLXMLNode();
    for (; child && index > 0; --index) child = child.nextSibling();
    return child;
}

void PLXMLNode::insertChild(int index, PLXMLNode node)
{
    PL_ASSERT(m_node && m_node->type == XML_ELEMENT_NODE && node);
    // childAt gives null for a negative index or one past the end, and null means last: with 3
    // children, index 1 inserts before the second and index 5 appends.
    PLXMLTreeEditing::move(node.m_node, m_node, childAt(index).m_node);
}

void PLXMLNode::appendChild(PLXMLNode node)
{
    PL_ASSERT(m_node && m_node->type == XML_ELEMENT_NODE && node);
    PLXMLTreeEditing::move(node.m_node, m_node, nullptr);
}

void PLXMLNode::insertBefore(PLXMLNode node)
{
    PL_ASSERT(m_node && m_node->parent && node);
    PLXMLTreeEditing::move(node.m_node, m_node->parent, m_node);
}

void PLXMLNode::insertAfter(PLXMLNode node)
{
    PL_ASSERT(m_node && m_node->parent && node);
    PLXMLTreeEditing::move(node.m_node, m_node->parent, m_node->next);
}

PLXMLNode PLXMLNode::addText(QStringView text)
{
    PL_ASSERT(m_node && m_node->type == XML_ELEMENT_NODE);
    const QByteArray bytes = PLXMLElement::xmlSafeUtf8(text);
    xmlNode* node
        = xmlNewDocTextLen(m_node->doc, reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
    if (!node) throw std::bad_alloc();
    PLXMLTreeEditing::move(node, m_node, nullptr);
    return PLXMLNode(node);
}

void PLXMLNode::remove()
{
    if (!m_node) return;
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        xmlRemoveProp(reinterpret_cast<xmlAttr*>(m_node));
    } else {
        // xmlFreeNode does not unlink, so without this call the parent and neighbours would keep
        // pointers to freed memory.
        xmlUnlinkNode(m_node);
        xmlFreeNode(m_node);
    }
    // Only this handle is cleared; copies of it, and handles to nodes below, now dangle and must
    // not be used.
    m_node = nullptr;
}

QByteArray PLXMLNode::xmlData() const
{
    if (!m_node) return QByteArray();
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) throw std::bad_alloc();
    xmlNodeDump(buffer, m_node->doc, m_node, 0, 0);
    // The bytes are copied out before the buffer that owns them is freed.
    QByteArray result(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}
