/*
 * Builds the compound property loads on the primitives a concrete storage supplies. Narrow
 * integers go through loadLong and the Windows records through loadBinary, each into a local
 * first, so the caller's value changes only on success. A reference becomes an object in two
 * steps, the storage manager's remapping and then its object lookup. Lists repeat that for a block
 * of GUIDs, and dictionaries take such a list, load each object through the manager and file it
 * under its key.
 */
#include "PersistentObjects/IXBasePersistentStorage.h"

#include "PersistentObjects/IXBasePersistentStorageManager.h"
#include "PersistentObjects/IXPersistentObject.h"
#include "PersistentObjects/IXWINPSEMapKey.h"

#include <algorithm>
#include <cstring>

#include <QtEndian>

namespace {

// Reads Fields little-endian 32-bit integers and copies them over the record, so a rectangle of 4
// fields takes 16 bytes. The record must hold just these integers in stored order; the
// static_assert checks the size, not the order.
template <typename Record, size_t Fields>
bool loadRecord(const IXBasePersistentStorage& storage, Record& value, const QString& name)
{
    unsigned char bytes[Fields * 4];
    if (!storage.loadBinary(bytes, name, qint64(sizeof bytes))) return false;
    qint32 fields[Fields];
    for (size_t i = 0; i < Fields; ++i) fields[i] = qFromLittleEndian<qint32>(bytes + 4 * i);
    static_assert(sizeof(Record) == sizeof fields);
    std::memcpy(&value, fields, sizeof fields);
    return true;
}

// The object read under a GUID, through the remapping.
std::shared_ptr<IXPersistentObject> objectForGuid(const IXBasePersistentStorageManager& manager, const IXWinGuid& guid)
{
    // Once identifiers have been remapped, a GUID outside the remapping yields no key and
    // therefore no object.
    const std::optional<IXObjectKey> key = manager.getRemappedKey(IXObjectKey::fromGuid(guid));
    return key ? manager.getObjectById(*key) : nullptr;
}

}  // namespace

IXBasePersistentStorage::~IXBasePersistentStorage() = default;

bool IXBasePersistentStorage::loadShort(qint16& value, const QString& name) const
{
    qint32 wide = 0;
    if (!loadLong(wide, name)) return false;
    // Values out of range wrap instead of failing: 70000 becomes 4464.
    value = qint16(wide);
    return true;
}

bool IXBasePersistentStorage::loadUnsignedInt(quint32& value, const QString& name) const
{
    qint32 wide = 0;
    if (!loadLong(wide, name)) return false;
    // Negative values wrap: -1 becomes 4294967295.
    value = quint32(wide);
    return true;
}

bool IXBasePersistentStorage::loadUnsignedShort(quint16& value, const QString& name) const
{
    qint32 wide = 0;
    if (!loadLong(wide, name)) return false;
    value = quint16(wide);
    return true;
}

bool IXBasePersistentStorage::loadUnsignedChar(quint8& value, const QString& name) const
{
    qint32 wide = 0;
    if (!loadLong(wide, name)) return false;
    // Only the low eight bits remain: 300 becomes 44.
    value = quint8(wide);
    return true;
}

bool IXBasePersistentStorage::loadWinGuid(IXWinGuid& value, const QString& name) const
{
    char bytes[IXWinGuid::Size];
    if (!loadBinary(bytes, name, IXWinGuid::Size)) return false;
    value = IXWinGuid::fromBytes(QByteArrayView(bytes, IXWinGuid::Size));
    return true;
}

bool IXBasePersistentStorage::loadWinRect(IXWinRect& value, const QString& name) const
{
    return loadRecord<IXWinRect, 4>(*this, value, name);
}

bool IXBasePersistentStorage::loadWinPoint(IXWinPoint& value, const QString& name) const
{
    return loadRecord<IXWinPoint, 2>(*this, value, name);
}

bool IXBasePersistentStorage::loadWinSize(IXWinSize& value, const QString& name) const
{
    return loadRecord<IXWinSize, 2>(*this, value, name);
}

std::optional<QByteArray> IXBasePersistentStorage::loadBinaryDataWithPropertyName(const QString& name) const
{
    const std::optional<qint64> size = loadBinarySizeWithPropertyName(name);
    if (!size) return std::nullopt;
    // The bytes can start uninitialized because loadBinary either fills them all or fails. An
    // empty block gives an empty array, as distinct from the nullopt of a missing property.
    QByteArray bytes(qsizetype(*size), Qt::Uninitialized);
    if (!loadBinary(bytes.data(), name, *size)) return std::nullopt;
    return bytes;
}

std::shared_ptr<IXPersistentObject> IXBasePersistentStorage::loadObjectRefWithPropertyName(const QString& name) const
{
    IXWinGuid guid;
    if (!m_storageManager || !loadWinGuid(guid, name)) return nullptr;
    return objectForGuid(*m_storageManager, guid);
}

QList<std::shared_ptr<IXPersistentObject>>
IXBasePersistentStorage::loadArrayAsBinaryWithPropertyName(const QString& name) const
{
    QList<std::shared_ptr<IXPersistentObject>> objects;
    const std::optional<QByteArray> block = m_storageManager ? loadBinaryDataWithPropertyName(name) : std::nullopt;
    if (!block) return objects;
    // Whole entries only: a trailing partial one is never read past the block.
    for (qsizetype at = 0; at + IXWinGuid::Size <= block->size(); at += IXWinGuid::Size) {
        const IXWinGuid guid = IXWinGuid::fromBytes(QByteArrayView(*block).sliced(at, IXWinGuid::Size));
        // A GUID listed twice gives its object twice here; the dictionary load below refuses that
        // as a repeated key.
        if (auto object = objectForGuid(*m_storageManager, guid)) objects.append(std::move(object));
    }
    return objects;
}

std::optional<QHash<QString, std::shared_ptr<IXPersistentObject>>>
IXBasePersistentStorage::loadDictionaryAsBinaryWithPropertyName(const QString& name) const
{
    // Without a storage manager or without the property this list is empty, and the result is an
    // empty dictionary, not nullopt. The loop body can therefore use m_storageManager unchecked.
    const QList<std::shared_ptr<IXPersistentObject>> objects = loadArrayAsBinaryWithPropertyName(name);
    QHash<QString, std::shared_ptr<IXPersistentObject>> dictionary;
    for (const auto& object : objects) {
        const auto* keyed = dynamic_cast<const IXWINPSEMapKey*>(object.get());
        if (!keyed) {
            m_storageManager->fail(QStringLiteral("The list \u201c%1\u201d holds an object without a key (%2).")
                                       .arg(name, object->originalStorageLabel()));
            return std::nullopt;
        }
        // The key is asked for only after the object has loaded, as it may depend on loaded
        // properties. Loads nest here, since the object may have dictionaries of its own.
        if (!m_storageManager->loadObjectFromItsStorage(*object)) return std::nullopt;
        const QString key = keyed->getMapKey();
        if (dictionary.contains(key)) {
            m_storageManager->fail(
                QStringLiteral("The list \u201c%1\u201d holds two objects of the key \u201c%2\u201d.").arg(name, key));
            return std::nullopt;
        }
        dictionary.insert(key, object);
    }
    return dictionary;
}
