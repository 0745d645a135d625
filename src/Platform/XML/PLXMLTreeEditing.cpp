#include "Platform/XML/PLXMLTreeEditing.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLNamespaces.h"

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
