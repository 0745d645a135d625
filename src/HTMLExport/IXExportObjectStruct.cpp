/*
 * Looks the object up lazily: getObject asks the object manager for the stored id while no object
 * is held, and a lookup that finds nothing is tried again at the next call. setObject keeps object
 * and id in step; null empties both.
 */
#include "HTMLExport/IXExportObjectStruct.h"

#include "PersistentObjects/IXPersistentObjectManager.h"

std::shared_ptr<IXPersistentObject> IXExportObjectStruct::getObject()
{
    if (!m_object && pom() && !isNoObjectId(m_objectGuid)) m_object = pom()->getObjectById(m_objectGuid);
    return m_object;
}

void IXExportObjectStruct::setObject(const std::shared_ptr<IXPersistentObject>& object)
{
    m_object = object;
    m_objectGuid = object ? object->objectId() : QString();
}

void IXExportObjectStruct::copyFieldsTo(IXPersistentObject& copy) const
{
    // The copy finds the object again by its id.
    auto& target = static_cast<IXExportObjectStruct&>(copy);
    target.m_includedInExport = m_includedInExport;
    target.m_previewText = m_previewText;
    target.m_aditionalText = m_aditionalText;
    target.m_objectGuid = m_objectGuid;
}
