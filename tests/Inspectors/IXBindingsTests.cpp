// Controls showing a value read over many objects, or the marker for none, differing values
// or an attribute that does not apply; filling a control never writes back.
#include "Inspectors/Inspectors/IXBindings.h"

#include "Inspectors/Inspectors/IXColorWell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Runs four states through five kinds of control. The spies are attached before the fill, so a
// count of zero shows that show() sent no change signal, even where the content changed.
TEST(BindingsTest, ControlsShowTheValueOrTheMarker)
{
    // The state goes in and the other fields are what the controls must then show; check is
    // Checked for a value because the box is given true.
    struct Case {
        const char* name;
        IXMixedState state;
        QString placeholder;
        bool enabled;
        Qt::CheckState check;
    };
    const QList<Case> cases = {
        {"value", IXMixedState::Value, {}, true, Qt::Checked},
        {"no selection", IXMixedState::NoSelection, "No Selection", false, Qt::Unchecked},
        {"multiple", IXMixedState::MultipleValues, "Multiple Values", true, Qt::PartiallyChecked},
        {"not applicable", IXMixedState::NotApplicable, "Not Applicable", false, Qt::Unchecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps the argument in the mixed type that fits it; outside the Value state the argument
        // only supplies the type.
        auto make = [&](auto value) {
            using V = IXMixedValue<decltype(value)>;
            switch (c.state) {
            case IXMixedState::Value:
                return V(value);
            case IXMixedState::NoSelection:
                return V::noSelection();
            case IXMixedState::MultipleValues:
                return V::multipleValues();
            case IXMixedState::NotApplicable:
                break;
            }
            return V::notApplicable();
        };
        // Starts with text so that the marker states have something to clear.
        QLineEdit field("old");
        QSignalSpy edited(&field, &QLineEdit::textChanged);
        IXBindings::show(&field, make(QStringLiteral("Title")));
        EXPECT_EQ(field.text(), c.state == IXMixedState::Value ? QStringLiteral("Title") : QString());
        EXPECT_EQ(field.placeholderText(), c.placeholder);
        EXPECT_EQ(field.isEnabled(), c.enabled);
        EXPECT_EQ(edited.count(), 0);

        QCheckBox box;
        QSignalSpy toggled(&box, &QCheckBox::stateChanged);
        IXBindings::show(&box, make(true));
        EXPECT_EQ(box.checkState(), c.check);
        EXPECT_EQ(box.isEnabled(), c.enabled);
        EXPECT_EQ(toggled.count(), 0);

        QDoubleSpinBox spin;
        spin.setRange(0, 10);
        IXBindings::show(&spin, make(2.5));
        // textFromValue writes the decimal sign of the spin box's locale, so the check does not
        // depend on the machine.
        EXPECT_EQ(spin.text(), c.state == IXMixedState::Value ? spin.textFromValue(2.5) : c.placeholder);
        EXPECT_EQ(spin.isEnabled(), c.enabled);

        QComboBox popUp;
        popUp.addItem("Left", 0);
        popUp.addItem("Right", 1);
        // Watched from here on because adding the first item already moves the index from -1 to 0.
        QSignalSpy chosen(&popUp, &QComboBox::currentIndexChanged);
        IXBindings::show(&popUp, make(1));
        EXPECT_EQ(popUp.currentText(), c.state == IXMixedState::Value ? QStringLiteral("Right") : QString());
        EXPECT_EQ(popUp.placeholderText(), c.placeholder);
        EXPECT_EQ(popUp.isEnabled(), c.enabled);
        EXPECT_EQ(chosen.count(), 0);

        IXColorWell well;
        QSignalSpy picked(&well, &IXColorWell::colorChosen);
        IXBindings::show(&well, make(PLColor::rgb(1, 0, 0)));
        // The well keeps the state itself, so it is read back directly instead of through a text.
        EXPECT_EQ(well.mixedColor().state(), c.state);
        EXPECT_EQ(well.isEnabled(), c.enabled);
        EXPECT_EQ(picked.count(), 0);
    }
}

}  // namespace
