#pragma once

#include "PersistentObjects/IXPersistentObject.h"

#include <memory>

// An object chosen for an export, with whether it is included and its preview texts. The object
// is held and its id kept; a struct that holds none (a copy) finds it again by that id in its
// object manager.
class IXExportObjectStruct : public IXPersistentObject {
public:
    static constexpr const char* ClassName = "IXExportObjectStruct";
    IXExportObjectStruct() = default;
    QString className() const override { return QLatin1String(ClassName); }

    std::shared_ptr<IXPersistentObject> getObject();
    void setObject(const std::shared_ptr<IXPersistentObject>& object);
    const QString& objectGuid() const { return m_objectGuid; }
    bool isIncludedInExport() const { return m_includedInExport; }
    void setIncludedInExport(bool included) { m_includedInExport = included; }
    const QString& getPreviewText() const { return m_previewText; }
    void setPreviewText(const QString& text) { m_previewText = text; }
    const QString& getAditionalText() const { return m_aditionalText; }
    void setAditionalText(const QString& text) { m_aditionalText = text; }

protected:
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    std::shared_ptr<IXPersistentObject> m_object;
    bool m_includedInExport = false;
    QString m_previewText;
    QString m_aditionalText;
    QString m_objectGuid;
};
