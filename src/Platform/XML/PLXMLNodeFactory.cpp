/*
 * Keeps loose nodes as children of one holder element that belongs to the document but is linked
 * nowhere in its tree. Creating, detaching and adopting all end in a move under that holder;
 * inserting a node elsewhere takes it out again, and the destructor frees the holder with whatever
 * is left.
 */
#include "Platform/XML/PLXMLNodeFactory.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLTreeEditing.h"

#include <libxml/tree.h>

PLXMLNodeFactory::PLXMLNodeFactory(PLXMLDocument& document)
{
    auto* doc = const_cast<xmlDoc*>(document.rawDocument());
    PL_ASSERT(doc);
    m_holder = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("detached"), nullptr);
    if (!m_holder) throw std::bad_alloc();
}

PLXMLNodeFactory::~PLXMLNodeFactory()
{
    xmlFreeNode(m_holder);
}

PLXMLElement PLXMLNodeFactory::createElement(QByteArrayView name)
{
    PL_ASSERT(PLXMLElement::isValidName(name));
    xmlNode* root = xmlDocGetRootElement(m_holder->doc);
    QByteArray local;
    xmlNs* ns = root ? PLXMLTreeEditing::resolveNamespace(root, name, &local) : nullptr;
    // Without a root there is no scope to resolve a prefix in, so the name is kept whole: "w:p"
    // becomes an element called "w:p" with no namespace.
    if (!root) local = QByteArray(name.data(), name.size());
    xmlNode* node = xmlNewDocNode(m_holder->doc, ns, reinterpret_cast<const xmlChar*>(local.constData()), nullptr);
    if (!node) throw std::bad_alloc();
    PLXMLTreeEditing::move(node, m_holder, nullptr);
    return PLXMLNode::fromRaw(node).toElement();
}

PLXMLNode PLXMLNodeFactory::createText(QStringView text)
{
    return PLXMLNode::fromRaw(m_holder).addText(text);
}

void PLXMLNodeFactory::detach(PLXMLNode node)
{
    // A node of another document has to come in through adopt, which does not ask for the same
    // document.
    PL_ASSERT(node && node.rawNode()->doc == m_holder->doc);
    PLXMLTreeEditing::move(node.rawNode(), m_holder, nullptr);
}

PLXMLNode PLXMLNodeFactory::adopt(PLXMLNode node)
{
    PL_ASSERT(node);
    PLXMLTreeEditing::move(node.rawNode(), m_holder, nullptr);
    return node;
}
