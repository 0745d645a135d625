/*
 * Files the storages of an object graph by identifier and runs the loading of objects from them.
 * Object lookups are passed to the object manager, which may be null. loadObjectFromItsStorage
 * finds the storage and loadObjectFromStorage runs the load; a dictionary inside that object calls
 * back into the former for its entries, so m_loading tracks the loads under way.
 */
#include "PersistentObjects/IXBasePersistentStorageManager.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXPersistentObject.h"
#include "PersistentObjects/IXPersistentObjectManager.h"

#include <algorithm>

IXBasePersistentStorageManager::IXBasePersistentStorageManager(IXPersistentObjectManager* pom)
    : m_pom(pom)
{
}

IXBasePersistentStorageManager::~IXBasePersistentStorageManager() = default;

std::shared_ptr<IXPersistentObject> IXBasePersistentStorageManager::getObjectById(const QString& objectId) const
{
    return m_pom ? m_pom->getObjectById(objectId) : nullptr;
}

std::shared_ptr<IXPersistentObject> IXBasePersistentStorageManager::getObjectById(const IXObjectKey& key) const
{
    return m_pom ? m_pom->getObjectById(key) : nullptr;
}

QString IXBasePersistentStorageManager::getRemappedId(const QString& objectId) const
{
    if (m_remapList.isEmpty()) return objectId;
    const std::optional<IXObjectKey> key = IXObjectKey::fromString(objectId);
    // Once the list has entries, text that does not parse as a key ends as the zero identifier,
    // like a key that is not listed.
    const std::optional<IXObjectKey> given = key ? getRemappedKey(*key) : std::nullopt;
    return given ? given->toString() : IXPersistentObject::NoObjectId;
}

std::optional<IXObjectKey> IXBasePersistentStorageManager::getRemappedKey(const IXObjectKey& key) const
{
    // An empty list means identity, but a single entry ends that for all keys: with only A to B
    // listed, A gives B and C gives nothing.
    if (m_remapList.isEmpty()) return key;
    const auto it = m_remapList.constFind(key);
    if (it == m_remapList.constEnd()) return std::nullopt;
    return *it;
}

void IXBasePersistentStorageManager::addStorage(const std::shared_ptr<IXBasePersistentStorage>& storage,
                                                const QString& objectId)
{
    m_storages.insert(objectId, storage);
}

void IXBasePersistentStorageManager::addStorage(const std::shared_ptr<IXBasePersistentStorage>& storage,
                                                const IXObjectKey& key)
{
    m_storages.insert(key, storage);
}

QList<QString> IXBasePersistentStorageManager::getContainedObjects() const
{
    QList<QString> identifiers;
    identifiers.reserve(m_storages.size());
    m_storages.forEachEntry([&](const QString& objectId, const auto&) { identifiers.append(objectId); });
    return identifiers;
}

std::shared_ptr<IXPersistentObject>
IXBasePersistentStorageManager::getContainedObjectByID(const QString& objectId) const
{
    // The object manager may know the object, yet it is answered only when a storage is filed for
    // it here.
    return m_storages.contains(objectId) ? getObjectById(objectId) : nullptr;
}

QString IXBasePersistentStorageManager::getObjectIdFromStorage(const IXBasePersistentStorage& storage) const
{
    QString found = IXPersistentObject::NoObjectId;
    // Storages are matched by address in a walk over the whole table, so the cost grows with the
    // number of storages.
    m_storages.forEachEntry([&](const QString& objectId, const std::shared_ptr<IXBasePersistentStorage>& entry) {
        if (entry.get() == &storage) found = objectId;
    });
    return found;
}

std::shared_ptr<IXPersistentObject>
IXBasePersistentStorageManager::getObjectFromStorage(const IXBasePersistentStorage& storage) const
{
    return getObjectById(getObjectIdFromStorage(storage));
}

void IXBasePersistentStorageManager::cleanUp()
{
    // The remap list and the failure reason stay as they are.
    m_storages.clear();
}

bool IXBasePersistentStorageManager::loadObjectFromItsStorage(IXPersistentObject& object)
{
    const std::optional<IXObjectKey> key = object.objectKey();
    // This shared pointer keeps the storage alive during the load, even if its table entry is
    // removed meanwhile.
    const std::shared_ptr<IXBasePersistentStorage> storage
        = key ? getStorageForId(*key) : getStorageForId(object.objectId());
    return !storage || loadObjectFromStorage(object, *storage);
}

bool IXBasePersistentStorageManager::loadObjectFromStorage(IXPersistentObject& object, IXBasePersistentStorage& storage)
{
    // If A's dictionary lists B and B's lists A, A is still in m_loading when it comes up again,
    // and the load stops here instead of recursing without end.
    if (std::find(m_loading.cbegin(), m_loading.cend(), &object) != m_loading.cend())
        return fail(QStringLiteral("The object %1 refers to itself through its lists.").arg(object.objectId()));
    // The test comes before the push: with 256 loads running, the next one is refused.
    if (m_loading.size() >= size_t(MaximumLoadDepth))
        return fail(QStringLiteral("The lists of objects nest more than %1 levels deep.").arg(MaximumLoadDepth));
    m_loading.push_back(&object);
    const bool loaded = object.loadFromStorage(storage);
    // Popped after a failed load too, so the enclosing object is last again.
    m_loading.pop_back();
    return loaded;
}

bool IXBasePersistentStorageManager::fail(const QString& reason)
{
    // Nested loads fail from the inside out, so the first reason is the one nearest the cause.
    if (m_failureReason.isEmpty()) m_failureReason = reason;
    return false;
}
