#pragma once

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

// A factory dictionary of persistent objects: storage label (the class name a file stores) to
// the name of the class that reads it. Several labels may name one class; the label of a class
// is the last one entered for it.
class IXFactoryDictionary {
public:
    IXFactoryDictionary() = default;
    IXFactoryDictionary(std::initializer_list<std::pair<const char*, const char*>> pairs);

    // Enters (or replaces) a pair.
    void insert(const QString& label, const QString& className);

    // The class name of a label, or a null string.
    QString classNameForLabel(const QString& label) const { return m_classes.value(label); }
    // The last label entered for a class name, or a null string.
    QString labelForClassName(const QString& className) const { return m_labels.value(className); }
    qsizetype size() const { return m_classes.size(); }
    const QHash<QString, QString>& pairs() const { return m_classes; }

private:
    QHash<QString, QString> m_classes;
    QHash<QString, QString> m_labels;
};
