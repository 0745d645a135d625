#pragma once

#include "PersistentObjects/IXObjectKey.h"

#include <QString>

#include <memory>
#include <optional>

class IXBasePersistentStorage;
class IXPersistentObjectManager;
class IXXMLObjectStorage;
class PLXMLElement;

// An object of a persistent graph (a Windows project file being read, a page template): kept
// by its identifier in the manager that made it, referring to other objects by identifier,
// loaded from a typed property storage or from the XML form of page templates.
//
// Ownership: the manager's table holds every registered object; the manager link and the owner
// are not owned (the owner is a weak link, so an owner that went away reads as none). Objects
// are made through IXPersistentObjectManager::createObjectWithType or
// createObjectWithStorageLabel, never directly, so that they are registered.
class IXPersistentObject : public std::enable_shared_from_this<IXPersistentObject> {
public:
    // "{00000000-0000-0000-0000-000000000000}": no object, everywhere in the framework.
    static const QString NoObjectId;
    static bool isNoObjectId(const QString& objectId) { return objectId.isEmpty() || objectId == NoObjectId; }

    virtual ~IXPersistentObject();

    // The name this object's class is registered under ("IXPersistentObject" for the base).
    virtual QString className() const;

    // The identifier's text (made on first request for an identifier held as a key).
    const QString& objectId() const
    {
        if (!m_objectId) m_objectId = std::make_unique<QString>(m_key.toString());
        return *m_objectId;
    }
    // The identifier as a key, when it has one of the two forms of keys.
    std::optional<IXObjectKey> objectKey() const { return m_keyed ? std::optional<IXObjectKey>(m_key) : std::nullopt; }
    IXPersistentObjectManager* pom() const { return m_pom; }
    const QString& originalStorageLabel() const { return m_originalStorageLabel; }
    void setOriginalStorageLabel(const QString& label) { m_originalStorageLabel = label; }

    bool isDirty() const { return m_dirty; }
    // Clearing clears; setting asks the manager, which always agrees.
    void setDirty(bool dirty);

    std::shared_ptr<IXPersistentObject> owner() const { return m_owner.lock(); }
    // A new owner marks the object dirty.
    void setOwner(const std::shared_ptr<IXPersistentObject>& owner);

    // An object of the same class and manager with a fresh identifier (registered), no owner,
    // dirty. Subclasses copy their fields in copyFieldsTo.
    std::shared_ptr<IXPersistentObject> copy() const;

    // Owners of children override these; the base has none.
    virtual void removeAllChildren() { }
    virtual bool removeChild(IXPersistentObject*) { return false; }

    // Reads the object from its storage: the base takes "Owner" (none when missing) without
    // marking the object dirty. False ends the load of the graph.
    virtual bool loadFromStorage(IXBasePersistentStorage& storage);

    // The XML form: "OId" and, with an owner, "Owner"; subclasses add their attributes and call
    // the base. recursive: store the objects referred to as well.
    virtual bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive);
    // Takes "Owner": an owner that names no registered object fails the load (the storage
    // keeps the error).
    virtual bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage);

protected:
    IXPersistentObject() = default;
    // Copies the subclass's own fields into a fresh object of the same class.
    virtual void copyFieldsTo(IXPersistentObject&) const { }
    // Makes an object under the label with a fresh identifier, owned by this one.
    std::shared_ptr<IXPersistentObject> createDefWithType(const QString& storageLabel);

private:
    friend class IXPersistentObjectManager;
    IXPersistentObject(const IXPersistentObject&) = delete;
    IXPersistentObject& operator=(const IXPersistentObject&) = delete;
    // Stores the manager, picks the identifier (the given one unless it means none) and
    // registers the object; false when the manager refused it (the identifier is taken).
    bool initialize(IXPersistentObjectManager* pom, const QString& objectId);
    bool initialize(IXPersistentObjectManager* pom, const IXObjectKey& key);

    // A keyed identifier is held as its key; any other as its text. The text of a key is made
    // when it is first asked for: a graph of many objects read from a file holds no texts.
    IXObjectKey m_key;
    bool m_keyed = false;
    bool m_dirty = false;
    mutable std::unique_ptr<QString> m_objectId;
    IXPersistentObjectManager* m_pom = nullptr;
    std::weak_ptr<IXPersistentObject> m_owner;
    QString m_originalStorageLabel;
};
