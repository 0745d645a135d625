/*
 * Converts zip header fields between little-endian archive bytes and host integers, and holds the
 * checksum and error helpers that the codec, scanner and batch share. The header functions are
 * built on the fixed-width ones, which do no bounds checks, so callers must first make sure the
 * bytes are there. No state is kept between calls.
 */
#include "Utilities/UTZipFormat.h"

#include "Utilities/UTErrors.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

uint16_t UTZipFormat::readU16(const char* p)
{
    return qFromLittleEndian<uint16_t>(p);
}

uint32_t UTZipFormat::readU32(const char* p)
{
    return qFromLittleEndian<uint32_t>(p);
}

uint64_t UTZipFormat::readU64(const char* p)
{
    return qFromLittleEndian<uint64_t>(p);
}

// Returns the position after the written bytes, so calls can be chained.
char* UTZipFormat::writeU16(char* p, uint16_t value)
{
    qToLittleEndian(value, p);
    return p + 2;
}

char* UTZipFormat::writeU32(char* p, uint32_t value)
{
    qToLittleEndian(value, p);
    return p + 4;
}

char* UTZipFormat::writeU64(char* p, uint64_t value)
{
    qToLittleEndian(value, p);
    return p + 8;
}

// p points past the 4-byte signature, and 26 bytes are read from there: the name length at p + 22
// is byte 26 of the local header.
SZipFileHeader UTZipFormat::readFileHeader(const char* p)
{
    SZipFileHeader header;
    header.VersionToExtract = readU16(p);
    header.GeneralBitFlag = readU16(p + 2);
    header.CompressionMethod = readU16(p + 4);
    header.LastModFileTime = readU16(p + 6);
    header.LastModFileDate = readU16(p + 8);
    header.DataDescriptor.CRC32 = readU32(p + 10);
    header.DataDescriptor.CompressedSize = readU32(p + 14);
    header.DataDescriptor.UncompressedSize = readU32(p + 18);
    header.FilenameLength = readU16(p + 22);
    header.ExtraFieldLength = readU16(p + 24);
    return header;
}

// The write order must match the offsets in readFileHeader.
char* UTZipFormat::writeFileHeader(char* p, const SZipFileHeader& header)
{
    p = writeU16(p, header.VersionToExtract);
    p = writeU16(p, header.GeneralBitFlag);
    p = writeU16(p, header.CompressionMethod);
    p = writeU16(p, header.LastModFileTime);
    p = writeU16(p, header.LastModFileDate);
    p = writeU32(p, header.DataDescriptor.CRC32);
    p = writeU32(p, header.DataDescriptor.CompressedSize);
    p = writeU32(p, header.DataDescriptor.UncompressedSize);
    p = writeU16(p, header.FilenameLength);
    return writeU16(p, header.ExtraFieldLength);
}

bool UTZipFormat::isAscii(const QByteArray& bytes)
{
    // Without the cast, a signed char such as 0xC3 would be -61 and pass as ASCII.
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

uint32_t UTZipFormat::crcOf(const char* bytes, qsizetype length)
{
    uLong crc = crc32(0, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; entries are far smaller, but the loop costs nothing.
    while (length > 0) {
        // Chunks of 1 GiB fit uInt: 2.5 GiB takes three rounds, each continuing the previous crc.
        const uInt chunk = uInt(std::min<qsizetype>(length, qsizetype(1) << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), chunk);
        bytes += chunk;
        length -= chunk;
    }
    return uint32_t(crc);
}

bool UTZipFormat::fail(PLError* error, const QString& reason)
{
    PLSetError(error, UTErrors::errorWithFailureReason(reason));
    // Always false, so a bool caller can fail and return in one statement.
    return false;
}

QString UTZipFormat::zlibErrorText(int result)
{
    // Z_DATA_ERROR, for example, gives "zlib error -3".
    return QStringLiteral("zlib error %1").arg(result);
}
