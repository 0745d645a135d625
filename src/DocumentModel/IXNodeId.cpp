#include "DocumentModel/IXNodeId.h"

#include "Platform/Core/PLUUID.h"

#include <QHashFunctions>
#include <QtEndian>

#include <array>
#include <type_traits>
#include <utility>

IXNodeId::IXNodeId(const QString& text)
{
    if (text.isEmpty()) return;
    if (!compact(text.utf16(), text.size(), &m_high, &m_low) || (!m_high && !m_low)) {
        m_high = m_low = 0;
        m_text = new QString(text);
    }
}

IXNodeId::IXNodeId(const IXNodeId& other)
    : m_high(other.m_high)
    , m_low(other.m_low)
    , m_text(other.m_text ? new QString(*other.m_text) : nullptr)
{
}

IXNodeId::IXNodeId(IXNodeId&& other) noexcept
    : m_high(std::exchange(other.m_high, 0))
    , m_low(std::exchange(other.m_low, 0))
    , m_text(std::exchange(other.m_text, nullptr))
{
}

IXNodeId& IXNodeId::operator=(const IXNodeId& other)
{
    if (this != &other) *this = IXNodeId(other);
    return *this;
}

IXNodeId& IXNodeId::operator=(IXNodeId&& other) noexcept
{
    std::swap(m_high, other.m_high);
    std::swap(m_low, other.m_low);
    std::swap(m_text, other.m_text);
    return *this;
}

IXNodeId IXNodeId::generated()
{
    unsigned char bytes[16];
    PLUUID::newIdBytes(bytes);
    IXNodeId id;
    for (int i = 0; i < 8; ++i) {
        id.m_high = (id.m_high << 8) | bytes[i];
        id.m_low = (id.m_low << 8) | bytes[8 + i];
    }
    // A version 4 UUID has a non-zero digit, so it is never the empty id.
    return id;
}

QString IXNodeId::text() const
{
    if (m_text) return *m_text;
    if (isEmpty()) return QString();
    static constexpr char Digits[] = "0123456789ABCDEF";
    QString text(32, Qt::Uninitialized);
    QChar* out = text.data();
    for (const quint64 word : {m_high, m_low}) {
        for (int shift = 60; shift >= 0; shift -= 4) *out++ = QLatin1Char(Digits[(word >> shift) & 0xF]);
    }
    return text;
}

bool IXNodeId::hasText(const QString& text) const
{
    if (m_text) return *m_text == text;
    quint64 high = 0;
    quint64 low = 0;
    return !isEmpty() && compact(text.utf16(), text.size(), &high, &low) && high == m_high && low == m_low;
}

bool IXNodeId::operator==(const IXNodeId& other) const
{
    // A text id is never of the program's form (the all-zero one aside, always text), so
    // the two kinds never hold the same id.
    if (m_text || other.m_text) return m_text && other.m_text && *m_text == *other.m_text;
    return m_high == other.m_high && m_low == other.m_low;
}

size_t qHash(const IXNodeId& id, size_t seed) noexcept
{
    if (id.m_text) return qHash(*id.m_text, seed);
    const quint64 words[2] = {id.m_high, id.m_low};
    return qHashBits(words, sizeof words, seed);
}

namespace {

// Eight upper-case hexadecimal digits, the first in the word's top byte, to their value, all
// eight at once; false when a byte is no such digit. Ids are read by the million.
bool hexWord(quint64 word, quint32* value)
{
    constexpr quint64 Ones = 0x0101010101010101;
    constexpr quint64 Tops = Ones * 0x80;
    if (word & Tops) return false;  // not ASCII
    // The top bit of each byte set where it lies within [low, high]; bytes are below 0x80, so
    // no sum carries into the next byte.
    const auto within = [word](quint64 low, quint64 high) {
        return (word + Ones * (0x80 - low)) & ~(word + Ones * (0x7F - high)) & Tops;
    };
    const quint64 letters = within('A', 'F');
    if ((within('0', '9') | letters) != Tops) return false;
    // Each byte's digit ('A' is 0x41: 1 + 9), then the nibbles packed pairwise.
    quint64 digits = (word & (Ones * 0x0F)) + (letters >> 7) * 9;
    digits = (digits | (digits >> 4)) & 0x00FF00FF00FF00FF;
    digits = (digits | (digits >> 8)) & 0x0000FFFF0000FFFF;
    digits = (digits | (digits >> 16)) & 0x00000000FFFFFFFF;
    *value = quint32(digits);
    return true;
}

}  // namespace

std::optional<IXNodeId> IXNodeId::fromCompactUtf8(QByteArrayView text)
{
    if (text.size() != 32) return std::nullopt;
    quint32 parts[4];
    for (int i = 0; i < 4; ++i) {
        if (!hexWord(qFromBigEndian<quint64>(text.data() + 8 * i), &parts[i])) return std::nullopt;
    }
    IXNodeId id;
    id.m_high = (quint64(parts[0]) << 32) | parts[1];
    id.m_low = (quint64(parts[2]) << 32) | parts[3];
    // The all-zero id is kept as text.
    if (!id.m_high && !id.m_low) return std::nullopt;
    return id;
}

namespace {

// The value of each upper-case hexadecimal digit by its code; NoDigit for every other code.
constexpr quint8 NoDigit = 0xFF;
constexpr std::array<quint8, 128> HexDigits = [] {
    std::array<quint8, 128> digits{};
    digits.fill(NoDigit);
    for (int c = '0'; c <= '9'; ++c) digits[size_t(c)] = quint8(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) digits[size_t(c)] = quint8(c - 'A' + 10);
    return digits;
}();

}  // namespace

template <typename Char>
bool IXNodeId::compact(const Char* text, qsizetype size, quint64* high, quint64* low)
{
    if (size != 32) return false;
    quint64 words[2] = {0, 0};
    for (int word = 0; word < 2; ++word) {
        quint64 value = 0;
        for (int i = 0; i < 16; ++i) {
            const auto c = std::make_unsigned_t<Char>(text[word * 16 + i]);
            // Lower case is no digit: "a" and "A" are different ids.
            const quint8 digit = c < 128 ? HexDigits[c] : NoDigit;
            if (digit == NoDigit) return false;
            value = (value << 4) | digit;
        }
        words[word] = value;
    }
    *high = words[0];
    *low = words[1];
    return true;
}
