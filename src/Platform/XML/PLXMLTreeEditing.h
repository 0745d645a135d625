#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct _xmlNode;
struct _xmlNs;

// The libxml2 tree surgery shared by PLXMLElement, PLXMLNode and PLXMLDocument: prefixes
// resolved through the scope or the namespace table, and nodes moved between places and
// documents without libxml2 merging (and freeing) adjacent text nodes under our handles.
class PLXMLTreeEditing {
public:
    // The namespace of a qualified name seen from scope: the declaration in scope, else the
    // table's URI declared on the document's root element (or scope when it has none); null
    // for an unknown prefix. An unprefixed element takes the default namespace in scope, an
    // unprefixed attribute none. local receives the name to store.
    enum class Kind { Element, Attribute };
    static _xmlNs* resolveNamespace(_xmlNode* scope, QByteArrayView qualifiedName, QByteArray* local,
                                    Kind kind = Kind::Element);
    // Unlinks node from wherever it stands (adopting it when it belongs to another document)
    // and links it into parent in front of before (at the end when before is null).
    static void move(_xmlNode* node, _xmlNode* parent, _xmlNode* before);
    // Makes the tree below root (an element) what a parse of its bytes alone would give, for
    // a copy of it to stand as another document's root: namespaces rebound by prefix to the
    // declarations on root or below it, empty text nodes dropped. False when a parse would
    // read those bytes otherwise: a prefix declared only above root, a default namespace,
    // entity references, CDATA, comments, unescaped text, or characters XML forbids.
    static bool bindWithinSubtree(_xmlNode* root);
};
