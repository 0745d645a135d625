/*
 * Checks a slider that, in flexible mode, shows a small window of a large real range and moves
 * that window with the value. The helper builds a slider with range, mode and value set; the tests
 * then read its real and shown bounds, compare rendered pictures, or send mouse events to a shown
 * widget. The held-drag test has to let the event loop run, because a mouse that stays put goes on
 * changing the value between events.
 */
#include "UtilityWidgets/UTFlexibleSlider.h"

#include "TestSupport/TestPatience.h"
#include "UTWidgetTestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A flexible slider over the real range [r0, r1] with its default visible range of 100.
std::unique_ptr<UTFlexibleSlider> flexibleSlider(double r0, double r1, double value)
{
    // The range goes in before the value because setDoubleValue bounds the value by the range in
    // force: 20'000 over [0, 10'000] ends as 10'000.
    auto slider = std::make_unique<UTFlexibleSlider>();
    slider->setMinValue(r0);
    slider->setMaxValue(r1);
    slider->setFlexible(true);
    slider->setDoubleValue(value);
    slider->resize(300, slider->sizeHint().height());
    return slider;
}

// The summed difference of two pictures over columns [first, last).
int columnDifference(const QImage& a, const QImage& b, int first, int last)
{
    // Absolute differences per channel keep a lighter pixel from cancelling a darker one, so 0
    // means equal colours in the compared rows. Alpha is left out, and both pictures must be at
    // least `last` columns wide.
    int sum = 0;
    for (int x = first; x < last; ++x) {
        for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum;
}

} // namespace

TEST(UTFlexibleSlider, ShownWindowFollowsTheValue)
{
    // The expected window is split around the value as the value splits the real range. 250 lies
    // three quarters of the way through [-500, 500], so 7.5 of the 10 units go below it and 2.5
    // above: 242.5 to 252.5, rounded outward to 242 and 253. For 1e9 in the last row the share is
    // 0.525, which gives 52.5 below and 47.5 above.
    const struct {
        double r0, r1, visible, value;
        double shownMin, shownMax;
    } table[] = {
        {0, 10'000, 100, 5'000, 4'950, 5'050},
        {0, 10'000, 100, 10'000, 9'900, 10'000},
        {0, 10'000, 100, 0, 0, 100},
        {0, 10'000, 100, 20'000, 9'900, 10'000}, // bounded by the real maximum
        {-500, 500, 10, 250, 242, 253},          // fractions round outward
        {7, 7, 100, 7, 7, 7},                    // no width: the range itself
        {-2e10, 2e10, 100, 1e9, 1e9 - 53, 1e9 + 48},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.r0 << ".." << row.r1 << " at " << row.value);
        auto slider = flexibleSlider(row.r0, row.r1, row.value);
        slider->setVisibleRangeValue(row.visible);
        EXPECT_DOUBLE_EQ(slider->shownMinValue(), row.shownMin);
        EXPECT_DOUBLE_EQ(slider->shownMaxValue(), row.shownMax);
        // In flexible mode minValue and maxValue still give the real range; the moving window is
        // read through the shown bounds.
        EXPECT_DOUBLE_EQ(slider->minValue(), row.r0);
        EXPECT_DOUBLE_EQ(slider->maxValue(), row.r1);
        EXPECT_LE(slider->shownMinValue(), slider->doubleValue());
        EXPECT_GE(slider->shownMaxValue(), slider->doubleValue());
    }
}

TEST(UTFlexibleSlider, FlexibleModeKeepsAndRestoresTheRealRange)
{
    auto slider = flexibleSlider(0, 10'000, 5'000);
    EXPECT_DOUBLE_EQ(slider->visibleRangeValue(), 100);
    slider->setMaxValue(20'000);
    EXPECT_DOUBLE_EQ(slider->realMaxValue(), 20'000);
    // The value is bounded by the real maximum, which was raised while flexible, and not by the
    // 100 units shown at that moment.
    slider->setDoubleValue(25'000);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 20'000);
    slider->setFlexible(false);
    EXPECT_FALSE(slider->isFlexible());
    EXPECT_DOUBLE_EQ(slider->shownMinValue(), 0);
    EXPECT_DOUBLE_EQ(slider->shownMaxValue(), 20'000);
    // Outside flexible mode the new maximum bounds the next value in the same way, so 70 becomes
    // 50.
    slider->setMaxValue(50);
    slider->setDoubleValue(70);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 50);
}

TEST(UTFlexibleSlider, FadesOnlyTowardsRealRangeBeyondTheWindow)
{
    const struct {
        double r0, r1, value;
        bool leftFade, rightFade;
    } table[] = {
        {0, 10'000, 5'000, true, true},
        {0, 10'000, 0, false, true},
        {0, 10'000, 10'000, true, false},
        {3, 3, 3, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.r0 << ".." << row.r1 << " at " << row.value);
        auto slider = flexibleSlider(row.r0, row.r1, row.value);
        const auto [left, right] = slider->fadeWidths();
        EXPECT_EQ(left > 0, row.leftFade);
        EXPECT_EQ(right > 0, row.rightFade);
        // The same slider without fade draws the same window; only the faded ends differ.
        UTFlexibleSlider plain;
        plain.setMinValue(slider->shownMinValue());
        plain.setMaxValue(slider->shownMaxValue());
        plain.setDoubleValue(slider->doubleValue());
        plain.resize(slider->size());
        const QImage faded = slider->grab().toImage();
        const QImage unfaded = plain.grab().toImage();
        // Where no fade is due the sum must be exactly 0, so both sliders need the same size,
        // range and value; a knob one pixel off could fail the row.
        EXPECT_EQ(columnDifference(faded, unfaded, 0, 8) > 0, row.leftFade);
        EXPECT_EQ(columnDifference(faded, unfaded, faded.width() - 8, faded.width()) > 0, row.rightFade);
    }
}

TEST(UTFlexibleSlider, DragCrossesThePlainRange)
{
    UTFlexibleSlider slider;
    slider.setMinValue(-50);
    slider.setMaxValue(50);
    slider.resize(300, slider.sizeHint().height());
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider, TestPatience::Milliseconds));
    QSignalSpy actions(&slider, &UTFlexibleSlider::actionTriggered);
    const int y = slider.height() / 2;
    // A press moves the value straight to the mouse, and one pixel inside the left end already
    // counts as the minimum.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(1, y));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), -50);
    EXPECT_TRUE(slider.isTracking());
    double last = slider.doubleValue();
    for (int x = 20; x < 300; x += 20) {
        QTest::mouseMove(&slider, QPoint(x, y));
        EXPECT_GE(slider.doubleValue(), last);
        last = slider.doubleValue();
    }
    QTest::mouseMove(&slider, QPoint(299, y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(299, y));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 50);
    EXPECT_FALSE(slider.isTracking());
    // The press, the 14 moves from 20 to 280 and the move to 299 make 16 actions; the release may
    // add to them.
    EXPECT_GE(actions.count(), 16);
}

TEST(UTFlexibleSlider, HeldDragKeepsRunningAcrossTheRealRange)
{
    auto slider = flexibleSlider(0, 1'000'000, 500'000);
    slider->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get(), TestPatience::Milliseconds));
    const int y = slider->height() / 2;
    const int centre = slider->width() / 2;
    QSignalSpy actions(slider.get(), &UTFlexibleSlider::actionTriggered);
    QTest::mousePress(slider.get(), Qt::LeftButton, {}, QPoint(centre, y));
    const double start = slider->doubleValue();

    // Dragged past the right end, the window moves on every pass while the mouse stays.
    QTest::mouseMove(slider.get(), QPoint(slider->width() + 40, y));
    const double atEdge = slider->doubleValue();
    // The mouse alone can reach no further than the window's end, so a gain above 100 in the next
    // check proves that the window itself has moved.
    EXPECT_LE(atEdge - start, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->doubleValue() - start > 100; }, TestPatience::Milliseconds));
    EXPECT_GT(slider->doubleValue(), atEdge);

    // Held still inside the slider, the value rests at first and then runs.
    QTest::mouseMove(slider.get(), QPoint(slider->width() - 4, y));
    const double held = slider->doubleValue();
    // The rest check counts only when the wait really ended at least one poll before the hold
    // interval; after that the value may rightly be running.
    QElapsedTimer resting;
    resting.start();
    QTest::qWait(UTFlexibleSlider::HoldInterval / 4);
    // (A machine too busy to come back in time proves nothing here.)
    if (resting.elapsed() < UTFlexibleSlider::HoldInterval - UTFlexibleSlider::PollInterval) {
        EXPECT_DOUBLE_EQ(slider->doubleValue(), held);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->doubleValue() > held; }, TestPatience::Milliseconds));

    const qsizetype before = actions.count();
    QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(slider->width() - 4, y));
    EXPECT_EQ(actions.count(), before + 1);
    const double released = slider->doubleValue();
    // Several poll intervals pass here so that a poll left running after the release would show as
    // a changed value.
    QTest::qWait(4 * UTFlexibleSlider::PollInterval);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), released);
    // The window is centred again on the value after the drag.
    EXPECT_LE(slider->shownMinValue(), released);
    EXPECT_GE(slider->shownMaxValue(), released);
    // A window of 100 whose ends fall between whole numbers rounds outward to 101.
    EXPECT_LE(slider->shownMaxValue() - slider->shownMinValue(), 101);
}

TEST(UTFlexibleSlider, RangeWithoutWidthStaysPut)
{
    auto slider = flexibleSlider(7, 7, 7);
    slider->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get(), TestPatience::Milliseconds));
    const int y = slider->height() / 2;
    QTest::mousePress(slider.get(), Qt::LeftButton, {}, QPoint(10, y));
    QTest::mouseMove(slider.get(), QPoint(slider->width() + 30, y));
    // The mouse stays past the right end for several polls, the situation that makes a wide range
    // run; with equal bounds there is nowhere to go.
    QTest::qWait(4 * UTFlexibleSlider::PollInterval);
    QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(slider->width() + 30, y));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 7);
    EXPECT_DOUBLE_EQ(slider->shownMinValue(), 7);
    EXPECT_DOUBLE_EQ(slider->shownMaxValue(), 7);
    // NaN compares false with both bounds, so it needs care beyond a plain range comparison; the
    // old value has to remain.
    slider->setDoubleValue(std::nan(""));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 7);
}

TEST(UTFlexibleSlider, Screenshot)
{
    // The box owns both sliders and deletes them when it goes out of scope. The test asks only
    // that a picture was made and does not judge its look.
    QWidget box;
    box.resize(320, 90);
    auto* plain = new UTFlexibleSlider(&box);
    plain->setGeometry(10, 10, 300, plain->sizeHint().height());
    plain->setMaxValue(100);
    plain->setDoubleValue(30);
    auto* flexible = new UTFlexibleSlider(&box);
    flexible->setGeometry(10, 50, 300, flexible->sizeHint().height());
    flexible->setMinValue(-10'000);
    flexible->setMaxValue(10'000);
    flexible->setFlexible(true);
    flexible->setDoubleValue(2'000);
    const QImage image = saveScreenshot(&box, QStringLiteral("flexible-slider"));
    EXPECT_FALSE(image.isNull());
}
