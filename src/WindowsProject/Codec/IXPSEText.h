#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The texts of the project file's XML form: GUIDs as 32 upper-case digits of the record's
// fields, strings percent-escaped, byte and i32 arrays as decimals joined by ", ", numbers in
// the shortest text that reads back exactly. Scanning is lenient as the form's readers expect:
// text that is not a number gives 0.
class IXPSEText {
public:
    // The record (16 bytes, little-endian fields) as the 32-bit field, the two 16-bit fields
    // and the eight bytes, each most significant digit first.
    static QString guidText(QByteArrayView record);
    // The reverse: 8, 4, 4 and 2 × 8 digits, a "-" allowed after each group and each byte; an
    // empty text is the zero record. Nothing for any other text.
    static std::optional<QByteArray> guidRecord(QByteArrayView text);

    // Every character that a URL may not hold (controls, characters outside ASCII as their
    // UTF-8 bytes, "%", "#", "<", ">", '"', "{", "}", "|", "^", "[", "]", "`") as "%XX";
    // space, backslash and "/" stay.
    static QString escaped(QStringView text);
    // The escapes decoded as UTF-8; an empty text when one cannot be decoded.
    static QString unescaped(QByteArrayView text);
    // Whether the bytes are ASCII that escaping keeps as it is (so the text is its own escaped
    // form and reads back as itself): the writer's fast path for most values.
    static bool isKeptAsIs(QByteArrayView bytes);

    // Bytes as unsigned decimals and little-endian i32 values as signed decimals, ", " between.
    static QString int8ArrayText(QByteArrayView bytes);
    static QString int32ArrayText(QByteArrayView bytes);
    // Every integer in the text (characters other than "-0123456789" skipped) as one byte or
    // as a little-endian i32.
    static QByteArray int8Array(QByteArrayView text);
    static QByteArray int32Array(QByteArrayView text);

    // Every number in the text (as in "{{1.5, 2}, {3, 4}}"), in order.
    static QList<double> reals(QByteArrayView text);

    static QString doubleText(double value);
    static QString floatText(float value);
    // Leading white space skipped, then a number; values beyond the type saturate.
    static qint64 scanInt64(QByteArrayView text);
    static qint32 scanInt32(QByteArrayView text);
    static double scanDouble(QByteArrayView text);
};
