#pragma once

#include <QList>
#include <QString>

#include <utility>

class QComboBox;
class QWidget;

// The pop-ups of the export panes whose entries carry an option's integer value as their
// data (the value an IXOptionBinding stores, or a pane reads back).
class IXOptionPopUps {
public:
    // A pop-up of the parent with the (title, value) entries in order.
    static QComboBox* make(QWidget* parent, const QList<std::pair<QString, int>>& entries);
    // The same with English titles looked up in the string table.
    static QComboBox* localized(QWidget* parent, const QList<std::pair<const char*, int>>& entries);
};
