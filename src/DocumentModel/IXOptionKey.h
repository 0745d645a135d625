#pragma once

#include <QString>

#include <optional>
#include <variant>

// One stored key of a document's option set ("export.word", ...): the name documents store
// it under, the type of its value (bool, int, double or QString, stored as that type) and the
// value a fresh set holds. A key without a default is left out of a fresh set; a key whose
// default is found when the set is made (the first shipped template) names a function for
// it. Reads of a missing key answer T() whatever the default (IXOptionSet::value). A number
// whose values are a list (a pop-up's entries, a percentage) names its lowest and highest
// value; a key without them takes every value of its type.
template <typename T> struct IXOptionKey {
    using Type = T;

    QString name;
    std::optional<T> defaultValue = std::nullopt;
    T (*defaultFor)() = nullptr;
    std::optional<T> lowest = std::nullopt;
    std::optional<T> highest = std::nullopt;

    std::optional<T> freshValue() const { return defaultFor ? std::optional<T>(defaultFor()) : defaultValue; }
};

// Any key of a set, for the tables of keys a set is made from.
using IXAnyOptionKey = std::variant<const IXOptionKey<bool>*, const IXOptionKey<int>*, const IXOptionKey<double>*,
                                    const IXOptionKey<QString>*>;
