/*
 * Keeps controls and a map of options in step. Each bind connects the control's signal to setValue
 * and adds a closure that shows the stored value; refresh runs those closures, then the enabling
 * ones. A change goes through store, which updates the map and the enabled states before it
 * announces the key. The closures hold bare pointers, so bound controls must still exist whenever
 * refresh or store runs.
 */
#include "ExportPanels/IXOptionBinding.h"

#include "DocumentModel/IXOptionSet.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLValueTransformer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

IXOptionBinding::IXOptionBinding(QVariantMap* options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
}

void IXOptionBinding::bind(QCheckBox* box, const IXOptionKey<bool>& key)
{
    PLExceptionBoundary::connect(box, &QCheckBox::toggled, this, [this, key](bool on) { setValue(key, on); });
    m_refreshers.push_back([this, box, key] {
        // Without the blocker, setChecked would emit toggled, and merely showing a value would
        // store it and emit changed.
        const QSignalBlocker blocker(box);
        box->setChecked(IXOptionSet(*m_options).value(key));
    });
}

void IXOptionBinding::bind(QComboBox* popUp, const IXOptionKey<int>& key)
{
    // Qt emits activated only for a choice by the user, not for setCurrentIndex.
    PLExceptionBoundary::connect(popUp, &QComboBox::activated, this, [this, popUp, key](int index) {
        if (index >= 0) setValue(key, popUp->itemData(index).toInt());
    });
    m_refreshers.push_back([this, popUp, key] {
        const QSignalBlocker blocker(popUp);
        // When no item carries the stored value, findData gives -1 and the pop-up shows no
        // selection; the map keeps its value.
        popUp->setCurrentIndex(popUp->findData(IXOptionSet(*m_options).value(key)));
    });
}

void IXOptionBinding::bind(QSlider* slider, const IXOptionKey<double>& key)
{
    PLExceptionBoundary::connect(slider, &QSlider::valueChanged, this,
                                 [this, key](int value) { setValue(key, double(value)); });
    m_refreshers.push_back([this, slider, key] {
        const QSignalBlocker blocker(slider);
        const double value = IXOptionSet(*m_options).value(key);
        // The slider shows whole numbers: 2.6 appears as 3, yet the map keeps 2.6 until the slider
        // is moved. NaN and infinity have no integer form, so they show as the minimum.
        slider->setValue(std::isfinite(value) ? int(std::lround(value)) : slider->minimum());
    });
}

void IXOptionBinding::bindEnabled(QWidget* control, const IXOptionKey<int>& key, const QString& transformerName)
{
    m_enablers.push_back([this, control, key, transformerName] {
        const auto transformer = PLValueTransformer::valueTransformerForName(transformerName);
        // The raw map entry is passed on, so an absent key reaches the transformer as an invalid
        // QVariant.
        control->setEnabled(transformer && transformer->transformedValue(m_options->value(key.name)).toBool());
    });
}

void IXOptionBinding::refresh()
{
    for (const auto& refresher : m_refreshers) refresher();
    refreshEnabled();
}

void IXOptionBinding::store(const QString& key, const QVariant& value)
{
    // The order matters: listeners to changed find the new value in the map and the enabled states
    // already up to date.
    m_options->insert(key, value);
    refreshEnabled();
    emit changed(key);
}

void IXOptionBinding::refreshEnabled()
{
    for (const auto& enabler : m_enablers) enabler();
}
