/*
 * Describes style attributes as constants, so that a caller names an attribute once and gets its
 * key, value type, defaults and storing rule together. The constants hold no style's values: they
 * are handed to the style node, which looks up or stores the value under the key. Where a value
 * must be adjusted, or a default depends on the style, the constant carries a pointer to a
 * function in IXStyleStoredForms. The text groups bundle keys instead, so that the font, alignment
 * and colours of a branch or a floating object can be handled as one. Entries are filled in by
 * position, so the order of the struct members matters to each of them.
 */
#pragma once

#include "DocumentModel/IXStyleKey.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/Drawing/PLPoint.h"
#include "Platform/Drawing/PLSize.h"

#include <algorithm>

// A forward declaration is enough, since the style node appears here just as a reference in
// function signatures; its own header can then use these types without a circle of includes.
class IXStyleNode;

// One typed style attribute: its key, the default a read answers when the look-up chain holds
// nothing, and how a write stores a value (IXStyleNode::value and setValue). A write follows
// the set-with-default rule against writeDefault, which counts as none when it equals T().
template <typename T> struct IXStyleAttribute {
    // The entries below are written by position, so moving a member means rewriting them. Two
    // numeric members that trade places would still compile.
    IXStyleKey key;
    // Must stay ahead of writeDefault, whose initialiser reads it; members are initialised in the
    // order of their declaration.
    T defaultValue;
    // An entry that leaves this out gets a copy of the read default. One that gives T() here, such
    // as 0 for a number, keeps a default for reads while having none for writes.
    T writeDefault = defaultValue;
    // The form a write stores (a range pinned, an offset added); none stores the value given.
    T (*stored)(T) = nullptr;
    // A default that follows other attributes of the style; replaces both defaults.
    T (*defaultFor)(const IXStyleNode&) = nullptr;
};

// A group of text attributes kept under one prefix ("branch.text"): the font's five members,
// the paragraph's alignment and the two colours (IXStyleNode::textAttributes and font).
struct IXStyleTextGroup {
    // Differs between the groups below: 0 for BranchText and 1 for FloatingText. It has to agree
    // with the enum it is named after.
    int index;  // IXStyleSheetNode::TextGroup
    // The names of the group's keys begin with this text: "branch.text" followed by ".font.size"
    // is the name of BranchTextFontSize in the key table. A change to one side has to be made on
    // the other too.
    const char* prefix;
    // Eight keys of one type in a row: an initialiser that swaps two of them compiles without
    // complaint, so compare its order with this line.
    IXStyleKey fontSize, fontName, fontFamily, fontBold, fontItalic, alignment, foreground, background;
};

namespace IXStyleStoredForms {
// A colour that is not opaque is stored opaque.
PLColor opaque(PLColor color);
// Scales up to 999 are stored plus 10, larger ones as they are.
int timelineScale(int scale);
// Pinned to 1-20.
int pageSpread(int count);
// Pinned to 1-5: 0.5 is stored as 1 and 8 as 5.
float boundaryLineWidth(float width);
// Pinned to 0-50: -2 is stored as 0 and 60 as 50.
float boundaryRoundness(float roundness);
// 1 for a branch whose frame type is not 0, else 0.
int branchBaseline(const IXStyleNode& style);
}  // namespace IXStyleStoredForms

// The attributes, named as their keys. Reads fall back to the default given here.
namespace IXStyle {
namespace Stored = IXStyleStoredForms;

// Document: set on the document node's style, found from any style of a sheet.
inline const IXStyleAttribute<PLColor> DocumentPageColor {IXStyleKey::DocumentPageColor, PLColor::white(),
                                                          PLColor::white(), &Stored::opaque};
// An inline constant is one object for the whole program, whichever source files include this
// header. The write default is copied from true here, and as true differs from bool() it does
// count as a default.
inline const IXStyleAttribute<bool> DocumentWordWrap {IXStyleKey::DocumentWordWrap, true};
inline const IXStyleAttribute<float> DocumentGapVertical {IXStyleKey::DocumentGapVertical, 24};
inline const IXStyleAttribute<float> DocumentGapHorizontal {IXStyleKey::DocumentGapHorizontal, 24};
inline const IXStyleAttribute<float> DocumentBranchMinLength {IXStyleKey::DocumentBranchMinLength, 40};
inline const IXStyleAttribute<bool> DocumentShowsConnections {IXStyleKey::DocumentShowsConnections, true};
// The copied write default is 0, which equals int() and so counts as none. The same goes for the
// other entries here whose single default is 0 or false.
inline const IXStyleAttribute<int> DocumentLayout {IXStyleKey::DocumentLayout, 0};
inline const IXStyleAttribute<int> DocumentLayoutOrientation {IXStyleKey::DocumentLayoutOrientation, 0};
inline const IXStyleAttribute<bool> DocumentLayoutCustom {IXStyleKey::DocumentLayoutCustom, false};
inline const IXStyleAttribute<bool> TimelineLevelDisplay {IXStyleKey::TimelineLevelDisplay, false};
inline const IXStyleAttribute<bool> TimelineShowTitle {IXStyleKey::TimelineShowTitle, true};
inline const IXStyleAttribute<bool> TimelineShowDurationBars {IXStyleKey::TimelineShowDurationBars, true};
inline const IXStyleAttribute<bool> TimelineShowTimeBreaks {IXStyleKey::TimelineShowTimeBreaks, false};
// Reads answer 1000 when nothing is set, but the write default of 0 counts as none, so 1000 gets
// no special treatment as a default when written. The stored form turns 500 into 510 and leaves
// 1000 alone.
inline const IXStyleAttribute<int> TimelineScale {IXStyleKey::TimelineScale, 1000, 0, &Stored::timelineScale};
inline const IXStyleAttribute<int> PrintPageOrientation {IXStyleKey::PrintPageOrientation, 0};
// The second 1 repeats the default just to reach the fourth member, the stored form. A count of 0
// is stored as 1 and one of 25 as 20.
inline const IXStyleAttribute<int> PrintPageVCount {IXStyleKey::PrintPageVCount, 1, 1, &Stored::pageSpread};
inline const IXStyleAttribute<int> PrintPageHCount {IXStyleKey::PrintPageHCount, 1, 1, &Stored::pageSpread};
inline const IXStyleAttribute<float> PrintPageScale {IXStyleKey::PrintPageScale, 1};
inline const IXStyleAttribute<float> PrintPageOffsetX {IXStyleKey::PrintPageOffsetX, 0};
inline const IXStyleAttribute<float> PrintPageOffsetY {IXStyleKey::PrintPageOffsetY, 0};
inline const IXStyleAttribute<bool> PrintShowDocInfo {IXStyleKey::PrintShowDocInfo, false};
inline const IXStyleAttribute<int> DocumentNumbering {IXStyleKey::DocumentNumbering, 0};

// Branch
inline const IXStyleAttribute<int> BranchLayoutType {IXStyleKey::BranchLayoutType, 0};
// The default of BranchBaseline is worked out from this attribute. With no frame type set, the 0
// given here makes the baseline default 0 as well; another default here would turn it into 1.
inline const IXStyleAttribute<int> BranchFrameType {IXStyleKey::BranchFrameType, 0};
inline const IXStyleAttribute<float> BranchLineWidth {IXStyleKey::BranchLineWidth, 1};
inline const IXStyleAttribute<int> BranchLineType {IXStyleKey::BranchLineType, 4};
inline const IXStyleAttribute<PLColor> BranchLineColor {IXStyleKey::BranchLineColor, PLColor::black()};
inline const IXStyleAttribute<PLColor> BranchFrameLineColor {IXStyleKey::BranchFrameLineColor, PLColor::black()};
// No stored form is given, so a write keeps the value unpinned: 80 stays 80, where
// BoundaryRoundness would store 50.
inline const IXStyleAttribute<float> BranchFrameLineRoundness {IXStyleKey::BranchFrameLineRoundness, 5};
inline const IXStyleAttribute<int> BranchFillType {IXStyleKey::BranchFillType, 0};
inline const IXStyleAttribute<float> BranchFrameFillAngle {IXStyleKey::BranchFrameFillAngle, 270};
inline const IXStyleAttribute<int> BranchFrameFillColorCount {IXStyleKey::BranchFrameFillColorCount, 0};
inline const IXStyleAttribute<PLColor> BranchFrameFillColor {IXStyleKey::BranchFrameFillColor, PLColor::clear()};
inline const IXStyleAttribute<PLColor> BranchFrameFillAltColor {IXStyleKey::BranchFrameFillAltColor, PLColor::clear()};
inline const IXStyleAttribute<int> BranchPicturePosition {IXStyleKey::BranchPicturePosition, 0};
inline const IXStyleAttribute<int> BranchLayout {IXStyleKey::BranchLayout, 0};
// The two zeros and the nullptr fill the places before defaultFor, which replaces both defaults. A
// style with frame type 3 gets a default of 1, one with frame type 0 gets 0. With no stored form,
// a baseline that is written is kept as given.
inline const IXStyleAttribute<int> BranchBaseline {IXStyleKey::BranchBaseline, 0, 0, nullptr, &Stored::branchBaseline};
inline const IXStyleAttribute<int> BranchConnectionCap {IXStyleKey::BranchConnectionCap, 0};
inline const IXStyleAttribute<PLColor> BranchTextColor {IXStyleKey::BranchTextColor, PLColor::black()};
inline const IXStyleAttribute<PLColor> BranchTextBackgroundColor {IXStyleKey::BranchTextBackgroundColor,
                                                                  PLColor::black()};
inline const IXStyleAttribute<int> BranchTextAlignment {IXStyleKey::BranchTextAlignment, 0};
inline const IXStyleAttribute<bool> BranchCollapsed {IXStyleKey::BranchCollapsed, false};
inline const IXStyleAttribute<float> BranchTextWidth {IXStyleKey::BranchTextWidth, 0};
// The default is PLPoint() itself, so there is no write default.
inline const IXStyleAttribute<PLPoint> BranchParentOffset {IXStyleKey::BranchParentOffset, PLPoint()};
inline const IXStyleAttribute<int> BranchCollapserType {IXStyleKey::BranchCollapserType, 2};
// The five font keys have no typed attribute of their own in this header, so no default for them
// is found here. The last three keys are also those of BranchTextAlignment, BranchTextColor and
// BranchTextBackgroundColor: the group and the single attributes reach the same values.
inline constexpr IXStyleTextGroup BranchText {0,
                                              "branch.text",
                                              IXStyleKey::BranchTextFontSize,
                                              IXStyleKey::BranchTextFontName,
                                              IXStyleKey::BranchTextFontFamily,
                                              IXStyleKey::BranchTextFontBold,
                                              IXStyleKey::BranchTextFontItalic,
                                              IXStyleKey::BranchTextAlignment,
                                              IXStyleKey::BranchTextColor,
                                              IXStyleKey::BranchTextBackgroundColor};

// Picture: a size written is stored unless the chain shows it already; so is an opacity.
inline const IXStyleAttribute<PLSize> PictureSize {IXStyleKey::PictureSize, PLSize(100, 100), PLSize()};
inline const IXStyleAttribute<bool> PictureKeepAspect {IXStyleKey::PictureKeepAspect, true};
// Reads answer 1, fully opaque, when nothing is set. The 0 is no opacity to fall back to: it
// equals float() and so means that writes have no default.
inline const IXStyleAttribute<float> PictureOpacity {IXStyleKey::PictureOpacity, 1, 0};

// Boundary
inline const IXStyleAttribute<bool> BoundaryShow {IXStyleKey::BoundaryShow, false};
inline const IXStyleAttribute<PLColor> BoundaryLineColor {IXStyleKey::BoundaryLineColor, PLColor::black()};
inline const IXStyleAttribute<PLColor> BoundaryFillColor {IXStyleKey::BoundaryFillColor, PLColor::clear()};
// The default is the upper end of the pinned range. A new default should stay within 1-5, or reads
// would answer a width that a write cannot store.
inline const IXStyleAttribute<float> BoundaryLineWidth {IXStyleKey::BoundaryLineWidth, 5, 5,
                                                        &Stored::boundaryLineWidth};
// The default of 5 lies inside the pinned range of 0-50, so writing it stores it unchanged.
inline const IXStyleAttribute<float> BoundaryRoundness {IXStyleKey::BoundaryRoundness, 5, 5,
                                                        &Stored::boundaryRoundness};
inline const IXStyleAttribute<int> BoundaryLineDash {IXStyleKey::BoundaryLineDash, 0};

// Connections and floating objects
inline const IXStyleAttribute<PLColor> ConnectionHoverColor {IXStyleKey::ConnectionHoverColor, PLColor::rgb(0, 0, 1)};
inline const IXStyleAttribute<PLColor> ConnectionColor {IXStyleKey::ConnectionColor, PLColor::rgb(0, 0, 1)};
inline const IXStyleAttribute<PLPoint> ConnectionOffset1 {IXStyleKey::ConnectionOffset1, PLPoint(50, 50)};
inline const IXStyleAttribute<PLPoint> ConnectionOffset2 {IXStyleKey::ConnectionOffset2, PLPoint(50, 50)};
inline const IXStyleAttribute<float> ConnectionLineWidth {IXStyleKey::ConnectionLineWidth, 1};
inline const IXStyleAttribute<PLColor> FloatingLineColor {IXStyleKey::FloatingLineColor, PLColor::gray()};
inline const IXStyleAttribute<PLColor> FloatingFrameColor {IXStyleKey::FloatingFrameColor, PLColor::black()};
inline const IXStyleAttribute<PLColor> FloatingFrameBackgroundColor {IXStyleKey::FloatingFrameBackgroundColor,
                                                                     PLColor::clear()};
inline const IXStyleAttribute<float> FloatingFrameWidth {IXStyleKey::FloatingFrameWidth, 1};
inline const IXStyleAttribute<float> FloatingLineWidth {IXStyleKey::FloatingLineWidth, 1};
// A default of 0 equals float(), so a write has no default to be measured against.
inline const IXStyleAttribute<float> CommentTextWidth {IXStyleKey::CommentTextWidth, 0};
inline const IXStyleAttribute<PLPoint> FloatingTargetOffset {IXStyleKey::FloatingTargetOffset, PLPoint(16, 16)};
inline const IXStyleAttribute<PLColor> FloatingTextColor {IXStyleKey::FloatingTextColor, PLColor::black()};
inline const IXStyleAttribute<PLColor> FloatingTextBackgroundColor {IXStyleKey::FloatingTextBackgroundColor,
                                                                    PLColor::black()};
inline const IXStyleAttribute<int> FloatingTextAlignment {IXStyleKey::FloatingTextAlignment, 0};
// Built like BranchText, with the keys in the same order. Its alignment and colour keys are shared
// with the three FloatingText attributes above, while the font keys appear in this group alone.
inline constexpr IXStyleTextGroup FloatingText {1,
                                                "floating.text",
                                                IXStyleKey::FloatingTextFontSize,
                                                IXStyleKey::FloatingTextFontName,
                                                IXStyleKey::FloatingTextFontFamily,
                                                IXStyleKey::FloatingTextFontBold,
                                                IXStyleKey::FloatingTextFontItalic,
                                                IXStyleKey::FloatingTextAlignment,
                                                IXStyleKey::FloatingTextColor,
                                                IXStyleKey::FloatingTextBackgroundColor};
}  // namespace IXStyle
