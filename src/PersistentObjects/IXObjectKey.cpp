/*
 * Converts 16-byte object keys to and from text in two forms, 32 bare digits or 38 characters with
 * braces and dashes. fromString notes which form it read and toString writes that form again, so
 * an identifier keeps its spelling; fresh keys are random and braced.
 */
#include "PersistentObjects/IXObjectKey.h"

#include <QUuid>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
// The positions of the dashes in the braced form, counted from after the brace.
constexpr qsizetype kDashes[] = {8, 13, 18, 23};

int digitValue(char16_t c)
{
    // Lower-case digits are refused, since toString writes upper case and could not give such a
    // text back.
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The 16 bytes of 32 upper-case digits, skipping the dashes of the braced form.
bool parseDigits(QStringView text, bool dashed, std::array<unsigned char, IXWinGuid::Size>& bytes)
{
    qsizetype at = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        int nibbles[2];
        for (int& nibble : nibbles) {
            // There is no check against the end of the text: callers pass exactly 32 characters,
            // or 36 with dashes (32 digits and 4 dashes).
            if (dashed && (at == kDashes[0] || at == kDashes[1] || at == kDashes[2] || at == kDashes[3])) {
                if (text[at] != u'-') return false;
                ++at;
            }
            nibble = digitValue(text[at++].unicode());
            if (nibble < 0) return false;
        }
        bytes[i] = static_cast<unsigned char>(nibbles[0] << 4 | nibbles[1]);
    }
    return true;
}

}  // namespace

IXObjectKey IXObjectKey::fresh()
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    std::array<unsigned char, IXWinGuid::Size> key;
    std::memcpy(key.data(), bytes.constData(), key.size());
    return IXObjectKey(key, Braced);
}

std::optional<IXObjectKey> IXObjectKey::fromString(QStringView text)
{
    std::array<unsigned char, IXWinGuid::Size> bytes;
    if (text.size() == 32 && parseDigits(text, false, bytes)) return IXObjectKey(bytes, Digits);
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}'
        && parseDigits(text.sliced(1, 36), true, bytes))
        return IXObjectKey(bytes, Braced);
    return std::nullopt;
}

QString IXObjectKey::toString() const
{
    const bool braced = m_form == Braced;
    QString text(braced ? 38 : 32, Qt::Uninitialized);
    QChar* out = text.data();
    if (braced) *out++ = QLatin1Char('{');
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        // These byte indexes match kDashes: before byte 4 stand 8 digits (position 8), before byte
        // 6 stand 12 digits and a dash (position 13).
        if (braced && (i == 4 || i == 6 || i == 8 || i == 10)) *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(kDigits[m_bytes[i] >> 4]);
        *out++ = QLatin1Char(kDigits[m_bytes[i] & 15]);
    }
    if (braced) *out++ = QLatin1Char('}');
    return text;
}
