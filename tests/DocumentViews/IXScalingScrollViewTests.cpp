// The zooming scroll view: factors, steps, the zoom pop-up and its per-cent editor, fitting,
// Alt-wheel zooming and the scroll notice, on an offscreen window.
#include "DocumentViews/IXScalingScrollView.h"

#include "DocumentViews/IXActionItem.h"
#include "IXTestCanvasView.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the scroll view as a user would, on a shown 640 by 480 window around a TestCanvasView.
// Tests change the factor through the setter, the zoom actions, the pop-up, the per-cent editor or
// wheel events, then read back the factor, the pop-up's titles and the scroll bars, which have to
// agree. The canvas counts how often it is told of a change and supplies the rectangle to fit.
// Wheel events carry times from one clock that runs on from test to test, because the time between
// turns decides how far they zoom.
class IXScalingScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scrollView.resize(640, 480);
        view = new TestCanvasView;
        scrollView.setDocumentView(view);
        scrollView.show();
        // Visibility and positions are only meaningful once the window is up. A timeout here is
        // fatal, so the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView, TestPatience::Milliseconds));
    }

    QStringList popupTitles() const
    {
        QStringList titles;
        for (int i = 0; i < scrollView.zoomPopup()->count(); ++i) titles << scrollView.zoomPopup()->itemText(i);
        return titles;
    }
    // Setting the index from code doesn't emit activated(), which Qt keeps for the user's choice,
    // so it is emitted by hand. An unknown title fails the test but returns only from this helper.
    void choose(const QString& title)
    {
        QComboBox* popup = scrollView.zoomPopup();
        const int index = popup->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }
    // A wheel turn at a time (ms) of a clock that only moves forward across tests.
    void wheel(QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers, quint64 afterMs = 2000)
    {
        // Static, so that it runs on from test to test and a new turn is never dated before an
        // earlier one. The default gap of 2000 ms makes a turn count as slow.
        static quint64 clock = 1'000'000;
        clock += afterMs;
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(clock);
        // Delivered at once rather than posted, so the new factor can be read as soon as this
        // returns.
        QCoreApplication::sendEvent(scrollView.viewport(), &event);
    }
    // An Alt turn of a touchpad: fine deltas, in pixels (a line each).
    void altWheel(double lines, quint64 afterMs)
    {
        // One line is 1 pixel and an angle of 120, the angle of a whole mouse notch. The pixel
        // part is what sets it apart: without it the same angle would zoom by a full step.
        // Fractions are cut off.
        wheel(QPoint(0, int(lines)), QPoint(0, int(lines * 120)), Qt::AltModifier, afterMs);
    }

    IXScalingScrollView scrollView;
    TestCanvasView* view = nullptr;
};

TEST_F(IXScalingScrollViewTest, FactorIsRoundedUpToWholePerCentAndClamped)
{
    // 0.333 is 33.3 % and goes up to 34 %. 1.1 must stay 1.1 although 1.1 * 100 comes out slightly
    // above 110 in floating point, where plain rounding up would give 111 %. 20 and 0.01 are
    // brought to the ends of the range, 8 and 0.1.
    const struct {
        double requested;
        double factor;
    } cases[] = {
        {0.333, 0.34}, {1.1, 1.1}, {0.5, 0.5}, {1.2301, 1.24}, {20, 8.0}, {0.01, 0.1}, {8.0, 8.0},
    };
    for (const auto& c : cases) {
        const int reflections = view->reflections;
        scrollView.setScaleFactor(c.requested);
        EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), c.factor) << c.requested;
        // Exactly one notice for each call, also when the requested factor was rounded or clamped.
        EXPECT_EQ(view->reflections, reflections + 1) << "the view is told of every change";
    }
    // Relies on the last case leaving the factor at 8: 1600 * 8 + 8 = 12808.
    EXPECT_EQ(view->width(), int(std::ceil(1600 * 8.0 + 8))) << "the view re-laid out its frame";
}

TEST_F(IXScalingScrollViewTest, ZoomInAndOutByTheSteps)
{
    // From a step the zoom goes to its neighbour, and from 0.34 to the steps around it, 0.5 and
    // 0.25. Where the steps are far apart it moves by a share instead: 2.0 goes to 2.6 (times
    // 1.3), not 4.0, and 8.0 to 5.6 (times 0.7). At the ends it stays.
    const struct {
        double from;
        double in;
        double out;
    } cases[] = {
        {1.0, 1.25, 0.75}, {1.25, 1.5, 1.0}, {8.0, 8.0, 5.6}, {0.1, 0.2, 0.1},
        {0.75, 1.0, 0.5},  {2.0, 2.6, 1.5},  {0.34, 0.5, 0.25},
    };
    for (const auto& c : cases) {
        scrollView.setScaleFactor(c.from);
        scrollView.zoomIn(nullptr);
        EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), c.in) << "in from " << c.from;
        // Set again so that zooming out starts from the same factor, not from the result of
        // zooming in.
        scrollView.setScaleFactor(c.from);
        scrollView.zoomOut(nullptr);
        EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), c.out) << "out from " << c.from;
    }
}

TEST_F(IXScalingScrollViewTest, MenuItemsKnowTheEndsOfTheRange)
{
    QAction zoomIn;
    IXActionItem::setAction(&zoomIn, "zoomIn:");
    QAction zoomOut;
    IXActionItem::setAction(&zoomOut, "zoomOut:");
    QAction fit;
    IXActionItem::setAction(&fit, "scaleToFit:");
    const struct {
        double factor;
        bool in;
        bool out;
    } cases[] = {{1.0, true, true}, {8.0, false, true}, {0.1, true, false}};
    // Only the direction that has reached its end is refused; fitting stays available at each of
    // these factors.
    for (const auto& c : cases) {
        scrollView.setScaleFactor(c.factor);
        EXPECT_EQ(scrollView.validateMenuItem(&zoomIn), c.in) << c.factor;
        EXPECT_EQ(scrollView.validateMenuItem(&zoomOut), c.out) << c.factor;
        EXPECT_TRUE(scrollView.validateMenuItem(&fit));
    }
}

TEST_F(IXScalingScrollViewTest, PopupOffersTheStepsInRangeAndACustomEntry)
{
    const QString other = PLLocalizedStrings::string(QStringLiteral("zoom_custom"));
    const QString fit = PLLocalizedStrings::string(QStringLiteral("zoom_fit"));
    // The entry must have a real title: the lookup may not just hand back its key.
    EXPECT_NE(other, QStringLiteral("zoom_custom"));
    const QStringList steps = {QStringLiteral("10%"),  QStringLiteral("25%"),  QStringLiteral("50%"),
                               QStringLiteral("75%"),  QStringLiteral("100%"), QStringLiteral("125%"),
                               QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("400%"),
                               QStringLiteral("800%")};
    EXPECT_EQ(popupTitles(), (steps + QStringList{other, fit}));
    EXPECT_EQ(scrollView.zoomPopup()->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(scrollView.zoomPopup()->focusPolicy(), Qt::NoFocus);

    // 34 % belongs between 25 % at index 1 and 50 %, so the extra entry is expected at index 2.
    // The two entries that aren't factors stay last.
    scrollView.setScaleFactor(0.333);
    QStringList withCustom = steps;
    withCustom.insert(2, QStringLiteral("34%"));
    EXPECT_EQ(popupTitles(), (withCustom + QStringList{other, fit}));
    EXPECT_EQ(scrollView.zoomPopup()->currentText(), QStringLiteral("34%"));

    // Another factor between steps replaces the custom entry; a step removes it.
    scrollView.setScaleFactor(1.7);
    withCustom = steps;
    withCustom.insert(7, QStringLiteral("170%"));
    EXPECT_EQ(popupTitles(), (withCustom + QStringList{other, fit}));
    // Setting the same factor again must not add a second entry.
    scrollView.setScaleFactor(1.7);
    EXPECT_EQ(popupTitles().count(QStringLiteral("170%")), 1);
    choose(QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 0.5);
    EXPECT_EQ(popupTitles(), (steps + QStringList{other, fit}));
    EXPECT_EQ(scrollView.zoomPopup()->currentText(), QStringLiteral("50%"));
}

TEST_F(IXScalingScrollViewTest, PerCentEditorSetsWhatIsTyped)
{
    const QString other = PLLocalizedStrings::string(QStringLiteral("zoom_custom"));
    const struct {
        const char* typed;
        Qt::Key end;
        double factor;
        const char* shown;
    } cases[] = {
        {"150", Qt::Key_Return, 1.5, "150%"},
        {"33.2", Qt::Key_Return, 0.34, "34%"},
        {"abc", Qt::Key_Return, 0.34, "34%"},  // no number: the factor stays
        {"300", Qt::Key_Escape, 0.34, "34%"},
        {"5000", Qt::Key_Return, 8.0, "800%"},
    };
    for (const auto& c : cases) {
        choose(other);
        QLineEdit* editor = scrollView.percentEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        // The editor opens with the bare sign, not with the present factor, and again so after
        // each earlier use.
        EXPECT_EQ(editor->text(), QStringLiteral("%"));
        // It covers the pop-up except for one pixel at the left and right.
        EXPECT_EQ(editor->geometry(), scrollView.zoomPopup()->geometry().adjusted(1, 0, -1, 0));
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        if (c.factor == 1.5) IXSavedRenders::save(scrollView.grab(), QStringLiteral("IXScalingScrollViewEditor.png"));
        QTest::keyClick(editor, c.end);
        EXPECT_FALSE(editor->isVisible()) << c.typed;
        EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), c.factor) << c.typed;
        // The pop-up has to return to the factor in force and not stay on the entry that opened
        // the editor, also after Escape or text that is no number.
        EXPECT_EQ(scrollView.zoomPopup()->currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(IXScalingScrollViewTest, FitShowsTheContentsCentred)
{
    const QSize visible = scrollView.viewport()->size();
    // Twice the visible size fits at 50 %, centred on the rectangle's middle.
    view->contents = QRectF(200, 100, visible.width() * 2, visible.height() * 2);
    scrollView.scaleToFit(nullptr);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 0.5);
    // The contents' middle is at 200 + the visible width. Halved, less half the visible width,
    // this leaves 100; in the same way the vertical bar comes to 50.
    EXPECT_EQ(scrollView.horizontalScrollBar()->value(), int(std::floor((200 + visible.width()) * 0.5 - visible.width() * 0.5)));
    EXPECT_EQ(scrollView.verticalScrollBar()->value(), int(std::floor((100 + visible.height()) * 0.5 - visible.height() * 0.5)));

    // Just below 100 % shows 100 %; the "Fit" entry does the same as the action.
    view->contents = QRectF(0, 0, visible.width() / 0.975, visible.height() / 0.975);
    choose(PLLocalizedStrings::string(QStringLiteral("zoom_fit")));
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 1.0);
    EXPECT_EQ(scrollView.zoomPopup()->currentText(), QStringLiteral("100%"));

    view->contents = QRectF(0, 0, visible.width() / 3.0, visible.height() / 2.0);
    // The ratios are 3 across and 2 down. Taking 3 would cut off the height, so 2 is used; fitting
    // may also enlarge.
    scrollView.fitToScreen(nullptr);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 2.0) << "the smaller of the two ratios";

    // An empty rectangle gives no ratio to work with, so the factor from the step before must
    // remain.
    view->contents = QRectF();
    scrollView.scaleToFit(nullptr);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 2.0) << "nothing to fit changes nothing";
}

TEST_F(IXScalingScrollViewTest, AltWheelZoomsFasterWhenTurnedFaster)
{
    // Slow turns change the factor by at least the guaranteed step.
    scrollView.setScaleFactor(1.5);
    altWheel(1, 2000);
    const double slowIn = scrollView.scaleFactor() - 1.5;
    EXPECT_GE(slowIn, 0.01);
    // The upper bound keeps a single slow line well below a zoom step, which from 1.5 would lead
    // to 2.0.
    EXPECT_LT(slowIn, 0.05);
    scrollView.setScaleFactor(1.5);
    altWheel(-1, 2000);
    EXPECT_LE(scrollView.scaleFactor(), 1.49);

    // The same notch 20 ms after the previous one zooms more (delta × 10), and under 10 ms
    // more than a slow one too (delta × 3).
    const auto zoomFrom3 = [this](double notches, quint64 afterMs) {
        // 3.0 lies well between the steps at 200 % and 400 %, so snapping doesn't blur the
        // comparison. Setting the factor doesn't move the clock; only the time given to altWheel
        // counts.
        scrollView.setScaleFactor(3.0);
        altWheel(notches, afterMs);
        return scrollView.scaleFactor() - 3.0;
    };
    const double slow = zoomFrom3(1, 2000);
    const double fast = zoomFrom3(40, 20);
    const double fastest = zoomFrom3(40, 5);
    // The same 40 lines at a slow pace, so that the comparisons with fast and fastest differ in
    // speed alone.
    const double slowBig = zoomFrom3(40, 2000);
    EXPECT_GT(slowBig, slow);
    EXPECT_GT(fast, slowBig);
    EXPECT_GT(fastest, slowBig);
    EXPECT_GT(fast, fastest) << "20 ms gives ten times the turn, under 10 ms three times";

    // Near a step the factor snaps to it.
    scrollView.setScaleFactor(0.97);
    // One slow line from 0.97 comes close enough to 100 % to be taken there exactly.
    altWheel(1, 2000);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 1.0);
    // At the end of the range it stays.
    scrollView.setScaleFactor(8.0);
    altWheel(1, 2000);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 8.0);
}

TEST_F(IXScalingScrollViewTest, AMouseWheelNotchWithCtrlOrAltIsOneZoomStep)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        QPoint angle;
        double from;
        double to;
    } cases[] = {
        {Qt::ControlModifier, QPoint(0, 120), 1.0, 1.25},
        {Qt::ControlModifier, QPoint(0, -120), 1.0, 0.75},
        {Qt::AltModifier, QPoint(0, 240), 0.54, 1.0},
        {Qt::ControlModifier, QPoint(0, 360), 1.0, 2.0},
        {Qt::ControlModifier, QPoint(0, -240), 0.3, 0.1},
        {Qt::AltModifier, QPoint(-120, 0), 1.5, 1.25}, // Alt turns some wheels sideways
        {Qt::ControlModifier | Qt::ShiftModifier, QPoint(0, 120), 0.75, 1.0},
        {Qt::ControlModifier, QPoint(0, 120), 8.0, 8.0},
        {Qt::ControlModifier, QPoint(0, -120), 0.1, 0.1},
    };
    for (const auto& c : cases) {
        scrollView.setScaleFactor(c.from);
        // Turns come only 10 ms apart, yet whole notches must give plain steps whatever their
        // speed. 240 is two notches, so 0.54 goes over 0.75 to 1.0; 360 is three, so 1.0 goes over
        // 1.25 and 1.5 to 2.0.
        wheel(QPoint(), c.angle, c.modifiers, 10);
        // One of the two angles is 0 in each case, so the sum is the turn that was made.
        EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), c.to) << c.from << " by " << c.angle.y() + c.angle.x();
    }

    // A touchpad's fine deltas with Ctrl zoom by the per-line formula, a little at a time.
    scrollView.setScaleFactor(1.5);
    // Pixels mark this as a touchpad, and an angle of 16 is far less than a notch, so the factor
    // moves by less than 0.05 instead of a step.
    wheel(QPoint(0, 2), QPoint(0, 16), Qt::ControlModifier);
    EXPECT_GT(scrollView.scaleFactor(), 1.5);
    EXPECT_LT(scrollView.scaleFactor(), 1.55);
    // So do parts of a notch without pixels.
    scrollView.setScaleFactor(1.5);
    // An eighth of a notch, 15 of 120, from a wheel that reports no pixels.
    wheel(QPoint(), QPoint(0, -15), Qt::ControlModifier);
    EXPECT_LT(scrollView.scaleFactor(), 1.5);
    EXPECT_GT(scrollView.scaleFactor(), 1.45);
}

TEST_F(IXScalingScrollViewTest, WheelWithoutAltScrolls)
{
    scrollView.setScaleFactor(1.0);
    QScrollBar* vertical = scrollView.verticalScrollBar();
    vertical->setValue(300);
    QList<const void*> notices;
    // The address of the list serves as the observer's key, and a null object means notices from
    // any sender.
    PLNotificationCenter::defaultCenter().addObserver(
        &notices, IXScalingScrollView::ReflectScrolledClipViewNotification, nullptr,
        [&](const PLNotification& notice) { notices.append(notice.object); });
    QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scrollView.viewport(), &event);
    EXPECT_GT(vertical->value(), 300);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 1.0);
    // Removed before the assertion below can leave the test, as the default centre outlives the
    // list the handler writes to.
    PLNotificationCenter::defaultCenter().removeObserver(&notices);
    ASSERT_FALSE(notices.isEmpty()) << "every scroll is announced";
    EXPECT_EQ(notices.first(), static_cast<const void*>(&scrollView));
}

TEST_F(IXScalingScrollViewTest, ViewsThatDoNotScaleGetNoPopup)
{
    EXPECT_EQ(IXScalingScrollView::scalingScrollView(view), &scrollView);
    auto* plain = new QWidget;
    plain->resize(2000, 2000);
    // Zoomed first, so that the return to 1.0 with the plain view is a real change.
    scrollView.setScaleFactor(2.0);
    scrollView.setDocumentView(plain);
    EXPECT_EQ(scrollView.zoomPopup(), nullptr);
    EXPECT_EQ(scrollView.scalingView(), nullptr);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 1.0);
    // Without a view that scales, setting the factor and zooming in are both ignored.
    scrollView.setScaleFactor(2.0);
    scrollView.zoomIn(nullptr);
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 1.0);
    QWidget loose;
    EXPECT_EQ(IXScalingScrollView::scalingScrollView(&loose), nullptr);
}

TEST_F(IXScalingScrollViewTest, WithoutHorizontalScrollerThereIsNoPopupAndNoZoom)
{
    scrollView.setScaleFactor(2.0);
    scrollView.setHasHorizontalScroller(false);
    // The pop-up sits beside the horizontal scroller, so without it there would be no way to see
    // or change the factor there; the zoom goes back to 100 %. The pop-up is only hidden and still
    // exists, unlike with a plain view, where the pointer is null.
    EXPECT_DOUBLE_EQ(scrollView.scaleFactor(), 1.0);
    EXPECT_FALSE(scrollView.zoomPopup()->isVisible());
    scrollView.setHasHorizontalScroller(true);
    // Lets the layout settle before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scrollView.zoomPopup()->isVisible());
}

TEST_F(IXScalingScrollViewTest, PopupSitsAtTheLeftOfTheHorizontalScroller)
{
    // A factor between steps gives the pop-up its additional entry, so the layout is checked with
    // that title showing.
    scrollView.setScaleFactor(0.333);
    QCoreApplication::processEvents();
    const QComboBox* popup = scrollView.zoomPopup();
    // Both rectangles are mapped to the scroll view, as positions relative to different parents
    // couldn't be compared.
    const QRect popupRect(popup->mapTo(&scrollView, QPoint(0, 0)), popup->size());
    const QScrollBar* scroller = scrollView.horizontalScrollBar();
    const QRect scrollerRect(scroller->mapTo(&scrollView, QPoint(0, 0)), scroller->size());
    EXPECT_LE(popupRect.left(), 2);
    EXPECT_LE(popupRect.right(), scrollerRect.left());
    EXPECT_LE(popupRect.width(), popup->sizeHint().width()) << "sized to fit its titles";
    EXPECT_GT(scrollerRect.width(), scrollView.width() / 2);
    EXPECT_GE(popupRect.bottom(), scrollerRect.top());
    EXPECT_GE(popupRect.top(), scrollView.viewport()->height() - 2) << "below the visible area";

    const QImage picture = scrollView.grab().toImage();
    // The picture is in device pixels, so on a screen with ratio 2 it is 1280 by 960 for this
    // window.
    EXPECT_EQ(picture.size(), scrollView.size() * picture.devicePixelRatio());
    IXSavedRenders::save(picture, QStringLiteral("IXScalingScrollView.png"));
}

}
