/*
 * These tests check the bars a timeline draws for branches with a begin and an end date, and the
 * boxes of those branches. A test adds dated branches to a TimelineFixture, calls f.timeline() to
 * lay them out, and finds a bar by its node. The bar is then drawn into a small image, sent mouse
 * events or hovered over, and the outcome is read from pixels, from the context's selection or
 * from a recording info tag. A bar takes its texts when it is drawn, so tests that need a title or
 * dates draw first.
 */
#include "IXTimelineTestSupport.h"

#include "MapLayout/IXInfoTagPresenting.h"
#include "Platform/Text/PLAttributedString.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/RunLoopPast.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {
UTDateTime dayAt(int d)
{
    return UTDateTime::fromDays(d);
}

// Records what the bars ask of the info tag.
class RecordingTag : public IXInfoTagPresenting {
public:
    // Holds only shows and fades, in the order they came. The other calls leave no trace, so a
    // test can compare the whole list.
    QStringList calls;
    QString text;
    // Installed for as long as the object lives. The destructor installs null again, so no bar is
    // left with a dangling tag.
    RecordingTag() { install(this); }
    ~RecordingTag() override { install(nullptr); }
    void setTitle(const QString& title) override { text = title; }
    void setAttributedTitle(const PLAttributedString& title) override { text = title.string(); }
    QString title() const override { return text; }
    PLAttributedString attributedTitle() const override { return PLAttributedString(text); }
    PLSize size() const override { return PLSize(100, 20); }
    void sizeToFit() override {}
    void sizeToMaxWidth(float) override {}
    void sizeToWidth(float) override {}
    bool isVisible() const override { return false; }
    // Logs the text held at this moment, so an expected "show a (...)" also proves that the title
    // was set before the tag was shown.
    void showWithTopLeft(QPoint) override { calls << QStringLiteral("show ") + text; }
    void showWithTopLeftInView(PLPoint, QObject*) override {}
    void showTaggedToRightSideOfRect(const PLRect&, QObject*) override {}
    void showTaggedToBelowOfRect(const PLRect&, QObject*) override {}
    void showWithAlignRelativeToRect(const PLRect&, QObject*) override {}
    void hide() override {}
    void hideWithFadeOutEffect() override { calls << QStringLiteral("fade"); }
    PLColor backgroundColor() const override { return PLColor::white(); }
    void setBackgroundColor(const PLColor&) override {}
    PLColor borderColor() const override { return PLColor::black(); }
    void setBorderColor(const PLColor&) override {}
};

// The bar drawn alone in its own space.
QImage drawBar(IXTimelineBarCell& bar)
{
    const PLRect bounds = bar.bounds();
    // Sizes are cut to whole pixels and kept at 1 or more. A bar of 0.5 by 24 would otherwise give
    // an image without width, and there would be no pixel to test.
    QImage image(std::max(1, int(bounds.width())), std::max(1, int(bounds.height())), QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency lets a test read alpha 0 as "the bar painted nothing here".
    image.fill(Qt::transparent);
    PLGraphicsContext graphics(image);
    bar.draw(graphics);
    return image;
}

// Returns a pointer the timeline still owns, or null when the branch has no bar. Look the bar up
// again after a layout that may have dropped it.
IXTimelineBarCell* barOf(IXTimelineCell& timeline, const std::shared_ptr<IXBranchNode>& branch)
{
    for (const auto& bar : timeline.barCells()) {
        if (bar->node() == branch.get()) return bar.get();
    }
    return nullptr;
}
}

TEST(IXTimelineBarTests, BarsTakeTheShadingOfTheirBranchUnlessItSetsAFill)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), dayAt(1), dayAt(5));
    auto b = f.add(QStringLiteral("b"), dayAt(2), dayAt(6));
    auto c = f.add(QStringLiteral("c"), dayAt(3), dayAt(7));
    auto d = f.add(QStringLiteral("d"), dayAt(4), dayAt(8));
    d->style()->setValue(IXStyle::BranchFrameFillColor, PLColor::rgb(1, 0, 0));
    IXTimelineCell& timeline = f.timeline();
    const std::pair<std::shared_ptr<IXBranchNode>, QColor> cases[] = {
        {a, QColor(255, 255, 255)}, {b, QColor::fromRgbF(0.85f, 0.85f, 0.85f)}, {c, QColor::fromRgbF(0.7f, 0.7f, 0.7f)}, {d, QColor(255, 0, 0)},
    };
    for (const auto& [branch, colour] : cases) {
        IXTimelineBarCell* bar = barOf(timeline, branch);
        ASSERT_TRUE(bar);
        const QImage image = drawBar(*bar);
        // Inside the outline, right of the texts.
        const QColor pixel = image.pixelColor(image.width() - 4, image.height() - 4);
        // The tolerance of 1 absorbs rounding: 0.85 of 255 is 216.75, and 0.7 of it is 178.5.
        EXPECT_NEAR(pixel.red(), colour.red(), 1) << qPrintable(branch->title());
        EXPECT_NEAR(pixel.green(), colour.green(), 1) << qPrintable(branch->title());
        // The texts were taken at the draw: the title and the dates "begin - end".
        EXPECT_EQ(bar->titleText(), branch->title());
        ASSERT_TRUE(bar->datesText());
        EXPECT_TRUE(bar->datesText()->contains(QStringLiteral(" - "))) << qPrintable(*bar->datesText());
    }
    // A new title reaches the bar's texts at its next draw.
    a->setTitle(QStringLiteral("renamed"));
    // The second layout must keep the same timeline cell, since the reference taken above is used
    // on the next line. The title text is empty after it until the bar is drawn.
    f.timeline();
    IXTimelineBarCell* bar = barOf(timeline, a);
    EXPECT_FALSE(bar->titleText());
    drawBar(*bar);
    EXPECT_EQ(bar->titleText(), QStringLiteral("renamed"));
}

TEST(IXTimelineBarTests, ClicksSelectTheBranchAndShiftTogglesIt)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), dayAt(1), dayAt(5));
    auto b = f.add(QStringLiteral("b"), dayAt(2), dayAt(6));
    IXTimelineCell& timeline = f.timeline();
    IXTimelineBarCell* barA = barOf(timeline, a);
    IXTimelineBarCell* barB = barOf(timeline, b);
    auto selected = [&] {
        QStringList titles;
        for (const auto& node : f.context->selection().nodes()) titles << node->title();
        return titles.join(QLatin1Char(','));
    };
    // In the bar's own space. Bars are at least 100 wide and 24 high, so the point falls inside
    // both.
    const PLPoint inside(10, 10);
    struct Step {
        IXTimelineBarCell* bar;
        PLMouseEvent::Type type;
        std::uint32_t modifiers;
        bool taken;
        const char* selection;
    };
    // The steps share one selection, so their order matters. Shift adds b to a, then takes a out;
    // the three refused clicks must leave b as it is; the last plain click replaces b with a.
    const Step steps[] = {
        {barA, PLMouseEvent::LeftMouseDown, 0, true, "a"},
        {barB, PLMouseEvent::LeftMouseDown, PLMouseEvent::Shift, true, "a,b"},
        {barA, PLMouseEvent::LeftMouseDown, PLMouseEvent::Shift, true, "b"},
        {barA, PLMouseEvent::LeftMouseDown, PLMouseEvent::Command, false, "b"},
        {barA, PLMouseEvent::LeftMouseDown, PLMouseEvent::Option, false, "b"},
        {barA, PLMouseEvent::RightMouseDown, 0, false, "b"},
        {barA, PLMouseEvent::LeftMouseDown, 0, true, "a"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.bar->trackMouse(PLMouseEvent(step.type, inside, 1, step.modifiers)), step.taken);
        EXPECT_EQ(selected(), QString::fromLatin1(step.selection));
    }
}

TEST(IXTimelineBarTests, ABarNarrowerThanAUnitDrawsNothingAndTakesNoClicks)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), dayAt(1), dayAt(5));
    IXTimelineBarCell* bar = barOf(f.timeline(), a);
    // Set by hand, because the layout widens short bars to 100 and no pair of dates would give
    // half a unit.
    bar->setFrame(PLRect(bar->frame().origin, PLSize(0.5f, 24)));
    const QImage image = drawBar(*bar);
    EXPECT_EQ(image.pixelColor(0, 12).alpha(), 0);
    EXPECT_FALSE(bar->titleText());
    // The point at 0.2 lies within the width of 0.5, so the refusal comes from the bar being too
    // narrow and not from a miss.
    EXPECT_FALSE(bar->trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, PLPoint(0.2f, 10))));
    EXPECT_FALSE(bar->hitTest(PLPoint(0.2f, 10)));
}

TEST(IXTimelineBarTests, RestingOnABarShowsItsTitleAndDates)
{
    // Declared before the fixture and so destroyed after it: the tag is still installed while the
    // bars go away.
    RecordingTag tag;
    TimelineFixture f(1);
    f.withView = true;
    // Large enough to contain the bar, since a bar outside the visible part shows no tooltip.
    f.view.visible = PLRect(-2000, -2000, 6000, 6000);
    auto a = f.add(QStringLiteral("a"), dayAt(1), dayAt(5));
    IXTimelineBarCell* bar = barOf(f.timeline(), a);
    const PLMouseEvent event(PLMouseEvent::MouseEntered, PLPoint());

    // Each step waits for the tag's state, or for a mark the run loop reaches after the delay
    // (the tooltip, due no later, has had its turn by then): the same verdict at any pace.
    const std::chrono::milliseconds delay(IXTimelineBarCell::TooltipDelayMilliseconds);
    // Before the bar was drawn it has nothing to say.
    bar->mouseEntered(event);
    ASSERT_TRUE(runLoopPast(delay));
    EXPECT_TRUE(tag.calls.isEmpty());
    bar->mouseExited(event);

    drawBar(*bar);
    // Drops whatever the exit above has logged, so that the next comparison sees only its own
    // enter and exit.
    tag.calls.clear();
    // Leaving before the delay shows nothing.
    bar->mouseEntered(event);
    bar->mouseExited(event);
    ASSERT_TRUE(runLoopPast(delay));
    // Leaving asks for the fade even though no tag was shown. The missing "show" is what proves
    // that the pending tooltip was dropped.
    EXPECT_EQ(tag.calls, QStringList{QStringLiteral("fade")});

    tag.calls.clear();
    bar->mouseEntered(event);
    ASSERT_TRUE(waitUntil([&] { return !tag.calls.isEmpty(); }));
    EXPECT_EQ(tag.calls, QStringList{QStringLiteral("show a (%1)").arg(*bar->datesText())});
    EXPECT_TRUE(bar->isTooltipPosted());
    bar->mouseExited(event);
    EXPECT_FALSE(bar->isTooltipPosted());
    EXPECT_EQ(tag.calls.last(), QStringLiteral("fade"));

    // Off the view's visible part nothing is shown.
    f.view.visible = PLRect(5000, 5000, 10, 10);
    tag.calls.clear();
    bar->mouseEntered(event);
    ASSERT_TRUE(runLoopPast(delay));
    EXPECT_TRUE(tag.calls.isEmpty());
    bar->mouseExited(event);
}

TEST(IXTimelineBarTests, TimelineBranchCellsHoldOneBoxAndNoBoundary)
{
    TimelineFixture f(1);
    auto a = f.add(QStringLiteral("a"), dayAt(1));
    // The child makes the count below meaningful: the cell of a still holds a single box, its own,
    // and none for a1.
    f.add(a, QStringLiteral("a1"), dayAt(2));
    f.timeline();
    auto* cell = dynamic_cast<IXTimelineBranchCell*>(f.context->cells().cellForNode(a.get()));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->cells().size(), 1u);
    EXPECT_EQ(cell->cells()[0].get(), cell->branchCell());
    EXPECT_EQ(f.context->cells().branchCellForNode(a.get()), cell->branchCell());
    EXPECT_FALSE(cell->hasBoundary());
    EXPECT_EQ(cell->bounds(), PLRect(0, 0, 100, 20));
    EXPECT_EQ(cell->frame().size, PLSize(100, 20));
}

TEST(IXTimelineBarTests, BoxesOfBranchesWithBarsTakeTheBarShading)
{
    TimelineFixture f(1);
    f.factory.realBoxes = true;
    auto a = f.add(QStringLiteral("a"), dayAt(1), dayAt(5));
    auto b = f.add(QStringLiteral("b"), dayAt(30), dayAt(35));
    // Without an end date c gets no bar, so its box gets no shade. The branch d has a bar, but its
    // own fill wins over the shade.
    auto c = f.add(QStringLiteral("c"), dayAt(60));
    auto d = f.add(QStringLiteral("d"), dayAt(90), dayAt(95));
    d->style()->setValue(IXStyle::BranchFrameFillColor, PLColor::rgb(1, 0, 0));
    const QImage image = f.render();
    IXSavedRenders::save(image, QStringLiteral("Timeline.real-boxes.png"));
    const PLRect canvas = f.context->cellsBounds().integral();
    // Cell y grows upward and image rows grow downward, hence maxY minus y. With a canvas from
    // (-100, -50) to (300, 150), the point (20, 30) is pixel (120, 120).
    auto fillOf = [&](const std::shared_ptr<IXBranchNode>& branch) {
        IXBranchCell* box = f.context->cells().branchCellForNode(branch.get());
        const PLRect rect = box->convertRectToCell(box->bounds(), nullptr);
        // Inside the frame, right of the title.
        return image.pixelColor(int(rect.maxX() - 5 - canvas.minX()), int(canvas.maxY() - rect.midY()));
    };
    // Shaded boxes are filled flat; the others keep their style's fill (a blended one).
    const std::pair<std::shared_ptr<IXBranchNode>, QColor> shaded[] = {{a, QColor(255, 255, 255)}, {b, QColor::fromRgbF(0.85f, 0.85f, 0.85f)}};
    for (const auto& [branch, colour] : shaded) {
        const QColor pixel = fillOf(branch);
        EXPECT_NEAR(pixel.red(), colour.red(), 3) << qPrintable(branch->title());
        EXPECT_NEAR(pixel.green(), colour.green(), 3) << qPrintable(branch->title());
        EXPECT_NEAR(pixel.blue(), colour.blue(), 3) << qPrintable(branch->title());
    }
    const QColor plain = fillOf(c), own = fillOf(d);
    // In a grey shade red, green and blue are equal, so a clear difference between channels shows
    // that neither box was shaded.
    EXPECT_GT(plain.blue() - plain.red(), 10);
    EXPECT_GT(own.red() - own.green(), 80);
}
