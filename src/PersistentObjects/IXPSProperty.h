#pragma once

#include "PersistentObjects/IXStreamCursor.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// One typed property of an object record, decoded from its place in the object stream: a view
// of its name and value bytes, valid while the stream lives. Storages keep only where their
// records lie and decode a property when it is asked for, so a large stream is not copied into
// small objects.
class IXPSProperty {
public:
    // The type codes of the stream.
    enum Type : quint16 {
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

    // Reads one property record (name, type code, value) at the cursor and moves past it.
    // Nothing, with the reason in *failure, for an unsupported type or a field that runs past
    // the end.
    static std::optional<IXPSProperty> read(IXStreamCursor& cursor, QString* failure);

    QByteArrayView name() const { return m_name; }
    int propertyType() const { return m_type; }
    bool isNumber() const { return m_type != String && m_type != String2 && m_type != Binary; }
    bool isText() const { return m_type == String || m_type == String2; }
    bool isBinary() const { return m_type == Binary; }

    // The value converted to the type asked for: numbers by C conversion (reals clamped to the
    // integer range, not-a-number as 0), texts by their leading number; nothing for a block.
    std::optional<qint64> int64Value() const;
    std::optional<qint32> intValue() const;
    std::optional<double> doubleValue() const;
    // Texts: true when the first character after white space, a sign and zeros is one of "YyTt"
    // or a digit 1-9.
    std::optional<bool> boolValue() const;
    // The text of a text property (the units before the terminator); empty for other types.
    QString stringValue() const;
    // The bytes of a byte block.
    QByteArrayView binaryValue() const { return m_value; }

private:
    IXPSProperty() = default;
    bool isReal() const { return m_type == Double || m_type == Float; }
    // The stored integer (codes 0, 2, 8) or real (1, 7).
    qint64 storedInteger() const;
    double storedReal() const;

    QByteArrayView m_name;
    quint16 m_type = Long;
    // Numbers: their stored bytes; texts: the UTF-16LE units without the terminator; blocks:
    // the bytes.
    QByteArrayView m_value;
};
