/*
 * Converts Windows style properties into native style values, driven by tables keyed on the
 * Windows property name. setDocumentStylesFromWinDocumentNode starts the work: the style group
 * becomes a detached sheet, one property map per branch level, and that sheet is then applied to
 * the document's masters. Each property ends in setWinComVariant, which finds a setter in one
 * table and a kind in another, reads the variant by that kind and hands the result to the setter.
 * The tables are built on first use and not changed afterwards. A value that cannot be read leaves
 * the style as it was.
 */
#include "WindowsProject/Import/IXWINStyleImporter.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "PersistentObjects/IXWINComVariant.h"
#include "Utilities/UTConversions.h"
#include "WindowsProject/Import/IXWINConvertingUtility.h"
#include "WindowsProject/Model/IXFontInfo.h"
#include "WindowsProject/Model/IXWINDocumentNode.h"
#include "WindowsProject/Model/IXWINPropertyMap.h"
#include "WindowsProject/Model/IXWINStyleGroup.h"

#include <QFont>
#include <QHash>

#include <functional>
#include <optional>

namespace {

// A value read from a variant by the kind of its property.
struct Value {
    // At most one field is filled, chosen by the property's Kind. An empty field means the variant
    // could not be read, which differs from a real 0 or an empty text.
    std::optional<PLColor> color;
    std::optional<int> number;
    std::optional<QString> text;
    std::optional<QFont> font;
    // Float attributes are read as whole numbers as well, since Kind has no entry for fractions;
    // floatSetter checks number first, so the 0 does not reach a style.
    float asFloat() const { return number ? float(*number) : 0; }
};

using Setter = std::function<void(IXStyleNode&, const Value&)>;

// The attributes are constants of the program's lifetime: their addresses are kept.
Setter colorSetter(const IXStyleAttribute<PLColor>& attribute)
{
    return [a = &attribute](IXStyleNode& style, const Value& value) {
        // Each setter tests the one field it needs. If a name's Kind fills another field, nothing
        // is set and no error appears, so the two tables must agree.
        if (value.color) style.setValue(*a, *value.color);
    };
}
Setter intSetter(const IXStyleAttribute<int>& attribute)
{
    return [a = &attribute](IXStyleNode& style, const Value& value) {
        if (value.number) style.setValue(*a, *value.number);
    };
}
Setter floatSetter(const IXStyleAttribute<float>& attribute)
{
    return [a = &attribute](IXStyleNode& style, const Value& value) {
        if (value.number) style.setValue(*a, value.asFloat());
    };
}

// Windows property name to the native style attribute (the native key's), by the key names:
// "FontInfo" and "Font" set the font group of "branchTextFont".
const QHash<QString, std::pair<QString, Setter>>& attributeTable()
{
    static const QHash<QString, std::pair<QString, Setter>> table = [] {
        const Setter font = [](IXStyleNode& style, const Value& value) {
            if (value.font) style.setFont(IXStyle::BranchText, value.font);
        };
        QHash<QString, std::pair<QString, Setter>> t;
        // A Windows name has one entry, as a second insert would replace the first. Several names
        // may share an attribute, though: "FontColor" and "BranchTextColor" both set the text
        // colour, and when a map holds both, the one visited later stays.
        const auto add = [&t](const char* winName, const char* key, Setter setter) {
            t.insert(QString::fromLatin1(winName), {QString::fromLatin1(key), std::move(setter)});
        };
        add("CollapserShape", "branchCollapserType", intSetter(IXStyle::BranchCollapserType));
        add("FontInfo", "branchTextFont", font);
        add("Font", "branchTextFont", font);
        add("FontColor", "branchTextColor", colorSetter(IXStyle::BranchTextColor));
        add("FillGradientHrz", "branchFrameFillAngle", floatSetter(IXStyle::BranchFrameFillAngle));
        add("HorizontalGap", "documentGapHorizontal", floatSetter(IXStyle::DocumentGapHorizontal));
        add("VerticalGap", "documentGapVertical", floatSetter(IXStyle::DocumentGapVertical));
        add("PageColor", "documentPageColor", colorSetter(IXStyle::DocumentPageColor));
        add("BorderRoundness", "branchFrameLineRoundness", floatSetter(IXStyle::BranchFrameLineRoundness));
        add("BorderColor", "branchLineColor", colorSetter(IXStyle::BranchLineColor));
        add("BranchOutlineColor", "boundaryFillColor", colorSetter(IXStyle::BoundaryFillColor));
        add("BranchShape", "branchFrameType", intSetter(IXStyle::BranchFrameType));
        add("BranchLineWidth", "branchLineWidth", floatSetter(IXStyle::BranchLineWidth));
        add("BranchLineShape", "branchLineType", intSetter(IXStyle::BranchLineType));
        add("BranchTextColor", "branchTextColor", colorSetter(IXStyle::BranchTextColor));
        add("BranchTextBackgroundColor", "branchTextBackgroundColor", colorSetter(IXStyle::BranchTextBackgroundColor));
        add("BranchLineColor", "branchFrameLineColor", colorSetter(IXStyle::BranchFrameLineColor));
        add("BranchFillColor1", "branchFrameFillAltColor", colorSetter(IXStyle::BranchFrameFillAltColor));
        add("BranchFillColor", "branchFrameFillColor", colorSetter(IXStyle::BranchFrameFillColor));
        add("FillColor", "boundaryFillColor", colorSetter(IXStyle::BoundaryFillColor));
        add("LineRoundness", "boundaryLineRoundness", floatSetter(IXStyle::BoundaryRoundness));
        add("LineDashStyle", "boundaryLineDash", intSetter(IXStyle::BoundaryLineDash));
        add("LineThickness", "boundaryLineWidth", floatSetter(IXStyle::BoundaryLineWidth));
        add("LineColor", "boundaryLineColor", colorSetter(IXStyle::BoundaryLineColor));
        return t;
    }();
    return table;
}

// Chooses the conversion of the variant and thereby the field of Value that is filled. A new
// property needs an entry here as well as in attributeTable: "FillGradientHrz", for instance, is
// Int here and has a float setter there, which reads number.
enum class Kind { Color, Int, Font, String };

const QHash<QString, Kind>& kindTable()
{
    static const QHash<QString, Kind> table = [] {
        QHash<QString, Kind> t;
        // A kind alone has no effect: names without an attribute, such as "DropShadowColor", are
        // dropped at the first lookup in setWinComVariant.
        for (const char* name : {"LineColor", "FillColor", "BranchFillColor", "BranchFillColor1", "BranchLineColor",
                                 "BranchTextBackgroundColor", "BranchTextColor", "DefaultPageColor",
                                 "BranchOutlineColor", "PageColor", "BorderColor", "DropShadowColor", "FontColor"})
            t.insert(QString::fromLatin1(name), Kind::Color);
        for (const char* name :
             {"LineThickness", "LineDashStyle", "LineRoundness", "CollapserShape", "ImageViewGap", "VerticalGap",
              "HorizontalGap", "BorderRoundness", "BorderWidth", "BranchLineShape", "BranchLineWidth", "BranchShape",
              "ContainerColumnsGap", "FillGradientHrz", "LimitWidthToNodeWidth", "MinWidth"})
            t.insert(QString::fromLatin1(name), Kind::Int);
        t.insert(QStringLiteral("Font"), Kind::Font);
        t.insert(QStringLiteral("FontInfo"), Kind::Font);
        t.insert(QStringLiteral("Layout"), Kind::String);
        return t;
    }();
    return table;
}

// Texts of "int" properties that name a view kind instead of a number.
const QHash<QString, int>& valueTable()
{
    // One table serves all the int properties, so the numbers are not unique:
    // "CShapeSimpleNodeView" and "SubNodeMM" both give 0. What a number means depends on the
    // attribute it is set on.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t {
            {QStringLiteral("MapStyle1RootNodeMM"), 4},      {QStringLiteral("MapStyle2RootNodeMM"), 3},
            {QStringLiteral("MapStyle3RootNodeMM"), 2},      {QStringLiteral("MapStyle4RootNodeMM"), 1},
            {QStringLiteral("CShapeSimpleNodeView"), 0},     {QStringLiteral("SubNodeMM"), 0},
            {QStringLiteral("CShapeSubSquare"), 1},          {QStringLiteral("CSubNodeHandDrawn"), 2},
            {QStringLiteral("CCrossCurvedBranchView"), 3},   {QStringLiteral("CCurvedLineBranch"), 4},
            {QStringLiteral("CArrowBranchView1"), 5},        {QStringLiteral("CArrowBranchView"), 6},
            {QStringLiteral("CSquareRoundCollapsedView"), 2}};
        // Map styles 5 to 10 keep their own number, while 1 to 4 above run backwards:
        // "MapStyle1RootNodeMM" gives 4, "MapStyle7RootNodeMM" gives 7.
        for (int style = 5; style <= 10; ++style) t.insert(QStringLiteral("MapStyle%1RootNodeMM").arg(style), style);
        return t;
    }();
    return table;
}

}  // namespace

// Looks the name up in both tables before touching the variant, then converts, then calls the
// setter. Callers get no sign of whether a value was set.
void IXWINStyleImporter::setWinComVariant(IXStyleNode& style, const IXWINComVariant& variant, const QString& winName)
{
    const auto attribute = attributeTable().constFind(winName);
    if (attribute == attributeTable().constEnd() || attribute->first.isEmpty()) return;
    const auto kind = kindTable().constFind(winName);
    if (kind == kindTable().constEnd()) return;
    // Conversion works on a copy because the caller's variant is const, and because the Int case
    // below still needs the original type and text after a failed conversion.
    IXWINComVariant converted = variant;
    Value value;
    switch (*kind) {
    case Kind::Color:
        // The signed integer only carries the bits of the colour. A colour with its top bit set
        // arrives negative: -16776961 becomes 0xFF0000FF through the cast.
        if (converted.convertToType(IXWINComVariant::I4))
            value.color = UTConversions::colorWithRawARGB(quint32(converted.intValue()));
        break;
    case Kind::Int:
        if (converted.convertToType(IXWINComVariant::I4)) {
            const int number = converted.intValue();
            // The gradient property acts as a switch rather than an angle: 0 stays 0 and any other
            // number becomes 90, so a stored 1 sets 90. Other int properties keep their number.
            value.number = attribute->first == QLatin1String("branchFrameFillAngle") && number != 0 ? 90 : number;
        } else if (variant.type() == IXWINComVariant::BStr) {
            // Reached only for text that did not convert to a number. A name missing from the
            // table leaves number empty, so the style keeps its value.
            const auto known = valueTable().constFind(variant.stringValue());
            if (known != valueTable().constEnd()) value.number = *known;
        }
        break;
    case Kind::String:
        if (converted.convertToType(IXWINComVariant::BStr)) value.text = converted.stringValue();
        break;
    case Kind::Font:
        // The text must pass IXFontInfo: for an available family, size field "12" and flags field
        // "3" give 12 points, bold (3 & 1) and italic (3 & 2). With fewer than three fields or an
        // unknown family the style's font is not touched.
        if (converted.convertToType(IXWINComVariant::BStr))
            if (const auto font = IXFontInfo::fontWithStringFontInfo(converted.stringValue()))
                value.font = font->toQFont();
        break;
    }
    // Called even when nothing was read; the setter's own check then makes it do nothing.
    attribute->second(style, value);
}

// Visits the properties in the map's own order, which matters only where two names share one
// attribute. The entries are dereferenced unchecked, so the map must hold no null ones.
void IXWINStyleImporter::addValuesFromWindowsPropertyMap(IXStyleNode& style, const IXWINPropertyMap& map)
{
    for (auto it = map.properties().cbegin(); it != map.properties().cend(); ++it)
        setWinComVariant(style, it.value()->value(), it.key());
}

std::shared_ptr<IXStyleSheetNode> IXWINStyleImporter::styleSheetNodeWithWindowsStyleGroup(const IXWINStyleGroup* group)
{
    // The result is never null: a missing group yields a new sheet with nothing added, which lets
    // the caller dereference it without a check.
    auto sheet = std::make_shared<IXStyleSheetNode>();
    if (!group) return sheet;
    const auto& levels = group->levelStyles();
    // Both limits are needed. A group with two levels fills only the first two masters and leaves
    // the other two as the new sheet has them; a fifth level would run past the last branch
    // master, since index 3 already reaches master 5.
    for (qsizetype index = 0; index < levels.size() && index < 4; ++index)
        addValuesFromWindowsPropertyMap(*sheet->styleForMaster(IXStyleTypeRootBranch + int(index)), *levels[index]);
    return sheet;
}

void IXWINStyleImporter::setDocumentStylesFromWinDocumentNode(IXDocumentNode& document,
                                                              const IXWINDocumentNode& winDocument)
{
    // The sheet is complete before the document is touched, and it is applied even when the
    // document node has no style group.
    const std::shared_ptr<IXStyleSheetNode> sheet = styleSheetNodeWithWindowsStyleGroup(winDocument.style());
    document.styleSheet()->applyMasterStyle(*sheet);
    // The layout belongs to the document's own style rather than to a master, and comes from the
    // storage label, so it is set with or without a style group.
    document.style()->setValue(
        IXStyle::DocumentLayout,
        IXWINConvertingUtility::convertWinStorageLabelToDocumentLayoutIndex(winDocument.originalStorageLabel()));
}
