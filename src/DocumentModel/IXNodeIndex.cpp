#include "DocumentModel/IXNodeIndex.h"

namespace {

// The slot of the key's first node, or null.
IXNode** nodeIndexSlot(QHash<QString, IXNode*>& first, const QString& key)
{
    const auto found = first.find(key);
    return found == first.end() ? nullptr : &*found;
}

IXNode** nodeIndexSlot(IXNodeIdTable& first, const IXNodeId::Words& key)
{
    return first.find(key);
}

}  // namespace

template <typename Key, typename First>
void IXNodeIndex::Table<Key, First>::insert(const Key& key, IXNode* node)
{
    IXNode*& slot = first[key];  // nodes are never null: a null slot is a new one
    if (!slot) {
        slot = node;
    } else {
        later[key].append(node);
    }
}

template <typename Key, typename First>
void IXNodeIndex::Table<Key, First>::remove(const Key& key, IXNode* node)
{
    IXNode** found = nodeIndexSlot(first, key);
    if (!found) return;
    auto more = later.find(key);
    if (more != later.end()) {
        more->removeAll(node);
        if (*found == node && !more->isEmpty()) *found = more->takeFirst();
        if (more->isEmpty()) later.erase(more);
        if (*found != node) return;
    } else if (*found != node) {
        return;
    }
    first.remove(key);
}

template <typename Key, typename First>
IXNodeIndex::Nodes IXNodeIndex::Table<Key, First>::nodes(const Key& key) const
{
    Nodes result;
    IXNode* found = first.value(key);
    if (!found) return result;
    result.append(found);
    const auto more = later.constFind(key);
    if (more != later.constEnd()) result.append(more->constData(), more->size());
    return result;
}

void IXNodeIndex::reserve(qsizetype count)
{
    insertGathered();
    m_compact.first.reserve(count);
}

void IXNodeIndex::gatherInsertions(bool on)
{
    insertGathered();
    m_gathering = on;
    // As many as the table was made ready for, at once.
    if (on) {
        m_gathered.reserve(size_t(m_compact.first.room()));
    } else {
        m_gathered = {};
    }
}

void IXNodeIndex::insertGathered() const
{
    if (m_gathered.empty()) return;
    m_compact.first.reserve(m_compact.first.size() + qsizetype(m_gathered.size()));
    const std::vector<quint32> order = m_compact.first.slotOrder(m_gathered);
    // The entries are read out of order, but each read is known ahead: asked for a few steps
    // early, they arrive while the table is written.
    constexpr size_t Ahead = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + Ahead < order.size()) __builtin_prefetch(&m_gathered[order[i + Ahead]]);
        const auto& [key, node] = m_gathered[order[i]];
        m_compact.insert(key, node);
    }
    m_gathered.clear();
}

void IXNodeIndex::insert(const IXNodeId& uid, IXNode* node)
{
    if (const std::optional<IXNodeId::Words> words = uid.words()) {
        if (m_gathering) {
            m_gathered.emplace_back(*words, node);
            return;
        }
        m_compact.insert(*words, node);
    } else if (const QString* text = uid.otherText()) {
        m_text.insert(*text, node);
    }
}

void IXNodeIndex::remove(const IXNodeId& uid, IXNode* node)
{
    insertGathered();
    if (const std::optional<IXNodeId::Words> words = uid.words()) {
        m_compact.remove(*words, node);
    } else if (const QString* text = uid.otherText()) {
        m_text.remove(*text, node);
    }
}

void IXNodeIndex::clear()
{
    m_gathered.clear();
    m_compact = {};
    m_text = {};
}

IXNodeIndex::Nodes IXNodeIndex::nodes(const IXNodeId& uid) const
{
    insertGathered();
    if (const std::optional<IXNodeId::Words> words = uid.words()) return m_compact.nodes(*words);
    if (const QString* text = uid.otherText()) return m_text.nodes(*text);
    return {};
}
