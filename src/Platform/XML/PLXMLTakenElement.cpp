#include "Platform/XML/PLXMLTakenElement.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXMLTreeEditing.h"

#include <libxml/tree.h>
// After tree.h, which declares what it uses.
#include <libxml/dict.h>

#include <new>

PLXMLDocument PLXMLTakenElement::document(PLXMLElement element)
{
    xmlNode* root = PLXMLNode(element).rawNode();
    PL_ASSERT(root && root->type == XML_ELEMENT_NODE);
    if (!PLXMLTreeEditing::bindWithinSubtree(root)) return PLXMLDocument();
    PLXMLDocument taken("taken");
    xmlDoc* doc = const_cast<xmlDoc*>(taken.rawDocument());
    // The old document's names table stays with it: the names it holds are copied. Names
    // outside the new document's table are freed one by one with their nodes.
    xmlDict* names = root->doc ? root->doc->dict : nullptr;
    const auto own = [names](const xmlChar* text) {
        if (!text || !names || xmlDictOwns(names, text) != 1) return text;
        const xmlChar* copy = xmlStrdup(text);
        if (!copy) throw std::bad_alloc();
        return copy;
    };
    const auto rehome = [&](xmlNode* node) {
        node->name = own(node->name);
        // Short texts of a tree only read stand inside their nodes.
        if (node->type != XML_ELEMENT_NODE && node->content != reinterpret_cast<xmlChar*>(&node->properties))
            node->content = const_cast<xmlChar*>(own(node->content));
        node->doc = doc;
    };
    const auto isXMLNamespace = [](const xmlNs* ns) {
        return ns && xmlStrEqual(ns->prefix, reinterpret_cast<const xmlChar*>("xml"));
    };
    xmlUnlinkNode(root);
    for (xmlNode* node = root; node;) {
        rehome(node);
        if (node->type == XML_ELEMENT_NODE) {
            // The xml namespace is each document's own (bindWithinSubtree leaves it bound there).
            if (isXMLNamespace(node->ns)) node->ns = xmlSearchNs(doc, node, node->ns->prefix);
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                attribute->name = own(attribute->name);
                attribute->doc = doc;
                if (isXMLNamespace(attribute->ns)) attribute->ns = xmlSearchNs(doc, node, attribute->ns->prefix);
                for (xmlNode* value = attribute->children; value; value = value->next) rehome(value);
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node != root && !node->next) node = node->parent;
        node = node == root ? nullptr : node->next;
    }
    xmlFreeNode(xmlDocSetRootElement(doc, root));
    return taken;
}
