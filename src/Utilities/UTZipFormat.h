#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTZipArchiveItem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

// The zip format's records as bytes: signatures, sizes and limits, little-endian reading and
// writing, the local header record, CRC-32, and the failures of every zip class (a PLError
// of domain "Ideaflux", code 1). Stateless.
class UTZipFormat {
public:
    // Entries that would inflate beyond this are refused before anything is allocated.
    static constexpr qint64 MaximumUncompressedSize = qint64(256) << 20;
    // Entries stored or written between two reports of the progress.
    static constexpr size_t EntriesPerReport = 1024;

    static constexpr char LocalHeaderSignature[] = "PK\x03\x04";
    static constexpr char DataDescriptorSignature[] = "PK\x07\x08";
    static constexpr char CentralHeaderSignature[] = "PK\x01\x02";
    static constexpr char EndOfCentralDirectorySignature[] = "PK\x05\x06";
    static constexpr char Zip64EndOfCentralDirectorySignature[] = "PK\x06\x06";
    static constexpr char Zip64EndOfCentralDirectoryLocatorSignature[] = "PK\x06\x07";
    static constexpr qint64 LocalHeaderSize = 30;
    static constexpr qint64 DataDescriptorSize = 16;
    static constexpr qint64 Zip64DataDescriptorSize = 24;
    static constexpr qint64 CentralHeaderSize = 46;
    static constexpr qint64 EndOfCentralDirectorySize = 22;
    static constexpr qint64 Zip64EndOfCentralDirectorySize = 56;
    static constexpr qint64 Zip64EndOfCentralDirectoryLocatorSize = 20;
    static constexpr uint16_t Zip64Version = 45;
    static constexpr uint16_t Zip64ExtraFieldTag = 0x0001;
    // 0xFFFF and 0xFFFFFFFF mark Zip64 values in the classic fields, so they stay unused: more
    // entries than fit are counted in the Zip64 end records.
    static constexpr qint64 MaximumClassicEntryCount = 0xFFFE;
    static constexpr qint64 MaximumOffset = 0xFFFFFFFE;

    static uint16_t readU16(const char* p);
    static uint32_t readU32(const char* p);
    static uint64_t readU64(const char* p);
    // Each writes the value at p and returns the position after it.
    static char* writeU16(char* p, uint16_t value);
    static char* writeU32(char* p, uint32_t value);
    static char* writeU64(char* p, uint64_t value);
    static char* writeBytes(char* p, const char* bytes, qsizetype length)
    {
        if (length > 0) std::memcpy(p, bytes, size_t(length));
        return p + length;
    }

    // The record that follows a local header's signature (SZipFileHeader::RecordSize bytes).
    static SZipFileHeader readFileHeader(const char* p);
    static char* writeFileHeader(char* p, const SZipFileHeader& header);

    static bool isAscii(const QByteArray& bytes);
    static uint32_t crcOf(const char* bytes, qsizetype length);

    // Sets the error (when given) to a failure with the reason; always false.
    static bool fail(PLError* error, const QString& reason);
    static QString zlibErrorText(int result);
};
