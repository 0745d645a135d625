/*
 * Implements the base of the persistent graph: taking an identifier, registering with the manager,
 * tracking changes, and loading or saving the owner link. An object must already be held by a
 * shared_ptr when initialize runs, because it passes shared_from_this to the manager. Afterwards
 * the manager is used to create copies and children, to resolve owners and to record the first
 * change.
 */
#include "PersistentObjects/IXPersistentObject.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "PersistentObjects/IXXMLObjectStorage.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLElement.h"
#include "Utilities/UTXMLAttributes.h"

const QString IXPersistentObject::NoObjectId = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

IXPersistentObject::~IXPersistentObject() = default;

QString IXPersistentObject::className() const
{
    return QStringLiteral("IXPersistentObject");
}

bool IXPersistentObject::initialize(IXPersistentObjectManager* pom, const QString& objectId)
{
    // Both the empty text and the all-zero identifier ask for a fresh key, so neither is ever
    // registered as an identifier.
    if (isNoObjectId(objectId)) return initialize(pom, IXObjectKey::fresh());
    if (const std::optional<IXObjectKey> key = IXObjectKey::fromString(objectId)) return initialize(pom, *key);
    m_pom = pom;
    m_objectId = std::make_unique<QString>(objectId);
    return m_pom && m_pom->addObject(shared_from_this());
}

bool IXPersistentObject::initialize(IXPersistentObjectManager* pom, const IXObjectKey& key)
{
    m_pom = pom;
    m_key = key;
    m_keyed = true;
    // The key and its flag must be set before this call, since addObject reads them to file the
    // object.
    return m_pom && m_pom->addObject(shared_from_this());
}

void IXPersistentObject::setDirty(bool dirty)
{
    if (!dirty) {
        m_dirty = false;
    } else if (!m_dirty) {
        // The manager is told only when a clean object turns dirty; repeated calls stop at the
        // test above.
        m_dirty = m_pom ? m_pom->dirtyObject(*this) : true;
    }
}

void IXPersistentObject::setOwner(const std::shared_ptr<IXPersistentObject>& owner)
{
    // An owner that has gone away locks to null, so setting no owner then counts as no change and
    // leaves the object clean.
    if (owner == m_owner.lock()) return;
    setDirty(true);
    m_owner = owner;
}

std::shared_ptr<IXPersistentObject> IXPersistentObject::copy() const
{
    PL_ASSERT(m_pom);
    // The empty identifier makes initialize pick a fresh one. The virtual className selects the
    // subclass, so copyFieldsTo receives an object of its own kind.
    auto result = m_pom->createObjectWithType(className(), QString());
    result->setDirty(true);
    copyFieldsTo(*result);
    return result;
}

std::shared_ptr<IXPersistentObject> IXPersistentObject::createDefWithType(const QString& storageLabel)
{
    PL_ASSERT(m_pom);
    auto object = m_pom->createObjectWithStorageLabel(storageLabel, QString());
    object->setOwner(shared_from_this());
    return object;
}

bool IXPersistentObject::loadFromStorage(IXBasePersistentStorage& storage)
{
    // Assigned directly because setOwner would mark the object dirty; the XML load below does go
    // through setOwner.
    m_owner = storage.loadObjectRefWithPropertyName(QStringLiteral("Owner"));
    return true;
}

bool IXPersistentObject::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage&, bool)
{
    UTXMLAttributes::setStringValue(element, objectId(), "OId");
    if (const auto owner = m_owner.lock()) UTXMLAttributes::setStringValue(element, owner->objectId(), "Owner");
    return true;
}

bool IXPersistentObject::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    if (!element.hasAttribute("Owner")) return true;
    const QString ownerId = element.attribute("Owner");
    const auto owner = m_pom ? m_pom->getObjectById(ownerId) : nullptr;
    if (!owner)
        return storage.fail(QStringLiteral("The owner \u201c%1\u201d of \u201c%2\u201d is not a stored object.")
                                .arg(ownerId, objectId()));
    setOwner(owner);
    return true;
}
