#pragma once

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXPSProperty.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

class IXBinPersistentStorageManager;

// The storage of one object record of a Windows project file's object stream: its label, its
// identifier (the GUID) and its typed properties. It keeps the stream (shared,
// not copied) and where its properties lie, and decodes a property when it is asked for, so
// that the storages of a stream take little more than the stream. A later property of a name
// hides an earlier one. Loads convert whatever type the property holds (see IXPSProperty).
// Objects ask for every property their class knows and a record holds a few, so most
// look-ups are of names it lacks: one bit per name held answers those without a scan.
class IXBinPersistentStorage : public IXBasePersistentStorage {
public:
    IXBinPersistentStorage(IXBasePersistentStorageManager* storageManager, QString type = QString(),
                           QString objectId = IXPersistentObjectNoId());
    ~IXBinPersistentStorage() override;

    // Reads one object record at the manager's read position: label, GUID, property count and
    // the properties. False, with the reason in *failure, when a field runs past the end or a
    // property's type cannot be read; the properties read so far are dropped.
    bool read(IXBinPersistentStorageManager& manager, QString* failure);

    const QString& getType() const { return m_type; }
    // The identifier read (the GUID's 32 digits), or the one the storage was made for.
    QString getObjectId() const;
    // The GUID of the record read; a storage made for an object has none.
    std::optional<IXWinGuid> readGuid() const;
    qsizetype propertyCount() const { return m_propertyCount; }

    bool hasPropertyWithName(const QString& name) const override { return find(name).has_value(); }
    bool loadLong(qint32& value, const QString& name) const override;
    bool loadFloat(float& value, const QString& name) const override;
    bool loadDouble(double& value, const QString& name) const override;
    bool loadBOOL(bool& value, const QString& name) const override;
    bool loadInt64(qint64& value, const QString& name) const override;
    std::optional<QString> loadStringWithPropertyName(const QString& name) const override;
    std::optional<qint64> loadBinarySizeWithPropertyName(const QString& name) const override;
    bool loadBinary(void* buffer, const QString& name, qint64 size) const override;
    std::optional<IXWINComVariant> loadWinComVariantWithPropertyName(const QString& name) const override;

private:
    static QString IXPersistentObjectNoId();
    // The last property of the name. Most names asked for are not held: the filter answers
    // those here, without a call.
    std::optional<IXPSProperty> find(const QString& name) const
    {
        if (!(m_nameBits & nameBit(name))) return std::nullopt;
        return findHeld(name);
    }
    std::optional<IXPSProperty> findHeld(const QString& name) const;
    // The bit of a name among 64, by its units (a stored name's bytes are Latin-1), so that
    // the bytes of a name and the text that equals them give the same bit. By the length and
    // three units (first, middle, last): no loop over the name, and the names of one record
    // seldom agree in all four.
    template <typename Unit> static quint64 nameBitOfUnits(const Unit* units, qsizetype size)
    {
        quint32 hash = quint32(size) * 0x9E3779B1u;
        if (size > 0)
            hash ^= quint32(units[0]) * 0x85EBCA77u ^ quint32(units[size / 2]) * 0xC2B2AE3Du
                ^ quint32(units[size - 1]) * 0x27D4EB2Fu;
        return quint64(1) << ((hash * 0x9E3779B1u) >> 26);
    }
    static quint64 nameBit(QByteArrayView stored)
    {
        return nameBitOfUnits(reinterpret_cast<const quint8*>(stored.data()), stored.size());
    }
    static quint64 nameBit(const QString& name)
    {
        return nameBitOfUnits(reinterpret_cast<const char16_t*>(name.constData()), name.size());
    }

    QString m_type;
    friend class IXBinPersistentStorageManager;
    // A record read has its GUID (its text is made when asked for); a storage made for an
    // object has that object's identifier (held apart: the many records keep to 112 bytes).
    std::variant<IXWinGuid, std::unique_ptr<const QString>> m_id;
    QByteArray m_stream;
    // The object the manager made for the record, while the stream loads (owned by the object
    // manager).
    IXPersistentObject* m_loadingObject = nullptr;
    // The first property record in the stream and their number (all checked by read; each
    // takes several bytes of a stream below 4 GB, so the count fits in 31 bits).
    quint32 m_propertiesOffset = 0;
    quint32 m_propertyCount : 31 = 0;
    // Whether two properties' names share a bit (and so may be one name, the later winning);
    // without, a look-up ends at the first property of the name.
    quint32 m_namesMayRepeat : 1 = 0;
    // The bits of the names of the properties (nameBit), set by read.
    quint64 m_nameBits = 0;
};
