#include "DocumentModel/IXNodeIndex.h"

template <typename Key>
void IXNodeIndex::Table<Key>::insert(const Key& key, IXNode* node)
{
    IXNode*& slot = first[key];  // nodes are never null: a null slot is a new one
    if (!slot) {
        slot = node;
    } else {
        later[key].append(node);
    }
}

template <typename Key>
void IXNodeIndex::Table<Key>::remove(const Key& key, IXNode* node)
{
    const auto found = first.find(key);
    if (found == first.end()) return;
    auto more = later.find(key);
    if (more != later.end()) {
        more->removeAll(node);
        if (*found == node && !more->isEmpty()) *found = more->takeFirst();
        if (more->isEmpty()) later.erase(more);
        if (*found != node) return;
    } else if (*found != node) {
        return;
    }
    first.erase(found);
}

template <typename Key>
IXNodeIndex::Nodes IXNodeIndex::Table<Key>::nodes(const Key& key) const
{
    Nodes result;
    const auto found = first.constFind(key);
    if (found == first.constEnd()) return result;
    result.append(*found);
    const auto more = later.constFind(key);
    if (more != later.constEnd()) result.append(more->constData(), more->size());
    return result;
}

void IXNodeIndex::reserve(qsizetype count)
{
    m_compact.first.reserve(count);
}

void IXNodeIndex::insert(const IXNodeId& uid, IXNode* node)
{
    if (const std::optional<IXNodeId::Words> words = uid.words()) {
        m_compact.insert(*words, node);
    } else if (const QString* text = uid.otherText()) {
        m_text.insert(*text, node);
    }
}

void IXNodeIndex::remove(const IXNodeId& uid, IXNode* node)
{
    if (const std::optional<IXNodeId::Words> words = uid.words()) {
        m_compact.remove(*words, node);
    } else if (const QString* text = uid.otherText()) {
        m_text.remove(*text, node);
    }
}

void IXNodeIndex::clear()
{
    m_compact = {};
    m_text = {};
}

IXNodeIndex::Nodes IXNodeIndex::nodes(const IXNodeId& uid) const
{
    if (const std::optional<IXNodeId::Words> words = uid.words()) return m_compact.nodes(*words);
    if (const QString* text = uid.otherText()) return m_text.nodes(*text);
    return {};
}
