/*
 * Writes XML attributes straight into a byte array: attributeSize measures the escaped text or
 * refuses it, then appendAttribute grows the array once and fills it through a raw pointer, so
 * both must count every character alike.
 */
#include "Office/UTOfficeXMLText.h"

#include <cstring>

namespace {
// The escape of a character the writer escapes in attribute values, or null.
const char* attributeEscape(char16_t unit)
{
    switch (unit) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    default:
        return nullptr;
    }
}
}  // namespace

qsizetype UTOfficeXMLText::attributeSize(const char* name, const QString& value)
{
    // The 4 covers the space, the equals sign and two quotes. Name "Id" with value "a&b" gives 2 +
    // 4 + 3 = 9, and the escape adds 5 - 1 = 4, so 13.
    qsizetype size = qsizetype(std::strlen(name)) + 4 + value.size();
    for (const QChar c : value) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit > 0x7E) return -1;
        if (const char* escape = attributeEscape(unit)) size += qsizetype(std::strlen(escape)) - 1;
    }
    return size;
}

bool UTOfficeXMLText::appendAttribute(QByteArray& out, const char* name, const QString& value)
{
    const qsizetype size = attributeSize(name, value);
    if (size < 0) return false;
    const qsizetype start = out.size();
    const size_t nameLength = std::strlen(name);
    out.resize(start + size);
    char* at = out.data() + start;
    *at++ = ' ';
    std::memcpy(at, name, nameLength);
    at += nameLength;
    *at++ = '=';
    *at++ = '"';
    // attributeSize has admitted only 0x20 to 0x7E, so the cast to char below loses nothing.
    for (const QChar c : value) {
        if (const char* escape = attributeEscape(c.unicode())) {
            const size_t length = std::strlen(escape);
            std::memcpy(at, escape, length);
            at += length;
        } else {
            *at++ = char(c.unicode());
        }
    }
    *at = '"';
    return true;
}
