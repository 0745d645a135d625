#include "Utilities/UTZipArchiveWriter.h"

#include "Platform/Core/PLAssert.h"
#include "Utilities/UTZipFormat.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {
using F = UTZipFormat;
constexpr uint16_t kHostUnix = 3;
constexpr uint32_t kFileAttributes = 0100644u << 16;
constexpr uint32_t kDirectoryAttributes = 040755u << 16 | 0x10;
// Records and names smaller than this are gathered before they go to a device.
constexpr qint64 kDeviceBlockSize = qint64(1) << 20;

// Where the archive's bytes go: a buffer sized beforehand, or a device written in blocks so
// that the archive is never whole in memory. The first write a device refuses (in part or
// whole) is kept as the failure; later writes are ignored.
class UTZipWriterSink {
public:
    explicit UTZipWriterSink(char* buffer)
        : m_buffer(buffer)
    {
    }
    explicit UTZipWriterSink(QIODevice* device)
        : m_device(device)
    {
        m_block.reserve(size_t(kDeviceBlockSize));
    }

    qint64 position() const { return m_position; }
    const QString& failure() const { return m_failure; }

    void put(const char* bytes, qint64 length)
    {
        if (length <= 0) return;
        m_position += length;
        if (m_buffer) {
            m_buffer = F::writeBytes(m_buffer, bytes, length);
            return;
        }
        if (qint64(m_block.size()) + length > kDeviceBlockSize) flush();
        if (length >= kDeviceBlockSize)
            deviceWrite(bytes, length);
        else
            m_block.insert(m_block.end(), bytes, bytes + length);
    }
    // False with the failure kept when a write was refused.
    bool flush()
    {
        if (m_device && !m_block.empty()) deviceWrite(m_block.data(), qint64(m_block.size()));
        m_block.clear();
        return m_failure.isEmpty();
    }

private:
    void deviceWrite(const char* bytes, qint64 length)
    {
        // A device may take part of a write: the rest is offered until it takes nothing.
        for (qint64 done = 0; m_failure.isEmpty() && done < length;) {
            const qint64 written = m_device->write(bytes + done, length - done);
            if (written > 0) {
                done += written;
                m_taken += written;
                continue;
            }
            m_failure = QStringLiteral("Writing the zip archive failed after %1 bytes: %2.")
                            .arg(m_taken)
                            .arg(m_device->errorString());
        }
    }

    char* m_buffer = nullptr;
    QIODevice* m_device = nullptr;
    std::vector<char> m_block;
    qint64 m_position = 0;
    // Bytes the device took.
    qint64 m_taken = 0;
    QString m_failure;
};

// Writes the archive into the sink; see archiveData.
bool writeZipArchive(std::vector<UTZipArchiveItem>& items, const QDateTime& entryDate, PLError* error,
                     const UTProgress& progress, const std::function<UTZipWriterSink*(qint64 size)>& sinkForSize)
{
    // Sizing 0.1 of the progress, the entries 0.8, the central directory 0.1.
    const double count = double(std::max<size_t>(items.size(), 1));
    const auto goOn = [&progress, count](size_t i, double from, double part) {
        return !progress || i % F::EntriesPerReport != F::EntriesPerReport - 1
            || progress(QString(), from + part * double(i) / count);
    };
    const auto stopped = [error] { return F::fail(error, QStringLiteral("Writing the zip archive was stopped.")); };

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
        if (name.size() > std::numeric_limits<uint16_t>::max())
            return F::fail(error, QStringLiteral("The name of zip entry '%1' is too long for the zip format.").arg(item.name()));
        localSize += F::LocalHeaderSize + name.size() + item.data().size();
        centralSize += F::CentralHeaderSize + name.size();
        names.push_back(std::move(name));
    }
    if (localSize > F::MaximumOffset || centralSize > F::MaximumOffset)
        return F::fail(error, QStringLiteral("The zip archive is too large for the zip format."));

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
    const qint64 size = localSize + centralSize + zip64Size + F::EndOfCentralDirectorySize;
    UTZipWriterSink* sink = sinkForSize(size);
    if (!sink) return false;
    // Each record is put together here, then handed to the sink.
    std::array<char, F::Zip64EndOfCentralDirectorySize + F::Zip64EndOfCentralDirectoryLocatorSize> record {};
    const auto putRecord = [&record, sink](const char* end) { sink->put(record.data(), end - record.data()); };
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
        offsets.push_back(uint32_t(sink->position()));
        char* p = F::writeBytes(record.data(), F::LocalHeaderSignature, 4);
        putRecord(F::writeFileHeader(p, header));
        sink->put(names[i].constData(), names[i].size());
        sink->put(item.data().constData(), item.data().size());
    }
    const uint32_t centralOffset = uint32_t(sink->position());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!goOn(i, 0.9, 0.1)) return stopped();
        const UTZipArchiveItem& item = items[i];
        const SZipFileHeader& header = headers[i];
        char* p = F::writeBytes(record.data(), F::CentralHeaderSignature, 4);
        // Made on a Unix host with ordinary permissions: readers take the names of archives
        // made on MS-DOS hosts for code page 437 even when they are flagged as UTF-8.
        p = F::writeU16(p, uint16_t(kHostUnix << 8 | (header.VersionToExtract & 0xFF)));
        p = F::writeFileHeader(p, header);
        p = F::writeU16(p, 0); // file comment length
        p = F::writeU16(p, 0); // disk number start
        p = F::writeU16(p, 0); // internal attributes
        p = F::writeU32(p, item.isDirectory() ? kDirectoryAttributes : kFileAttributes);
        putRecord(F::writeU32(p, offsets[i]));
        sink->put(names[i].constData(), names[i].size());
    }
    if (zip64) {
        const uint32_t zip64Offset = uint32_t(sink->position());
        char* p = F::writeBytes(record.data(), F::Zip64EndOfCentralDirectorySignature, 4);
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
        putRecord(F::writeU32(p, 1));  // disks in all
    }
    // With Zip64 end records the classic counts say "see there".
    const uint16_t classicCount = zip64 ? uint16_t(0xFFFF) : uint16_t(items.size());
    char* p = F::writeBytes(record.data(), F::EndOfCentralDirectorySignature, 4);
    p = F::writeU16(p, 0);
    p = F::writeU16(p, 0);
    p = F::writeU16(p, classicCount);
    p = F::writeU16(p, classicCount);
    p = F::writeU32(p, uint32_t(centralSize));
    p = F::writeU32(p, centralOffset);
    putRecord(F::writeU16(p, 0));
    if (!sink->flush()) return F::fail(error, sink->failure());
    PL_ASSERT(sink->position() == size);
    if (!UTProgressReport::report(progress, QString(), 1.0)) return stopped();
    for (size_t i = 0; i < items.size(); ++i) {
        *items[i].fileHeader() = headers[i];
        items[i].setHeaderOffset(offsets[i]);
    }
    return true;
}
}  // namespace

QByteArray UTZipArchiveWriter::archiveData(std::vector<UTZipArchiveItem>& items, const QDateTime& entryDate,
                                           PLError* error, const UTProgress& progress)
{
    QByteArray output;
    std::optional<UTZipWriterSink> sink;
    const bool written = writeZipArchive(items, entryDate, error, progress, [&](qint64 total) {
        output = QByteArray(total, Qt::Uninitialized);
        return &sink.emplace(output.data());
    });
    return written ? output : QByteArray();
}

bool UTZipArchiveWriter::writeArchive(std::vector<UTZipArchiveItem>& items, const QDateTime& entryDate,
                                      QIODevice& device, PLError* error, const UTProgress& progress)
{
    UTZipWriterSink sink(&device);
    return writeZipArchive(items, entryDate, error, progress, [&sink](qint64) { return &sink; });
}
