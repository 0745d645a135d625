/*
 * Turns property elements of the XML form into a little-endian byte stream that opens with a
 * 32-bit object count. The constructor puts a zero where that count belongs, writeObject calls
 * writeHeader once and writeProperty for each property, and finish puts the real count over the
 * zero. The letter before "_" in an element's name picks a type code, which decides both the
 * attributes looked up and the layout of the value. A write that returns false leaves in m_stream
 * what it had already appended.
 */
#include "WindowsProject/Codec/IXPSEStreamWriter.h"

#include "WindowsProject/Codec/IXPSEError.h"
#include "WindowsProject/Codec/IXPSEText.h"
#include "WindowsProject/Codec/IXPSEValueKind.h"

#include <QtEndian>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The positions in these lists are the indexes that writeProperty passes to value(), so a changed
// order changes which attribute is read as what.
const QList<QByteArrayView> kLong = {"color", "int32"};
const QList<QByteArrayView> kInt64 = {"int64"};
const QList<QByteArrayView> kDouble = {"float64"};
const QList<QByteArrayView> kFloat = {"float32"};
const QList<QByteArrayView> kBool = {"bool"};
const QList<QByteArrayView> kString = {"string"};
// Ten entries, as many as MaximumValueAttributes lets writeObject fetch; it would ignore an
// eleventh. When an element carries several of them, the earliest in this list is the one written.
const QList<QByteArrayView> kBlock
    = {"guid", "rect", "point", "size", "timedefs", "NSRect", "NSPoint", "NSSize", "length", "count"};

// Room for n more bytes at the end, grown by at least half (so that appending stays linear),
// without the checks of a general insertion: the stream takes many small pieces.
char* extend(QByteArray& out, qsizetype n)
{
    const qsizetype at = out.size();
    // A full array of 1000 bytes that needs 4 more gets room for 1500, not 1004.
    if (out.capacity() < at + n) out.reserve(std::max(at + n, at + at / 2));
    // The added bytes are uninitialized: the caller must fill all n of them, and before the next
    // call, which may move the buffer and leave the returned pointer stale.
    out.resize(at + n);
    return out.data() + at;
}

template <typename T> void append(QByteArray& out, T value)
{
    qToLittleEndian(value, extend(out, sizeof(T)));
}

// The bytes must not be a view into out itself, because growing it may free the memory they point
// to. An empty view may have a null pointer, which memcpy does not accept.
void appendBytes(QByteArray& out, QByteArrayView bytes)
{
    if (!bytes.isEmpty()) std::memcpy(extend(out, bytes.size()), bytes.data(), std::size_t(bytes.size()));
}

// A component of the platform's rectangle, point or size text as an unsigned 32-bit field.
quint32 unsignedField(double value)
{
    // Written as a negation so that NaN gives 0 too, like negative values.
    if (!(value > 0)) return 0;
    // Converting a double beyond the range of quint32 is undefined, so large values are capped
    // first. Fractions are cut: 10.9 becomes 10.
    if (value >= 4294967295.0) return 0xFFFFFFFFu;
    return quint32(value);
}

// Base64 as the form's readers take it: characters outside the alphabet skipped, "=" ends it.
QByteArray base64(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int count = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        else
            continue;
        bits = bits << 6 | quint32(value);
        // Four characters carry 24 bits, which are three bytes; starting again from 0 keeps the
        // next group free of old bits.
        if (++count == 4) {
            out.append(char(bits >> 16)).append(char(bits >> 8)).append(char(bits));
            bits = 0;
            count = 0;
        }
    }
    // A last group of two characters holds one byte and 4 spare bits, one of three holds two bytes
    // and 2 spare bits: "TQ==" gives "M" and "TWE=" gives "Ma". A single left-over character has
    // too few bits for a byte and is dropped.
    if (count == 2) out.append(char(bits >> 4));
    if (count == 3) out.append(char(bits >> 10)).append(char(bits >> 2));
    return out;
}

}  // namespace

IXPSEStreamWriter::IXPSEStreamWriter()
{
    // Holds the place of the object count, so that finish can overwrite the first four bytes
    // without moving the objects.
    appendU32(0);
}

int IXPSEStreamWriter::codeOf(char letter)
{
    return IXPSEValueKind::code(letter);
}

const QList<QByteArrayView>& IXPSEStreamWriter::valueAttributes(int code)
{
    static const QList<QByteArrayView> none;
    switch (code) {
    case 0:
        return kLong;
    case 8:
        return kInt64;
    case 1:
        return kDouble;
    case 7:
        return kFloat;
    case 2:
        return kBool;
    case 3:
    case 6:
        return kString;
    case 5:
        return kBlock;
    default:
        return none;
    }
}

void IXPSEStreamWriter::appendU32(quint32 value)
{
    append(m_stream, value);
}

QByteArray IXPSEStreamWriter::finish()
{
    // Relies on the stream starting with the four bytes that the constructor, or the previous
    // finish, put there.
    qToLittleEndian(m_count, m_stream.data());
    QByteArray stream = std::move(m_stream);
    m_stream = QByteArray();
    m_count = 0;
    // Restores the state the constructor leaves, so the writer can take the objects of another
    // stream.
    appendU32(0);
    return stream;
}

bool IXPSEStreamWriter::writeName(QByteArrayView name, PLError* error)
{
    // Only plain ASCII keeps one byte per character in the non-lossy form; a backslash doubles.
    for (const char c : name)
        if (uchar(c) >= 0x80 || c == '\\')
            return IXPSEError::fail(error, QStringLiteral("Failed to convert string to ASCII encoding"));
    // Reached only after the whole name has been checked, so a refused name adds nothing to the
    // stream.
    appendU32(quint32(name.size()));
    appendBytes(m_stream, name);
    return true;
}

bool IXPSEStreamWriter::writeHeader(QByteArrayView label, const std::optional<QByteArray>& guid, quint32 propertyCount,
                                    PLError* error)
{
    if (!writeName(label, error)) return false;
    // A missing "guid" is treated like an empty one, and guidRecord turns that into 16 zero bytes.
    // A failure therefore means that guid has a value, which is why the message can dereference
    // it.
    const std::optional<QByteArray> record = IXPSEText::guidRecord(guid.value_or(QByteArray()));
    if (!record) return IXPSEError::fail(error, QStringLiteral("Invalid GUID %1").arg(QString::fromUtf8(*guid)));
    appendBytes(m_stream, *record);
    appendU32(propertyCount);
    return true;
}

// Appends the name's length and characters, the type code in 16 bits, then the value in the layout
// of that code. The element name must have passed isPropertyName, since its first character is
// read and its first two are cut off.
bool IXPSEStreamWriter::writeProperty(const Property& property, PLError* error)
{
    const QByteArray& element = property.elementName;
    const int code = codeOf(element[0]);
    if (code < 0)
        return IXPSEError::fail(error,
                                QStringLiteral("Invalid property type for name %1").arg(QString::fromUtf8(element)));
    if (!writeName(QByteArrayView(element).sliced(2), error)) return false;
    append(m_stream, quint16(code));
    const auto value
        = [&](int index) -> const std::optional<QByteArray>& { return property.values[std::size_t(index)]; };
    switch (code) {
    case 0:
        if (value(0)) {
            // A colour is exactly four bytes, cut or filled up with zeros: "1, 2, 3" is written as
            // 01 02 03 00.
            QByteArray bytes = IXPSEText::int8Array(*value(0)).left(4);
            bytes.append(QByteArray(4 - bytes.size(), '\0'));
            appendBytes(m_stream, bytes);
        } else if (value(1)) {
            append(m_stream, IXPSEText::scanInt32(*value(1)));
        } else {
            return IXPSEError::fail(error, QStringLiteral("No value for PT_LONG"));
        }
        return true;
    case 8:
        if (!value(0)) return IXPSEError::fail(error, QStringLiteral("No value for PT_INT64"));
        append(m_stream, IXPSEText::scanInt64(*value(0)));
        return true;
    case 1: {
        if (!value(0)) return IXPSEError::fail(error, QStringLiteral("No value for PT_DOUBLE"));
        const double real = IXPSEText::scanDouble(*value(0));
        quint64 bits;
        // The bit pattern is copied into an integer of the same size, so that append can put it in
        // little-endian order.
        std::memcpy(&bits, &real, 8);
        append(m_stream, bits);
        return true;
    }
    case 7: {
        if (!value(0)) return IXPSEError::fail(error, QStringLiteral("No value for PT_FLOAT"));
        const float real = float(IXPSEText::scanDouble(*value(0)));
        quint32 bits;
        std::memcpy(&bits, &real, 4);
        append(m_stream, bits);
        return true;
    }
    // Just the low byte of the number is kept, so 1 is written as 01 and 256 as 00.
    case 2:
        if (!value(0)) return IXPSEError::fail(error, QStringLiteral("No value for PT_BOOL"));
        *extend(m_stream, 1) = char(IXPSEText::scanInt32(*value(0)));
        return true;
    case 3:
    case 6: {
        if (!value(0)) return IXPSEError::fail(error, QStringLiteral("No value for PT_STRING"));
        // UTF-16 units and a terminating 0, written in one piece; text without escapes is
        // ASCII, a unit a byte.
        const QByteArray& escaped = *value(0);
        const bool plain = IXPSEText::isKeptAsIs(escaped);
        const QString text = plain ? QString() : IXPSEText::unescaped(escaped);
        const qsizetype units = plain ? escaped.size() : text.size();
        // The count includes the terminating 0: "Hi" gives 3, then 48 00 69 00 00 00. Text whose
        // escapes cannot be decoded comes back empty from unescaped and is written as a count of 1
        // and the terminator.
        appendU32(quint32(units + 1));
        char* out = extend(m_stream, 2 * (units + 1));
        if (plain) {
            for (qsizetype i = 0; i < units; ++i) qToLittleEndian(quint16(uchar(escaped[i])), out + 2 * i);
        } else {
            qToLittleEndian<quint16>(text.utf16(), units, out);
        }
        qToLittleEndian(quint16(0), out + 2 * units);
        return true;
    }
    case 5:
        break;
    default:
        return IXPSEError::fail(error, QStringLiteral("Invalid property type"));
    }

    // Byte blocks, by the first value attribute present.
    if (value(0)) {
        const std::optional<QByteArray> record = IXPSEText::guidRecord(*value(0));
        if (!record)
            return IXPSEError::fail(error, QStringLiteral("Invalid GUID %1").arg(QString::fromUtf8(*value(0))));
        appendU32(16);
        appendBytes(m_stream, *record);
        return true;
    }
    for (int i = 1; i <= 4; ++i) {
        if (!value(i)) continue;
        // Index 4, "timedefs", lists single bytes; "rect", "point" and "size" list 32-bit
        // integers, so "10, 20" becomes a length of 8 and two fields.
        const QByteArray bytes = i == 4 ? IXPSEText::int8Array(*value(i)) : IXPSEText::int32Array(*value(i));
        appendU32(quint32(bytes.size()));
        appendBytes(m_stream, bytes);
        return true;
    }
    for (int i = 5; i <= 7; ++i) {
        if (!value(i)) continue;
        QList<double> numbers = IXPSEText::reals(*value(i));
        // Missing numbers count as 0 and extra ones are dropped, so the block is 16 bytes for a
        // rectangle and 8 for a point or size.
        numbers.resize(i == 5 ? 4 : 2, 0.0);
        if (i == 5) {
            // The text gives origin and size, the stream two corners: {{10, 20}, {30, 40}} is
            // written as 10, 20, 40, 60. Adding before unsignedField keeps a negative origin in
            // the sum: x -5 with width 20 gives 0 and 15.
            numbers[2] += numbers[0];
            numbers[3] += numbers[1];
        }
        appendU32(quint32(numbers.size() * 4));
        for (const double n : numbers) append(m_stream, unsignedField(n));
        return true;
    }
    if (value(8)) {
        const QByteArray bytes = base64(property.bytesText);
        // The attribute states the decoded size, not the length of the Base64 text.
        if (bytes.size() != IXPSEText::scanInt64(*value(8)))
            return IXPSEError::fail(error, QStringLiteral("Invalid length of binary property"));
        appendU32(quint32(bytes.size()));
        appendBytes(m_stream, bytes);
        return true;
    }
    if (value(9)) {
        // The length comes from the "b_guid" children; the number in "count" is not read, its
        // presence alone selects this form. A child without a "guid" attribute fails, while an
        // empty one gives a zero record.
        appendU32(quint32(16 * property.guids.size()));
        for (const std::optional<QByteArray>& guid : property.guids) {
            const std::optional<QByteArray> record = guid ? IXPSEText::guidRecord(*guid) : std::nullopt;
            if (!record) return IXPSEError::fail(error, QStringLiteral("Invalid ref tag binary property type"));
            appendBytes(m_stream, *record);
        }
        return true;
    }
    return IXPSEError::fail(
        error, QStringLiteral("Invalid tag for binary property '%1' type").arg(QString::fromUtf8(element)));
}
