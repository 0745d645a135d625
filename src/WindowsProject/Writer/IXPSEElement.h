#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// An element of the project file's XML form held by the writer: a name, attributes in order,
// text and child elements. Small trees of it are copied from the templates, filled, written
// by IXPSEStreamWriter and dropped, one branch at a time, so the writer never holds a whole
// map as XML. A handle: the tree is owned by a Tree (or by the element it was added to).
class IXPSEElement {
public:
    struct Node;
    using Tree = std::unique_ptr<Node>;

    IXPSEElement() = default;
    explicit IXPSEElement(Node* node)
        : m_node(node)
    {
    }
    static Tree make(QByteArrayView name);

    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const IXPSEElement&) const = default;
    Node* node() const { return m_node; }

    QString name() const;
    const QByteArray& nameBytes() const;
    bool hasName(QByteArrayView name) const;
    void setName(QByteArrayView name);

    std::optional<QByteArray> attributeBytes(QByteArrayView name) const;
    QString attribute(QByteArrayView name) const;
    bool hasAttribute(QByteArrayView name) const { return attributeBytes(name).has_value(); }
    void setAttribute(QByteArrayView name, const QByteArray& value);
    // The first attribute's name, or empty.
    QByteArray firstAttributeName() const;

    QString text() const;
    void setText(const QByteArray& text);

    IXPSEElement parent() const;
    IXPSEElement firstChildElement(QByteArrayView name = {}) const;
    IXPSEElement lastChildElement(QByteArrayView name = {}) const;
    IXPSEElement nextSiblingElement(QByteArrayView name = {}) const;
    int childCount() const;

    IXPSEElement addChildElement(QByteArrayView name);
    IXPSEElement appendChild(Tree child);
    // Takes the element out of its parent; the caller owns it.
    Tree take();
    // A deep copy, owned by the caller. With a list, each node of the copy is appended to it
    // as it is made: in an order that depends only on the tree's shape, so the copies of one
    // tree list their nodes alike.
    Tree copy(std::vector<Node*>* made = nullptr) const;

    struct Node {
        QByteArray name;
        std::vector<std::pair<QByteArray, QByteArray>> attributes;
        QByteArray text;
        std::vector<Tree> children;
        Node* parent = nullptr;
        std::size_t index = 0;  // in the parent's children
    };

private:
    Node* m_node = nullptr;
};
