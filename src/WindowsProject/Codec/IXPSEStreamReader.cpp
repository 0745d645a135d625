/*
 * Reads the object stream front to back through one cursor. open() finds the stream, either bare
 * or as a section of a container that may have to be inflated, and takes the object count. After
 * that the caller must follow each readObject() with exactly as many properties, read or skipped,
 * as the object announced, since nothing in the bytes marks an object's end. GUIDs and binary
 * blocks are handed out as views into the input or into m_payload, so they last only as long as
 * those bytes, and another open() clears the payload.
 */
#include "WindowsProject/Codec/IXPSEStreamReader.h"

#include "Utilities/UTZlibData.h"
#include "WindowsProject/Codec/IXPSEError.h"
#include "WindowsProject/ProjectFile/IXWINRepository.h"

namespace {

// Object and property counts must stay below this: 16777215 passes, 16777216 is refused.
constexpr quint32 kCountLimit = 0x1000000;
// Both offsets count from the start of the container, including the four zero bytes that open()
// has already read.
constexpr qint64 kFlagOffset = 19;
constexpr qint64 kLengthOffset = 53;

// Printed as the file's own tool printed lengths: the 32 bits as a signed number.
qint32 asPrinted(quint64 value)
{
    // Lengths from 2147483648 up come out negative: 4294967295 prints as -1.
    return qint32(quint32(value));
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Advances over count bytes and returns where they start. Null means too few were left, and the
// error is then already set, so callers only need to return.
const char* IXPSEStreamReader::take(qint64 count, PLError* error)
{
    const char* at = m_cursor.take(count);
    if (!at)
        IXPSEError::fail(error,
                         QStringLiteral("Cannot read %1 bytes from range {%2, %3}")
                             .arg(asPrinted(quint64(count)))
                             .arg(m_cursor.position())
                             .arg(m_cursor.remaining()));
    return at;
}

// Reads a little-endian number on any machine and from any alignment; on failure the value is left
// as it was.
template <typename T> bool IXPSEStreamReader::read(T& value, PLError* error)
{
    const char* at = take(qint64(sizeof(T)), error);
    if (!at) return false;
    value = qFromLittleEndian<T>(at);
    return true;
}

bool IXPSEStreamReader::open(QByteArrayView bytes, PLError* error)
{
    // The old payload goes first, so that a reader can be opened again on other bytes.
    m_payload.clear();
    m_cursor = IXStreamCursor(bytes);
    if (bytes.size() < 4)
        return IXPSEError::fail(error, QStringLiteral("Invalid data length %1").arg(asPrinted(quint64(bytes.size()))));
    quint32 first = 0;
    // The result can be ignored: the size check above guarantees these four bytes.
    read(first, error);
    // A bare stream starts with its object count and a container with four zero bytes, so a zero
    // here means a container. A bare stream therefore has to announce at least one object.
    if (first == 0 && !openContainer(bytes, error)) return false;
    if (first != 0) m_objectCount = first;
    if (m_objectCount >= kCountLimit)
        return IXPSEError::fail(error, QStringLiteral("Invalid object count %1").arg(asPrinted(m_objectCount)));
    return true;
}

bool IXPSEStreamReader::openContainer(QByteArrayView bytes, PLError* error)
{
    // Four bytes are already read, so taking 49 more puts the cursor at offset 53, on the length.
    // It also proves that the flag at offset 19 exists before it is looked at.
    const char* header = take(kLengthOffset - 4, error);
    if (!header) return false;
    // The signature fills offsets 4 to 18, directly before the flag.
    if (QByteArrayView(header, 15) != QByteArrayView(IXWINRepository::Signature))
        return IXPSEError::fail(error, QStringLiteral("Not a project file container"));
    const bool compressed = bytes[kFlagOffset] != 0;
    quint32 length = 0;
    if (!read(length, error)) return false;
    if (length == 0) return IXPSEError::fail(error, QStringLiteral("The project file container is empty"));
    if (compressed) {
        PLError inflateError;
        auto inflated = UTZlibData::inflate(bytes.sliced(IXWINRepository::HeaderSize), length, &inflateError);
        if (!inflated)
            return IXPSEError::fail(
                error, QStringLiteral("Failed to inflate the project file data: %1").arg(inflateError.failureReason()));
        // The data has to be in the member before the cursor is set on it, since the cursor and
        // the views handed out later point into it. Positions now count from the start of the
        // inflated data.
        m_payload = std::move(*inflated);
        m_cursor = IXStreamCursor(m_payload);
    }
    // The data is a row of sections: a 16-bit name length, the name, a 32-bit data length and the
    // data. Other sections are passed over until the wanted name turns up or the data ends.
    for (;;) {
        if (m_cursor.atEnd()) return IXPSEError::fail(error, QStringLiteral("No object stream in the project file"));
        quint16 nameLength = 0;
        if (!read(nameLength, error)) return false;
        if (nameLength > m_cursor.remaining())
            return IXPSEError::fail(error, QStringLiteral("Invalid string length %1").arg(nameLength));
        const QByteArrayView name(take(nameLength, error), nameLength);
        quint32 dataLength = 0;
        if (!read(dataLength, error)) return false;
        // Noted before take() moves past the data, so that the cursor can be set back on it.
        const qint64 start = m_cursor.position();
        if (!take(dataLength, error)) return false;
        if (name != QByteArrayView("IdeafluxData")) continue;
        if (dataLength == 0) return IXPSEError::fail(error, QStringLiteral("The object stream is empty"));
        // The stream is the section's data, not whatever follows it.
        const QByteArrayView payload = compressed ? QByteArrayView(m_payload) : bytes;
        // Positions now count from the start of the section, and a read beyond its end fails even
        // if more sections follow.
        m_cursor = IXStreamCursor(payload.sliced(start, dataLength));
        return read(m_objectCount, error);
    }
}

// Undoes the escapes of an ASCII-only text: a doubled backslash, a backslash with u and four hex
// digits, or a backslash with three octal digits. A byte of 0x80 or more, or an escape that is cut
// short or unknown, gives nothing.
std::optional<QString> IXPSEStreamReader::nonLossyAscii(QByteArrayView bytes)
{
    // Without a backslash there is nothing to undo, so checking for ASCII is enough.
    if (!bytes.contains('\\')) {
        for (const char c : bytes)
            if (uchar(c) >= 0x80) return std::nullopt;
        return QString::fromLatin1(bytes);
    }
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (uchar(c) >= 0x80) return std::nullopt;
        if (c != '\\') {
            text.append(QLatin1Char(c));
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '\\') {
            text.append(QLatin1Char('\\'));
            ++i;
        } else if (i + 5 < bytes.size() && bytes[i + 1] == 'u') {
            // The digits 00e9 build up to 0xE9, which is 233. The step of 5 below and the loop's
            // own step together pass the six characters of the escape.
            int unit = 0;
            for (int k = 2; k < 6; ++k) {
                const int digit = hexDigit(bytes[i + k]);
                if (digit < 0) return std::nullopt;
                unit = unit << 4 | digit;
            }
            text.append(QChar(char16_t(unit)));
            i += 5;
        } else if (i + 3 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '3') {
            // The first digit is at most 3, which keeps the value within 255: the digits 351 give
            // 3 * 64 + 5 * 8 + 1 = 233.
            int unit = 0;
            for (int k = 1; k < 4; ++k) {
                if (bytes[i + k] < '0' || bytes[i + k] > '7') return std::nullopt;
                unit = unit << 3 | (bytes[i + k] - '0');
            }
            text.append(QChar(char16_t(unit)));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

bool IXPSEStreamReader::readName(QString& name, PLError* error)
{
    quint32 length = 0;
    if (!read(length, error)) return false;
    // Checked ahead of take() so that the error names the string length rather than a failed read.
    if (length > m_cursor.remaining())
        return IXPSEError::fail(error, QStringLiteral("Invalid string length %1").arg(asPrinted(length)));
    const char* at = take(length, error);
    std::optional<QString> decoded = nonLossyAscii(QByteArrayView(at, length));
    if (!decoded) return IXPSEError::fail(error, QStringLiteral("Failed to convert string from ASCII encoding"));
    name = std::move(*decoded);
    return true;
}

// Reads an object's label, GUID and property count and leaves the cursor on its first property.
// The GUID is a view, not a copy.
bool IXPSEStreamReader::readObject(Object& object, PLError* error)
{
    if (!readName(object.label, error)) return false;
    const char* guid = take(16, error);
    if (!guid) return false;
    object.guid = QByteArrayView(guid, 16);
    if (!read(object.propertyCount, error)) return false;
    if (object.propertyCount >= kCountLimit)
        return IXPSEError::fail(error,
                                QStringLiteral("Invalid property count %1").arg(asPrinted(object.propertyCount)));
    return true;
}

bool IXPSEStreamReader::readProperty(QString& name, Value& value, PLError* error)
{
    if (!readName(name, error) || !read(value.code, error)) return false;
    // Callers reuse one Value for many properties, so text and block are emptied here. The numbers
    // are not: after a string, integer and real still hold what an earlier property left, and only
    // the field that belongs to the code counts.
    value.text.clear();
    value.block = {};
    switch (value.code) {
    case 0: {
        qint32 v = 0;
        if (!read(v, error)) return false;
        value.integer = v;
        return true;
    }
    case 8:
        return read(value.integer, error);
    case 2: {
        quint8 v = 0;
        if (!read(v, error)) return false;
        value.integer = v;
        return true;
    }
    case 1: {
        // take() is called here for its error message: with too few bytes left it fails as well
        // and returns null, which makes the result false.
        if (!m_cursor.readDouble(value.real)) return take(8, error) != nullptr;
        return true;
    }
    case 7: {
        float v = 0;
        if (!m_cursor.readFloat(v)) return take(4, error) != nullptr;
        value.real = v;
        return true;
    }
    case 3:
    case 6: {
        quint32 units = 0;
        if (!read(units, error)) return false;
        // Doubled in 64 bits, because in 32 bits a count of 2147483648 would wrap to 0 and pass.
        if (2 * qint64(units) > m_cursor.remaining())
            return IXPSEError::fail(error, QStringLiteral("Invalid string length %1").arg(asPrinted(units)));
        const char* at = take(2 * qint64(units), error);
        // The count includes a closing unit, which is dropped without being looked at: a count of
        // 6 gives 5 units of text, and 0 or 1 gives an empty one.
        if (units < 2) return true;
        QString text(qsizetype(units - 1), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (quint32 i = 0; i + 1 < units; ++i) out[i] = qFromLittleEndian<quint16>(at + 2 * i);
        // A lone surrogate has no form in the XML (nor in UTF-8).
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A high surrogate directly followed by a low one is a valid pair, and both are passed
            // together; any other surrogate stands alone and fails the property.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
            } else if (c.isSurrogate()) {
                return IXPSEError::fail(error, QStringLiteral("Failed to convert unicode striong"));
            }
        }
        value.text = std::move(text);
        return true;
    }
    case 5: {
        quint32 length = 0;
        if (!read(length, error)) return false;
        if (length > m_cursor.remaining())
            return IXPSEError::fail(error, QStringLiteral("Invalid binary data length %1").arg(asPrinted(length)));
        // The block is not copied, so an earlier property's block stays valid when the next one is
        // read.
        value.block = QByteArrayView(take(length, error), length);
        return true;
    }
    default:
        // The size of an unknown type cannot be told, so nothing after it could be found either.
        return IXPSEError::fail(error, QStringLiteral("Invalid property type %1").arg(value.code));
    }
}

// Moves past properties without decoding them, so names and texts that readProperty() would refuse
// are accepted here. The sizes per type must match those in readProperty(), or the cursor would
// land in the middle of a property.
bool IXPSEStreamReader::skipProperties(quint32 count, PLError* error)
{
    for (quint32 p = 0; p < count; ++p) {
        quint32 length = 0;
        quint16 code = 0;
        if (!read(length, error) || !take(length, error) || !read(code, error)) return false;
        qint64 size = 0;
        switch (code) {
        case 0:
        case 7:
            size = 4;
            break;
        case 1:
        case 8:
            size = 8;
            break;
        case 2:
            size = 1;
            break;
        case 3:
        case 6:
        case 5: {
            quint32 n = 0;
            if (!read(n, error)) return false;
            // Type 5 counts bytes, while types 3 and 6 count units of two bytes.
            size = code == 5 ? qint64(n) : 2 * qint64(n);
            break;
        }
        default:
            return IXPSEError::fail(error, QStringLiteral("Invalid property type %1").arg(code));
        }
        if (!take(size, error)) return false;
    }
    return true;
}
