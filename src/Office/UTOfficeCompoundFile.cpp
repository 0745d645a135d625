/*
 * Locates a named stream in a compound file held in memory and tells where its first byte lies,
 * without putting the stream together. stream() checks the signature, builds a Sectors view of the
 * header and allocation table, then walks the directory chain for the name and for the root entry.
 * The start sector it finds becomes a byte offset either through the ordinary chain or through the
 * root's mini stream. Walks along a chain are limited by the sector count, so a chain that loops
 * ends the search.
 */
#include "Office/UTOfficeCompoundFile.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace {
const QByteArray Signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Also what u32 gives for a read outside the bytes: a missing table entry then ends a chain as a
// real end does, by failing the tests against the sector count.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr qsizetype HeaderSize = 512;
constexpr qsizetype HeaderFatSectors = 109;
constexpr qsizetype DirectoryEntrySize = 128;
constexpr int StreamEntry = 2;
constexpr int RootEntry = 5;

quint16 u16(const QByteArray& data, qsizetype at)
{
    return UTOfficeCompoundFile::littleEndian16(data, at);
}

quint32 u32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size()) return EndOfChain;
    // Widened before the shift, as a high half of 0x8000 or more would not fit an int. Bytes 01 02
    // 03 04 give 0x0201 | 0x0403 << 16 = 0x04030201.
    return quint32(u16(data, at)) | quint32(u16(data, at + 2)) << 16;
}

// The compound file's sectors and allocation table, as far as the bytes hold them.
class Sectors {
public:
    explicit Sectors(const QByteArray& data)
        : m_data(data)
    {
        const quint16 shift = u16(data, 0x1E);
        const quint16 miniShift = u16(data, 0x20);
        // Returning here leaves m_sectorSize 0, which isValid reports. The lower limit of 7 means
        // a sector of 128 bytes, room for one directory entry.
        if (shift < 7 || shift > 16 || miniShift > shift) return;
        m_sectorSize = qsizetype(1) << shift;
        m_miniSectorSize = qsizetype(1) << miniShift;
        m_sectorCount = std::max<qsizetype>(0, (data.size() - HeaderSize) / m_sectorSize);
        const qsizetype perSector = m_sectorSize / 4;
        for (qsizetype i = 0; i < HeaderFatSectors; ++i) {
            const quint32 sector = u32(data, 0x4C + 4 * i);
            // Stops instead of skipping: next() finds a table sector by its place in m_fatSectors,
            // so a gap would shift all those after it.
            if (sector >= quint32(m_sectorCount)) break;
            m_fatSectors.append(sector);
        }
        // Further table sectors are listed in a chain of sectors of their own; no more are
        // read than the file's sectors need.
        const qsizetype needed = m_sectorCount / perSector + 1;
        quint32 list = u32(data, 0x44);
        for (qsizetype steps = 0;
             list < quint32(m_sectorCount) && steps < m_sectorCount && m_fatSectors.size() < needed; ++steps) {
            // The last number of a list sector links to the next one: with 512-byte sectors, 127
            // table sectors and then the link.
            for (qsizetype i = 0; i + 1 < perSector && m_fatSectors.size() < needed; ++i) {
                const quint32 sector = u32(data, offset(list) + 4 * i);
                if (sector >= quint32(m_sectorCount)) break;
                m_fatSectors.append(sector);
            }
            list = u32(data, offset(list) + 4 * (perSector - 1));
        }
    }

    bool isValid() const { return m_sectorSize > 0; }
    qsizetype offset(quint32 sector) const { return HeaderSize + qsizetype(sector) * m_sectorSize; }
    quint32 next(quint32 sector) const
    {
        const qsizetype perSector = m_sectorSize / 4;
        // With 128 entries to a table sector, sector 300 is entry 44 of table 2.
        const qsizetype table = qsizetype(sector) / perSector;
        if (table >= m_fatSectors.size()) return EndOfChain;
        return u32(m_data, offset(m_fatSectors[table]) + 4 * (qsizetype(sector) % perSector));
    }
    // The byte offset in the file of a position in the chain from the sector; -1 past its end.
    qsizetype chainOffset(quint32 start, qsizetype position) const
    {
        quint32 sector = start;
        if (position < 0 || position / m_sectorSize > m_sectorCount) return -1;
        // Position 1300 with 512-byte sectors takes two steps along the chain, then lies 276 bytes
        // into the sector reached.
        for (qsizetype steps = position / m_sectorSize; steps > 0; --steps) {
            if (sector >= quint32(m_sectorCount)) return -1;
            sector = next(sector);
        }
        if (sector >= quint32(m_sectorCount)) return -1;
        return offset(sector) + position % m_sectorSize;
    }
    qsizetype sectorSize() const { return m_sectorSize; }
    qsizetype miniSectorSize() const { return m_miniSectorSize; }
    qsizetype sectorCount() const { return m_sectorCount; }

private:
    // A reference, not a copy: the bytes must outlive this object.
    const QByteArray& m_data;
    qsizetype m_sectorSize = 0;
    qsizetype m_miniSectorSize = 0;
    qsizetype m_sectorCount = 0;
    QList<quint32> m_fatSectors;
};

QString entryName(const QByteArray& data, qsizetype entry)
{
    // The stored length is in bytes and counts the closing null, which the loop leaves out: 10
    // bytes are 5 units, so 4 characters.
    const qsizetype length = std::min<qsizetype>(u16(data, entry + 0x40), 64) / 2;
    QString name;
    for (qsizetype i = 0; i + 1 < length; ++i) name += QChar(u16(data, entry + 2 * i));
    return name;
}
}  // namespace

quint16 UTOfficeCompoundFile::littleEndian16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size()) return 0;
    return quint16(uchar(data[at]) | uchar(data[at + 1]) << 8);
}

bool UTOfficeCompoundFile::isCompoundFile(const QByteArray& data)
{
    return data.startsWith(Signature);
}

std::optional<UTOfficeCompoundFile::Stream> UTOfficeCompoundFile::stream(const QByteArray& data, QStringView name)
{
    if (!isCompoundFile(data)) return std::nullopt;
    const Sectors file(data);
    if (!file.isValid()) return std::nullopt;
    // The directory, entry by entry, for the stream (and the root, which holds the small
    // streams).
    const quint32 directory = u32(data, 0x30);
    const qsizetype cutoff = u32(data, 0x38);
    std::optional<quint32> rootStart;
    std::optional<std::pair<quint32, qsizetype>> found;
    quint32 sector = directory;
    for (qsizetype steps = 0;
         sector < quint32(file.sectorCount()) && steps < file.sectorCount() && !(rootStart && found);
         ++steps, sector = file.next(sector)) {
        for (qsizetype entry = file.offset(sector);
             entry + DirectoryEntrySize <= file.offset(sector) + file.sectorSize(); entry += DirectoryEntrySize) {
            if (entry + DirectoryEntrySize > data.size()) break;
            const int type = uchar(data[entry + 0x42]);
            if (type == RootEntry && !rootStart) rootStart = u32(data, entry + 0x74);
            if (type == StreamEntry && !found && entryName(data, entry).compare(name, Qt::CaseInsensitive) == 0)
                found = std::pair(u32(data, entry + 0x74), qsizetype(u32(data, entry + 0x78)));
        }
    }
    if (!found) return std::nullopt;
    Stream stream;
    stream.size = found->second;
    qsizetype unit = 0;
    // Below the cutoff the start is a mini sector number: number 10 of 64 bytes is position 640 in
    // the root's chain, 128 bytes into its second 512-byte sector. Without a root the offset stays
    // -1.
    if (stream.size >= cutoff) {
        stream.offset = file.chainOffset(found->first, 0);
        unit = file.sectorSize();
    } else if (rootStart) {
        // A small stream lies in the mini stream, the root's chain, in mini sectors (which never
        // straddle two of its sectors).
        stream.offset = file.chainOffset(*rootStart, qsizetype(found->first) * file.miniSectorSize());
        unit = file.miniSectorSize();
    }
    if (stream.offset >= data.size()) stream.offset = -1;
    // A stream of 3000 bytes in 512-byte sectors gives 512 at most, one of 40 bytes in a 64-byte
    // mini sector 40.
    if (stream.offset >= 0) stream.contiguous = std::min({unit, stream.size, data.size() - stream.offset});
    return stream;
}

bool UTOfficeCompoundFile::isEncryptedPackage(const QByteArray& data)
{
    // The directory entry alone decides, so a file cut short before the stream's own bytes still
    // counts.
    return stream(data, u"EncryptedPackage").has_value();
}
