// The typed attributes: each constant reads and writes its own attribute name, answers its
// default when nothing in the chain holds it, and stores its default only when the setter
// passes none (or the default is the kind's empty value). Then the setters that change a value before storing it.
#include "IXStyleTestNodes.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = StyledTestNode::Kind;

// Attributes of one kind: the constant, the table's default and another value.
template <typename T> struct Accessor {
    // The name under which the value is expected in the style's attributes; it also labels the row
    // when a check fails.
    const char* attribute;
    const IXStyleAttribute<T>* constant;
    // Plays two parts: the answer expected before anything is stored, and, compared with the
    // kind's empty value, the clue to whether writing it leaves an attribute behind.
    T defaultValue;
    // Has to differ from the default, or writing it could leave no attribute to look at. It also
    // has to be a value the setter keeps as given, since some setters pin or adjust theirs.
    T other;
    // False for the timeline scale, the picture opacity and the picture size, whose setters store
    // the default like any other value.
    bool setterPassesDefault = true;
};

// Takes each row through the same steps: read the default, write the default, write the other
// value, then look at what is stored both by name and through the constant. `stored` builds the
// style value expected for a plain value of the kind.
template <typename T> void checkAccessors(const std::vector<Accessor<T>>& accessors, IXStyleValue (*stored)(T))
{
    for (const auto& row : accessors) {
        SCOPED_TRACE(row.attribute);
        // A new document for every row, so that the key list checked below can hold nothing from
        // an earlier row.
        StyledDocument doc;
        // A node of no kind inherits only from the document node's style, which is empty.
        const auto style = doc.documentSheet()->styleForNode(doc.add(Kind::Other).get());
        EXPECT_EQ(style->value(*row.constant), row.defaultValue);
        // A default of the kind's empty value (false, 0, (0, 0)) counts as no default, so
        // the value is stored then, as it is when the setter passes none.
        style->setValue(*row.constant, row.defaultValue);
        // For example, "document.word.wrap" defaults to true, which is not the empty value, so
        // writing true leaves no attribute. "document.layout.custom" defaults to false and is
        // stored, and "picture.opacity" is stored because its row says that the setter passes no
        // default.
        EXPECT_EQ(style->attributes().isEmpty(), row.setterPassesDefault && !(row.defaultValue == T{}));
        style->setValue(*row.constant, row.other);
        // Exactly one key, whether or not the default was stored before: the second write replaces
        // the first under the same name.
        EXPECT_EQ(style->attributes().keys(), QStringList{QString::fromLatin1(row.attribute)});
        // Looks the value up by its name instead of through the constant, so a constant that read
        // and wrote the same wrong name would not pass.
        EXPECT_TRUE(style->ownAttribute(QString::fromLatin1(row.attribute)).matches(stored(row.other)));
        EXPECT_EQ(style->value(*row.constant), row.other);
    }
}

// checkAccessors wants a plain function that takes the value itself, so each kind gets a small one
// that names the matching factory of IXStyleValue.
IXStyleValue storedFlag(bool value) { return IXStyleValue::flag(value); }
IXStyleValue storedInt(int value) { return IXStyleValue::integer(value); }
IXStyleValue storedFloat(float value) { return IXStyleValue::real(value); }
IXStyleValue storedPoint(PLPoint value) { return IXStyleValue::point(value); }
IXStyleValue storedSize(PLSize value) { return IXStyleValue::size(value); }
IXStyleValue storedColor(PLColor value) { return IXStyleValue::color(value); }

const PLColor White = PLColor::white();
const PLColor Black = PLColor::black();
const PLColor Clear = PLColor::clear();
const PLColor Grey = PLColor::gray();
const PLColor Blue = PLColor::rgb(0, 0, 1);
// Differs from every default colour used in the tables. Its parts are exact in binary, so
// comparing them for equality is reliable.
const PLColor Other = PLColor::rgb(0.25f, 0.5f, 0.75f);

TEST(IXStyleAttributes, FlagsReadAndWriteTheirAttributes)
{
    // Five rows default to true and leave nothing stored when that default is written. The six
    // that default to false keep it stored, false being the empty value of a flag.
    checkAccessors<bool>(
        {
            {"document.word.wrap", &IXStyle::DocumentWordWrap, true, false},
            {"document.connections.show", &IXStyle::DocumentShowsConnections, true, false},
            {"document.layout.custom", &IXStyle::DocumentLayoutCustom, false, true},
            {"document.layout.timeline.leveldisplay", &IXStyle::TimelineLevelDisplay, false, true},
            {"document.layout.timeline.show.title", &IXStyle::TimelineShowTitle, true, false},
            {"document.layout.timeline.show.durationbars", &IXStyle::TimelineShowDurationBars, true, false},
            {"document.layout.timeline.show.timebreaks", &IXStyle::TimelineShowTimeBreaks, false, true},
            {"print.show.docinfo", &IXStyle::PrintShowDocInfo, false, true},
            {"branch.collapsed", &IXStyle::BranchCollapsed, false, true},
            {"picture.keepaspect", &IXStyle::PictureKeepAspect, true, false},
            {"boundary.show", &IXStyle::BoundaryShow, false, true},
        },
        storedFlag);
}

TEST(IXStyleAttributes, IntegersReadAndWriteTheirAttributes)
{
    // The other values lie where the setters leave them alone: the page counts 3 and 4 are within
    // 1 to 20, and the scale 2000 is above the range that gets adjusted. For
    // "branch.collapser.type" the other value is 0, which shows that an empty value is stored when
    // the default is something else.
    checkAccessors<int>(
        {
            {"document.layout", &IXStyle::DocumentLayout, 0, 2},
            {"document.layout.orientation", &IXStyle::DocumentLayoutOrientation, 0, 1},
            {"document.layout.timeline.scale", &IXStyle::TimelineScale, 1000, 2000, false},
            {"print.page.orientation", &IXStyle::PrintPageOrientation, 0, 1},
            {"print.page.vcount", &IXStyle::PrintPageVCount, 1, 3},
            {"print.page.hcount", &IXStyle::PrintPageHCount, 1, 4},
            {"document.numbering", &IXStyle::DocumentNumbering, 0, 120},
            {"branch.layout.type", &IXStyle::BranchLayoutType, 0, 3},
            {"branch.frame.type", &IXStyle::BranchFrameType, 0, 5},
            {"branch.line.type", &IXStyle::BranchLineType, 4, 1},
            {"branch.fill.type", &IXStyle::BranchFillType, 0, 2},
            {"branch.picture.position", &IXStyle::BranchPicturePosition, 0, 1},
            {"branch.text.alignment", &IXStyle::BranchTextAlignment, 0, 2},
            {"branch.collapser.type", &IXStyle::BranchCollapserType, 2, 0},
            {"boundary.line.dash", &IXStyle::BoundaryLineDash, 0, 3},
            {"floating.text.alignment", &IXStyle::FloatingTextAlignment, 0, 1},
        },
        storedInt);
}

TEST(IXStyleAttributes, FloatsReadAndWriteTheirAttributes)
{
    // The values compare exactly, as whole numbers, 0.5 and 2.5 have exact float forms. The
    // boundary's width of 2 and roundness of 20 are within the limits its setters pin to, so they
    // come back unchanged.
    checkAccessors<float>(
        {
            {"document.gap.vertical", &IXStyle::DocumentGapVertical, 24, 12},
            {"document.gap.horizontal", &IXStyle::DocumentGapHorizontal, 24, 30},
            {"document.branch.minlength", &IXStyle::DocumentBranchMinLength, 40, 48},
            {"print.page.scale", &IXStyle::PrintPageScale, 1, 0.5f},
            {"print.page.offset.x", &IXStyle::PrintPageOffsetX, 0, 10},
            {"print.page.offset.y", &IXStyle::PrintPageOffsetY, 0, -10},
            {"branch.line.width", &IXStyle::BranchLineWidth, 1, 2.5f},
            {"branch.frame.line.roundness", &IXStyle::BranchFrameLineRoundness, 5, 9},
            {"branch.frame.fill.angle", &IXStyle::BranchFrameFillAngle, 270, 90},
            {"branch.text.width", &IXStyle::BranchTextWidth, 0, 200},
            {"picture.opacity", &IXStyle::PictureOpacity, 1, 0.5f, false},
            {"boundary.line.width", &IXStyle::BoundaryLineWidth, 5, 2},
            {"boundary.roundness", &IXStyle::BoundaryRoundness, 5, 20},
            {"connection.line.width", &IXStyle::ConnectionLineWidth, 1, 2},
            {"floating.frame.width", &IXStyle::FloatingFrameWidth, 1, 2},
            {"floating.line.width", &IXStyle::FloatingLineWidth, 1, 2},
            {"comment.text.width", &IXStyle::CommentTextWidth, 0, 150},
        },
        storedFloat);
}

TEST(IXStyleAttributes, PointsSizesAndColoursReadAndWriteTheirAttributes)
{
    // The parent offset defaults to the empty point, so writing that default stores it; the three
    // other defaults are dropped. Negative coordinates are kept as they are.
    checkAccessors<PLPoint>(
        {
            {"branch.parentOffset", &IXStyle::BranchParentOffset, PLPoint(), PLPoint(5, -5)},
            {"connection.offset1", &IXStyle::ConnectionOffset1, PLPoint(50, 50), PLPoint(10, 20)},
            {"connection.offset2", &IXStyle::ConnectionOffset2, PLPoint(50, 50), PLPoint(-10, 0)},
            {"floating.targetOffset", &IXStyle::FloatingTargetOffset, PLPoint(16, 16), PLPoint(8, 8)},
        },
        storedPoint);
    // Setting the whole size stores both sides as given, although pictures keep their aspect by
    // default; the proportion matters only when one side is set by itself.
    checkAccessors<PLSize>(
        {
            {"picture.size", &IXStyle::PictureSize, PLSize(100, 100), PLSize(64, 48), false},
        },
        storedSize);
    // The page colour's setter drops transparency. `Other` is made without an alpha value, so it
    // passes through that setter unchanged like the others.
    checkAccessors<PLColor>(
        {
            {"document.bgcolor", &IXStyle::DocumentPageColor, White, Other},
            {"branch.line.color", &IXStyle::BranchLineColor, Black, Other},
            {"branch.frame.line.color", &IXStyle::BranchFrameLineColor, Black, Other},
            {"branch.frame.fill.bgcolor1", &IXStyle::BranchFrameFillColor, Clear, Other},
            {"branch.frame.fill.bgcolor2", &IXStyle::BranchFrameFillAltColor, Clear, Other},
            {"branch.text.fgcolor", &IXStyle::BranchTextColor, Black, Other},
            {"branch.text.bgcolor", &IXStyle::BranchTextBackgroundColor, Black, Other},
            {"boundary.line.color", &IXStyle::BoundaryLineColor, Black, Other},
            {"boundary.fill.bgcolor", &IXStyle::BoundaryFillColor, Clear, Other},
            {"connection.hover.color", &IXStyle::ConnectionHoverColor, Blue, Other},
            {"connection.line.color", &IXStyle::ConnectionColor, Blue, Other},
            {"floating.line.color", &IXStyle::FloatingLineColor, Grey, Other},
            {"floating.frame.fgcolor", &IXStyle::FloatingFrameColor, Black, Other},
            {"floating.frame.bgcolor", &IXStyle::FloatingFrameBackgroundColor, Clear, Other},
            {"floating.text.fgcolor", &IXStyle::FloatingTextColor, Black, Other},
            {"floating.text.bgcolor", &IXStyle::FloatingTextBackgroundColor, Black, Other},
        },
        storedColor);
}

TEST(IXStyleAttributes, AccessorsWithoutSetterAndFontDefaults)
{
    StyledDocument doc;
    const auto style = doc.documentSheet()->styleForNode(doc.add(Kind::Other).get());
    // With nothing stored, each of these answers 0.
    EXPECT_EQ(style->value(IXStyle::BranchLayout), 0);
    EXPECT_EQ(style->value(IXStyle::BranchConnectionCap), 0);
    EXPECT_EQ(style->value(IXStyle::BranchFrameFillColorCount), 0);
    // No size stored anywhere: no font, and text attributes without one.
    EXPECT_FALSE(style->font(IXStyle::BranchText));
    EXPECT_FALSE(style->font(IXStyle::FloatingText));
    EXPECT_FALSE(style->textAttributes(IXStyle::BranchText).font);
    // These two are written by attribute name, and the constants then have to find the values
    // under those names.
    style->setValue(IXStyleValue::integer(2), QStringLiteral("branch.layout"));
    style->setValue(IXStyleValue::integer(1), QStringLiteral("branch.connection.cap"));
    EXPECT_EQ(style->value(IXStyle::BranchLayout), 2);
    EXPECT_EQ(style->value(IXStyle::BranchConnectionCap), 1);
}

// --- Setters that change the value before storing it ---

TEST(IXStyleAttributes, SettersPinAndAdjustTheirValues)
{
    StyledDocument doc;
    // One style serves all the rows below, each write replacing the value that an earlier row left
    // for the same attribute.
    const auto style = doc.documentSheet()->styleForNode(doc.document.get());

    // The alpha of 0.5 is lost on writing: the page colour reads back as the plain red.
    style->setValue(IXStyle::DocumentPageColor, PLColor::rgb(1, 0, 0, 0.5f));
    EXPECT_EQ(style->value(IXStyle::DocumentPageColor), PLColor::rgb(1, 0, 0));

    // Page counts are pinned to 1 to 20, so -7 becomes 1, 25 becomes 20 and 20 itself stays. The
    // timeline scales below 1000 come back raised by 10 (500 as 510, 999 as 1009), while 1500 is
    // kept.
    const struct {
        const IXStyleAttribute<int>* constant;
        int given;
        int stored;
    } integers[] = {
        {&IXStyle::PrintPageVCount, 0, 1},    {&IXStyle::PrintPageVCount, -7, 1},
        {&IXStyle::PrintPageVCount, 25, 20},  {&IXStyle::PrintPageHCount, 21, 20},
        {&IXStyle::PrintPageHCount, 20, 20},  {&IXStyle::TimelineScale, 500, 510},
        {&IXStyle::TimelineScale, 999, 1009}, {&IXStyle::TimelineScale, 1500, 1500},
    };
    for (const auto& row : integers) {
        SCOPED_TRACE(row.given);
        style->setValue(*row.constant, row.given);
        // A count pinned to 1 equals the attribute's default, so the reading is 1 whether the
        // value was stored or dropped.
        EXPECT_EQ(style->value(*row.constant), row.stored);
    }

    // The roundness is pinned to 0 to 50 and the line width to 1 to 5: 80 becomes 50, 0.5 becomes
    // 1, and 2.5 lies within its limits and is kept.
    const struct {
        const IXStyleAttribute<float>* constant;
        float given;
        float stored;
    } floats[] = {
        {&IXStyle::BoundaryRoundness, 80, 50},     {&IXStyle::BoundaryRoundness, -3, 0},
        {&IXStyle::BoundaryLineWidth, 0.5f, 1},    {&IXStyle::BoundaryLineWidth, 9, 5},
        {&IXStyle::BoundaryLineWidth, 2.5f, 2.5f},
    };
    for (const auto& row : floats) {
        SCOPED_TRACE(row.given);
        style->setValue(*row.constant, row.given);
        EXPECT_EQ(style->value(*row.constant), row.stored);
    }
}

TEST(IXStyleAttributes, GradientColoursByIndex)
{
    StyledDocument doc;
    const auto style = doc.documentSheet()->styleForNode(doc.add(Kind::Branch, 1).get());
    // Without colours there is nothing to take an index modulo.
    EXPECT_TRUE(style->branchFrameFillColorAtIndex(4).isNull());
    // The number of colours is an attribute of its own beside the colours, which are stored one by
    // one with their index in the name. The count is what the index wraps around.
    style->setValue(IXStyleValue::integer(3), QStringLiteral("branch.frame.fill.bgcolor.count"));
    // Gives the greys 0, 0.25 and 0.5. The index is made a float before dividing, since
    // whole-number division would turn all three into 0.
    for (int i = 0; i < 3; ++i) {
        style->setValue(IXStyleValue::color(PLColor::grey(float(i) / 4)), QStringLiteral("branch.frame.fill.bgcolor.[%1]").arg(i));
    }
    EXPECT_EQ(style->branchFrameFillColorAtIndex(1), PLColor::grey(0.25f));
    // With three colours, index 4 wraps to 1 and index 3 to 0.
    EXPECT_EQ(style->branchFrameFillColorAtIndex(4), PLColor::grey(0.25f));
    EXPECT_EQ(style->branchFrameFillColorAtIndex(3), PLColor::grey(0));
    // A negative index does not wrap round to the last colour; it gives a null colour.
    EXPECT_TRUE(style->branchFrameFillColorAtIndex(-1).isNull());
}

TEST(IXStyleAttributes, BaselineFollowsTheFrameType)
{
    StyledDocument doc;
    const auto style = doc.documentSheet()->styleForNode(doc.add(Kind::Branch, 1).get());
    // No frame type is stored yet, and the baseline then answers 0.
    EXPECT_EQ(style->value(IXStyle::BranchBaseline), 0);
    // The frame type is set on the master style for root branches, not on the node. The node
    // inherits it, and its baseline changes to 1 without anything being stored on the node itself.
    doc.documentSheet()->styleForMaster(IXStyleTypeRootBranch)->setValue(IXStyle::BranchFrameType, 2);
    EXPECT_EQ(style->value(IXStyle::BranchBaseline), 1);
    // The default that a write is compared with is the one derived from the frame type at that
    // moment. That is now 1, so writing 1 stores nothing.
    style->setValue(IXStyle::BranchBaseline, 1);
    EXPECT_TRUE(style->attributes().isEmpty());
    // Here 0 differs from the derived 1, so it has to be kept as the node's own value; dropped, it
    // would read back as 1.
    style->setValue(IXStyle::BranchBaseline, 0);
    EXPECT_EQ(style->value(IXStyle::BranchBaseline), 0);
}

TEST(IXStyleAttributes, PictureSizeKeepsItsAspect)
{
    StyledDocument doc;
    const auto style = doc.documentSheet()->styleForNode(doc.add(Kind::Picture).get());
    style->setValue(IXStyle::PictureSize, PLSize(100, 50));
    // The size is twice as wide as high, and setting one side carries the other along: a width of
    // 200 gives a height of 100, and a height of 25 then gives a width of 50.
    style->setPictureSizeWidth(200);
    EXPECT_EQ(style->value(IXStyle::PictureSize), PLSize(200, 100));
    style->setPictureSizeHeight(25);
    EXPECT_EQ(style->value(IXStyle::PictureSize), PLSize(50, 25));
    EXPECT_EQ(style->value(IXStyle::PictureSize).width, 50);
    EXPECT_EQ(style->value(IXStyle::PictureSize).height, 25);

    // Without the aspect rule only the side that is set changes, so the height stays at 25.
    style->setValue(IXStyle::PictureKeepAspect, false);
    style->setPictureSizeWidth(80);
    EXPECT_EQ(style->value(IXStyle::PictureSize), PLSize(80, 25));

    // A zero side has no proportion: the other side is kept instead of becoming infinite.
    style->setValue(IXStyle::PictureKeepAspect, true);
    // Scaling the height of 40 by the ratio of the widths would mean dividing 60 by 0, so the
    // height is left at 40.
    style->setValue(IXStyle::PictureSize, PLSize(0, 40));
    style->setPictureSizeWidth(60);
    EXPECT_EQ(style->value(IXStyle::PictureSize), PLSize(60, 40));
}

}  // namespace
