#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

// The directory of a compound file, the container of the older binary Office files (a Word
// .doc) and of Office documents protected by a password: whether bytes are one, and where a
// stream of a name lies. Reads only the header, the allocation table and the directory, as far
// as the bytes hold them; damaged or hostile bytes give nothing.
class UTOfficeCompoundFile {
public:
    struct Stream {
        // Where the stream's first byte lies in the bytes; -1 when they do not hold it.
        qsizetype offset = -1;
        qsizetype size = 0;
        // How many of its bytes from offset on lie one after another in the bytes (the rest of
        // its first sector, as far as the stream and the bytes go): what a header can be read from.
        qsizetype contiguous = 0;
    };

    static bool isCompoundFile(const QByteArray& data);
    // The 16-bit little-endian number at the offset; 0 where the bytes do not hold it.
    static quint16 littleEndian16(const QByteArray& data, qsizetype at);
    // The first stream of the name (case aside) the directory lists; nothing when it lists none.
    static std::optional<Stream> stream(const QByteArray& data, QStringView name);
    // Whether the bytes are an Office document protected by a password: a compound file that
    // holds the encrypted package ("EncryptedPackage") instead of the zip archive.
    static bool isEncryptedPackage(const QByteArray& data);
};
