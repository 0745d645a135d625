#pragma once

#include "DocumentModel/IXOptionKey.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>

class QCheckBox;
class QGridLayout;
class QWidget;

// The check boxes of an export pane, one per boolean option, laid out in two columns. The
// boxes belong to the parent widget; this keeps the key of each.
class IXOptionCheckBoxes {
public:
    // Pairs of an option key and the English title of its box.
    IXOptionCheckBoxes(QWidget* parent, const QList<std::pair<IXOptionKey<bool>, const char*>>& boxes);

    QGridLayout* layout() const { return m_layout; }
    QCheckBox* checkBox(const IXOptionKey<bool>& key) const;
    // Each box from its option (a missing key: off).
    void setOptions(const QVariantMap& options);
    void applyTo(QVariantMap& options) const;

private:
    QGridLayout* m_layout;
    QList<std::pair<IXOptionKey<bool>, QCheckBox*>> m_boxes;
};
