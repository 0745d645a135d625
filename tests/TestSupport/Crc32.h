#pragma once

#include <QByteArray>
#include <QtGlobal>

// The CRC-32 of zip entries and PNG chunks, for tests that build such bytes by hand.
inline quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
