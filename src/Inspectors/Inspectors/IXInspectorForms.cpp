/*
 * Builds the small widgets that inspector sections are made of: a named section with its form,
 * rows of colour wells, spin boxes and the rows for a text's look. A caller makes a section first,
 * receives its form through the out parameter and then adds labelled rows to it; addTextRows does
 * this with wellsRow and localized. Widgets are created without a parent and get one when they are
 * put into a layout, so a widget that is never added stays the caller's to delete.
 */
#include "Inspectors/Inspectors/IXInspectorForms.h"

#include "Inspectors/Inspectors/IXColorWell.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

QWidget* IXInspectorForms::section(const QString& name, QFormLayout** form)
{
    auto* section = new QWidget;
    section->setObjectName(name);
    // Expanding carries the grow flag that IXInspectorView::tile looks for before it widens a
    // child to the full width of the pane.
    section->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    *form = new QFormLayout(section);
    (*form)->setContentsMargins(8, 6, 8, 6);
    (*form)->setHorizontalSpacing(8);
    (*form)->setVerticalSpacing(4);
    (*form)->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    (*form)->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return section;
}

QWidget* IXInspectorForms::wellsRow(std::initializer_list<std::pair<IXColorWell*, QString>> wells)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const auto& [well, tip] : wells) {
        well->setToolTip(tip);
        layout->addWidget(well);
    }
    // The stretch takes the spare width, so the wells stay together at the left.
    layout->addStretch();
    return row;
}

QDoubleSpinBox* IXInspectorForms::spinBox(double minimum, double maximum, double step, int decimals)
{
    // For example, spinBox(1, 50, 1, 0) accepts 0 to 50, where 0 is not a real value but the place
    // for a marker.
    auto* box = new QDoubleSpinBox;
    // The minimum stays below every value, for the markers' text.
    box->setRange(minimum - step, maximum);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    // Wide enough for the markers' text.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Multiple Values")) + 32);
    return box;
}

QString IXInspectorForms::localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

IXMixedValue<double> IXInspectorForms::toDouble(const IXMixedValue<float>& value)
{
    return IXMixedCast<double>(value);
}

IXInspectorForms::TextRows IXInspectorForms::addTextRows(QFormLayout* form)
{
    TextRows rows {new QComboBox, new IXColorWell, new IXColorWell, new QPushButton(localized("Font..."))};
    // The values are the paragraph alignments (left 0, right 1, centre 2, justified 3, natural 4).
    const std::pair<const char*, int> alignments[]
        = {{"Left", 0}, {"Center", 2}, {"Right", 1}, {"Justified", 3}, {"Natural", 4}};
    // The number travels as the item's data, so the order on screen (Left, Center, Right) is free
    // to differ from the order of the values (0, 2, 1).
    for (const auto& [text, value] : alignments) rows.alignment->addItem(localized(text), value);
    form->addRow(localized("Alignment:"), rows.alignment);
    form->addRow(
        localized("Text colors:"),
        wellsRow({{rows.color, localized("Text color")}, {rows.background, localized("Text background color")}}));
    rows.font->setAutoDefault(false);
    form->addRow(localized("Font:"), rows.font);
    return rows;
}
