#pragma once

#include "PersistentObjects/IXStreamCursor.h"
#include "Platform/Core/PLError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads the object stream of a project file, for the XML codec and the timeline fix-up: from
// a container (stored or compressed payload, the section "IdeafluxData") or bare. Every
// length is checked against the bytes left (in 64-bit arithmetic), so names, texts and blocks
// of any size that the input holds are read and nothing is allocated from a declared size
// that the input does not back. Failures carry the codec's messages (IXPSEError).
class IXPSEStreamReader {
public:
    // The value of one property as read; which field holds it follows the type code.
    struct Value {
        quint16 code = 0;
        qint64 integer = 0;  // codes 0 (i32), 2 (the byte), 8
        double real = 0;  // codes 1, 7
        QString text;  // codes 3, 6
        QByteArrayView block;  // code 5, a view into the stream
    };
    struct Object {
        QString label;
        QByteArrayView guid;  // 16 bytes
        quint32 propertyCount = 0;
    };

    // Finds the stream in the bytes (which must outlive the reader) and reads its object count.
    bool open(QByteArrayView bytes, PLError* error);
    quint32 objectCount() const { return m_objectCount; }

    // Where the next object begins, and a way back there.
    qint64 position() const { return m_cursor.position(); }
    void seek(qint64 position) { m_cursor.seek(position); }

    bool readObject(Object& object, PLError* error);
    bool readProperty(QString& name, Value& value, PLError* error);
    // Steps over that many properties by their lengths alone, decoding nothing; the same
    // checks of lengths as reading them.
    bool skipProperties(quint32 count, PLError* error);

    // Decodes a name written in the non-lossy ASCII form (backslash escapes for everything
    // outside ASCII); nothing for bytes outside ASCII or a broken escape.
    static std::optional<QString> nonLossyAscii(QByteArrayView bytes);

private:
    const char* take(qint64 count, PLError* error);
    template <typename T> bool read(T& value, PLError* error);
    bool readName(QString& name, PLError* error);
    bool openContainer(QByteArrayView bytes, PLError* error);

    QByteArray m_payload;  // the inflated payload of a compressed container
    IXStreamCursor m_cursor;
    quint32 m_objectCount = 0;
};
