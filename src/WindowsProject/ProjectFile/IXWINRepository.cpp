/*
 * Turns container bytes into a payload in m_data and looks up named sections in it. load checks
 * the header, then copies a stored payload or inflates a compressed one; loadFromFile wraps it for
 * a path. Both section getters go through findSection, which walks the records from the start, so
 * a payload must be loaded first.
 */
#include "WindowsProject/ProjectFile/IXWINRepository.h"

#include "PersistentObjects/IXStreamCursor.h"
#include "Utilities/UTZlibData.h"

#include <algorithm>
#include <cstring>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qsizetype kSignatureOffset = 4;
constexpr qsizetype kSignatureLength = sizeof(IXWINRepository::Signature) - 1;
// The signature is 15 characters, so the flag at 4 + 15 = 19 follows it directly.
constexpr qsizetype kFlagOffset = 19;
// The length takes four bytes, 53 to 56, and the payload starts at 57.
constexpr qsizetype kLengthOffset = 53;

bool failWith(QString* failure, const QString& reason)
{
    if (failure) *failure = reason;
    return false;
}

}  // namespace

bool IXWINRepository::hasContainerHeader(QByteArrayView bytes)
{
    // At least one signature byte is needed: four zero bytes alone do not count as a header.
    if (bytes.size() <= kSignatureOffset || bytes.first(kSignatureOffset) != QByteArrayView("\0\0\0\0", 4))
        return false;
    // Ten bytes leave six to compare, "ZKRepo", and still pass.
    const QByteArrayView signature
        = bytes.sliced(kSignatureOffset, std::min(kSignatureLength, bytes.size() - kSignatureOffset));
    return QByteArrayView(Signature).startsWith(signature);
}

bool IXWINRepository::load(QByteArrayView bytes, QString* failure)
{
    // Cleared first, so a failed load leaves no earlier payload behind.
    m_data.clear();
    if (bytes.size() < HeaderSize)
        return failWith(
            failure,
            QStringLiteral("The container header needs %1 bytes, the file has %2.").arg(HeaderSize).arg(bytes.size()));
    if (!hasContainerHeader(bytes))
        return failWith(failure, QStringLiteral("The file does not begin with a container header."));
    m_compress = bytes[kFlagOffset] != 0;
    IXStreamCursor cursor(bytes, kLengthOffset);
    quint32 length = 0;
    cursor.read(length);
    const QByteArrayView payload = bytes.sliced(HeaderSize);
    if (!m_compress) {
        m_data = payload.toByteArray();
        return true;
    }
    PLError error;
    std::optional<QByteArray> inflated = UTZlibData::inflate(payload, length, &error);
    if (!inflated) return failWith(failure, error.failureReason());
    m_data = std::move(*inflated);
    return true;
}

int IXWINRepository::loadFromFile(const QString& path)
{
    if (!QFileInfo::exists(path)) return 4;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    // readAll can return part of a file on an error, so the error is checked separately.
    if (file.error() != QFileDevice::NoError) return 1;
    return load(bytes) ? 0 : 1;
}

std::optional<std::pair<qint64, qint64>> IXWINRepository::findSection(QByteArrayView name) const
{
    IXStreamCursor cursor(m_data);
    while (!cursor.atEnd()) {
        quint16 nameLength = 0;
        quint32 dataLength = 0;
        const char* sectionName = nullptr;
        if (!cursor.read(nameLength) || !(sectionName = cursor.take(nameLength)) || !cursor.read(dataLength))
            return std::nullopt;
        const qint64 at = cursor.position();
        // Skips the data and proves it lies inside the payload before the name is compared, so
        // callers can slice the range unchecked.
        if (!cursor.take(dataLength)) return std::nullopt;
        if (QByteArrayView(sectionName, nameLength) == name) return std::make_pair(at, qint64(dataLength));
    }
    return std::nullopt;
}

std::optional<QByteArray> IXWINRepository::loadSectionForName(QByteArrayView name) const
{
    const auto section = findSection(name);
    if (!section) return std::nullopt;
    return m_data.sliced(qsizetype(section->first), qsizetype(section->second));
}

std::optional<QByteArray> IXWINRepository::takeSectionForName(QByteArrayView name)
{
    // The search reads m_data, so it must come before the exchange that empties it.
    const auto section = findSection(name);
    QByteArray data = std::exchange(m_data, QByteArray());
    if (!section) return std::nullopt;
    // Removing from the front of unshared bytes moves their start; nothing is copied.
    data.truncate(qsizetype(section->first + section->second));
    // The end is cut first because both offsets count from the old start: data at 8 of length 3 is
    // cut to 11 bytes, then loses 8.
    data.remove(0, qsizetype(section->first));
    return data;
}
