#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

// A write-only device that takes bytes up to its capacity, as a full disk does: a write that
// passes it takes what fits, then every write fails. The bytes taken stay readable.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 capacity)
        : m_capacity(capacity)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    const QByteArray& taken() const { return m_taken; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 room = std::min(length, m_capacity - qint64(m_taken.size()));
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_taken.append(data, room);
        return room;
    }

private:
    qint64 m_capacity;
    QByteArray m_taken;
};
