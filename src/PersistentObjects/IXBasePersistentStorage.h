#pragma once

#include "PersistentObjects/IXWINComVariant.h"
#include "PersistentObjects/IXWinGuid.h"
#include "PersistentObjects/IXWinRecords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class IXBasePersistentStorageManager;
class IXPersistentObject;

// The named, typed properties of one stored object, which the object loads itself from. A
// concrete storage supplies the primitives (has, long, float, double, bool, int64, string,
// binary size and bytes, COM variant); this class builds the narrower integers, the Windows
// records, references, lists and dictionaries on them.
//
// Every load leaves its output untouched and answers false (or nothing) when the property is
// missing or cannot give that type; a load that finds the file's contents unusable (a list
// entry without a key, two entries of one key) also records the reason with the storage
// manager, which ends the load of the graph with it. The storage manager is not owned.
class IXBasePersistentStorage {
public:
    explicit IXBasePersistentStorage(IXBasePersistentStorageManager* storageManager)
        : m_storageManager(storageManager)
    {
    }
    virtual ~IXBasePersistentStorage();

    IXBasePersistentStorageManager* storageManager() const { return m_storageManager; }

    virtual bool hasPropertyWithName(const QString& name) const = 0;
    virtual bool loadLong(qint32& value, const QString& name) const = 0;
    virtual bool loadFloat(float& value, const QString& name) const = 0;
    virtual bool loadDouble(double& value, const QString& name) const = 0;
    virtual bool loadBOOL(bool& value, const QString& name) const = 0;
    virtual bool loadInt64(qint64& value, const QString& name) const = 0;
    virtual std::optional<QString> loadStringWithPropertyName(const QString& name) const = 0;
    virtual std::optional<qint64> loadBinarySizeWithPropertyName(const QString& name) const = 0;
    // Copies exactly the first size bytes of the block; false when it is shorter (or missing).
    virtual bool loadBinary(void* buffer, const QString& name, qint64 size) const = 0;
    virtual std::optional<IXWINComVariant> loadWinComVariantWithPropertyName(const QString& name) const = 0;

    // The long cut to the width.
    bool loadInt(qint32& value, const QString& name) const { return loadLong(value, name); }
    bool loadShort(qint16& value, const QString& name) const;
    bool loadUnsignedInt(quint32& value, const QString& name) const;
    bool loadUnsignedShort(quint16& value, const QString& name) const;
    bool loadUnsignedChar(quint8& value, const QString& name) const;

    bool loadWinGuid(IXWinGuid& value, const QString& name) const;
    bool loadWinRect(IXWinRect& value, const QString& name) const;
    bool loadWinPoint(IXWinPoint& value, const QString& name) const;
    bool loadWinSize(IXWinSize& value, const QString& name) const;
    std::optional<QByteArray> loadBinaryDataWithPropertyName(const QString& name) const;

    // The object whose identifier is the property's GUID, or none.
    std::shared_ptr<IXPersistentObject> loadObjectRefWithPropertyName(const QString& name) const;
    // The objects of a block of GUIDs, in order; entries that name no object, and a partial
    // entry at the end, are skipped. Empty when the property is missing.
    QList<std::shared_ptr<IXPersistentObject>> loadArrayAsBinaryWithPropertyName(const QString& name) const;
    // The same objects by their map keys, each loaded from its storage first. Nothing (with the
    // reason recorded) when an entry has no key or two entries share one.
    std::optional<QHash<QString, std::shared_ptr<IXPersistentObject>>>
    loadDictionaryAsBinaryWithPropertyName(const QString& name) const;

private:
    IXBasePersistentStorageManager* m_storageManager = nullptr;
};
