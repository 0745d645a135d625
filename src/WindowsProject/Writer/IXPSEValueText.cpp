/*
 * Turns layout and style values into the texts of the writer's attributes, and stored type numbers
 * into alignment codes and view class names. Rectangles, points and colours round their parts
 * first and then go through joined, which saturates each one and separates them with a comma and a
 * space. Numbers the mappings do not know give a default, or null for a line type.
 */
#include "WindowsProject/Writer/IXPSEValueText.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

QByteArray number(double value)
{
    return QByteArray::number(IXPSEValueText::saturated(value));
}

// The numbers as 32-bit fields, ", " between them, made in one piece (the writer makes several
// such texts for every branch).
QByteArray joined(std::initializer_list<double> values)
{
    // A 32-bit number takes at most 11 characters ("-2147483648") and its separator 2, so 13 for
    // each of four values; a longer list needs a larger buffer.
    char text[4 * 13];
    char* end = text;
    for (const double value : values) {
        if (end != text) {
            *end++ = ',';
            *end++ = ' ';
        }
        end = std::to_chars(end, text + sizeof text, IXPSEValueText::saturated(value)).ptr;
    }
    return QByteArray(text, end - text);
}

}  // namespace

qint32 IXPSEValueText::saturated(double value)
{
    // Tested first because both comparisons below are false for NaN, and converting NaN to an
    // integer is undefined, as it is for a value out of range.
    if (!std::isfinite(value)) return 0;
    if (value >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return qint32(value);
}

QByteArray IXPSEValueText::color(const PLColor& color)
{
    const PLColor rgb = color.toRGB();
    if (rgb.isNull()) return "0, 0, 0, 0";
    // A component of 0.5 gives 127.5 and so 128.
    const auto part = [](float component) { return std::ceil(double(component) * 255.0); };
    return joined({part(rgb.component(2)), part(rgb.component(1)), part(rgb.component(0)), part(rgb.alpha())});
}

QByteArray IXPSEValueText::font(const std::optional<QFont>& font)
{
    if (!font) return "Arial\t10\t0";
    const int flags = (font->bold() ? 1 : 0) | (font->italic() ? 2 : 0);
    // An italic 12-point Arial gives "Arial", "11" and "2" with tabs between.
    return font->family().toUtf8() + '\t' + number(std::round(font->pointSizeF() - 1)) + '\t'
        + QByteArray::number(flags);
}

QByteArray IXPSEValueText::rect(const PLRect& r)
{
    // The edges are rounded, not the size: minX 10.4 with width 5.2 gives 10 and 16.
    return joined(
        {std::round(r.minX()), std::round(r.minY()), std::round(r.maxX()), std::round(r.minY() + r.size.height)});
}

QByteArray IXPSEValueText::point(PLPoint p)
{
    return joined({std::round(p.x), std::round(p.y)});
}

int IXPSEValueText::alignment(int alignment)
{
    switch (alignment) {
    case 1:
        return 2;
    case 2:
    case 3:
        return 1;
    default:
        return 0;
    }
}

const char* IXPSEValueText::frameName(int frameType, bool root)
{
    static const char* const roots[]
        = {"MapStyle1RootNodeMM", "MapStyle2RootNodeMM", "MapStyle3RootNodeMM", "MapStyle4RootNodeMM",
           "MapStyle1RootNodeMM", "MapStyle5RootNodeMM", "MapStyle6RootNodeMM", "MapStyle7RootNodeMM",
           "MapStyle8RootNodeMM", "MapStyle9RootNodeMM", "MapStyle10RootNodeMM"};
    static const char* const subs[]
        = {"SubNodeMM",       "CShapeSubSquare", "CMainNodeShapeEllipse",  "CShapeSubSquare",
           "CShapeSubSquare", "CShapeSubSquare", "CShapeSubSquare",        "CShapeSubSquare",
           "CShapeSubSquare", "CShapeSubSquare", "CMainNodeShapeHandDrawn"};
    // Both tables have 11 entries, so this test must change along with them.
    if (frameType < 0 || frameType > 10) return root ? "MapStyle1RootNodeMM" : "SubNodeMM";
    return root ? roots[frameType] : subs[frameType];
}

const char* IXPSEValueText::lineName(int lineType)
{
    switch (lineType) {
    case 1:
        return "CMMVLineBranch";
    case 2:
        return "CArrowBranchView";
    case 3:
        return "CCrossCurvedBranchView";
    case 4:
        return "CCurvedLineBranch";
    case 5:
        return "CArrowBranchView1";
    case 6:
        return "CArrowBranchView";
    case 7:
        return "CMMVMainBranch2";
    default:
        return nullptr;
    }
}
