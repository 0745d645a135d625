#pragma once

#include "Inspectors/Inspectors/IXMixedValue.h"
#include "Inspectors/Inspectors/IXStyleSource.h"
#include "Platform/Drawing/PLColor.h"

#include <QString>

#include <functional>
#include <type_traits>
#include <vector>

class IXColorWell;
class PLUndoManager;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// Binds controls to an attribute read and written over the selected objects, so that an
// inspector states each binding once (a getter that reads the mixed value, a setter that
// writes one value to every object) and needs no glue of its own:
//  - refresh() shows every getter's value in its control, or the marker: a line edit is empty
//    with the marker's placeholder ("No Selection", "Multiple Values", "Not Applicable"); a
//    check box is partly checked for differing values; a spin box and a pop-up show the
//    marker as their empty text; a colour well draws its own marks. Controls are disabled
//    with no selection and where the attribute does not apply. Signals are blocked while a
//    control is filled, so showing a value never writes it back.
//  - a user's change runs the setter inside one undo group of the document's undo manager,
//    so that one edit over any number of objects is one undo step restoring them all.
// A line edit writes when editing ends and only when the user changed its text, so leaving
// a field that shows "Multiple Values" keeps the differing values.
class IXBindings {
public:
    template <typename T> using Getter = std::function<IXMixedValue<T>()>;
    template <typename T> using Setter = std::function<void(const T&)>;
    using UndoManagerLookup = std::function<PLUndoManager*()>;

    explicit IXBindings(UndoManagerLookup undoManager = {});
    // Bound controls call back into the bindings.
    IXBindings(const IXBindings&) = delete;
    IXBindings& operator=(const IXBindings&) = delete;

    void bind(QLineEdit* field, Getter<QString> getter, Setter<QString> setter);
    void bind(QCheckBox* box, Getter<bool> getter, Setter<bool> setter);
    void bind(QDoubleSpinBox* box, Getter<double> getter, Setter<double> setter);
    // The items' data are the values.
    void bind(QComboBox* popUp, Getter<int> getter, Setter<int> setter);
    void bind(IXColorWell* well, Getter<PLColor> getter, Setter<PLColor> setter);
    // The styles that bindStyle reads and writes; set before binding, outliving the bindings.
    void setStyleSource(IXStyleSource* styles) { m_styles = styles; }
    // Binds the control to a style attribute of the style source: a check box to a flag, a
    // pop-up to an integer, a colour well to a colour, a spin box to a number (written as the
    // attribute's type). Where applies answers false, the control shows "Not Applicable".
    template <typename Control, typename T>
    void bindStyle(Control* control, const IXStyleAttribute<T>& attribute, std::function<bool()> applies = {})
    {
        using Shown = std::conditional_t<std::is_same_v<Control, QDoubleSpinBox>, double, T>;
        IXStyleSource* styles = m_styles;
        bind(control, Getter<Shown>([styles, attribute, applies]() -> IXMixedValue<Shown> {
                 if (applies && !applies()) return IXMixedValue<Shown>::notApplicable();
                 return IXMixedCast<Shown>(styles->read(attribute));
             }),
             Setter<Shown>([styles, attribute](const Shown& value) { styles->write(attribute, T(value)); }));
    }
    // Shows every binding's current value.
    void refresh() const;
    // Runs the change as one undo step (nested in any step already open).
    void write(const std::function<void()>& change) const;

    static QString placeholder(IXMixedState state);
    static void show(QLineEdit* field, const IXMixedValue<QString>& value);
    static void show(QCheckBox* box, const IXMixedValue<bool>& value);
    static void show(QDoubleSpinBox* box, const IXMixedValue<double>& value);
    static void show(QComboBox* popUp, const IXMixedValue<int>& value);
    static void show(IXColorWell* well, const IXMixedValue<PLColor>& value);

private:
    UndoManagerLookup m_undoManager;
    IXStyleSource* m_styles = nullptr;
    std::vector<std::function<void()>> m_refreshers;
};
