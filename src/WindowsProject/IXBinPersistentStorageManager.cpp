/*
 * Reads a binary object stream in two passes: each record first becomes a storage and, through its
 * label, an object, and the objects are then filled from their storages. Because the objects exist
 * before the filling starts, a property can refer to one that stands later in the stream. When
 * identifiers are remapped, objects get fresh keys and the remap list leads from the key read to
 * the new one. The cursor, the stream and the label tables serve the parse and are emptied after
 * it.
 */
#include "WindowsProject/IXBinPersistentStorageManager.h"

#include "Platform/Core/PLAssert.h"
#include "WindowsProject/IXBinPersistentStorage.h"
#include "WindowsProject/IXPersistentObject.h"
#include "WindowsProject/IXPersistentObjectManager.h"

#include <algorithm>
#include <limits>
#include <utility>

IXBinPersistentStorageManager::IXBinPersistentStorageManager(IXPersistentObjectManager* pom)
    : IXBasePersistentStorageManager(pom)
{
}

IXBinPersistentStorageManager::~IXBinPersistentStorageManager() = default;

size_t IXBinPersistentStorageManager::LabelHash::operator()(std::string_view bytes) const
{
    return qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), qGlobalQHashSeed());
}

// Gives the text of a label, decoding it once per distinct byte sequence. The place of the label
// stays in m_lastLabel, from which the parse loop finds the label of the record it has just read.
QString IXBinPersistentStorageManager::internLabel(QByteArrayView label)
{
    const std::string_view bytes(label.data(), size_t(label.size()));
    auto it = m_labelIndex.find(bytes);
    if (it == m_labelIndex.end()) {
        // The new index is the size before the push, so the first label gets 0. Index and list
        // have to grow together.
        it = m_labelIndex.emplace(std::string(bytes), m_labels.size()).first;
        m_labels.push_back({QString::fromLatin1(label), std::nullopt});
    }
    m_lastLabel = it->second;
    return m_labels[m_lastLabel].text;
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
    m_labelsRead.clear();
    const bool parsed = parseInputAndCreateObjects();
    // The cursor goes before the stream it was made from is cleared.
    m_cursor = IXStreamCursor();
    m_stream.clear();
    // This also runs after a failed parse, so the labels met up to the failure are still reported.
    for (const Label& label : m_labels) m_labelsRead.insert(label.text);
    m_labelIndex.clear();
    m_labels.clear();
    return parsed && loadObjectsRead();
}

bool IXBinPersistentStorageManager::parseInputAndCreateObjects()
{
    qint32 count = 0;
    if (!m_cursor.read(count)) return fail(m_cursor.failureText());
    if (count < 0 || count > MaximumObjectCount) return fail(QStringLiteral("Invalid object count %1").arg(count));
    // Room for the records the rest of the stream can hold (each takes MinimumRecordBytes),
    // so that the tables are not grown and filled again; a count beyond that reserves nothing.
    const qsizetype expected = qsizetype(std::min<qint64>(count, m_cursor.remaining() / MinimumRecordBytes));
    reserveStorages(storageCount() + expected);
    pom()->reserve(pom()->size() + expected);
    for (qint32 i = 0; i < count; ++i) {
        auto storage = std::make_shared<IXBinPersistentStorage>(this);
        QString reason;
        if (!storage->read(*this, &reason)) {
            // cleanUp drops the storages made so far and resets the cursor, so nothing more can be
            // read after it.
            cleanUp();
            return fail(QStringLiteral("Object %1 of %2: %3").arg(i + 1).arg(count).arg(reason));
        }
        Label& label = m_labels[m_lastLabel];
        // The class is resolved at the first record of a label and reused for later records with
        // the same one.
        if (!label.labelClass) label.labelClass = pom()->resolveStorageLabel(label.text);
        const IXObjectKey readKey = IXObjectKey::fromGuid(std::get<IXWinGuid>(storage->m_id));
        // With remapping, a fresh key takes the place of the one read, and the list entry below
        // lets references written with the old key be followed.
        const IXObjectKey key = remapIds() ? IXObjectKey::fresh() : readKey;
        bool registered = false;
        auto object = pom()->createObjectWithLabelClass(*label.labelClass, key, &registered);
        if (remapIds()) addRemappedId(readKey, key);
        // A later record of a GUID already read makes no object (the first keeps the
        // identifier), and its storage replaces the earlier one.
        storage->m_loadingObject = registered ? object.get() : getObjectById(key).get();
        addStorage(storage, key);
    }
    return true;
}

bool IXBinPersistentStorageManager::loadObjectsRead()
{
    // In the order of the stream, each storage with the object made for it.
    bool loaded = true;
    storages().forEachValue([&](const std::shared_ptr<IXBasePersistentStorage>& entry) {
        auto* storage = dynamic_cast<IXBinPersistentStorage*>(entry.get());
        // The exchange clears the pointer before loading, so a storage is used for one load. The
        // load stands left of the && so that one failure does not keep the remaining objects from
        // being read.
        if (IXPersistentObject* object = storage ? std::exchange(storage->m_loadingObject, nullptr) : nullptr)
            loaded = loadObjectFromStorage(*object, *storage) && loaded;
    });
    // A reason recorded deeper down says more, so the general one is given just when there is
    // none.
    if (!loaded && failureReason().isEmpty()) fail(QStringLiteral("An object could not be read from its properties."));
    return loaded;
}

bool IXBinPersistentStorageManager::restore()
{
    // Missing objects are made in a first pass and filled in a second, so that one being filled
    // can find the others.
    storages().forEachEntry([&](const QString& objectId, const std::shared_ptr<IXBasePersistentStorage>& entry) {
        if (getObjectById(objectId)) return;
        const auto* storage = dynamic_cast<const IXBinPersistentStorage*>(entry.get());
        if (storage) pom()->createObjectWithStorageLabel(storage->getType(), objectId);
    });
    storages().forEachEntry([&](const QString& objectId, const std::shared_ptr<IXBasePersistentStorage>& entry) {
        if (const auto object = getObjectById(objectId)) loadObjectFromStorage(*object, *entry);
    });
    return true;
}

QList<std::shared_ptr<IXPersistentObject>> IXBinPersistentStorageManager::getObjectsByType(const QString& label) const
{
    QList<std::shared_ptr<IXPersistentObject>> objects;
    storages().forEachValue([&](const std::shared_ptr<IXBasePersistentStorage>& entry) {
        const auto* storage = dynamic_cast<const IXBinPersistentStorage*>(entry.get());
        if (!storage || storage->getType() != label) return;
        std::shared_ptr<IXPersistentObject> object;
        // A storage with a GUID is looked up by key, another by its identifier text. Both go
        // through the remap list, and a storage whose object is not found is left out.
        if (const std::optional<IXWinGuid>& guid = storage->readGuid()) {
            if (const std::optional<IXObjectKey> key = getRemappedKey(IXObjectKey::fromGuid(*guid)))
                object = getObjectById(*key);
        } else {
            object = getObjectById(getRemappedId(storage->getObjectId()));
        }
        if (object) objects.append(std::move(object));
    });
    return objects;
}

std::shared_ptr<IXBasePersistentStorage>
IXBinPersistentStorageManager::createStorageForPersistentObject(const IXPersistentObject* object)
{
    if (!object) PLAssertionFailed("Storage can not be created for nil object");
    // A second request for the same object gets the storage it already has, so what was stored
    // there is not replaced.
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
