#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <cstring>

// Reads little-endian fields from bytes that came from a file. Every read checks the bytes
// left in 64-bit arithmetic first, so no declared length can wrap or run past the end; a read
// that fails leaves the position where it was and records what was asked for.
class IXStreamCursor {
public:
    IXStreamCursor() = default;
    explicit IXStreamCursor(QByteArrayView bytes, qint64 position = 0)
        : m_bytes(bytes)
        , m_position(position)
    {
    }

    qint64 position() const { return m_position; }
    qint64 size() const { return m_bytes.size(); }
    qint64 remaining() const { return qint64(m_bytes.size()) - m_position; }
    bool atEnd() const { return remaining() <= 0; }

    template <typename T> bool read(T& value)
    {
        const char* at = take(qint64(sizeof(T)));
        if (!at) return false;
        value = qFromLittleEndian<T>(at);
        return true;
    }
    bool readFloat(float& value)
    {
        quint32 bits = 0;
        if (!read(bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool readDouble(double& value)
    {
        quint64 bits = 0;
        if (!read(bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    // The next count bytes (a view into the input) and advances, or null when fewer are left
    // or the count is negative.
    const char* take(qint64 count)
    {
        if (count < 0 || count > remaining()) {
            m_failedCount = count;
            return nullptr;
        }
        const char* at = m_bytes.data() + m_position;
        m_position += count;
        return at;
    }
    // Moves to an absolute position within the input (false past its end).
    bool seek(qint64 position)
    {
        if (position < 0 || position > size()) return false;
        m_position = position;
        return true;
    }

    // What the last failed read asked for, where, and what was left: for error messages.
    QString failureText() const
    {
        return QStringLiteral("Cannot read %1 bytes at offset %2: %3 bytes are left.")
            .arg(m_failedCount)
            .arg(m_position)
            .arg(remaining());
    }

private:
    QByteArrayView m_bytes;
    qint64 m_position = 0;
    qint64 m_failedCount = 0;
};
