#pragma once

#include "Platform/XML/PLXMLElement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

struct _xmlNode;

// A cheap, non-owning handle to any node of a PLXMLDocument (element, text, comment,
// attribute...), with the tree editing that elements alone do not offer: child nodes of every
// kind, insertion at an index or beside a node, and moves within and between documents
// (prefixes kept; a node moved into another document belongs to it from then on). Like
// PLXMLElement it stays valid while its document lives and the node is not freed; nodes that
// stand nowhere in a tree are made and owned by a PLXMLNodeFactory.
class PLXMLNode {
public:
    enum class Kind { Element, Text, CData, Comment, ProcessingInstruction, Attribute, Other };

    PLXMLNode() = default;
    PLXMLNode(const PLXMLElement& element);

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const PLXMLNode&) const = default;

    Kind kind() const;
    // The element this node is; null for any other kind.
    PLXMLElement toElement() const;
    // Element name, or empty for other kinds.
    QString name() const;
    // All text below the node (for a text or attribute node, its text).
    QString text() const;
    // An element's name without prefix, and the URI of its namespace (empty without one).
    QString localName() const;
    QString namespaceURI() const;
    // Declares prefix (empty: the default namespace) for uri on this element.
    void declareNamespace(QByteArrayView prefix, QByteArrayView uri);

    PLXMLElement parent() const;
    PLXMLNode nextSibling() const;
    PLXMLNode previousSibling() const;
    // Position among all child nodes of its parent; -1 without a parent.
    int index() const;

    // Child nodes of every kind (of an element).
    int childCount() const;
    PLXMLNode firstChild() const;
    PLXMLNode lastChild() const;
    PLXMLNode childAt(int index) const;
    // Moves the node to stand at index among this element's children (clamped to the end).
    void insertChild(int index, PLXMLNode node);
    void appendChild(PLXMLNode node);
    // Moves node to stand right before or after this one, which must have a parent element.
    void insertBefore(PLXMLNode node);
    void insertAfter(PLXMLNode node);
    // Appends a text node (without the characters XML forbids).
    PLXMLNode addText(QStringView text);

    // Unlinks and frees the node and everything below it; the handle becomes null.
    void remove();
    // The node alone as UTF-8 XML (without declaration), for logs and tests.
    QByteArray xmlData() const;

    _xmlNode* rawNode() const { return m_node; }
    static PLXMLNode fromRaw(_xmlNode* node) { return PLXMLNode(node); }

private:
    explicit PLXMLNode(_xmlNode* node)
        : m_node(node)
    {
    }

    _xmlNode* m_node = nullptr;
};
