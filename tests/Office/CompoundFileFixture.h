#pragma once

// Compound files built by the tests, as the older binary Office files and documents protected
// by a password are stored: 512-byte sectors in one allocation table, streams under 4,096 bytes
// in the root entry's mini stream, the others in sectors of their own.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <cstring>

#include <gtest/gtest.h>

namespace CompoundFileFixture {

using Streams = QList<QPair<QString, QByteArray>>;

inline QByteArray padded(QByteArray bytes, qsizetype unit, char filler = '\0')
{
    bytes.resize((bytes.size() + unit - 1) / unit * unit, filler);
    return bytes;
}

inline QByteArray littleEndian(const QList<quint32>& values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (qsizetype i = 0; i < values.size(); ++i) qToLittleEndian(values[i], bytes.data() + 4 * i);
    return bytes;
}

// The streams in the root storage, in the order given.
inline QByteArray compoundFile(const Streams& streams)
{
    constexpr quint32 Free = 0xFFFFFFFF, End = 0xFFFFFFFE, FatSector = 0xFFFFFFFD, NoEntry = 0xFFFFFFFF;
    constexpr qsizetype Sector = 512, MiniSector = 64, Cutoff = 4096;
    QList<quint32> starts(streams.size(), End);
    // The small streams one after another in the mini stream, each in a chain of its own.
    QByteArray mini;
    QList<quint32> miniFat;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        if (streams[i].second.size() >= Cutoff || streams[i].second.isEmpty()) continue;
        starts[i] = quint32(mini.size() / MiniSector);
        const QByteArray bytes = padded(streams[i].second, MiniSector);
        const quint32 count = quint32(bytes.size() / MiniSector);
        for (quint32 k = 0; k < count; ++k) miniFat << (k + 1 < count ? starts[i] + k + 1 : End);
        mini += bytes;
    }
    // Sectors in file order: the table, the directory, the mini table, the mini stream, then
    // the large streams.
    QList<quint32> fat {FatSector};
    const auto chain = [&fat](qsizetype count) {
        const quint32 first = quint32(fat.size());
        for (qsizetype k = 0; k < count; ++k) fat << (k + 1 < count ? first + quint32(k) + 1 : End);
        return count ? first : End;
    };
    const qsizetype entries = streams.size() + 1;
    const QByteArray miniTable = padded(littleEndian(miniFat), Sector, '\xFF');
    const QByteArray miniStream = padded(mini, Sector);
    const quint32 directory = chain((entries * 128 + Sector - 1) / Sector);
    const quint32 miniTableStart = chain(miniTable.size() / Sector);
    const quint32 miniStreamStart = chain(miniStream.size() / Sector);
    QByteArray large;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        if (streams[i].second.size() < Cutoff) continue;
        const QByteArray bytes = padded(streams[i].second, Sector);
        starts[i] = chain(bytes.size() / Sector);
        large += bytes;
    }
    EXPECT_LE(fat.size(), 128) << "one table sector holds 128 sectors";
    while (fat.size() < 128) fat << Free;

    QByteArray header(Sector, '\0');
    char* h = header.data();
    std::memcpy(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(0x3E, h + 0x18);
    qToLittleEndian<quint16>(3, h + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, h + 0x1C);
    qToLittleEndian<quint16>(9, h + 0x1E);
    qToLittleEndian<quint16>(6, h + 0x20);
    qToLittleEndian<quint32>(1, h + 0x2C);
    qToLittleEndian<quint32>(directory, h + 0x30);
    qToLittleEndian<quint32>(quint32(Cutoff), h + 0x38);
    qToLittleEndian<quint32>(miniTableStart, h + 0x3C);
    qToLittleEndian<quint32>(quint32(miniTable.size() / Sector), h + 0x40);
    qToLittleEndian<quint32>(End, h + 0x44);
    for (int i = 0; i < 109; ++i) qToLittleEndian<quint32>(i == 0 ? 0 : Free, h + 0x4C + 4 * i);

    // The root's child is the first stream; the others follow it as its right siblings.
    const auto entry = [](const QString& name, int type, quint32 start, qsizetype size, quint32 right, quint32 child) {
        QByteArray record(128, '\0');
        for (qsizetype i = 0; i < name.size(); ++i) qToLittleEndian<quint16>(name[i].unicode(), record.data() + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * name.size() + 2), record.data() + 0x40);
        record[0x42] = char(type);
        record[0x43] = 1;
        qToLittleEndian<quint32>(NoEntry, record.data() + 0x44);
        qToLittleEndian<quint32>(right, record.data() + 0x48);
        qToLittleEndian<quint32>(child, record.data() + 0x4C);
        qToLittleEndian<quint32>(start, record.data() + 0x74);
        qToLittleEndian<quint32>(quint32(size), record.data() + 0x78);
        return record;
    };
    QByteArray listing = entry(QStringLiteral("Root Entry"), 5, miniStreamStart, mini.size(), NoEntry,
                               streams.isEmpty() ? NoEntry : 1);
    for (qsizetype i = 0; i < streams.size(); ++i)
        listing += entry(streams[i].first, 2, starts[i], streams[i].second.size(),
                         i + 2 < entries ? quint32(i + 2) : NoEntry, NoEntry);
    return header + littleEndian(fat) + padded(listing, Sector) + miniTable + miniStream + large;
}

// A document protected by a password as the office suites store it: its encryption's
// description and the package, encrypted, instead of the zip archive.
inline QByteArray encryptedPackage()
{
    QByteArray package(5000, '\0');
    for (qsizetype i = 0; i < package.size(); ++i) package[i] = char((i * 131 + 7) % 256);
    return compoundFile({{QStringLiteral("EncryptionInfo"), QByteArray("\x04\x00\x04\x00\x40\x00\x00\x00", 8)},
                         {QStringLiteral("EncryptedPackage"), package}});
}

// A Word 97 document as far as its header: the stream "WordDocument" beginning with the File
// Information Block's signature, format number and flags.
inline QByteArray word97Document(quint16 flags = 0)
{
    QByteArray stream(4096, '\0');
    qToLittleEndian<quint16>(0xA5EC, stream.data());
    qToLittleEndian<quint16>(0x00C1, stream.data() + 2);
    qToLittleEndian<quint16>(flags, stream.data() + 0x0A);
    return compoundFile({{QStringLiteral("WordDocument"), stream}});
}

}  // namespace CompoundFileFixture
