#include "PersistentObjects/IXBinPersistentStorageManager.h"

#include "PersistentObjects/IXBinPersistentStorage.h"
#include "PersistentObjects/IXPersistentObject.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Platform/Core/PLAssert.h"

#include <algorithm>
#include <array>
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

QString IXBinPersistentStorageManager::internLabel(QByteArrayView label)
{
    const std::string_view bytes(label.data(), size_t(label.size()));
    auto it = m_labelIndex.find(bytes);
    if (it == m_labelIndex.end()) {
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
    m_cursor = IXStreamCursor();
    m_stream.clear();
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
    // A record is entered a few records after it was read: the tables are far larger than the
    // cache and the keys random, so the slots it goes to are asked for when it is read and are
    // at hand when it is entered. Entered in the order of the stream all the same.
    constexpr qint32 Lead = 8;
    struct Read {
        std::shared_ptr<IXBinPersistentStorage> storage;
        size_t label = 0;
        IXObjectKey key;
    };
    std::array<Read, Lead> waiting;
    const auto enter = [&](Read& read) {
        Label& label = m_labels[read.label];
        if (!label.labelClass) label.labelClass = pom()->resolveStorageLabel(label.text);
        bool registered = false;
        auto object = pom()->createObjectWithLabelClass(*label.labelClass, read.key, &registered);
        if (remapIds()) addRemappedId(IXObjectKey::fromGuid(std::get<IXWinGuid>(read.storage->m_id)), read.key);
        // A later record of a GUID already read makes no object (the first keeps the
        // identifier), and its storage replaces the earlier one.
        read.storage->m_loadingObject = registered ? object.get() : getObjectById(read.key).get();
        addStorage(read.storage, read.key);
        read.storage.reset();
    };
    for (qint32 i = 0; i < count; ++i) {
        Read& read = waiting[size_t(i % Lead)];
        if (read.storage) enter(read);
        read.storage = std::make_shared<IXBinPersistentStorage>(this);
        QString reason;
        if (!read.storage->read(*this, &reason)) {
            read.storage.reset();
            // The records read before are entered, as they would have been one by one.
            for (qint32 j = std::max(0, i - Lead + 1); j < i; ++j) enter(waiting[size_t(j % Lead)]);
            cleanUp();
            return fail(QStringLiteral("Object %1 of %2: %3").arg(i + 1).arg(count).arg(reason));
        }
        read.label = m_lastLabel;
        const IXObjectKey readKey = IXObjectKey::fromGuid(std::get<IXWinGuid>(read.storage->m_id));
        read.key = remapIds() ? IXObjectKey::fresh() : readKey;
        pom()->prefetch(read.key);
        prefetchStorage(read.key);
    }
    for (qint32 j = std::max(0, count - Lead); j < count; ++j) enter(waiting[size_t(j % Lead)]);
    return true;
}

bool IXBinPersistentStorageManager::loadObjectsRead()
{
    // In the order of the stream, each storage with the object made for it.
    bool loaded = true;
    storages().forEachValue([&](const std::shared_ptr<IXBasePersistentStorage>& entry) {
        auto* storage = dynamic_cast<IXBinPersistentStorage*>(entry.get());
        if (IXPersistentObject* object = storage ? std::exchange(storage->m_loadingObject, nullptr) : nullptr)
            loaded = loadObjectFromStorage(*object, *storage) && loaded;
    });
    if (!loaded && failureReason().isEmpty()) fail(QStringLiteral("An object could not be read from its properties."));
    return loaded;
}

bool IXBinPersistentStorageManager::restore()
{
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
