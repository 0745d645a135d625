/*
 * Converts identifiers between stored bytes, a 16-byte record and text. Parsing goes through QUuid
 * to bytes in text order and then through fromBytes, so stringWithWinGUID gives back the parsed
 * digits, in upper case and without dashes.
 */
#include "PersistentObjects/IXWinGuid.h"

#include "Platform/Core/PLAssert.h"

#include <QUuid>

IXWinGuid IXWinGuid::fromBytes(QByteArrayView bytes)
{
    PL_ASSERT(bytes.size() == Size);
    IXWinGuid guid;
    for (qsizetype i = 0; i < Size; ++i) guid.m_bytes[size_t(i)] = static_cast<unsigned char>(bytes[i]);
    return guid;
}

std::optional<IXWinGuid> IXWinGuid::winGuid(const QString& text)
{
    QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text.size() == 32) {
        QString dashed = text;
        // Each position counts the dashes already inserted, so the order matters: 13 is digit 12
        // plus one dash, 23 is digit 20 plus three.
        for (const int at : {8, 13, 18, 23}) dashed.insert(at, QLatin1Char('-'));
        uuid = QUuid::fromString(dashed);
    }
    // The zero identifier is a valid text that parses to the null UUID.
    if (uuid.isNull() && text != QStringLiteral("{00000000-0000-0000-0000-000000000000}")
        && text != QStringLiteral("00000000-0000-0000-0000-000000000000") && text != QString(32, QLatin1Char('0')))
        return std::nullopt;
    return fromBytes(QByteArrayView(uuid.toRfc4122()));
}

QString IXWinGuid::stringWithWinGUID() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text(Size * 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (const unsigned char byte : m_bytes) {
        *out++ = QLatin1Char(kDigits[byte >> 4]);
        *out++ = QLatin1Char(kDigits[byte & 15]);
    }
    return text;
}
