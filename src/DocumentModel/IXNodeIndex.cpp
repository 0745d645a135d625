#include "DocumentModel/IXNodeIndex.h"

void IXNodeIndex::reserve(qsizetype count)
{
    m_first.reserve(count);
}

void IXNodeIndex::insert(const IXNodeId& uid, IXNode* node)
{
    if (uid.isEmpty()) return;
    IXNode*& slot = m_first[uid];  // nodes are never null: a null slot is a new one
    if (!slot) {
        slot = node;
    } else {
        m_later[uid].append(node);
    }
}

void IXNodeIndex::remove(const IXNodeId& uid, IXNode* node)
{
    const auto found = m_first.find(uid);
    if (found == m_first.end()) return;
    auto more = m_later.find(uid);
    if (more != m_later.end()) {
        more->removeAll(node);
        if (*found == node && !more->isEmpty()) *found = more->takeFirst();
        if (more->isEmpty()) m_later.erase(more);
        if (*found != node) return;
    } else if (*found != node) {
        return;
    }
    m_first.erase(found);
}

void IXNodeIndex::clear()
{
    m_first = {};
    m_later = {};
}

IXNodeIndex::Nodes IXNodeIndex::nodes(const IXNodeId& uid) const
{
    Nodes result;
    const auto found = m_first.constFind(uid);
    if (found == m_first.constEnd()) return result;
    result.append(*found);
    const auto more = m_later.constFind(uid);
    if (more != m_later.constEnd()) result.append(more->constData(), more->size());
    return result;
}
