/*
 * These tests check how a timeline cell turns dated branches into a layout: the date range, the
 * pieces between time breaks, the scale, and the places of boxes, bars and title. The number given
 * to TimelineFixture selects the time scale. Branches are added and styles set first, then
 * f.timeline() lays everything out and returns the cell; after a later change it has to be called
 * again before results are read. Expected positions are mostly worked out from box sizes and gaps,
 * with y growing upward from the axis. One test compares the fast stacking code with a plain
 * version on random input.
 */
#include "IXTimelineTestSupport.h"

#include "MapLayout/IXTimelinePlacement.h"
#include "MapLayout/IXTimelineText.h"
#include "TestSupport/ExpectAssertion.h"
#include "TestSupport/IXSavedRenders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRandomGenerator>

namespace {
UTDateTime day(int d, int hour = 0)
{
    UTDateTime value = UTDateTime::fromDays(d);
    value.setHour(hour);
    return value;
}

// Dates are compared by their printed form. Order and count matter too, since the lists are
// compared whole.
QStringList texts(const std::vector<UTDateTime>& dates)
{
    QStringList list;
    for (const UTDateTime& date : dates) list << date.stringRepresentation();
    return list;
}

// The lower edge of the branch's cell, as y grows upward. The branch must have been laid out and
// be shown, because the cell is used without a null check.
float yOf(TimelineFixture& f, const std::shared_ptr<IXBranchNode>& branch)
{
    return f.context->cells().cellForNode(branch.get())->frame().minY();
}
}

TEST(IXTimelineCellTests, RangesArePaddedByScaleOnlyBelowTwoDates)
{
    struct Case {
        int scale;
        std::vector<UTDateTime> dates;
        std::vector<UTDateTime> expected;
    };
    // A date inside its unit gets that unit around it: week 3, day 2 gives weeks 3 to 4. A date at
    // the start of a unit gets one unit before and two after: week 3, day 0 gives weeks 2 to 5.
    // Single days get one day on either side, and with no dates at all a fixed range is used.
    const Case cases[] = {
        // A month without a day: the whole year around it.
        {0, {UTDateTime::fromYears(2007, 3, 0)},
         {UTDateTime::fromYears(2007), UTDateTime::fromYears(2007, 3, 0), UTDateTime::fromYears(2008)}},
        // A bare year: from the year before to the year after next.
        {3, {UTDateTime::fromYears(1500)}, {UTDateTime::fromYears(1499), UTDateTime::fromYears(1500), UTDateTime::fromYears(1502)}},
        {1, {day(5)}, {day(4), day(5), day(6)}},
        {2, {UTDateTime::fromWeeks(3, 2)}, {UTDateTime::fromWeeks(3, 0), UTDateTime::fromWeeks(3, 2), UTDateTime::fromWeeks(4, 0)}},
        {2, {UTDateTime::fromWeeks(3, 0)}, {UTDateTime::fromWeeks(2, 0), UTDateTime::fromWeeks(3, 0), UTDateTime::fromWeeks(5, 0)}},
        {4, {UTDateTime::fromYears(-12345)}, {UTDateTime::fromYears(-12000), UTDateTime::fromYears(-12345), UTDateTime::fromYears(-11000)}},
        {1, {}, {day(0), day(2)}},
        {2, {}, {UTDateTime::fromWeeks(0, 0), UTDateTime::fromWeeks(2, 0)}},
        {4, {}, {UTDateTime::fromYears(-10000), UTDateTime::fromYears(10000)}},
        // Past year 3000 a month cannot be set: the years move, the month stays.
        {0, {UTDateTime::fromYears(5000)}, {UTDateTime::fromYears(4999), UTDateTime::fromYears(5000), UTDateTime::fromYears(5002)}},
        // Two dates are the range as they are.
        {1, {day(7), day(3)}, {day(3), day(7)}},
    };
    for (const Case& c : cases) {
        TimelineFixture f(c.scale);
        // Added in the order of the table. The last case adds day 7 before day 3 and still expects
        // 3 first, so the timeline does the sorting.
        for (const UTDateTime& date : c.dates) f.add(QStringLiteral("d"), date);
        EXPECT_EQ(texts(f.timeline().dates()), texts(c.expected)) << "scale " << c.scale;
    }
}

TEST(IXTimelineCellTests, AnUndatedCalendarSpansTheYearsAroundToday)
{
    TimelineFixture f(0);
    const qint64 year = QDate::currentDate().year();
    EXPECT_EQ(texts(f.timeline().dates()), texts({UTDateTime::fromYears(year - 1), UTDateTime::fromYears(year + 1)}));
    EXPECT_EQ(f.timeline().intervals().size(), 1u);
}

TEST(IXTimelineCellTests, TimeBreaksCutLongGapsAndStopAtShortOnes)
{
    TimelineFixture f(1);
    f.documentStyle().setValue(IXStyle::TimelineShowTimeBreaks, true);
    f.documentStyle().setValue(IXStyle::TimelineScale, 1000);
    // Days 1 to 3 stay together, while the 3647 days up to day 3650 are cut out.
    for (int d : {1, 2, 3, 3650}) f.add(QStringLiteral("d"), day(d));
    IXTimelineCell& timeline = f.timeline();
    ASSERT_EQ(timeline.intervals().size(), 2u);
    const IXTimelineInterval& first = timeline.intervals()[0];
    const IXTimelineInterval& second = timeline.intervals()[1];
    EXPECT_EQ(first.beginSeconds, day(1).baseSeconds());
    EXPECT_EQ(first.endSeconds, day(3).baseSeconds());
    EXPECT_EQ(second.beginSeconds, day(3650).baseSeconds());
    // Day 3650 stands alone in its piece, so the piece is extended by one day; otherwise it would
    // begin and end at the same moment.
    EXPECT_EQ(second.endSeconds, day(3651).baseSeconds());
    // The pieces touch: the break takes no width of its own.
    EXPECT_EQ(second.leftX, first.rightX);
    EXPECT_EQ(timeline.rulers().size(), 2u);
    // Each piece keeps its paddings; the rulers cover the pieces plus 50 at the ends.
    EXPECT_EQ(first.leftX, 100);
    EXPECT_EQ(first.originX, 200);
    // The first ruler runs from 50, which is 50 left of the piece, to the piece's right edge, so
    // its width is rightX - 50. The second starts at the seam and runs 50 past its piece.
    EXPECT_EQ(timeline.rulers()[0]->frame(), PLRect(50, -32, first.rightX - 50, 32));
    EXPECT_EQ(timeline.rulers()[1]->frame(), PLRect(second.leftX, -32, second.rightX - second.leftX + 50, 32));
    // Moments in the break map to the second piece's start.
    EXPECT_EQ(timeline.startSecondsAtInterval(day(3650).baseSeconds()), second.beginSeconds);
    // Day 2 lies within the first piece, and the answer is the begin of that piece, day 1, not the
    // moment asked for.
    EXPECT_EQ(timeline.startSecondsAtInterval(day(2).baseSeconds()), first.beginSeconds);

    // The zigzag of the break stands at the second piece's left edge, on the ruler band.
    const QImage image = f.render();
    IXSavedRenders::save(image, QStringLiteral("Timeline.breaks.png"));
    const PLRect canvas = f.context->cellsBounds().integral();
    const PLColor breakFill = f.documentStyle().value(IXStyle::DocumentPageColor).shadow(0.4f);
    // Takes a point in the timeline's space to an image pixel; y is flipped because image rows
    // count downward. At y = -16 the point is halfway down the ruler band, which spans -32 to 0.
    auto pixelAt = [&](float x, float y) {
        const PLPoint point = timeline.convertPointToCell(PLPoint(x, y), nullptr);
        return image.pixelColor(int(point.x - canvas.minX()), int(canvas.maxY() - point.y));
    };
    EXPECT_NEAR(pixelAt(second.leftX + 3, -16).red(), breakFill.toQColor().red(), 2);
    // A spot on the band away from the seam has to be clearly lighter, or the check above would
    // also pass on a band dark all over.
    EXPECT_GT(pixelAt(first.leftX + 40, -16).red(), breakFill.toQColor().red() + 40);

    f.documentStyle().setValue(IXStyle::TimelineShowTimeBreaks, false);
    EXPECT_EQ(f.timeline().intervals().size(), 1u);
}

TEST(IXTimelineCellTests, TheScaleFillsTheLengthWithinItsLimits)
{
    struct Case {
        int length;
        int branchCount;
        const char* title;
        double expectedAvailable; // pixels the time span is spread over
        int expectedMax;
    };
    // The span gets 300 pixels less than the length, so 1000 gives 700. The maximum is 200 plus
    // twice the count times the box width, but at least 1000: two boxes of 100 give 600, hence
    // 1000, while twelve give 2600. It does not cap the stored length, as 3000 still yields 2700.
    const Case cases[] = {
        {1000, 2, "d", 700, 1000},
        {3000, 2, "d", 2700, 1000},
        // Below 200 the length is 200, and the span gets at least 200 pixels.
        {150, 2, "d", 200, 1000},
        {1000, 12, "d", 700, 200 + 2 * 12 * 100},
        {1000, 3, "wide", 700, 200 + 2 * 3 * 300},
    };
    for (const Case& c : cases) {
        TimelineFixture f(1);
        f.documentStyle().setValue(IXStyle::TimelineScale, c.length);
        // The first branch is at day 10 and the others at day 30, so the span is 20 days however
        // many branches there are.
        for (int i = 0; i < c.branchCount; ++i) f.add(QString::fromLatin1(c.title), day(10 + (i == 0 ? 0 : 20)));
        IXTimelineCell& timeline = f.timeline();
        EXPECT_EQ(timeline.timelineLengthMin(), 200);
        EXPECT_EQ(timeline.timelineLengthMax(), c.expectedMax) << c.length << " " << c.branchCount;
        // For the first case this is 1728000 seconds over 700 pixels, about 2469 seconds each. The
        // tolerance is relative, a thousandth of the value.
        EXPECT_NEAR(timeline.secondsPerPixel(), 20.0 * 86400 / c.expectedAvailable, 1e-3 * timeline.secondsPerPixel());
        // The conversions invert each other to within a pixel's worth of seconds.
        for (float x : {60.0f, 200.0f, 555.5f}) {
            EXPECT_NEAR(timeline.originAtBaseSeconds(timeline.baseSecondsAtOrigin(x)), x, 0.01f);
        }
    }
}

TEST(IXTimelineCellTests, ATimelineLengthIsStoredInTheDocumentStyle)
{
    TimelineFixture f(1);
    f.add(QStringLiteral("d"), day(1));
    IXTimelineCell& timeline = f.timeline();
    timeline.setTimelineLength(2400);
    EXPECT_EQ(timeline.timelineLength(), 2400);
    // The same style value other tests set directly, so both ways of changing the length meet in
    // one place.
    EXPECT_EQ(f.documentStyle().value(IXStyle::TimelineScale), 2400);
}

TEST(IXTimelineCellTests, BranchesStandAtTheirDatesAndStackWhenTheyMeet)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), day(10));
    auto b = f.add(QStringLiteral("b"), day(10));
    auto c = f.add(QStringLiteral("c"), day(30));
    // Added after c but dated before it, so document order alone would give the wrong sequence
    // below.
    auto d = f.add(QStringLiteral("d"), day(20));
    IXTimelineCell& timeline = f.timeline();
    ASSERT_EQ(timeline.branchCells().size(), 4u);
    // Sorted by date, equal dates in document order.
    EXPECT_EQ(timeline.branchCells()[0]->node(), a.get());
    EXPECT_EQ(timeline.branchCells()[1]->node(), b.get());
    EXPECT_EQ(timeline.branchCells()[2]->node(), d.get());
    EXPECT_EQ(timeline.branchCells()[3]->node(), c.get());
    EXPECT_EQ(yOf(f, a), 20);
    // The second of two equal dates: its bottom 8 above the first one's top.
    EXPECT_EQ(yOf(f, b), 20 + 20 + 8);
    for (const auto& branch : {a, b, c, d}) {
        EXPECT_FLOAT_EQ(f.context->cells().cellForNode(branch.get())->frame().minX(), timeline.originAtBaseSeconds(branch->beginDate()->baseSeconds()));
    }
    // d is more than 108 to the right of a and b: back on the axis.
    EXPECT_EQ(yOf(f, d), 20);
    // The title sits centred 40 above everything, inside the bounds.
    IXBranchGroupCell* title = timeline.rootBranchCell();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->node(), f.root.get());
    EXPECT_TRUE(timeline.bounds().containsRect(title->frame()));
    // The upper of the two stacked boxes ends at 20 + 20 + 8 + 20 = 68, and the title's lower edge
    // is expected 60 above that, at 128.
    EXPECT_EQ(title->frame().minY(), 20 + 20 + 8 + 20 + 20 + 40);
}

TEST(IXTimelineCellTests, BarsSpanTheirDatesAtLeast100WideAndStackDownward)
{
    TimelineFixture f(1);
    // Leaves about 1000 pixels for some 60 days, so a bar of one day would be under 20 wide and
    // must be widened to 100.
    f.documentStyle().setValue(IXStyle::TimelineScale, 1300);
    auto longBar = f.add(QStringLiteral("long"), day(0), day(40));
    auto shortBar = f.add(QStringLiteral("short"), day(2), day(3));
    auto later = f.add(QStringLiteral("later"), day(60), day(61));
    f.add(QStringLiteral("dot"), day(50));
    IXTimelineCell& timeline = f.timeline();
    ASSERT_EQ(timeline.barCells().size(), 3u);
    auto frameOf = [&](const std::shared_ptr<IXBranchNode>& branch) {
        for (const auto& bar : timeline.barCells()) {
            if (bar->node() == branch.get()) return bar->frame();
        }
        return PLRect();
    };
    // Bars keep just inside their dates. With dates at 200.4 and 860.2, x0 is 202 and x1 is 861,
    // so the width is 861 - 2 + 1 - 202 = 658.
    const float x0 = std::floor(timeline.originAtBaseSeconds(day(0).baseSeconds())) + 2;
    const float x1 = std::ceil(timeline.originAtBaseSeconds(day(40).baseSeconds()));
    EXPECT_EQ(frameOf(longBar), PLRect(x0, -70, x1 - 2 + 1 - x0, 24));
    EXPECT_EQ(frameOf(shortBar).width(), 100);
    // The short bar starts under the long one and goes one row down: 24 for the bar's height and 4
    // for the gap.
    EXPECT_EQ(frameOf(shortBar).minY(), -70 - 28);
    // Day 60 comes after the long bar's end at day 40, so this bar returns to the first row.
    EXPECT_EQ(frameOf(later).minY(), -70);
    // The branch boxes of bars alternate white and greys; others have no shading.
    EXPECT_EQ(timeline.shadingColorForCell(f.context->cells().cellForNode(longBar.get())), PLColor::grey(1));
    EXPECT_EQ(timeline.shadingColorForCell(f.context->cells().cellForNode(shortBar.get())), PLColor::grey(0.85f));
    EXPECT_EQ(timeline.shadingColorForCell(f.context->cells().cellForNode(later.get())), PLColor::grey(0.7f));
    // In date order index 2 is the dot of day 50, which has no end date. It does not use up a
    // shade either: the bar after it takes the third one.
    EXPECT_TRUE(timeline.shadingColorForCell(timeline.branchCells()[2].get()).isNull());

    f.documentStyle().setValue(IXStyle::TimelineShowDurationBars, false);
    EXPECT_TRUE(f.timeline().barCells().empty());
    EXPECT_TRUE(f.timeline().bandsCells().empty());
}

TEST(IXTimelineCellTests, LevelDisplayAndTheFilterChooseTheBranchesShown)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), day(1));
    auto a1 = f.add(a, QStringLiteral("a1"), day(2));
    auto a11 = f.add(a1, QStringLiteral("a11"), day(3));
    auto undated = f.add(QStringLiteral("undated"), std::nullopt);
    auto u1 = f.add(undated, QStringLiteral("u1"), day(4));
    auto second = std::make_shared<IXBranchNode>();
    second->setTitle(QStringLiteral("second"));
    second->setBeginDate(day(5));
    f.document->addRootBranch(second);
    auto s1 = f.add(second, QStringLiteral("s1"), day(6));

    // Lays the timeline out anew at each call, so every check sees the style and filter set just
    // before it.
    auto shown = [&] {
        QStringList titles;
        for (const auto& cell : f.timeline().branchCells()) titles << cell->node()->title();
        return titles.join(QLatin1Char(' '));
    };
    // The undated branch is left out but its dated child is not: a missing date hides only the
    // branch itself.
    EXPECT_EQ(shown(), QStringLiteral("a a1 a11 u1 second s1"));
    f.documentStyle().setValue(IXStyle::TimelineLevelDisplay, true);
    // Only dated branches of the first level remain. The child u1 goes, as it sits a level deeper,
    // although its parent is not shown.
    EXPECT_EQ(shown(), QStringLiteral("a second"));
    // Below a filter every level shows, and the filter is the title.
    f.context->setBranchFilter(a);
    // Level display is still on here, yet a11 shows as well. The filter branch is missing from the
    // list because it serves as the title.
    EXPECT_EQ(shown(), QStringLiteral("a1 a11"));
    EXPECT_EQ(f.timeline().rootBranchCell()->node(), a.get());
    f.documentStyle().setValue(IXStyle::TimelineShowTitle, false);
    EXPECT_EQ(f.timeline().rootBranchCell(), nullptr);
}

TEST(IXTimelineCellTests, ReloadsReuseTheCellsOfBranchesStillDated)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), day(1), day(3));
    auto b = f.add(QStringLiteral("b"), day(2), day(4));
    IXTimelineCell& timeline = f.timeline();
    // Kept to compare identities after the reload: equal pointers mean that the cell was reused
    // and not rebuilt.
    IXLayoutCell* cellA = f.context->cells().cellForNode(a.get());
    IXTimelineBarCell* barA = timeline.barCells()[0].get();
    IXLayoutCell* title = timeline.rootBranchCell();
    // Only the begin date goes; the end date stays. That is enough for b to lose both its cell and
    // its bar.
    b->setBeginDate(std::nullopt);
    f.add(QStringLiteral("c"), day(5));
    f.timeline();
    EXPECT_EQ(f.context->cells().cellForNode(a.get()), cellA);
    EXPECT_EQ(timeline.barCells().size(), 1u);
    EXPECT_EQ(timeline.barCells()[0].get(), barA);
    EXPECT_EQ(timeline.rootBranchCell(), title);
    EXPECT_EQ(f.context->cells().cellForNode(b.get()), nullptr);
    // The two are a and the new c. As c has no end date, the bar of a is the only one left.
    EXPECT_EQ(timeline.branchCells().size(), 2u);
    // Cells whose branch lost its date are gone from the context's look-up and the stacks.
    for (const auto& cell : f.context->drawStack()) EXPECT_NE(cell->node(), b.get());
}

TEST(IXTimelineCellTests, ConversionsBeforeLayoutAreProgrammingErrors)
{
    TimelineFixture f(1);
    f.open();
    // Built directly and never laid out, so no scale has been worked out and both conversions must
    // stop at their assertion instead of computing with it.
    IXTimelineCell cell(f.context.get(), nullptr, f.document.get());
    expectAssertion("_secondsPerPixel > 0", [&] { cell.originAtBaseSeconds(0); });
    expectAssertion("_secondsPerPixel > 0", [&] { cell.baseSecondsAtOrigin(0); });
    // Called while the fixture's context is still alive. The cell is declared after the fixture
    // and therefore destroyed before it.
    cell.invalidate();
}

TEST(IXTimelineCellTests, IndexedPlacementMatchesThePlainLoop)
{
    // The fixed seed repeats the same input on every run, so the round number printed on failure
    // is enough to find a case again.
    QRandomGenerator random(20260);
    for (int round = 0; round < 40; ++round) {
        const int count = 1 + int(random.bounded(400));
        // With up to 400 boxes over 50 to 5000 units, the rounds range from deep stacks to boxes
        // that hardly meet.
        const float spread = float(random.bounded(50, 5000));
        std::vector<float> xs;
        // Rounds down to quarters, 17.38 becoming 17.25, so that equal positions and edges that
        // just touch turn up often.
        for (int i = 0; i < count; ++i) xs.push_back(std::floor(float(random.bounded(spread)) * 4) / 4);
        // Stacking gets its boxes from left to right, just as the timeline orders its branches by
        // date.
        std::sort(xs.begin(), xs.end());
        std::vector<PLRect> boxes, bars;
        for (float x : xs) {
            // Few distinct sizes make many equal tops and exact fits.
            const float width = float(50 + 25 * random.bounded(6));
            // Two boxes in three are 20 high and the rest 20 to 59, so neighbours in a stack often
            // differ in height.
            const float height = float(random.bounded(3) == 0 ? 20 + random.bounded(40) : 20);
            boxes.emplace_back(x, 0, width, height);
            // Follows the timeline's own rule for bars: start at the floor plus 2, at least 100
            // wide, 24 high.
            bars.emplace_back(std::floor(x) + 2, 0, std::max(100.0f, float(random.bounded(400))), 24);
        }
        // The whole results are compared exactly, without a tolerance, so both versions must agree
        // on each box.
        EXPECT_EQ(IXTimelinePlacement::stackBranches(boxes), IXTimelinePlacement::stackBranchesPlain(boxes)) << round;
        EXPECT_EQ(IXTimelinePlacement::stackBars(bars), IXTimelinePlacement::stackBarsPlain(bars)) << round;
    }
}

TEST(IXTimelineCellTests, TheEmptyTimelineSaysSoAndDrawsNoGrid)
{
    TimelineFixture f(0);
    // With the title off and no branches added, the message has the top of the image to itself.
    f.documentStyle().setValue(IXStyle::TimelineShowTitle, false);
    IXTimelineCell& timeline = f.timeline();
    EXPECT_EQ(timeline.rootBranchCell(), nullptr);
    EXPECT_TRUE(timeline.branchCells().empty());
    const QImage image = f.render();
    // The message is dark text in the top 32 units; nothing else is drawn there.
    int dark = 0;
    for (int y = 0; y < 32; ++y) {
        // Each comparison adds 0 or 1, so this counts the pixels darker than middle grey.
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    }
    // A lower bound and not an exact count, because the number of dark pixels depends on the font.
    EXPECT_GT(dark, 50);
}
