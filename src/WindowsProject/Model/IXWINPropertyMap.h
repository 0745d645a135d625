/*
 * Holds named style values as a lookup table that is filled on load and handed out by const
 * reference.
 */
#pragma once

#include "WindowsProject/Model/IXWINNamedProperty.h"

#include <QHash>
#include <QString>

// The style values of one level, by property name.
class IXWINPropertyMap : public IXWINNamedProperty {
public:
    QString className() const override { return QStringLiteral("IXWINPropertyMap"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QHash<QString, IXWINNamedProperty*>& properties() const { return m_properties; }

private:
    // Plain pointers that the map never deletes; loading inserts no null ones.
    QHash<QString, IXWINNamedProperty*> m_properties;
};
