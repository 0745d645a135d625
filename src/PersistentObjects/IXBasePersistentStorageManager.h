#pragma once

#include "PersistentObjects/IXObjectTable.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class IXBasePersistentStorage;
class IXPersistentObject;
class IXPersistentObjectManager;

// The storages of one graph by object identifier, the remapping of identifiers read from a
// file to those the objects were given, and the reason a load failed. The object manager is
// not owned; the storages are.
class IXBasePersistentStorageManager {
public:
    explicit IXBasePersistentStorageManager(IXPersistentObjectManager* pom);
    virtual ~IXBasePersistentStorageManager();
    IXBasePersistentStorageManager(const IXBasePersistentStorageManager&) = delete;
    IXBasePersistentStorageManager& operator=(const IXBasePersistentStorageManager&) = delete;

    IXPersistentObjectManager* pom() const { return m_pom; }

    std::shared_ptr<IXPersistentObject> getObjectById(const QString& objectId) const;
    std::shared_ptr<IXPersistentObject> getObjectById(const IXObjectKey& key) const;
    // The identifier itself while nothing was remapped; otherwise the identifier the object
    // read under it was given, or the zero identifier.
    QString getRemappedId(const QString& objectId) const;
    // The same for a key: the key itself, the key given, or nothing.
    std::optional<IXObjectKey> getRemappedKey(const IXObjectKey& key) const;
    bool remapIds() const { return m_remapIds; }
    void setDeleteStorageIfNotCreated(bool deleteStorage) { m_deleteStorage = deleteStorage; }

    void addStorage(const std::shared_ptr<IXBasePersistentStorage>& storage, const QString& objectId);
    void addStorage(const std::shared_ptr<IXBasePersistentStorage>& storage, const IXObjectKey& key);
    std::shared_ptr<IXBasePersistentStorage> getStorageForId(const QString& objectId) const
    {
        return m_storages.value(objectId);
    }
    std::shared_ptr<IXBasePersistentStorage> getStorageForId(const IXObjectKey& key) const
    {
        return m_storages.value(key);
    }
    bool removeStorageObjectForId(const QString& objectId) { return m_storages.remove(objectId); }
    QList<QString> getContainedObjects() const;
    std::shared_ptr<IXPersistentObject> getContainedObjectByID(const QString& objectId) const;
    // The identifier a storage is filed under (the zero identifier when none).
    QString getObjectIdFromStorage(const IXBasePersistentStorage& storage) const;
    std::shared_ptr<IXPersistentObject> getObjectFromStorage(const IXBasePersistentStorage& storage) const;
    qsizetype storageCount() const { return m_storages.size(); }
    // Empties the storage map.
    virtual void cleanUp();

    // Loads the object from its own storage (true when it has none). Loads nest (a dictionary
    // loads its entries first); an object met again while it loads, or nesting beyond
    // MaximumLoadDepth, fails with the reason recorded.
    bool loadObjectFromItsStorage(IXPersistentObject& object);
    static constexpr int MaximumLoadDepth = 256;
    // The same with the object's storage at hand.
    bool loadObjectFromStorage(IXPersistentObject& object, IXBasePersistentStorage& storage);

    // Records why the load fails (the first reason is kept) and answers false.
    bool fail(const QString& reason);
    const QString& failureReason() const { return m_failureReason; }

protected:
    void setRemapIds(bool remap) { m_remapIds = remap; }
    void clearRemapList() { m_remapList.clear(); }
    void addRemappedId(const IXObjectKey& readKey, const IXObjectKey& givenKey)
    {
        m_remapList.insert(readKey, givenKey);
    }
    void clearFailure() { m_failureReason.clear(); }
    const IXObjectTable<IXBasePersistentStorage>& storages() const { return m_storages; }
    void reserveStorages(qsizetype count) { m_storages.reserve(count); }
    void prefetchStorage(const IXObjectKey& key) const { m_storages.prefetch(key); }
    bool deleteStorage() const { return m_deleteStorage; }

private:
    IXPersistentObjectManager* m_pom = nullptr;
    IXObjectTable<IXBasePersistentStorage> m_storages;
    bool m_remapIds = false;
    // Identifiers read from a file are keys (GUIDs), and so are the fresh ones they are given.
    QHash<IXObjectKey, IXObjectKey> m_remapList;
    bool m_deleteStorage = true;
    QString m_failureReason;
    // The objects whose loads are running, outermost first (at most MaximumLoadDepth).
    std::vector<const IXPersistentObject*> m_loading;
};
