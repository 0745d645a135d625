#include "Utilities/UTZipEntryScanner.h"

#include "Utilities/UTZipFormat.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using F = UTZipFormat;

// Part of an owned buffer that shares it rather than copying: the buffer lives as long as any
// slice does, and writing to a slice detaches it. Not NUL-terminated.
QByteArray sharedSlice(const QByteArray& whole, qsizetype offset, qsizetype length)
{
    QByteArray slice = whole;
    QByteArray::DataPointer& pointer = slice.data_ptr();
    pointer.setBegin(pointer.data() + offset);
    pointer.size = length;
    return slice;
}

// Names are C strings; "\" separators written by some tools become "/". Names flagged as
// UTF-8 or valid as UTF-8 are read as UTF-8, others as Latin-1.
QString decodeName(const char* bytes, qsizetype length, uint16_t flags)
{
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, size_t(length)));
    QByteArray name(bytes, zero ? zero - bytes : length);
    name.replace('\\', '/');
    if (F::isAscii(name)) return QString::fromLatin1(name);
    if (flags & SZipFileHeader::FlagUTF8Name) return QString::fromUtf8(name);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder(name);
    return decoder.hasError() ? QString::fromLatin1(name) : decoded;
}

bool hasZip64Sizes(const SZipFileDataDescriptor& sizes)
{
    return sizes.CompressedSize == 0xFFFFFFFF || sizes.UncompressedSize == 0xFFFFFFFF;
}

// The sizes of a local header's Zip64 extra field: both, uncompressed first; a shorter field
// holds only those the header marks with 0xFFFFFFFF, in the same order.
struct Zip64Sizes {
    std::optional<uint64_t> uncompressed;
    std::optional<uint64_t> compressed;
};

std::optional<Zip64Sizes> zip64ExtraSizes(const char* extra, qsizetype length, const SZipFileDataDescriptor& sizes)
{
    qsizetype p = 0;
    while (length - p >= 4) {
        const uint16_t tag = F::readU16(extra + p);
        const qsizetype size = std::min<qsizetype>(F::readU16(extra + p + 2), length - p - 4);
        const char* field = extra + p + 4;
        if (tag == F::Zip64ExtraFieldTag) {
            Zip64Sizes found;
            if (size >= 16) {
                found.uncompressed = F::readU64(field);
                found.compressed = F::readU64(field + 8);
            } else {
                qsizetype at = 0;
                if (sizes.UncompressedSize == 0xFFFFFFFF && size - at >= 8) {
                    found.uncompressed = F::readU64(field + at);
                    at += 8;
                }
                if (sizes.CompressedSize == 0xFFFFFFFF && size - at >= 8) found.compressed = F::readU64(field + at);
            }
            return found;
        }
        p += 4 + size;
    }
    return std::nullopt;
}

// Takes a Zip64 size into a header field that is marked for it (a field that is not keeps its
// value); false when the size is missing or larger than any entry read here.
bool takeZip64Size(uint32_t& field, std::optional<uint64_t> size)
{
    if (field != 0xFFFFFFFF) return true;
    if (!size || *size > uint64_t(F::MaximumUncompressedSize)) return false;
    field = uint32_t(*size);
    return true;
}

}  // namespace

bool UTZipEntryScanner::scan(const QByteArray& zipData, const std::function<void(UTZipArchiveItem)>& found,
                             PLError* error)
{
    const char* bytes = zipData.constData();
    const qint64 n = zipData.size();
    const auto findP = [&](qint64 from) -> qint64 {
        const void* hit = std::memchr(bytes + from, 'P', size_t(n - from));
        return hit ? static_cast<const char*>(hit) - bytes : -1;
    };

    qint64 p = 0;
    while (n - p >= 27) {
        const qint64 offset = findP(p);
        if (offset < 0 || offset > n - F::LocalHeaderSize) break;
        // The entries end where the central directory begins; its records would otherwise be
        // taken for local headers whenever their fields happen to spell one.
        if (std::memcmp(bytes + offset, F::CentralHeaderSignature, 4) == 0
            || std::memcmp(bytes + offset, F::EndOfCentralDirectorySignature, 4) == 0)
            break;
        if (std::memcmp(bytes + offset, F::LocalHeaderSignature, 4) != 0) {
            p = offset + 1;
            continue;
        }
        SZipFileHeader header = F::readFileHeader(bytes + offset + 4);
        const qint64 nameStart = offset + F::LocalHeaderSize;
        if (n - nameStart < header.FilenameLength) break;
        const QString name = decodeName(bytes + nameStart, header.FilenameLength, header.GeneralBitFlag);
        const qint64 extraStart = nameStart + header.FilenameLength;
        const qint64 dataStart = extraStart + header.ExtraFieldLength;
        if (dataStart > n) break;

        // Zip64 sizes live in the extra field (and, behind the data, in a longer descriptor).
        const bool streamed = header.GeneralBitFlag & SZipFileHeader::FlagDataDescriptor;
        const std::optional<Zip64Sizes> zip64 = zip64ExtraSizes(bytes + extraStart, header.ExtraFieldLength, header.DataDescriptor);
        const auto refuseSizes = [&] {
            return F::fail(error, QStringLiteral("Zip entry '%1' has Zip64 sizes that cannot be read.").arg(name));
        };
        if (hasZip64Sizes(header.DataDescriptor)) {
            if (!zip64 || !takeZip64Size(header.DataDescriptor.UncompressedSize, zip64->uncompressed)
                || !takeZip64Size(header.DataDescriptor.CompressedSize, zip64->compressed))
                return refuseSizes();
        }

        QByteArray data;
        if (!streamed) {
            if (n - dataStart < header.DataDescriptor.CompressedSize) break;
            data = sharedSlice(zipData, dataStart, header.DataDescriptor.CompressedSize);
            p = dataStart + header.DataDescriptor.CompressedSize;
        } else {
            // The true descriptor is the first signed one whose size matches its distance;
            // an entry with a Zip64 field has one with 8-byte sizes.
            bool descriptorFound = false;
            qint64 q = dataStart;
            while (q < n) {
                const qint64 at = findP(q);
                if (at < 0 || at > n - F::DataDescriptorSize) break;
                q = at + 1;
                if (std::memcmp(bytes + at, F::DataDescriptorSignature, 4) != 0) continue;
                const uint64_t distance = uint64_t(at - dataStart);
                if (zip64 && at <= n - F::Zip64DataDescriptorSize && F::readU64(bytes + at + 8) == distance) {
                    const uint64_t uncompressed = F::readU64(bytes + at + 16);
                    if (distance > uint64_t(F::MaximumUncompressedSize)
                        || uncompressed > uint64_t(F::MaximumUncompressedSize))
                        return refuseSizes();
                    header.DataDescriptor.CRC32 = F::readU32(bytes + at + 4);
                    header.DataDescriptor.CompressedSize = uint32_t(distance);
                    header.DataDescriptor.UncompressedSize = uint32_t(uncompressed);
                    p = at + F::Zip64DataDescriptorSize;
                } else if (F::readU32(bytes + at + 8) == distance) {
                    header.DataDescriptor.CRC32 = F::readU32(bytes + at + 4);
                    header.DataDescriptor.CompressedSize = F::readU32(bytes + at + 8);
                    header.DataDescriptor.UncompressedSize = F::readU32(bytes + at + 12);
                    if (hasZip64Sizes(header.DataDescriptor)) return refuseSizes();
                    p = at + F::DataDescriptorSize;
                } else {
                    continue;
                }
                data = sharedSlice(zipData, dataStart, at - dataStart);
                descriptorFound = true;
                break;
            }
            if (!descriptorFound) {
                // Without a signed descriptor the local header's sizes tell where the data
                // ends; when it has none, the end cannot be told from the bytes alone.
                if (header.DataDescriptor.CompressedSize == 0)
                    return F::fail(error, QStringLiteral("Zip entry '%1' has no data descriptor signature, which is not supported.").arg(name));
                if (n - dataStart < header.DataDescriptor.CompressedSize) break;
                data = sharedSlice(zipData, dataStart, header.DataDescriptor.CompressedSize);
                p = dataStart + header.DataDescriptor.CompressedSize;
                // An unsigned descriptor that repeats the sizes gives the checksum.
                if (n - p >= 12 && F::readU32(bytes + p + 4) == header.DataDescriptor.CompressedSize
                    && F::readU32(bytes + p + 8) == header.DataDescriptor.UncompressedSize) {
                    header.DataDescriptor.CRC32 = F::readU32(bytes + p);
                    p += 12;
                }
            }
        }
        found(UTZipArchiveItem(name, header, std::move(data)));
    }
    return true;
}

namespace {
// Where the end record of the central directory begins, or -1.
qint64 endRecord(const QByteArray& zipData)
{
    const char* bytes = zipData.constData();
    const qint64 n = zipData.size();
    // The end record is the last 22 bytes but for a comment of up to 65,535 bytes.
    const qint64 lowest = std::max<qint64>(0, n - F::EndOfCentralDirectorySize - 0xFFFF);
    qint64 end = n - F::EndOfCentralDirectorySize;
    while (end >= lowest && std::memcmp(bytes + end, F::EndOfCentralDirectorySignature, 4) != 0) --end;
    return end < lowest ? -1 : end;
}
}  // namespace

bool UTZipEntryScanner::hasEndRecord(const QByteArray& zipData)
{
    return endRecord(zipData) >= 0;
}

size_t UTZipEntryScanner::countedEntries(const QByteArray& zipData)
{
    const char* bytes = zipData.constData();
    const qint64 n = zipData.size();
    const qint64 end = endRecord(zipData);
    if (end < 0) return 0;
    uint64_t count = F::readU16(bytes + end + 10);
    // A full classic count is in the Zip64 end record, which its locator (right before) finds.
    const qint64 locator = end - F::Zip64EndOfCentralDirectoryLocatorSize;
    // The record's offset is checked against the bytes only when they can hold a record at all.
    if (count == 0xFFFF && locator >= 0 && n >= F::Zip64EndOfCentralDirectorySize
        && std::memcmp(bytes + locator, F::Zip64EndOfCentralDirectoryLocatorSignature, 4) == 0) {
        const uint64_t record = F::readU64(bytes + locator + 8);
        if (record <= uint64_t(n - F::Zip64EndOfCentralDirectorySize)
            && std::memcmp(bytes + record, F::Zip64EndOfCentralDirectorySignature, 4) == 0)
            count = F::readU64(bytes + record + 32);
    }
    return size_t(std::min<uint64_t>(count, uint64_t(n / (F::LocalHeaderSize + F::CentralHeaderSize))));
}
