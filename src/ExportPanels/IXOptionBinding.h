#pragma once

#include "DocumentModel/IXOptionKey.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QSlider;
class QWidget;

// Binds controls to typed keys of an option pane's working copy (a QVariantMap the pane owns and
// outlives this binding): a check box to a boolean, a pop-up to the integer in its items'
// data, a slider to a number; and a control's enabled state to a key through a named
// PLValueTransformer (a missing transformer or value: disabled). A user's change stores the
// value, updates the enabled states and emits changed(key); refresh() shows the copy's values
// without storing anything.
class IXOptionBinding : public QObject {
    Q_OBJECT
public:
    explicit IXOptionBinding(QVariantMap* options, QObject* parent = nullptr);

    void bind(QCheckBox* box, const IXOptionKey<bool>& key);
    void bind(QComboBox* popUp, const IXOptionKey<int>& key);
    void bind(QSlider* slider, const IXOptionKey<double>& key);
    void bindEnabled(QWidget* control, const IXOptionKey<int>& key, const QString& transformerName);

    // Shows every bound value and enabled state.
    void refresh();
    // Stores a value as a control would (for code that changes an option).
    template <typename T> void setValue(const IXOptionKey<T>& key, const T& value)
    {
        store(key.name, QVariant::fromValue(value));
    }

signals:
    // The stored name of the key changed.
    void changed(const QString& key);

private:
    void store(const QString& key, const QVariant& value);
    void refreshEnabled();

    QVariantMap* m_options;
    std::vector<std::function<void()>> m_refreshers;
    std::vector<std::function<void()>> m_enablers;
};
