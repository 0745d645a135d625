#include "Platform/XML/PLXMLTreeEditing.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLNamespaces.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

_xmlNs* PLXMLTreeEditing::resolveNamespace(_xmlNode* scope, QByteArrayView qualifiedName, QByteArray* local, Kind kind)
{
    const qsizetype colon = qualifiedName.indexOf(':');
    if (colon <= 0) {
        *local = QByteArray(qualifiedName.data(), qualifiedName.size());
        return kind == Kind::Element ? xmlSearchNs(scope->doc, scope, nullptr) : nullptr;
    }
    const QByteArray prefix(qualifiedName.data(), colon);
    *local = QByteArray(qualifiedName.data() + colon + 1, qualifiedName.size() - colon - 1);
    const auto* prefixChars = reinterpret_cast<const xmlChar*>(prefix.constData());
    if (prefix != "xmlns") {
        if (xmlNs* found = xmlSearchNs(scope->doc, scope, prefixChars)) return found;
        const QByteArray uri = PLXMLNamespaces::uriForPrefix(prefix);
        if (!uri.isEmpty()) {
            const auto* uriChars = reinterpret_cast<const xmlChar*>(uri.constData());
            xmlNode* root = scope->doc ? xmlDocGetRootElement(scope->doc) : nullptr;
            xmlNs* onRoot = root ? xmlSearchNs(scope->doc, root, prefixChars) : nullptr;
            // A node outside the tree (made to be inserted) takes the root's declaration.
            if (onRoot && xmlStrEqual(onRoot->href, uriChars)) return onRoot;
            // Else declared once on the root, where every element of the document sees it; a
            // root that binds the prefix otherwise declares it on the node itself.
            if (root && !onRoot) {
                xmlNs* made = xmlNewNs(root, uriChars, prefixChars);
                if (made) return made;
            }
            if (xmlNs* own = xmlNewNs(scope, uriChars, prefixChars)) return own;
        }
    }
    // An unknown prefix stays part of the name, as it was written.
    *local = QByteArray(qualifiedName.data(), qualifiedName.size());
    return nullptr;
}

void PLXMLTreeEditing::move(_xmlNode* node, _xmlNode* parent, _xmlNode* before)
{
    PL_ASSERT(node && parent && node != parent && (!before || before->parent == parent));
    if (node == before) return;
    if (node->doc != parent->doc) {
        // Names and namespaces are carried over into the new document (its dictionary too);
        // namespaces bind to declarations in scope of the root when the parent stands outside
        // the tree, so that moved nodes do not each declare them again.
        xmlNode* scope = parent;
        xmlNode* root = xmlDocGetRootElement(parent->doc);
        if (root && !parent->parent && parent != root) scope = root;
        const int result = xmlDOMWrapAdoptNode(nullptr, node->doc, node, parent->doc, scope, 0);
        PL_ASSERT(result == 0);
    }
    xmlUnlinkNode(node);
    node->parent = parent;
    node->next = before;
    if (before) {
        node->prev = before->prev;
        if (before->prev)
            before->prev->next = node;
        else
            parent->children = node;
        before->prev = node;
    } else {
        node->prev = parent->last;
        if (parent->last)
            parent->last->next = node;
        else
            parent->children = node;
        parent->last = node;
    }
}

namespace {
// The nearest declaration of prefix on node or its ancestors up to root (included).
xmlNs* subtreeDeclaration(xmlNode* node, xmlNode* root, const xmlChar* prefix)
{
    for (xmlNode* scope = node;; scope = scope->parent) {
        for (xmlNs* ns = scope->nsDef; ns; ns = ns->next)
            if (xmlStrEqual(ns->prefix, prefix)) return ns;
        if (scope == root) return nullptr;
    }
}

// Whether text holds only characters XML allows (a parse refuses the others).
bool isAllowedXMLText(const xmlChar* text)
{
    for (const xmlChar* c = text; c && *c; ++c) {
        if (*c < 0x20 && *c != '\t' && *c != '\n' && *c != '\r') return false;
        // U+FFFE and U+FFFF, and surrogates.
        if (c[0] == 0xEF && c[1] == 0xBF && (c[2] == 0xBE || c[2] == 0xBF)) return false;
        if (c[0] == 0xED && c[1] >= 0xA0) return false;
    }
    return true;
}

// The declarations namespaces are rebound to, remembered by the namespace while no element
// below root has declared any (the common case): each node asks for one of the same few, and
// the walk up to root for each cost most of a rebinding.
class Rebound {
public:
    // Called for each element the walk enters: one that declares namespaces ends the memory.
    void enter(const xmlNode* node, const xmlNode* root)
    {
        if (node != root && node->nsDef) m_count = -1;
    }
    xmlNs* declaration(xmlNode* node, xmlNode* root, xmlNs* ns)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_from[i] == ns) return m_to[i];
        xmlNs* declared = subtreeDeclaration(node, root, ns->prefix);
        if (m_count >= 0 && m_count < Kept) {
            m_from[m_count] = ns;
            m_to[m_count] = declared;
            ++m_count;
        }
        return declared;
    }

private:
    static constexpr int Kept = 8;
    const xmlNs* m_from[Kept] = {};
    xmlNs* m_to[Kept] = {};
    // -1 once an element below root declared a namespace.
    int m_count = 0;
};

// Rebinds an element's or attribute's namespace within the subtree of root; false when a
// parse would bind it otherwise.
bool rebindWithinSubtree(xmlNode* node, xmlNs** ns, xmlNode* root, Rebound& rebound)
{
    if (!*ns) return node->type != XML_ELEMENT_NODE || !subtreeDeclaration(node, root, nullptr);
    if (!(*ns)->prefix) return false;
    // The XML namespace is the document's own; moving the tree binds it there.
    if (xmlStrEqual((*ns)->prefix, reinterpret_cast<const xmlChar*>("xml"))) return true;
    xmlNs* declared = rebound.declaration(node, root, *ns);
    if (!declared) return false;
    *ns = declared;
    return true;
}
}  // namespace

bool PLXMLTreeEditing::bindWithinSubtree(_xmlNode* root)
{
    PL_ASSERT(root && root->type == XML_ELEMENT_NODE);
    xmlNode* node = root;
    Rebound rebound;
    while (node) {
        xmlNode* next = nullptr;
        switch (node->type) {
        case XML_ELEMENT_NODE:
            rebound.enter(node, root);
            if (!rebindWithinSubtree(node, &node->ns, root, rebound)) return false;
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                if (!rebindWithinSubtree(node, &attribute->ns, root, rebound)) return false;
                for (xmlNode* text = attribute->children; text; text = text->next)
                    if (text->type != XML_TEXT_NODE || !isAllowedXMLText(text->content)) return false;
            }
            next = node->children;
            break;
        case XML_TEXT_NODE:
            if (node->name == xmlStringTextNoenc || !isAllowedXMLText(node->content)) return false;
            break;
        default:
            return false;
        }
        if (!next) {
            // Up to the next sibling, dropping empty text nodes on the way (a parse has none).
            for (xmlNode* at = node; at != root && !next;) {
                next = at->next;
                xmlNode* parent = at->parent;
                if (at->type == XML_TEXT_NODE && (!at->content || !*at->content)) {
                    xmlUnlinkNode(at);
                    xmlFreeNode(at);
                }
                at = parent;
            }
        }
        node = next;
    }
    return true;
}
