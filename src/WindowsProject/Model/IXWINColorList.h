#pragma once

#include "PersistentObjects/IXPersistentObject.h"
#include "WindowsProject/Model/IXWINColorObject.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The colour list of a Windows map ("CColorList"): the colours that views name by identifier,
// with their names normalised (older files spell them differently; "V2" lists use numbers).
class IXWINColorList : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINColorList"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // The colour entered under the identifier, or nothing.
    std::optional<PLColor> colorForIndex(quint32 index) const;
    // The colour of the first entry of that name, or nothing.
    std::optional<PLColor> colorForName(const QString& name) const;
    // The normalised name of a stored one.
    static QString normalizedName(const QString& name, bool v2);
    qsizetype size() const { return m_order.size(); }

private:
    QHash<quint32, IXWINColorObject> m_colors;
    // Identifiers in stored order, for look-ups by name.
    QList<quint32> m_order;
};
