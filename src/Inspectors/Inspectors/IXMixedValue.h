#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// What a read over many objects found: their common value or one of the markers.
enum class IXMixedState { Value, NoSelection, MultipleValues, NotApplicable };

// One attribute read over many selected objects: the common value, or one of three markers
// that controls show as placeholders: nothing selected, the objects differ, or the attribute
// does not apply to them.
template <typename T> class IXMixedValue {
public:
    using State = IXMixedState;

    IXMixedValue(T value)
        : m_state(State::Value)
        , m_value(std::move(value))
    {
    }  // NOLINT: a value reads as itself
    static IXMixedValue noSelection() { return IXMixedValue(State::NoSelection); }
    static IXMixedValue multipleValues() { return IXMixedValue(State::MultipleValues); }
    static IXMixedValue notApplicable() { return IXMixedValue(State::NotApplicable); }

    State state() const { return m_state; }
    bool hasValue() const { return m_state == State::Value; }
    bool isNoSelection() const { return m_state == State::NoSelection; }
    bool isMultipleValues() const { return m_state == State::MultipleValues; }
    bool isNotApplicable() const { return m_state == State::NotApplicable; }
    // The common value; a default value under a marker.
    const T& value() const { return m_value; }
    T valueOr(T fallback) const { return hasValue() ? m_value : std::move(fallback); }

    bool operator==(const IXMixedValue& other) const
    {
        return m_state == other.m_state && (m_state != State::Value || m_value == other.m_value);
    }

private:
    explicit IXMixedValue(State state)
        : m_state(state)
        , m_value()
    {
    }

    State m_state;
    T m_value;
};

// The value as another type, markers kept (a float attribute shown in a spin box's double).
template <typename To, typename From> IXMixedValue<To> IXMixedCast(const IXMixedValue<From>& value)
{
    if constexpr (std::is_same_v<To, From>) {
        return value;
    } else {
        switch (value.state()) {
        case IXMixedState::Value:
            return IXMixedValue<To>(To(value.value()));
        case IXMixedState::MultipleValues:
            return IXMixedValue<To>::multipleValues();
        case IXMixedState::NotApplicable:
            return IXMixedValue<To>::notApplicable();
        case IXMixedState::NoSelection:
            break;
        }
        return IXMixedValue<To>::noSelection();
    }
}

// Reads the attribute of every object in order and answers the common value: no selection for
// no object, multiple values at the first object that differs from the one before it (the rest
// are not asked). Values compare with ==, so a float NaN never equals and two NaNs read as
// multiple values. Objects are pointers (plain or shared); a null object counts as one on
// which the attribute does not apply.
template <typename Objects, typename Getter>
auto IXMixedAttribute(const Objects& objects, Getter&& getter)
    -> IXMixedValue<std::decay_t<decltype(getter(**std::begin(objects)))>>
{
    using Value = std::decay_t<decltype(getter(**std::begin(objects)))>;
    std::optional<Value> common;
    for (const auto& object : objects) {
        if (!object) return IXMixedValue<Value>::notApplicable();
        Value value = getter(*object);
        if (common && !(value == *common)) return IXMixedValue<Value>::multipleValues();
        common = std::move(value);
    }
    if (!common) return IXMixedValue<Value>::noSelection();
    return IXMixedValue<Value>(std::move(*common));
}

// The objects that a mixed read through a getter depending on the object alone needs to ask
// for the answer it gives over all of them: each distinct object once, in the place of its last
// occurrence (a common value is the last object's), and the one object twice when it stands for
// several (a value not equal to itself, a NaN, still reads as multiple values). For reads over
// objects that many share, such as the reading styles of many branches. A list holding a null
// object is kept as it is, its order deciding which marker a read gives.
template <typename Pointer> std::vector<Pointer> IXDistinctObjects(std::vector<Pointer> objects)
{
    if (objects.size() < 2) return objects;
    std::unordered_set<const void*> seen;
    std::vector<Pointer> distinct;
    const void* previous = nullptr;
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        const void* address = std::to_address(*object);
        if (!address) return objects;
        // Neighbours often share one object: no hashing for them.
        if (address == previous) continue;
        previous = address;
        if (seen.insert(address).second) distinct.push_back(std::move(*object));
    }
    std::reverse(distinct.begin(), distinct.end());
    if (distinct.size() == 1) distinct.push_back(distinct.front());
    return distinct;
}

// Gives every object in order the value through the setter. Undo steps and change notices
// come from the objects' own setters; all of them fall in the event loop's current undo step.
template <typename Objects, typename Setter, typename Value>
void IXSetAttribute(const Objects& objects, Setter&& setter, const Value& value)
{
    for (const auto& object : objects)
        if (object) setter(*object, value);
}
