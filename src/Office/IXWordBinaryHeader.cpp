#include "Office/IXWordBinaryHeader.h"

#include "Office/UTOfficeCompoundFile.h"

#include <optional>

namespace {
// Signatures ("wIdent") of the File Information Block in a compound file: Word 6.0 and 95,
// Word 97 and later.
constexpr quint16 Word6Signature = 0xA5DC;
constexpr quint16 Word97Signature = 0xA5EC;
// The flags word and its bit "fEncrypted".
constexpr qsizetype FlagsOffset = 0x0A;
constexpr quint16 EncryptedFlag = 0x0100;

quint16 u16(const QByteArray& data, qsizetype at)
{
    return UTOfficeCompoundFile::littleEndian16(data, at);
}

// Where the File Information Block of a compound file starts, when its first bytes (as many as
// asked for) lie together in the bytes.
std::optional<qsizetype> fileInformation(const QByteArray& data, qsizetype bytes)
{
    const std::optional<UTOfficeCompoundFile::Stream> stream = UTOfficeCompoundFile::stream(data, u"WordDocument");
    if (!stream || stream->offset < 0 || stream->contiguous < bytes) return std::nullopt;
    return stream->offset;
}
}  // namespace

bool IXWordBinaryHeader::isWord2OrEarlier(const QByteArray& data)
{
    const quint16 signature = u16(data, 0);
    return (signature == Word1Signature || signature == Word2Signature) && data.size() >= 4;
}

std::optional<int> IXWordBinaryHeader::fileFormat(const QByteArray& data)
{
    if (isWord2OrEarlier(data)) return u16(data, 2);
    const std::optional<qsizetype> block = fileInformation(data, 4);
    if (!block) return std::nullopt;
    return u16(data, *block + 2);
}

bool IXWordBinaryHeader::isEncrypted(const QByteArray& data)
{
    const std::optional<qsizetype> block = fileInformation(data, FlagsOffset + 2);
    if (!block) return false;
    const quint16 signature = u16(data, *block);
    return (signature == Word6Signature || signature == Word97Signature)
        && (u16(data, *block + FlagsOffset) & EncryptedFlag) != 0;
}

QString IXWordBinaryHeader::olderVersionName(int fileFormat)
{
    if (fileFormat >= Word97Format) return QString();
    if (fileFormat < 0x2D) return QStringLiteral("Word 1.x");
    if (fileFormat < 0x65) return QStringLiteral("Word 2.0");
    if (fileFormat < 0x68) return QStringLiteral("Word 6.0");
    return QStringLiteral("Word 95");
}
