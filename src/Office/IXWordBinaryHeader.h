#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the header of a Word binary file tells before it is read: the file format number
// ("nFib") of its File Information Block, at the start of the "WordDocument" stream of a
// compound file (Word 6.0 and later) or of the file itself (Word 1.x and 2.0), the version of
// Word before Word 97 that wrote it, and whether it is encrypted. Reads only the compound
// file's header, its allocation table and directory; damaged or hostile bytes give nothing.
class IXWordBinaryHeader {
public:
    // Signatures ("wIdent") of Word 1.x and 2.0 files, which are no compound files.
    static constexpr quint16 Word1Signature = 0xA59B;
    static constexpr quint16 Word2Signature = 0xA5DB;
    // The file format number of Word 97, the first the reader reads.
    static constexpr int Word97Format = 0x00C0;

    static std::optional<int> fileFormat(const QByteArray& data);
    // "Word 2.0", "Word 6.0", "Word 95" ... for a format before Word 97; empty for later ones.
    static QString olderVersionName(int fileFormat);
    // Whether the bytes begin as a Word 1.x or 2.0 file does.
    static bool isWord2OrEarlier(const QByteArray& data);
    // Whether the File Information Block of a compound file of Word 6.0 or later says its
    // text is encrypted (fEncrypted; XOR obfuscation sets it too), which nothing reads
    // without the password. The block itself is never encrypted.
    static bool isEncrypted(const QByteArray& data);
};
