/*
 * Builds a fresh option dictionary from a table of typed keys, visiting each key in its own value
 * type.
 */
#include "DocumentModel/IXOptionSet.h"

QVariantMap IXOptionSet::fresh(std::span<const IXAnyOptionKey> keys)
{
    QVariantMap options;
    for (const IXAnyOptionKey& any : keys)
        std::visit(
            [&options](const auto* key) {
                // A key without a fresh value gets no entry, so contains answers false for it.
                if (const auto value = key->freshValue()) options.insert(key->name, QVariant::fromValue(*value));
            },
            any);
    return options;
}

QString IXOptionSet::nameOf(const IXAnyOptionKey& key)
{
    return std::visit([](const auto* typed) { return typed->name; }, key);
}
