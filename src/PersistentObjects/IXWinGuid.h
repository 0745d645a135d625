#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// The 16-byte GUID record of the Windows edition's files (a 32-bit, two 16-bit fields and
// eight bytes, little-endian), kept in its stored byte order.
class IXWinGuid {
public:
    static constexpr qsizetype Size = 16;

    IXWinGuid() = default;
    // The record from exactly 16 stored bytes.
    static IXWinGuid fromBytes(QByteArrayView bytes);
    // Parses an identifier in the dashed UUID form (braces allowed) or as 32 hexadecimal
    // digits; the UUID's bytes in text order are the record. Nothing for other text.
    static std::optional<IXWinGuid> winGuid(const QString& text);

    // The identifier of an object read from a file: the 16 bytes in stored order as 32
    // upper-case hexadecimal digits.
    QString stringWithWinGUID() const;

    const std::array<unsigned char, Size>& bytes() const { return m_bytes; }
    bool operator==(const IXWinGuid&) const = default;

private:
    std::array<unsigned char, Size> m_bytes {};
};
