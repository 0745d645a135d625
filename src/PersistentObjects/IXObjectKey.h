#pragma once

#include "PersistentObjects/IXWinGuid.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// An object identifier of one of the two forms the framework makes, held as its 16 bytes
// rather than as text, so that tables of many objects hash and compare no strings: the 32
// upper-case digits of a GUID read from a file (its bytes in stored order), and the braced
// upper-case UUID of a fresh object. Any other text is no key (fromString gives nothing).
class IXObjectKey {
public:
    enum Form : quint8 { Digits, Braced };

    IXObjectKey() = default;
    // The identifier of an object read from a file: the record's 32 digits.
    static IXObjectKey fromGuid(const IXWinGuid& guid) { return IXObjectKey(guid.bytes(), Digits); }
    static IXObjectKey fromBytes(const std::array<unsigned char, IXWinGuid::Size>& bytes, Form form)
    {
        return IXObjectKey(bytes, form);
    }
    // A new random identifier in the braced form.
    static IXObjectKey fresh();
    // The key of a text in exactly one of the two forms (upper-case digits only).
    static std::optional<IXObjectKey> fromString(QStringView text);

    Form form() const { return m_form; }
    const std::array<unsigned char, IXWinGuid::Size>& bytes() const { return m_bytes; }
    // The identifier's text: the inverse of fromString.
    QString toString() const;

    friend bool operator==(const IXObjectKey& a, const IXObjectKey& b)
    {
        return a.m_form == b.m_form && a.m_bytes == b.m_bytes;
    }
    // Seeded over all the bytes: the GUIDs of a file are chosen by whoever wrote it.
    friend size_t qHash(const IXObjectKey& key, size_t seed = 0) noexcept
    {
        return qHashBits(key.m_bytes.data(), key.m_bytes.size(), seed ^ size_t(key.m_form));
    }

private:
    IXObjectKey(const std::array<unsigned char, IXWinGuid::Size>& bytes, Form form)
        : m_bytes(bytes)
        , m_form(form)
    {
    }

    std::array<unsigned char, IXWinGuid::Size> m_bytes {};
    Form m_form = Digits;
};
