#include "Utilities/UTZipArchiveWriter.h"

#include "Platform/Core/PLAssert.h"
#include "Utilities/UTZipFormat.h"

#include <algorithm>
#include <limits>

namespace {
using F = UTZipFormat;
constexpr uint16_t kHostUnix = 3;
constexpr uint32_t kFileAttributes = 0100644u << 16;
constexpr uint32_t kDirectoryAttributes = 040755u << 16 | 0x10;
}  // namespace

QByteArray UTZipArchiveWriter::archiveData(std::vector<UTZipArchiveItem>& items, const QDateTime& entryDate,
                                           PLError* error, const Progress& progress)
{
    // Sizing 0.1 of the progress, the entries 0.8, the central directory 0.1.
    const double count = double(std::max<size_t>(items.size(), 1));
    const auto goOn = [&progress, count](size_t i, double from, double part) {
        return !progress || i % F::EntriesPerReport != F::EntriesPerReport - 1 || progress(from + part * double(i) / count);
    };
    const auto stopped = [error] {
        F::fail(error, QStringLiteral("Writing the zip archive was stopped."));
        return QByteArray();
    };

    // Everything is sized and checked before anything is changed or written.
    std::vector<QByteArray> names;
    names.reserve(items.size());
    qint64 localSize = 0;
    qint64 centralSize = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const UTZipArchiveItem& item = items[i];
        if (!goOn(i, 0, 0.1)) return stopped();
        PL_ASSERT(quint64(item.data().size()) == item.fileHeader()->DataDescriptor.CompressedSize);
        QByteArray name = item.encodedName();
        if (name.size() > std::numeric_limits<uint16_t>::max()) {
            F::fail(error, QStringLiteral("The name of zip entry '%1' is too long for the zip format.").arg(item.name()));
            return QByteArray();
        }
        localSize += F::LocalHeaderSize + name.size() + item.data().size();
        centralSize += F::CentralHeaderSize + name.size();
        names.push_back(std::move(name));
    }
    if (localSize > F::MaximumOffset || centralSize > F::MaximumOffset) {
        F::fail(error, QStringLiteral("The zip archive is too large for the zip format."));
        return QByteArray();
    }

    // The entries' headers as written, put into the entries only once the whole archive is.
    // The date is worked out once: a time zone conversion per entry added up.
    UTZipArchiveItem dated{QString()};
    if (entryDate.isValid()) dated.setModificationDate(entryDate);
    std::vector<SZipFileHeader> headers;
    headers.reserve(items.size());
    std::vector<uint32_t> offsets;
    offsets.reserve(items.size());

    const bool zip64 = qint64(items.size()) > F::MaximumClassicEntryCount;
    const qint64 zip64Size = zip64 ? F::Zip64EndOfCentralDirectorySize + F::Zip64EndOfCentralDirectoryLocatorSize : 0;
    QByteArray output(localSize + centralSize + zip64Size + F::EndOfCentralDirectorySize, Qt::Uninitialized);
    char* p = output.data();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!goOn(i, 0.1, 0.8)) return stopped();
        const UTZipArchiveItem& item = items[i];
        SZipFileHeader& header = headers.emplace_back(*item.fileHeader());
        if (entryDate.isValid() && header.LastModFileDate == 0) {
            header.LastModFileDate = dated.fileHeader()->LastModFileDate;
            header.LastModFileTime = dated.fileHeader()->LastModFileTime;
        }
        header.ExtraFieldLength = 0;
        header.FilenameLength = uint16_t(names[i].size());
        // Sizes are always in the header and no descriptor follows the data.
        header.GeneralBitFlag &= ~SZipFileHeader::FlagDataDescriptor;
        if (F::isAscii(names[i]))
            header.GeneralBitFlag &= ~SZipFileHeader::FlagUTF8Name;
        else
            header.GeneralBitFlag |= SZipFileHeader::FlagUTF8Name;
        offsets.push_back(uint32_t(p - output.constData()));
        p = F::writeBytes(p, F::LocalHeaderSignature, 4);
        p = F::writeFileHeader(p, header);
        p = F::writeBytes(p, names[i].constData(), names[i].size());
        p = F::writeBytes(p, item.data().constData(), item.data().size());
    }
    const uint32_t centralOffset = uint32_t(p - output.constData());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!goOn(i, 0.9, 0.1)) return stopped();
        const UTZipArchiveItem& item = items[i];
        const SZipFileHeader& header = headers[i];
        p = F::writeBytes(p, F::CentralHeaderSignature, 4);
        // Made on a Unix host with ordinary permissions: readers take the names of archives
        // made on MS-DOS hosts for code page 437 even when they are flagged as UTF-8.
        p = F::writeU16(p, uint16_t(kHostUnix << 8 | (header.VersionToExtract & 0xFF)));
        p = F::writeFileHeader(p, header);
        p = F::writeU16(p, 0); // file comment length
        p = F::writeU16(p, 0); // disk number start
        p = F::writeU16(p, 0); // internal attributes
        p = F::writeU32(p, item.isDirectory() ? kDirectoryAttributes : kFileAttributes);
        p = F::writeU32(p, offsets[i]);
        p = F::writeBytes(p, names[i].constData(), names[i].size());
    }
    if (zip64) {
        const uint32_t zip64Offset = uint32_t(p - output.constData());
        p = F::writeBytes(p, F::Zip64EndOfCentralDirectorySignature, 4);
        p = F::writeU64(p, uint64_t(F::Zip64EndOfCentralDirectorySize - 12));  // the size of what follows
        p = F::writeU16(p, uint16_t(kHostUnix << 8 | F::Zip64Version));
        p = F::writeU16(p, F::Zip64Version);
        p = F::writeU32(p, 0);  // this disk
        p = F::writeU32(p, 0);  // the disk of the central directory
        p = F::writeU64(p, items.size());
        p = F::writeU64(p, items.size());
        p = F::writeU64(p, uint64_t(centralSize));
        p = F::writeU64(p, centralOffset);
        p = F::writeBytes(p, F::Zip64EndOfCentralDirectoryLocatorSignature, 4);
        p = F::writeU32(p, 0);
        p = F::writeU64(p, zip64Offset);
        p = F::writeU32(p, 1);  // disks in all
    }
    // With Zip64 end records the classic counts say "see there".
    const uint16_t classicCount = zip64 ? uint16_t(0xFFFF) : uint16_t(items.size());
    p = F::writeBytes(p, F::EndOfCentralDirectorySignature, 4);
    p = F::writeU16(p, 0);
    p = F::writeU16(p, 0);
    p = F::writeU16(p, classicCount);
    p = F::writeU16(p, classicCount);
    p = F::writeU32(p, uint32_t(centralSize));
    p = F::writeU32(p, centralOffset);
    p = F::writeU16(p, 0);
    PL_ASSERT(p == output.constData() + output.size());
    if (progress && !progress(1.0)) return stopped();
    for (size_t i = 0; i < items.size(); ++i) {
        *items[i].fileHeader() = headers[i];
        items[i].setHeaderOffset(offsets[i]);
    }
    return output;
}
