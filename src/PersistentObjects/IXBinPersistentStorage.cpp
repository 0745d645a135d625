/*
 * Holds one stored object as a position in the input stream rather than as decoded values. read
 * takes the label, GUID and property count from the manager's cursor, checks each property once
 * and remembers where the properties start. Later loads look a property up by name, for which
 * findHeld walks the stream again from that offset with a cursor of its own, and then convert it
 * to the type asked for. The name bits gathered by read tell findHeld whether it may stop at the
 * first match.
 */
#include "PersistentObjects/IXBinPersistentStorage.h"

#include "PersistentObjects/IXBinPersistentStorageManager.h"
#include "PersistentObjects/IXPersistentObject.h"

#include <QLatin1String>

#include <cmath>
#include <cstring>
#include <limits>

// An identifier given here is kept as text; read puts a GUID in its place, and readGuid has an
// answer only after that.
IXBinPersistentStorage::IXBinPersistentStorage(IXBasePersistentStorageManager* storageManager, QString type,
                                               QString objectId)
    : IXBasePersistentStorage(storageManager)
    , m_type(std::move(type))
    , m_id(std::make_unique<const QString>(std::move(objectId)))
{
}

QString IXBinPersistentStorage::getObjectId() const
{
    if (const auto* guid = std::get_if<IXWinGuid>(&m_id)) return guid->stringWithWinGUID();
    return *std::get<std::unique_ptr<const QString>>(m_id);
}

std::optional<IXWinGuid> IXBinPersistentStorage::readGuid() const
{
    if (const auto* guid = std::get_if<IXWinGuid>(&m_id)) return *guid;
    return std::nullopt;
}

IXBinPersistentStorage::~IXBinPersistentStorage() = default;

QString IXBinPersistentStorage::IXPersistentObjectNoId()
{
    return IXPersistentObject::NoObjectId;
}

bool IXBinPersistentStorage::read(IXBinPersistentStorageManager& manager, QString* failure)
{
    // With a count of 0 findHeld finds nothing, and the real count is set only at the end, so a
    // read that fails midway leaves a storage without properties. Its type and identifier may
    // already be replaced by then.
    m_propertyCount = 0;
    m_stream = manager.inputStream();
    IXStreamCursor& cursor = manager.inputCursor();
    const auto fail = [&](const QString& what) {
        m_propertyCount = 0;
        if (failure) *failure = what;
        return false;
    };
    quint32 labelLength = 0;
    const char* label = nullptr;
    const char* guid = nullptr;
    quint32 count = 0;
    // The order is that of the stream: label length, label, GUID, property count. Each step runs
    // only if the one before it succeeded, so the cursor's failure text belongs to the first that
    // failed.
    if (!cursor.read(labelLength) || !(label = cursor.take(labelLength)) || !(guid = cursor.take(IXWinGuid::Size))
        || !cursor.read(count))
        return fail(cursor.failureText());
    m_type = manager.internLabel(QByteArrayView(label, labelLength));
    m_id = IXWinGuid::fromBytes(QByteArrayView(guid, IXWinGuid::Size));
    // Every property is checked now, so that loads decode only what is known to be whole; the
    // count reserves nothing.
    m_propertiesOffset = quint32(cursor.position());
    m_nameBits = 0;
    m_namesMayRepeat = false;
    for (quint32 i = 0; i < count; ++i) {
        QString reason;
        const std::optional<IXPSProperty> property = IXPSProperty::read(cursor, &reason);
        if (!property) return fail(reason);
        const quint64 bit = nameBit(property->name());
        // A bit met twice means a repeated name or two different names sharing a bit, so true is
        // only a suspicion. False means that no name repeats.
        if (m_nameBits & bit) m_namesMayRepeat = true;
        m_nameBits |= bit;
    }
    m_propertyCount = count;
    return true;
}

std::optional<IXPSProperty> IXBinPersistentStorage::findHeld(const QString& name) const
{
    std::optional<IXPSProperty> found;
    // The last of the name wins: a later property replaces an earlier one.
    IXStreamCursor cursor(m_stream, m_propertiesOffset);
    for (quint32 i = 0; i < m_propertyCount; ++i) {
        std::optional<IXPSProperty> property = IXPSProperty::read(cursor, nullptr);
        // read has already been through these same bytes, so this only ends the walk should a
        // property not decode after all.
        if (!property) break;
        const QByteArrayView stored = property->name();
        // The stored bytes are compared as Latin-1 text, with case significant.
        if (stored.size() == name.size() && QLatin1String(stored.data(), stored.size()) == name) {
            found = property;
            // Stored names A, B, A set m_namesMayRepeat, so a search for A runs to the end and
            // returns the third property. Without a shared bit, A, B, C lets it stop at the first.
            if (!m_namesMayRepeat) break;
        }
    }
    return found;
}

bool IXBinPersistentStorage::loadLong(qint32& value, const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    const std::optional<qint32> converted = property ? property->intValue() : std::nullopt;
    if (!converted) return false;
    value = *converted;
    return true;
}

bool IXBinPersistentStorage::loadFloat(float& value, const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    const std::optional<double> converted = property ? property->doubleValue() : std::nullopt;
    if (!converted) return false;
    // Converting a double beyond the range of float is undefined in C++, so it is clamped first:
    // 1e300 and infinity become the largest float. NaN passes through, since both comparisons in
    // clamp are false for it.
    constexpr double largest = std::numeric_limits<float>::max();
    value = float(std::clamp(*converted, -largest, largest));
    return true;
}

bool IXBinPersistentStorage::loadDouble(double& value, const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    const std::optional<double> converted = property ? property->doubleValue() : std::nullopt;
    if (!converted) return false;
    value = *converted;
    return true;
}

bool IXBinPersistentStorage::loadBOOL(bool& value, const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    const std::optional<bool> converted = property ? property->boolValue() : std::nullopt;
    if (!converted) return false;
    value = *converted;
    return true;
}

bool IXBinPersistentStorage::loadInt64(qint64& value, const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    const std::optional<qint64> converted = property ? property->int64Value() : std::nullopt;
    if (!converted) return false;
    value = *converted;
    return true;
}

std::optional<QString> IXBinPersistentStorage::loadStringWithPropertyName(const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    // Numbers are not turned into text: a property of another type answers like a missing one.
    if (!property || !property->isText()) return std::nullopt;
    return property->stringValue();
}

std::optional<qint64> IXBinPersistentStorage::loadBinarySizeWithPropertyName(const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    if (!property || !property->isBinary()) return std::nullopt;
    return property->binaryValue().size();
}

bool IXBinPersistentStorage::loadBinary(void* buffer, const QString& name, qint64 size) const
{
    const std::optional<IXPSProperty> property = find(name);
    // A negative size is refused here, before the cast to size_t would turn it into a huge length.
    if (!property || !property->isBinary() || size < 0) return false;
    const QByteArrayView block = property->binaryValue();
    if (block.size() < size) return false;
    // An empty block may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0) std::memcpy(buffer, block.data(), size_t(size));
    return true;
}

std::optional<IXWINComVariant> IXBinPersistentStorage::loadWinComVariantWithPropertyName(const QString& name) const
{
    const std::optional<IXPSProperty> property = find(name);
    if (!property) return std::nullopt;
    IXWINComVariant variant;
    // Each case dereferences a conversion unchecked, which relies on a property converting to its
    // own stored type. A new case must keep to that pairing.
    switch (property->propertyType()) {
    case IXPSProperty::Long:
        variant.setIntValue(*property->intValue());
        break;
    case IXPSProperty::Double:
        variant.setDoubleValue(*property->doubleValue());
        break;
    case IXPSProperty::Bool:
        variant.setBoolValue(*property->boolValue());
        break;
    case IXPSProperty::String:
    case IXPSProperty::String2:
        variant.setStringValue(property->stringValue());
        break;
    case IXPSProperty::Float: {
        float value = 0;
        // Goes through loadFloat for its clamping. That searches by name again but finds the same
        // property, as both searches follow the same rule.
        loadFloat(value, name);
        variant.setFloatValue(value);
        break;
    }
    default:
        // A 64-bit integer or a block has no variant form here.
        return std::nullopt;
    }
    return variant;
}
