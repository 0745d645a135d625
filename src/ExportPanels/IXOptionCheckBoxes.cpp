#include "ExportPanels/IXOptionCheckBoxes.h"

#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QGridLayout>

IXOptionCheckBoxes::IXOptionCheckBoxes(QWidget* parent, const QList<std::pair<QString, const char*>>& boxes)
    : m_layout(new QGridLayout)
{
    int index = 0;
    for (const auto& [key, title] : boxes) {
        auto* box = new QCheckBox(PLLocalizedStrings::string(QString::fromUtf8(title)), parent);
        m_boxes.append({key, box});
        m_layout->addWidget(box, index / 2, index % 2);
        ++index;
    }
}

QCheckBox* IXOptionCheckBoxes::checkBox(const QString& key) const
{
    for (const auto& [name, box] : m_boxes)
        if (name == key) return box;
    return nullptr;
}

void IXOptionCheckBoxes::setOptions(const QVariantMap& options)
{
    for (const auto& [key, box] : m_boxes) box->setChecked(options.value(key).toBool());
}

void IXOptionCheckBoxes::applyTo(QVariantMap& options) const
{
    for (const auto& [key, box] : m_boxes) options.insert(key, box->isChecked());
}
