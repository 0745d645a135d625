/*
 * Works out which XML attribute a property's value belongs under, from its type code, its name
 * and, for byte blocks, the block's length. kind makes that choice and attribute gives the text
 * for it, one of the names that IXPSEStreamWriter::valueAttributes lists for the same code. In the
 * other direction, code turns the letter at the start of an element's name into the type code.
 */
#include "WindowsProject/Codec/IXPSEValueKind.h"

#include <initializer_list>

namespace {

bool endsWithAny(QByteArrayView name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes)
        if (name.endsWith(QByteArrayView(suffix))) return true;
    return false;
}

bool isAny(QByteArrayView name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == QByteArrayView(candidate)) return true;
    return false;
}

}  // namespace

int IXPSEValueKind::code(char letter)
{
    // The position in Letters is the type code itself, so its order is part of the format.
    for (int i = 0; i < 9; ++i)
        if (Letters[i] == letter) return i;
    return -1;
}

bool IXPSEValueKind::isColorName(QByteArrayView name)
{
    // Matching is case-sensitive: "FillColor" and "color_1" count as colours, "fillcolor" does
    // not.
    return endsWithAny(name, {"ColorValue", "ColorValue1", "Color"}) || name.startsWith("color_");
}

int IXPSEValueKind::kind(QByteArrayView name, quint16 code, qint64 blockLength)
{
    switch (code) {
    case 0:
        return isColorName(name) ? Color : Int32;
    case 1:
        return Float64;
    case 2:
        return Bool;
    case 3:
    case 6:
        return String;
    case 7:
        return Float32;
    case 8:
        return Int64;
    case 5:
        break;
    default:
        return -1;
    }
    // Byte blocks, checked in this order.
    if (blockLength == 16
        && (isAny(name, {"Owner", "layout", "CObjectDot", "CTextNote", "TimeType"})
            || endsWithAny(name, {"Object", "Node", "Style", "Handle", "View", "Target", "TargetOID", "SelectRect"})))
        return Guid;
    // An empty block passes too, as a list of no GUIDs; a "List" of 24 bytes is no whole number of
    // records and ends as Length.
    if (blockLength % 16 == 0 && endsWithAny(name, {"Bin", "List", "Styles", "Properties"})) return Count;
    if (blockLength == 4 && name == QByteArrayView("EndTimeDefinitions")) return TimeDefs;
    if (blockLength == 16 && name.endsWith("Rect")) return Rect;
    if (blockLength == 8 && endsWithAny(name, {"Pnt", "Pnt1", "Pnt2", "Offset"})) return Point;
    if (blockLength == 8 && name.endsWith("Size")) return Size;
    // Takes every block whose name and length do not fit together, such as a "Rect" of 20 bytes.
    return Length;
}

const char* IXPSEValueKind::attribute(Kind kind)
{
    switch (kind) {
    case Int32:
        return "int32";
    case Int64:
        return "int64";
    case Float64:
        return "float64";
    case Float32:
        return "float32";
    case Bool:
        return "bool";
    case String:
        return "string";
    case Color:
        return "color";
    case Guid:
        return "guid";
    case Count:
        return "count";
    case TimeDefs:
        return "timedefs";
    case Rect:
        return "rect";
    case Point:
        return "point";
    case Size:
        return "size";
    case Length:
        return "length";
    }
    return "";
}
