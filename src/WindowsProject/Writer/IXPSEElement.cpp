/*
 * Implements the element handle over a tree of nodes in which parents own their children and
 * children point back at their parent. Lookups on an empty handle give empty results, so
 * navigation can be chained without checks, while edits assert a node. appendChild and take keep
 * the parent pointer and the index in step with the child list, and sibling navigation relies on
 * both.
 */
#include "WindowsProject/Writer/IXPSEElement.h"

#include "Platform/Core/PLAssert.h"

namespace {

// An empty name matches any element, which is what the default arguments of the navigation methods
// use.
bool matches(const IXPSEElement::Node& node, QByteArrayView name)
{
    return name.isEmpty() || node.name == name;
}

}  // namespace

IXPSEElement::Tree IXPSEElement::make(QByteArrayView name)
{
    auto node = std::make_unique<Node>();
    node->name = name.toByteArray();
    return node;
}

QString IXPSEElement::name() const
{
    return m_node ? QString::fromUtf8(m_node->name) : QString();
}

const QByteArray& IXPSEElement::nameBytes() const
{
    // The method returns a reference, so an empty handle needs an object that outlives the call.
    static const QByteArray none;
    return m_node ? m_node->name : none;
}

bool IXPSEElement::hasName(QByteArrayView name) const
{
    return m_node && m_node->name == name;
}

void IXPSEElement::setName(QByteArrayView name)
{
    PL_ASSERT(m_node);
    m_node->name = name.toByteArray();
}

// Tells a missing attribute (nothing) from one that is present but empty; attribute() gives an
// empty string for both.
std::optional<QByteArray> IXPSEElement::attributeBytes(QByteArrayView name) const
{
    if (!m_node) return std::nullopt;
    for (const auto& [key, value] : m_node->attributes)
        if (key == name) return value;
    return std::nullopt;
}

QString IXPSEElement::attribute(QByteArrayView name) const
{
    const auto value = attributeBytes(name);
    return value ? QString::fromUtf8(*value) : QString();
}

void IXPSEElement::setAttribute(QByteArrayView name, const QByteArray& value)
{
    PL_ASSERT(m_node);
    for (auto& [key, old] : m_node->attributes) {
        if (key == name) {
            // Replaced in place, so the attribute keeps its position and firstAttributeName still
            // gives the same name.
            old = value;
            return;
        }
    }
    m_node->attributes.emplace_back(name.toByteArray(), value);
}

QByteArray IXPSEElement::firstAttributeName() const
{
    return m_node && !m_node->attributes.empty() ? m_node->attributes.front().first : QByteArray();
}

QString IXPSEElement::text() const
{
    return m_node ? QString::fromUtf8(m_node->text) : QString();
}

void IXPSEElement::setText(const QByteArray& text)
{
    PL_ASSERT(m_node);
    // Destroys the child nodes, so handles to anything below this element must not be used
    // afterwards.
    m_node->children.clear();
    m_node->text = text;
}

IXPSEElement IXPSEElement::parent() const
{
    return IXPSEElement(m_node ? m_node->parent : nullptr);
}

IXPSEElement IXPSEElement::firstChildElement(QByteArrayView name) const
{
    if (!m_node) return {};
    for (const Tree& child : m_node->children)
        if (matches(*child, name)) return IXPSEElement(child.get());
    return {};
}

IXPSEElement IXPSEElement::lastChildElement(QByteArrayView name) const
{
    if (!m_node) return {};
    for (auto it = m_node->children.rbegin(); it != m_node->children.rend(); ++it)
        if (matches(**it, name)) return IXPSEElement(it->get());
    return {};
}

IXPSEElement IXPSEElement::nextSiblingElement(QByteArrayView name) const
{
    if (!m_node || !m_node->parent) return {};
    const auto& siblings = m_node->parent->children;
    // Starts from the stored index instead of searching for the element, so a stale index would
    // skip or repeat siblings.
    for (std::size_t i = m_node->index + 1; i < siblings.size(); ++i)
        if (matches(*siblings[i], name)) return IXPSEElement(siblings[i].get());
    return {};
}

int IXPSEElement::childCount() const
{
    return m_node ? int(m_node->children.size()) : 0;
}

IXPSEElement IXPSEElement::addChildElement(QByteArrayView name)
{
    return appendChild(make(name));
}

IXPSEElement IXPSEElement::appendChild(Tree child)
{
    PL_ASSERT(m_node && child);
    child->parent = m_node;
    // Set before the push, when the size is still the new child's position.
    child->index = m_node->children.size();
    m_node->children.push_back(std::move(child));
    // The node stays at its address when the pointer to it moves or the vector grows, so existing
    // handles stay valid.
    return IXPSEElement(m_node->children.back().get());
}

IXPSEElement::Tree IXPSEElement::take()
{
    PL_ASSERT(m_node && m_node->parent);
    auto& siblings = m_node->parent->children;
    const std::size_t at = m_node->index;
    Tree taken = std::move(siblings[at]);
    siblings.erase(siblings.begin() + qsizetype(at));
    // The later siblings move down by one: taking index 1 of four turns indexes 2 and 3 into 1 and
    // 2.
    for (std::size_t i = at; i < siblings.size(); ++i) siblings[i]->index = i;
    taken->parent = nullptr;
    taken->index = 0;
    return taken;
}

IXPSEElement::Tree IXPSEElement::copy(std::vector<Node*>* made) const
{
    PL_ASSERT(m_node);
    Tree root = std::make_unique<Node>();
    if (made) made->push_back(root.get());
    // Without recursion: a pending list of (source, copy) pairs.
    std::vector<std::pair<const Node*, Node*>> pending {{m_node, root.get()}};
    while (!pending.empty()) {
        // Copied out of the vector, because the pair is popped and the loop below adds new ones.
        // The last pair goes first, so a root with A(a1) and B(b1) lists root, A, B, b1, a1.
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->name = from->name;
        to->attributes = from->attributes;
        to->text = from->text;
        to->children.reserve(from->children.size());
        for (const Tree& child : from->children) {
            auto node = std::make_unique<Node>();
            node->parent = to;
            node->index = to->children.size();
            // The raw pointer is noted before the node is moved into its parent, which leaves it
            // at the same address.
            pending.emplace_back(child.get(), node.get());
            if (made) made->push_back(node.get());
            to->children.push_back(std::move(node));
        }
    }
    return root;
}
