/*
 * Translates Windows style properties into native styles. A property name is looked up in two
 * tables, one giving the native setter and one the kind of value to read; the variant is converted
 * to that kind and passed to the setter. Style groups are handled level by level into a style
 * sheet, which is then applied to the document as its master style, and the document layout is set
 * last from the Windows node's storage label. Names or values that cannot be translated leave the
 * native style as it was.
 */
#include "WindowsProject/IXWINStyleImporter.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Utilities/UTConversions.h"
#include "WindowsProject/IXFontInfo.h"
#include "WindowsProject/IXWINComVariant.h"
#include "WindowsProject/IXWINConvertingUtility.h"
#include "WindowsProject/IXWINDocumentNode.h"
#include "WindowsProject/IXWINPropertyMap.h"
#include "WindowsProject/IXWINStyleGroup.h"

#include <QFont>
#include <QHash>

#include <functional>
#include <optional>

namespace {

// A value read from a variant by the kind of its property.
struct Value {
    // The property's kind decides which one field is filled. A setter tests its own field and does
    // nothing when it is empty, which is how a failed conversion leaves the style untouched.
    std::optional<PLColor> color;
    std::optional<int> number;
    std::optional<QString> text;
    std::optional<QFont> font;
    float asFloat() const { return number ? float(*number) : 0; }
};

using Setter = std::function<void(IXStyleNode&, const Value&)>;

Setter colorSetter(void (IXStyleNode::*set)(const PLColor&))
{
    return [set](IXStyleNode& style, const Value& value) {
        if (value.color) (style.*set)(*value.color);
    };
}
Setter intSetter(void (IXStyleNode::*set)(int))
{
    return [set](IXStyleNode& style, const Value& value) {
        if (value.number) (style.*set)(*value.number);
    };
}
// The number was read as an int, so a fraction is already lost by the time the setter gets its
// float.
Setter floatSetter(void (IXStyleNode::*set)(float))
{
    return [set](IXStyleNode& style, const Value& value) {
        if (value.number) (style.*set)(value.asFloat());
    };
}

// Windows property name to the native style setter (the native key's), by the key names:
// "FontInfo" and "Font" set the font group of "branchTextFont".
const QHash<QString, std::pair<QString, Setter>>& attributeTable()
{
    // Several Windows names may lead to one native attribute: FontColor and BranchTextColor both
    // set branchTextColor. The key text beside the setter serves the lookup checks in
    // setWinComVariant(), while the setter alone decides what is changed.
    static const QHash<QString, std::pair<QString, Setter>> table = [] {
        const Setter font = [](IXStyleNode& style, const Value& value) {
            if (value.font) style.setBranchTextFont(value.font);
        };
        QHash<QString, std::pair<QString, Setter>> t;
        const auto add = [&t](const char* winName, const char* key, Setter setter) {
            t.insert(QString::fromLatin1(winName), {QString::fromLatin1(key), std::move(setter)});
        };
        add("CollapserShape", "branchCollapserType", intSetter(&IXStyleNode::setBranchCollapserType));
        add("FontInfo", "branchTextFont", font);
        add("Font", "branchTextFont", font);
        add("FontColor", "branchTextColor", colorSetter(&IXStyleNode::setBranchTextColor));
        // The setter receives 0 or 90 here, because setWinComVariant() turns the flag into an
        // angle first.
        add("FillGradientHrz", "branchFrameFillAngle", floatSetter(&IXStyleNode::setBranchFrameFillAngle));
        add("HorizontalGap", "documentGapHorizontal", floatSetter(&IXStyleNode::setDocumentGapHorizontal));
        add("VerticalGap", "documentGapVertical", floatSetter(&IXStyleNode::setDocumentGapVertical));
        add("PageColor", "documentPageColor", colorSetter(&IXStyleNode::setDocumentPageColor));
        add("BorderRoundness", "branchFrameLineRoundness", floatSetter(&IXStyleNode::setBranchFrameLineRoundness));
        // Pairs do not follow likeness of names: BorderColor sets branchLineColor, while
        // BranchLineColor below sets branchFrameLineColor.
        add("BorderColor", "branchLineColor", colorSetter(&IXStyleNode::setBranchLineColor));
        add("BranchOutlineColor", "boundaryFillColor", colorSetter(&IXStyleNode::setBoundaryFillColor));
        add("BranchShape", "branchFrameType", intSetter(&IXStyleNode::setBranchFrameType));
        add("BranchLineWidth", "branchLineWidth", floatSetter(&IXStyleNode::setBranchLineWidth));
        add("BranchLineShape", "branchLineType", intSetter(&IXStyleNode::setBranchLineType));
        add("BranchTextColor", "branchTextColor", colorSetter(&IXStyleNode::setBranchTextColor));
        add("BranchTextBackgroundColor", "branchTextBackgroundColor",
            colorSetter(&IXStyleNode::setBranchTextBackgroundColor));
        add("BranchLineColor", "branchFrameLineColor", colorSetter(&IXStyleNode::setBranchFrameLineColor));
        add("BranchFillColor1", "branchFrameFillAltColor", colorSetter(&IXStyleNode::setBranchFrameFillAltColor));
        add("BranchFillColor", "branchFrameFillColor", colorSetter(&IXStyleNode::setBranchFrameFillColor));
        add("FillColor", "boundaryFillColor", colorSetter(&IXStyleNode::setBoundaryFillColor));
        add("LineRoundness", "boundaryLineRoundness", floatSetter(&IXStyleNode::setBoundaryLineRoundness));
        add("LineDashStyle", "boundaryLineDash", intSetter(&IXStyleNode::setBoundaryLineDash));
        add("LineThickness", "boundaryLineWidth", floatSetter(&IXStyleNode::setBoundaryLineWidth));
        add("LineColor", "boundaryLineColor", colorSetter(&IXStyleNode::setBoundaryLineColor));
        return t;
    }();
    return table;
}

enum class Kind { Color, Int, Font, String };

// Tells how to read the variant of a property. The kind must fit the setter in attributeTable(): a
// name marked Int with a color setter would fill the number, and the setter would find no color
// and do nothing.
const QHash<QString, Kind>& kindTable()
{
    static const QHash<QString, Kind> table = [] {
        QHash<QString, Kind> t;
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
    // One table serves several properties, so a number can recur: MapStyle4RootNodeMM and
    // CShapeSubSquare are both 1. The lookup does not check which property a text belongs to.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t {
            {QStringLiteral("MapStyle1RootNodeMM"), 4},      {QStringLiteral("MapStyle2RootNodeMM"), 3},
            {QStringLiteral("MapStyle3RootNodeMM"), 2},      {QStringLiteral("MapStyle4RootNodeMM"), 1},
            {QStringLiteral("CShapeSimpleNodeView"), 0},     {QStringLiteral("SubNodeMM"), 0},
            {QStringLiteral("CShapeSubSquare"), 1},          {QStringLiteral("CSubNodeHandDrawn"), 2},
            {QStringLiteral("CCrossCurvedBranchView"), 3},   {QStringLiteral("CCurvedLineBranch"), 4},
            {QStringLiteral("CArrowBranchView1"), 5},        {QStringLiteral("CArrowBranchView"), 6},
            {QStringLiteral("CSquareRoundCollapsedView"), 2}};
        // Styles 5 to 10 keep their own number, whereas 1 to 4 above run backwards, from 4 down to
        // 1.
        for (int style = 5; style <= 10; ++style) t.insert(QStringLiteral("MapStyle%1RootNodeMM").arg(style), style);
        return t;
    }();
    return table;
}

}  // namespace

// Sets one native attribute from one Windows property. The name must be in both tables; MinWidth,
// for example, has a kind but no native attribute and is passed over.
void IXWINStyleImporter::setWinComVariant(IXStyleNode& style, const IXWINComVariant& variant, const QString& winName)
{
    const auto attribute = attributeTable().constFind(winName);
    if (attribute == attributeTable().constEnd() || attribute->first.isEmpty()) return;
    const auto kind = kindTable().constFind(winName);
    if (kind == kindTable().constEnd()) return;
    // Conversion works on a copy, since the Int case still needs the original type and text when
    // converting fails.
    IXWINComVariant converted = variant;
    Value value;
    switch (*kind) {
    case Kind::Color:
        // I4 is signed, so a color with a high alpha byte arrives negative; the cast to quint32
        // keeps its bits. For example, -16777216 becomes 0xFF000000, opaque black.
        if (converted.convertToType(IXWINComVariant::I4))
            value.color = UTConversions::colorWithRawARGB(quint32(converted.intValue()));
        break;
    case Kind::Int:
        if (converted.convertToType(IXWINComVariant::I4)) {
            const int number = converted.intValue();
            // The fill angle is a flag on the Windows side: 0 stays 0 and every other number, 1 or
            // -1 alike, becomes 90.
            value.number = attribute->first == QLatin1String("branchFrameFillAngle") && number != 0 ? 90 : number;
        } else if (variant.type() == IXWINComVariant::BStr) {
            // A text that does not convert may name a view kind: CArrowBranchView gives 6. An
            // unknown text leaves the number empty, so the attribute keeps its value.
            const auto known = valueTable().constFind(variant.stringValue());
            if (known != valueTable().constEnd()) value.number = *known;
        }
        break;
    case Kind::String:
        if (converted.convertToType(IXWINComVariant::BStr)) value.text = converted.stringValue();
        break;
    case Kind::Font:
        // Both the conversion and the parsing of the font text can fail, and either failure leaves
        // the font empty.
        if (converted.convertToType(IXWINComVariant::BStr))
            if (const auto font = IXFontInfo::fontWithStringFontInfo(converted.stringValue()))
                value.font = font->toQFont();
        break;
    }
    // Runs even when nothing could be read, relying on the setter's own check.
    attribute->second(style, value);
}

// Values are added over what the style already has, and attributes the map does not mention stay.
// When two names of the map share an attribute, the one visited last wins. The map must not hold
// null properties, as each is dereferenced.
void IXWINStyleImporter::addValuesFromWindowsPropertyMap(IXStyleNode& style, const IXWINPropertyMap& map)
{
    for (auto it = map.properties().cbegin(); it != map.properties().cend(); ++it)
        setWinComVariant(style, it.value()->value(), it.key());
}

// The result is never null: without a group it is a newly made sheet with nothing added.
std::shared_ptr<IXStyleSheetNode> IXWINStyleImporter::styleSheetNodeWithWindowsStyleGroup(const IXWINStyleGroup* group)
{
    auto sheet = std::make_shared<IXStyleSheetNode>();
    if (!group) return sheet;
    const auto& levels = group->levelStyles();
    // Level 0 goes to the root branch style and levels 1 to 3 to the three style types numbered
    // right after it, so those constants must stay consecutive. Further levels are ignored, and
    // fewer than four leave the remaining styles as created.
    for (qsizetype index = 0; index < levels.size() && index < 4; ++index)
        addValuesFromWindowsPropertyMap(*sheet->styleForMaster(IXStyleTypeRootBranch + int(index)), *levels[index]);
    return sheet;
}

// A Windows document without a style still has a sheet applied, the unchanged one made for a null
// group.
void IXWINStyleImporter::setDocumentStylesFromWinDocumentNode(IXDocumentNode& document,
                                                              const IXWINDocumentNode& winDocument)
{
    const std::shared_ptr<IXStyleSheetNode> sheet = styleSheetNodeWithWindowsStyleGroup(winDocument.style());
    document.styleSheet()->applyMasterStyle(*sheet);
    // The layout depends on the label the document node was stored under, not on its style group.
    document.style()->setDocumentLayout(
        IXWINConvertingUtility::convertWinStorageLabelToDocumentLayoutIndex(winDocument.originalStorageLabel()));
}
