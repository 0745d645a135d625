#pragma once

#include "PersistentObjects/IXObjectKeyIndex.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A table of shared values by object identifier. Identifiers of the framework's two forms are
// filed by their 16 bytes (IXObjectKey), any other text by the text. The values are held in
// the order they were entered and released in that order, so that a table of many objects is
// walked and freed front to back rather than in the scattered order of a hash.
template <typename T> class IXObjectTable {
public:
    using Value = std::shared_ptr<T>;

    Value value(const IXObjectKey& key) const
    {
        const std::optional<quint32> place = m_keyed.find(key);
        return place ? m_values[*place] : nullptr;
    }
    Value value(const QString& objectId) const
    {
        if (const std::optional<IXObjectKey> key = IXObjectKey::fromString(objectId)) return value(*key);
        const auto it = m_texts.constFind(objectId);
        return it == m_texts.cend() ? nullptr : m_values[*it];
    }
    bool contains(const QString& objectId) const { return value(objectId) != nullptr; }

    // False, leaving the entry as it is, when the identifier is taken.
    bool tryInsert(const IXObjectKey& key, const Value& value) { return enterKeyed(key, value, false); }
    bool tryInsert(const QString& objectId, const Value& value)
    {
        if (const std::optional<IXObjectKey> key = IXObjectKey::fromString(objectId)) return tryInsert(*key, value);
        return enter(m_texts, objectId, value, false);
    }
    // Enters the value, replacing (and releasing) one of the same identifier.
    void insert(const IXObjectKey& key, const Value& value) { enterKeyed(key, value, true); }
    void insert(const QString& objectId, const Value& value)
    {
        if (const std::optional<IXObjectKey> key = IXObjectKey::fromString(objectId))
            insert(*key, value);
        else
            enter(m_texts, objectId, value, true);
    }
    bool remove(const IXObjectKey& key)
    {
        const std::optional<quint32> place = m_keyed.find(key);
        if (!place) return false;
        m_values[*place] = nullptr;
        return m_keyed.remove(key);
    }
    bool remove(const QString& objectId)
    {
        if (const std::optional<IXObjectKey> key = IXObjectKey::fromString(objectId)) return remove(*key);
        return erase(m_texts, objectId);
    }
    void clear()
    {
        m_values = {};
        m_keyed.clear();
        m_texts.clear();
    }
    qsizetype size() const { return m_keyed.size() + m_texts.size(); }
    // Asks for the cache line of the key's entry (see IXObjectKeyIndex::prefetch).
    void prefetch(const IXObjectKey& key) const { m_keyed.prefetch(key); }
    // Makes room for that many keyed entries.
    void reserve(qsizetype count)
    {
        m_keyed.reserve(count);
        m_values.reserve(size_t(count));
    }

    // Calls f(identifier text, value) for every entry (texts are made for keyed entries).
    template <typename F> void forEachEntry(F&& f) const
    {
        m_keyed.forEach([&](const IXObjectKey& key, quint32 place) { f(key.toString(), m_values[place]); });
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) f(it.key(), m_values[*it]);
    }
    // Calls f(value) for every entry, in the order they were entered.
    template <typename F> void forEachValue(F&& f) const
    {
        for (const Value& value : m_values)
            if (value) f(value);
    }

private:
    bool enterKeyed(const IXObjectKey& key, const Value& value, bool replace)
    {
        bool inserted = false;
        const quint32 place = m_keyed.findOrInsert(key, quint32(m_values.size()), inserted);
        if (inserted)
            m_values.push_back(value);
        else if (replace)
            m_values[place] = value;
        return inserted;
    }
    template <typename Key> bool enter(QHash<Key, size_t>& index, const Key& key, const Value& value, bool replace)
    {
        const qsizetype before = index.size();
        size_t& slot = index[key];
        if (index.size() != before) {
            slot = m_values.size();
            m_values.push_back(value);
            return true;
        }
        if (replace) m_values[slot] = value;
        return false;
    }
    // A removed value leaves an empty place behind (removals are rare).
    template <typename Key> bool erase(QHash<Key, size_t>& index, const Key& key)
    {
        const auto it = index.constFind(key);
        if (it == index.cend()) return false;
        m_values[*it] = nullptr;
        index.erase(it);
        return true;
    }

    IXObjectKeyIndex m_keyed;
    QHash<QString, size_t> m_texts;
    // Places in m_values; the values are declared last so that they are released first.
    std::vector<Value> m_values;
};
