/*
 * Builds combo boxes whose entries pair a title with an integer kept as item data, so an entry is
 * found by its value and not by its position; the localized variant only translates the titles
 * first.
 */
#include "ExportPanels/IXOptionPopUps.h"

#include "Platform/System/PLLocalizedStrings.h"

#include <QComboBox>

QComboBox* IXOptionPopUps::make(QWidget* parent, const QList<std::pair<QString, int>>& entries)
{
    auto* box = new QComboBox(parent);
    for (const auto& [title, value] : entries) box->addItem(title, value);
    return box;
}

QComboBox* IXOptionPopUps::localized(QWidget* parent, const QList<std::pair<const char*, int>>& entries)
{
    QList<std::pair<QString, int>> titled;
    for (const auto& [title, value] : entries) titled.append({PLLocalizedStrings::string(QString::fromUtf8(title)), value});
    return make(parent, titled);
}
