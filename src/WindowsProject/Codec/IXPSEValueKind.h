#pragma once

#include <QByteArrayView>

// How a property of the object stream appears in the XML form: the element's letter for each
// type code ("ldcsvbwfq", code 0 to 8) and the attribute that holds the value, chosen from the
// type code, the property's name and, for byte blocks, their length.
class IXPSEValueKind {
public:
    enum Kind { Int32, Int64, Float64, Float32, Bool, String, Color, Guid, Count, TimeDefs, Rect, Point, Size, Length };

    static constexpr char Letters[] = "ldcsvbwfq";
    // The letter of a type code, or 0 for none.
    static char letter(quint16 code) { return code < 9 ? Letters[code] : 0; }
    // The type code of a letter, or -1.
    static int code(char letter);

    // The kind of a value of this code (byte blocks: of this length) under this name; code 4
    // and unknown codes have none (-1).
    static int kind(QByteArrayView name, quint16 code, qint64 blockLength = 0);
    // The attribute name of a kind ("int32", "guid", "count", "length" ...).
    static const char* attribute(Kind kind);

    // Whether a 32-bit integer of this name is a colour, written as its four bytes.
    static bool isColorName(QByteArrayView name);
};
