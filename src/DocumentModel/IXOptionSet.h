#pragma once

#include "DocumentModel/IXOptionKey.h"
#include "Platform/Core/PLAssert.h"

#include <QVariantMap>

#include <span>

// A view of an option set's dictionary (a document's stored set, a pane's working copy)
// read and written by typed keys. Stored sets are untrusted: a value of another type is
// converted as a property list would hold it (a number as a flag, ...), and a missing or
// unconvertible value reads as T(): NO, 0, 0.0 or empty. The dictionary is not owned and
// must outlive the view; a view of a const dictionary refuses writes.
class IXOptionSet {
public:
    explicit IXOptionSet(QVariantMap& options)
        : m_options(&options)
        , m_writable(&options)
    {
    }
    explicit IXOptionSet(const QVariantMap& options)
        : m_options(&options)
    {
    }
    // A view of a temporary would dangle.
    explicit IXOptionSet(QVariantMap&&) = delete;

    template <typename T> T value(const IXOptionKey<T>& key) const
    {
        const QVariant stored = m_options->value(key.name);
        if constexpr (std::is_same_v<T, bool>)
            return stored.toBool();
        else if constexpr (std::is_same_v<T, int>)
            return stored.toInt();
        else if constexpr (std::is_same_v<T, double>)
            return stored.toDouble();
        else
            return stored.toString();
    }
    template <typename T> void setValue(const IXOptionKey<T>& key, const T& value)
    {
        PL_ASSERT(m_writable);
        m_writable->insert(key.name, QVariant::fromValue(value));
    }
    template <typename T> bool contains(const IXOptionKey<T>& key) const { return m_options->contains(key.name); }

    const QVariantMap& dictionary() const { return *m_options; }

    // A fresh set: the keys that have a default, at their defaults.
    static QVariantMap fresh(std::span<const IXAnyOptionKey> keys);
    static QString nameOf(const IXAnyOptionKey& key);

private:
    const QVariantMap* m_options;
    QVariantMap* m_writable = nullptr;
};
