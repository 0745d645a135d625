/*
 * Keeps storages in a table by object identifier and hands object look-ups on to the object
 * manager, which may be null. Loading an object finds its storage by identifier and runs under a
 * guard that notes the objects now being read. Lists that lead back to such an object, or nest too
 * deep, therefore end in a recorded failure instead of unbounded recursion.
 */
#include "WindowsProject/IXBasePersistentStorageManager.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXPersistentObject.h"
#include "WindowsProject/IXPersistentObjectManager.h"

IXBasePersistentStorageManager::IXBasePersistentStorageManager(IXPersistentObjectManager* pom)
    : m_pom(pom)
{
}

IXBasePersistentStorageManager::~IXBasePersistentStorageManager() = default;

std::shared_ptr<IXPersistentObject> IXBasePersistentStorageManager::getObjectById(const QString& objectId) const
{
    return m_pom ? m_pom->getObjectById(objectId) : nullptr;
}

QString IXBasePersistentStorageManager::getRemappedId(const QString& objectId) const
{
    // With no remap entries an identifier stands for itself. Once there are entries, one missing
    // from the list gives NoObjectId, not the identifier passed in.
    if (m_remapList.isEmpty()) return objectId;
    return m_remapList.value(objectId, IXPersistentObject::NoObjectId);
}

void IXBasePersistentStorageManager::addStorage(const std::shared_ptr<IXBasePersistentStorage>& storage,
                                                const QString& objectId)
{
    m_storages.insert(objectId, storage);
}

std::shared_ptr<IXPersistentObject>
IXBasePersistentStorageManager::getContainedObjectByID(const QString& objectId) const
{
    // An object the manager knows but that has no storage here gives null.
    return m_storages.contains(objectId) ? getObjectById(objectId) : nullptr;
}

QString IXBasePersistentStorageManager::getObjectIdFromStorage(const IXBasePersistentStorage& storage) const
{
    for (auto it = m_storages.cbegin(); it != m_storages.cend(); ++it)
        if (it.value().get() == &storage) return it.key();
    return IXPersistentObject::NoObjectId;
}

std::shared_ptr<IXPersistentObject>
IXBasePersistentStorageManager::getObjectFromStorage(const IXBasePersistentStorage& storage) const
{
    return getObjectById(getObjectIdFromStorage(storage));
}

void IXBasePersistentStorageManager::cleanUp()
{
    m_storages.clear();
}

bool IXBasePersistentStorageManager::loadObjectFromItsStorage(IXPersistentObject& object)
{
    const std::shared_ptr<IXBasePersistentStorage> storage = getStorageForId(object.objectId());
    // An object without a storage has nothing to read, which counts as success.
    if (!storage) return true;
    if (m_loading.contains(&object))
        return fail(QStringLiteral("The object %1 refers to itself through its lists.").arg(object.objectId()));
    // The set catches cycles; this limit bounds the recursion through long chains of distinct
    // objects.
    if (m_loading.size() >= MaximumLoadDepth)
        return fail(QStringLiteral("The lists of objects nest more than %1 levels deep.").arg(MaximumLoadDepth));
    m_loading.insert(&object);
    const bool loaded = object.loadFromStorage(*storage);
    m_loading.remove(&object);
    return loaded;
}

bool IXBasePersistentStorageManager::fail(const QString& reason)
{
    // The first reason stays, so callers that fail in turn while unwinding do not cover the cause.
    if (m_failureReason.isEmpty()) m_failureReason = reason;
    return false;
}
