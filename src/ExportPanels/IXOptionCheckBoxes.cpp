/*
 * Builds a grid of check boxes from key and title pairs and moves their states to and from an
 * option map. The key kept beside each box serves the filling, the writing back and the lookup, so
 * all three agree on which option a box stands for.
 */
#include "ExportPanels/IXOptionCheckBoxes.h"

#include "DocumentModel/IXOptionSet.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QGridLayout>

IXOptionCheckBoxes::IXOptionCheckBoxes(QWidget* parent, const QList<std::pair<IXOptionKey<bool>, const char*>>& boxes)
    : m_layout(new QGridLayout)
{
    int index = 0;
    for (const auto& [key, title] : boxes) {
        auto* box = new QCheckBox(PLLocalizedStrings::string(QString::fromUtf8(title)), parent);
        m_boxes.append({key, box});
        // Filled row by row in two columns: index 3 lands in row 1, column 1.
        m_layout->addWidget(box, index / 2, index % 2);
        ++index;
    }
}

QCheckBox* IXOptionCheckBoxes::checkBox(const IXOptionKey<bool>& key) const
{
    for (const auto& [boxKey, box] : m_boxes)
        if (boxKey.name == key.name) return box;
    return nullptr;
}

void IXOptionCheckBoxes::setOptions(const QVariantMap& options)
{
    const IXOptionSet stored(options);
    for (const auto& [key, box] : m_boxes) box->setChecked(stored.value(key));
}

void IXOptionCheckBoxes::applyTo(QVariantMap& options) const
{
    IXOptionSet written(options);
    for (const auto& [key, box] : m_boxes) written.setValue(key, box->isChecked());
}
