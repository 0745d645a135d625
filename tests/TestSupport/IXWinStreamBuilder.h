#pragma once

// Bytes of Windows project files for tests, fuzz seeds and benchmarks, written from the file
// layout rather than from the reader: object streams (objects with label, GUID and typed
// properties) and containers around them (stored or zlib-compressed payload of named sections).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

class IXWinStreamBuilder {
public:
    enum Code : quint16 {
        Long = 0,
        Double = 1,
        Bool = 2,
        String = 3,
        Variant = 4,
        Binary = 5,
        String2 = 6,
        Float = 7,
        Int64 = 8
    };

    // --- Little-endian fields ---
    static QByteArray u16(quint16 value) { return le(value); }
    static QByteArray u32(quint32 value) { return le(value); }
    static QByteArray i32(qint32 value) { return le(value); }
    static QByteArray i64(qint64 value) { return le(value); }
    static QByteArray f32(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, 4);
        return le(bits);
    }
    static QByteArray f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        return le(bits);
    }
    // u32 length, then the bytes.
    static QByteArray counted(const QByteArray& bytes) { return u32(quint32(bytes.size())) + bytes; }

    // A GUID record whose stored bytes are seed, seed + 1, ... (mod 256).
    static QByteArray guid(int seed)
    {
        QByteArray bytes(16, Qt::Uninitialized);
        for (int i = 0; i < 16; ++i) bytes[i] = char((seed + i) & 0xFF);
        return bytes;
    }
    // The 32-digit identifier of a GUID record: its bytes in stored order.
    static QString idOf(const QByteArray& guidBytes) { return QString::fromLatin1(guidBytes.toHex().toUpper()); }
    // A GUID record for each of a running number, unique for any n below 2^32.
    static QByteArray numberedGuid(quint32 n) { return u32(n) + QByteArray(12, '\x5A'); }

    // --- Values ---
    // u32 N (units with the terminator), then 2N bytes of UTF-16LE.
    static QByteArray textValue(const QString& text)
    {
        QByteArray units;
        for (const QChar c : text) units += u16(c.unicode());
        units += u16(0);
        return u32(quint32(text.size() + 1)) + units;
    }

    // --- Objects ---
    IXWinStreamBuilder& object(const QByteArray& label, const QByteArray& guidBytes)
    {
        m_objects.append(Object {label, guidBytes, {}, std::nullopt});
        return *this;
    }
    // A property with its value bytes as they follow the type code.
    IXWinStreamBuilder& property(const QByteArray& name, quint16 code, const QByteArray& value)
    {
        current().properties.append(Property {name, code, value});
        return *this;
    }
    IXWinStreamBuilder& longValue(const QByteArray& name, qint32 value) { return property(name, Long, i32(value)); }
    IXWinStreamBuilder& doubleValue(const QByteArray& name, double value) { return property(name, Double, f64(value)); }
    IXWinStreamBuilder& boolValue(const QByteArray& name, quint8 value)
    {
        return property(name, Bool, QByteArray(1, char(value)));
    }
    IXWinStreamBuilder& text(const QByteArray& name, const QString& value, quint16 code = String)
    {
        return property(name, code, textValue(value));
    }
    IXWinStreamBuilder& block(const QByteArray& name, const QByteArray& bytes)
    {
        return property(name, Binary, counted(bytes));
    }
    IXWinStreamBuilder& floatValue(const QByteArray& name, float value) { return property(name, Float, f32(value)); }
    IXWinStreamBuilder& int64Value(const QByteArray& name, qint64 value) { return property(name, Int64, i64(value)); }
    // A reference to another object: its GUID record as a byte block.
    IXWinStreamBuilder& reference(const QByteArray& name, const QByteArray& guidBytes)
    {
        return block(name, guidBytes);
    }
    // A list of references: the records one after another.
    IXWinStreamBuilder& references(const QByteArray& name, const QList<QByteArray>& guids)
    {
        QByteArray bytes;
        for (const QByteArray& g : guids) bytes += g;
        return block(name, bytes);
    }
    // The record blocks: RECT (left, top, right, bottom), POINT and SIZE, signed 32-bit each.
    IXWinStreamBuilder& rect(const QByteArray& name, qint32 left, qint32 top, qint32 right, qint32 bottom)
    {
        return block(name, i32(left) + i32(top) + i32(right) + i32(bottom));
    }
    IXWinStreamBuilder& point(const QByteArray& name, qint32 x, qint32 y) { return block(name, i32(x) + i32(y)); }
    IXWinStreamBuilder& size(const QByteArray& name, qint32 cx, qint32 cy) { return block(name, i32(cx) + i32(cy)); }
    // Writes this property count for the current object instead of the real one.
    IXWinStreamBuilder& declaredPropertyCount(quint32 count)
    {
        current().declaredCount = count;
        return *this;
    }

    // The object stream: the count (or the one given), then every object.
    QByteArray stream(std::optional<quint32> declaredObjectCount = std::nullopt) const
    {
        QByteArray bytes = u32(declaredObjectCount.value_or(quint32(m_objects.size())));
        for (const Object& object : m_objects) {
            bytes += counted(object.label);
            bytes += object.guid;
            bytes += u32(object.declaredCount.value_or(quint32(object.properties.size())));
            for (const Property& property : object.properties) {
                bytes += counted(property.name);
                bytes += u16(property.code);
                bytes += property.value;
            }
        }
        return bytes;
    }

    // --- Containers ---
    // Sections: u16 name length, the name, u32 data length, the data.
    static QByteArray sections(const QList<std::pair<QByteArray, QByteArray>>& named)
    {
        QByteArray bytes;
        for (const auto& [name, data] : named) bytes += u16(quint16(name.size())) + name + counted(data);
        return bytes;
    }
    static QByteArray dataSection(const QByteArray& stream) { return sections({{"IdeafluxData", stream}}); }

    // The 57-byte header: zero word, signature, flag, 33 unread bytes, u32 inflated length.
    static QByteArray header(bool compressed, quint32 inflatedLength)
    {
        QByteArray bytes = u32(0) + QByteArray("ZKRepository1.0") + QByteArray(1, compressed ? '\x01' : '\0');
        bytes += QByteArray(33, '\xAA');
        return bytes + u32(inflatedLength);
    }
    // A container around the payload, compressed in the zlib form unless stored; the declared
    // length is the payload's unless given.
    static QByteArray container(const QByteArray& payload, bool compressed = true,
                                std::optional<quint32> declaredLength = std::nullopt)
    {
        const quint32 length = declaredLength.value_or(quint32(payload.size()));
        return header(compressed, length) + (compressed ? zlib(payload) : payload);
    }
    // The zlib form (RFC 1950) of the bytes.
    static QByteArray zlib(const QByteArray& bytes)
    {
        uLongf size = compressBound(uLong(bytes.size()));
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                      uLong(bytes.size()), Z_BEST_SPEED)
            != Z_OK)
            throw std::runtime_error("compress2");
        out.truncate(qsizetype(size));
        return out;
    }
    // zlib data that inflates to `megabytes` MiB of zeros, made without deflating them all: one
    // fully flushed block of a MiB of zeros repeats (its check value at the end is not right,
    // which a reader that stops at its declared length never reaches).
    static QByteArray zerosBomb(quint32 megabytes)
    {
        z_stream stream {};
        if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
        const QByteArray zeros(1 << 20, '\0');
        const auto flushed = [&](int flush) {
            QByteArray out(64 * 1024, Qt::Uninitialized);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            stream.avail_in = flush == Z_FINISH ? 0 : uInt(zeros.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            out.truncate(out.size() - qsizetype(stream.avail_out));
            return out;
        };
        QByteArray bytes = flushed(Z_FULL_FLUSH);
        const QByteArray repeated = flushed(Z_FULL_FLUSH);
        for (quint32 i = 2; i < megabytes; ++i) bytes += repeated;
        bytes += repeated;
        bytes += flushed(Z_FINISH);
        deflateEnd(&stream);
        return bytes;
    }

private:
    struct Property {
        QByteArray name;
        quint16 code;
        QByteArray value;
    };
    struct Object {
        QByteArray label;
        QByteArray guid;
        QList<Property> properties;
        std::optional<quint32> declaredCount;
    };
    template <typename T> static QByteArray le(T value)
    {
        QByteArray bytes(sizeof(T), Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    }
    Object& current()
    {
        if (m_objects.isEmpty()) throw std::logic_error("a property needs an object first");
        return m_objects.last();
    }

    QList<Object> m_objects;
};
