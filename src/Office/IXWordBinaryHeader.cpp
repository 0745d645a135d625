#include "Office/IXWordBinaryHeader.h"

#include "Office/UTOfficeCompoundFile.h"

namespace {
quint16 u16(const QByteArray& data, qsizetype at)
{
    return UTOfficeCompoundFile::littleEndian16(data, at);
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
    const std::optional<UTOfficeCompoundFile::Stream> stream = UTOfficeCompoundFile::stream(data, u"WordDocument");
    if (!stream || stream->size < 4 || stream->offset < 0 || stream->offset + 4 > data.size()) return std::nullopt;
    return u16(data, stream->offset + 2);
}

QString IXWordBinaryHeader::olderVersionName(int fileFormat)
{
    if (fileFormat >= Word97Format) return QString();
    if (fileFormat < 0x2D) return QStringLiteral("Word 1.x");
    if (fileFormat < 0x65) return QStringLiteral("Word 2.0");
    if (fileFormat < 0x68) return QStringLiteral("Word 6.0");
    return QStringLiteral("Word 95");
}
