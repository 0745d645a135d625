#pragma once

#include "DocumentModel/IXStyleNode.h"
#include "Inspectors/Inspectors/IXMixedValue.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// The styles that an inspector's style bindings read and write (IXBindings::bindStyle): a
// read covers each distinct style once, a write gives every inspected object's style (made
// where missing) the value, as one undo step.
class IXStyleSource {
public:
    virtual ~IXStyleSource() = default;

    // The styles a read covers; empty, with the marker a read then shows, when there are none.
    virtual const std::vector<std::shared_ptr<const IXStyleNode>>& readableStyles(IXMixedState* marker) const = 0;
    virtual void writeStyles(const std::function<void(IXStyleNode&)>& setter) = 0;

    template <typename T, typename Getter> IXMixedValue<T> read(Getter getter) const
    {
        IXMixedState marker = IXMixedState::NoSelection;
        const std::vector<std::shared_ptr<const IXStyleNode>>& styles = readableStyles(&marker);
        if (styles.empty())
            return marker == IXMixedState::NotApplicable ? IXMixedValue<T>::notApplicable()
                                                         : IXMixedValue<T>::noSelection();
        return IXMixedAttribute(styles, getter);
    }
    template <typename T> IXMixedValue<T> read(const IXStyleAttribute<T>& attribute) const
    {
        return read<T>([&](const IXStyleNode& style) { return style.value(attribute); });
    }
    template <typename T> void write(const IXStyleAttribute<T>& attribute, const std::type_identity_t<T>& value)
    {
        writeStyles([&](IXStyleNode& style) { style.setValue(attribute, value); });
    }
};
