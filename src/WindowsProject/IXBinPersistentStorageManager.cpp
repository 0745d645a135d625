#include "WindowsProject/IXBinPersistentStorageManager.h"

#include "Platform/Core/PLAssert.h"
#include "WindowsProject/IXBinPersistentStorage.h"
#include "WindowsProject/IXPersistentObject.h"
#include "WindowsProject/IXPersistentObjectManager.h"

#include <limits>

IXBinPersistentStorageManager::IXBinPersistentStorageManager(IXPersistentObjectManager* pom)
    : IXBasePersistentStorageManager(pom)
{
}

IXBinPersistentStorageManager::~IXBinPersistentStorageManager() = default;

QString IXBinPersistentStorageManager::internLabel(QByteArrayView label)
{
    auto it = m_labels.find(label.toByteArray());
    if (it == m_labels.end()) it = m_labels.insert(label.toByteArray(), QString::fromLatin1(label));
    return it.value();
}

bool IXBinPersistentStorageManager::loadObjectStream(const QByteArray& stream, bool remapOIds)
{
    clearFailure();
    if (stream.isEmpty()) return fail(QStringLiteral("The object stream is empty."));
    // Properties keep their place in 32 bits; no real stream comes near that.
    if (quint64(stream.size()) > std::numeric_limits<quint32>::max())
        return fail(QStringLiteral("The object stream of %1 bytes is too large.").arg(stream.size()));
    setRemapIds(remapOIds);
    clearRemapList();
    m_stream = stream;
    m_cursor = IXStreamCursor(m_stream);
    const bool parsed = parseInputAndCreateObjects();
    m_cursor = IXStreamCursor();
    m_stream.clear();
    m_labels.clear();
    if (!parsed) return false;

    bool loaded = true;
    for (auto it = storages().cbegin(); it != storages().cend(); ++it)
        if (const auto object = getObjectById(it.key())) loaded = loadObjectFromItsStorage(*object) && loaded;
    if (!loaded && failureReason().isEmpty()) fail(QStringLiteral("An object could not be read from its properties."));
    return loaded;
}

bool IXBinPersistentStorageManager::parseInputAndCreateObjects()
{
    qint32 count = 0;
    if (!m_cursor.read(count)) return fail(m_cursor.failureText());
    if (count < 0 || count > MaximumObjectCount) return fail(QStringLiteral("Invalid object count %1").arg(count));
    for (qint32 i = 0; i < count; ++i) {
        auto storage = std::make_shared<IXBinPersistentStorage>(this);
        QString reason;
        if (!storage->read(*this, &reason)) {
            cleanUp();
            return fail(QStringLiteral("Object %1 of %2: %3").arg(i + 1).arg(count).arg(reason));
        }
        const QString& readId = storage->getObjectId();
        const auto object = pom()->createObjectWithStorageLabel(storage->getType(), remapIds() ? QString() : readId);
        if (remapIds()) addRemappedId(readId, object->objectId());
        addStorage(storage, object->objectId());
    }
    return true;
}

bool IXBinPersistentStorageManager::restore()
{
    for (auto it = storages().cbegin(); it != storages().cend(); ++it) {
        if (getObjectById(it.key())) continue;
        const auto* storage = dynamic_cast<const IXBinPersistentStorage*>(it.value().get());
        if (storage) pom()->createObjectWithStorageLabel(storage->getType(), it.key());
    }
    for (auto it = storages().cbegin(); it != storages().cend(); ++it)
        if (const auto object = getObjectById(it.key())) loadObjectFromItsStorage(*object);
    return true;
}

QList<std::shared_ptr<IXPersistentObject>> IXBinPersistentStorageManager::getObjectsByType(const QString& label) const
{
    QList<std::shared_ptr<IXPersistentObject>> objects;
    for (const auto& entry : storages()) {
        const auto* storage = dynamic_cast<const IXBinPersistentStorage*>(entry.get());
        if (!storage || storage->getType() != label) continue;
        if (auto object = getObjectById(getRemappedId(storage->getObjectId()))) objects.append(std::move(object));
    }
    return objects;
}

std::shared_ptr<IXBasePersistentStorage>
IXBinPersistentStorageManager::createStorageForPersistentObject(const IXPersistentObject* object)
{
    if (!object) PLAssertionFailed("Storage can not be created for nil object");
    if (auto existing = getStorageForId(object->objectId())) return existing;
    auto storage = std::make_shared<IXBinPersistentStorage>(this, object->className(), object->objectId());
    addStorage(storage, object->objectId());
    return storage;
}

void IXBinPersistentStorageManager::cleanUp()
{
    IXBasePersistentStorageManager::cleanUp();
    m_cursor = IXStreamCursor();
    m_stream.clear();
}
