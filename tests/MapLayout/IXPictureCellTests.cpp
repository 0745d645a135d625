/*
 * Checks a floating picture's cell and a branch's icon row by the sizes they take, the images they
 * hand out and the pixels they draw. Each test builds a fixture, sets the styles it needs, makes
 * the cell through the fixture so that it is invalidated in time, and then compares frames, cached
 * copies, recorded requests or rendered colours. Tables of cases get a fresh fixture per row
 * wherever a row changes the document or the styles. The scaled copy of a picture is refreshed
 * from the event loop, so those tests must run events before they look at the new copy.
 */
#include "DocumentModel/IXPictureNode.h"
#include "IXMapCellTestSupport.h"
#include "MapLayout/IXIconsCell.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXQuickViewControlling.h"
#include "TestSupport/TestPatience.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// PNG is lossless and keeps alpha, so the exact colours and the transparent half of a test picture
// survive the trip through the document's picture data.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture of the size whose left half is opaque red and right half transparent.
QImage halfRed(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before only the left half is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(220, 30, 30));
    return image;
}

// A document with one floating picture. The default picture is 400 x 100, so the 4 to 1 proportion
// lies behind the expected sizes of the tests that take it.
struct PictureFixture : CellFixture {
    std::shared_ptr<IXPictureNode> picture = std::make_shared<IXPictureNode>();

    explicit PictureFixture(const QImage& image = halfRed(400, 100))
    {
        picture->setTitle(QStringLiteral("P"));
        map.document->addPicture(picture);
        // A null image leaves the node in the document without picture data, which is how the
        // tests get a picture that has nothing to show.
        if (!image.isNull()) picture->addPictureData(pngOf(image), QStringLiteral("picture.png"));
    }
    std::shared_ptr<IXStyleNode> style() const { return styleOf(picture); }
};

// One drag: the size asked for, the axes the knob moves, and the size the picture may take.
struct FitCase {
    const char* name;
    PLSize dragged;
    bool tracksX, tracksY;
    PLSize expected;
};

// With both axes, or neither, the scale is the mean of the two ratios: 300 / 400 = 0.75 and 60 /
// 100 = 0.6 give 0.675, so 270 x 67.5, expected as 270 x 68. With one axis the other dragged
// length is ignored, hence the 999s. A width of 40 would give 40 x 10; as 10 is below 16, the
// width becomes 16 * 4 = 64 while the height stays 10. A width of 5000 is cut to 1000 first,
// giving 1000 x 250.
TEST(IXPictureCellTests, DraggedSizesAreFittedToThePicture)
{
    const FitCase cases[] = {
        {"right knob scales by the width", {200, 999}, true, false, {200, 50}},
        {"bottom knob scales by the height", {999, 50}, false, true, {200, 50}},
        {"corner knob takes the mean ratio", {300, 60}, true, true, {270, 68}},
        {"neither axis takes the mean ratio", {300, 60}, false, false, {270, 68}},
        {"too low: widened to 16 high's width, height kept", {40, 999}, true, false, {64, 10}},
        {"limits before fitting", {5000, 999}, true, false, {1000, 250}},
    };
    PictureFixture f;
    auto cell = f.make<IXPictureCell>(f.picture);
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell->adjustSize(c.dragged, c.tracksX, c.tracksY), c.expected);
    }
    // Braces are needed here: with parentheses the line would declare a function. Without an image
    // there is no proportion to keep, so each side is only limited by itself: 5 rises to 16 and
    // 2000 falls to 1000.
    PictureFixture empty{QImage()};
    auto noImage = empty.make<IXPictureCell>(empty.picture);
    EXPECT_EQ(noImage->adjustSize(PLSize(5, 2000), true, true), PLSize(16, 1000));
}

TEST(IXPictureCellTests, SizeFromTheStyleAndItsPlace)
{
    PictureFixture f;
    f.style()->setValue(IXStyle::PictureKeepAspect, false);
    // The fractional width shows the rounding: the frame takes whole units upwards, 120.4 becoming
    // 121, while 80 stays.
    f.style()->setValue(IXStyle::PictureSize, PLSize(120.4f, 80));
    f.style()->setValue(IXStyle::FloatingTargetOffset, PLPoint(-30, 40));
    auto cell = f.make<IXPictureCell>(f.picture);
    EXPECT_EQ(cell->frame(), PLRect(-30, 40, 121, 80));
    EXPECT_TRUE(cell->hitTest(PLPoint(1, 1)));
    f.style()->setValue(IXStyle::PictureKeepAspect, true);
    cell->invalidateLayout();
    // The node does the fitting and the cell only rounds its result up, so the expected size is
    // asked of the node.
    const PLSize fitted = f.picture->adjustSize(PLSize(120.4f, 80));
    EXPECT_EQ(cell->frame().size, PLSize(std::ceil(fitted.width), std::ceil(fitted.height)));
    // Rounding each side up shifts the 4 to 1 proportion a little, hence the tolerance.
    EXPECT_NEAR(cell->frame().width() / cell->frame().height(), 4, 0.1);
}

// Runs the event loop until the condition holds or the patience runs out. It reports nothing on a
// timeout; the expectation after the call is what fails then.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < TestPatience::Milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

TEST(IXPictureCellTests, TheScaledCopyIsReusedWithinHalfItsSizeAndReplacedAfterAPause)
{
    PictureFixture f(halfRed(400, 200));
    auto cell = f.make<IXPictureCell>(f.picture);
    // A side of 3 or 3.5 is too small to be worth an image, even when the other side is 100.
    EXPECT_TRUE(cell->imageForSize(PLSize(3, 100)).isNull());
    EXPECT_TRUE(cell->imageForSize(PLSize(100, 3.5f)).isNull());

    // With no copy yet, the first request makes one at once. The next two are smaller but still
    // above half of 200 x 100, 101 x 51 only just, so they get the same copy and start no refresh.
    EXPECT_EQ(cell->imageForSize(PLSize(200, 100)).size(), QSize(200, 100));
    EXPECT_EQ(cell->imageForSize(PLSize(150, 75)).size(), QSize(200, 100));
    EXPECT_EQ(cell->imageForSize(PLSize(101, 51)).size(), QSize(200, 100));
    EXPECT_FALSE(cell->isCacheRefreshPending());

    // Larger: the old copy until the new one is made a moment later.
    EXPECT_EQ(cell->imageForSize(PLSize(300, 150)).size(), QSize(200, 100));
    EXPECT_TRUE(cell->isCacheRefreshPending());
    // Asking again while the refresh is pending still gives the old copy.
    EXPECT_EQ(cell->imageForSize(PLSize(300, 150)).size(), QSize(200, 100));
    waitFor([&] { return !cell->isCacheRefreshPending(); });
    EXPECT_EQ(cell->cachedImage().size(), QSize(300, 150));

    // Smaller than half: made again at the smaller size.
    cell->imageForSize(PLSize(100, 50));
    waitFor([&] { return !cell->isCacheRefreshPending(); });
    EXPECT_EQ(cell->cachedImage().size(), QSize(100, 50));
}

TEST(IXPictureCellTests, TheScaledCopyNeverHoldsMorePixelsThanThePicture)
{
    PictureFixture f(halfRed(400, 200));
    auto cell = f.make<IXPictureCell>(f.picture);
    // The request is twice the picture's size, so the copy stops at 400 x 200.
    EXPECT_EQ(cell->imageForSize(PLSize(800, 400)).size(), QSize(400, 200));
    // Zooming in further draws the same copy stretched, with no new copy on the way.
    EXPECT_EQ(cell->imageForSize(PLSize(4000, 2000)).size(), QSize(400, 200));
    // 4000 x 2000 is capped to 400 x 200 as well, which the copy already has, so there is nothing
    // to refresh.
    EXPECT_FALSE(cell->isCacheRefreshPending());
    EXPECT_EQ(cell->imageForSize(PLSize(1000, 250)).size(), QSize(400, 200));  // other proportions, capped
    waitFor([&] { return !cell->isCacheRefreshPending(); });
    // 1000 x 250 is scaled to fit within 400 x 200: the width needs 400 / 1000 = 0.4 and the
    // height 200 / 250 = 0.8, and the smaller factor gives 400 x 100.
    EXPECT_EQ(cell->cachedImage().size(), QSize(400, 100));

    // Off screen (printing, export): the full picture, no copy kept.
    cell->purgeCache();
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    // The context is not passed to the cell, yet it must exist during the request below. On screen
    // a 2 x 2 request would give a null image; here it gives the whole picture.
    PLGraphicsContext printing(target, false);
    EXPECT_EQ(cell->imageForSize(PLSize(2, 2)).size(), QSize(400, 200));
    EXPECT_TRUE(cell->cachedImage().isNull());
}

TEST(IXPictureCellTests, ANewPictureReplacesTheScaledCopyAtOnce)
{
    PictureFixture f(halfRed(400, 200));
    auto cell = f.make<IXPictureCell>(f.picture);
    // This request also fills the cache, without which the replacement below would have nothing to
    // replace. The point (20, 50) lies in the red left half of the 200 x 100 copy.
    EXPECT_EQ(cell->imageForSize(PLSize(200, 100)).pixelColor(20, 50), QColor(220, 30, 30));
    QImage blue(400, 200, QImage::Format_ARGB32);
    blue.fill(QColor(30, 30, 220));
    f.picture->addPictureData(pngOf(blue), QStringLiteral("blue.png"));
    const QImage copy = cell->imageForSize(PLSize(200, 100));
    EXPECT_EQ(copy.size(), QSize(200, 100));
    // The size is the same for both pictures, so only the colour tells a new copy from a stale
    // one.
    EXPECT_EQ(copy.pixelColor(20, 50), QColor(30, 30, 220));
    EXPECT_FALSE(cell->isCacheRefreshPending());
}

TEST(IXPictureCellTests, APictureWithoutImageDrawsNothing)
{
    PictureFixture f{QImage()};
    f.style()->setValue(IXStyle::PictureSize, PLSize(40, 40));
    auto cell = f.make<IXPictureCell>(f.picture);
    // The background is left transparent so that anything drawn would show up as alpha above zero.
    const QImage image = renderCells({cell.get()}, 60, 60, QStringLiteral("IXPictureCellTests.NoImage"), false);
    EXPECT_EQ(countPixels(image, PLRect(0, 0, 60, 60), [](const QColor& c) { return c.alpha() > 0; }), 0);
}

// A style opacity and selection state, with the colour expected where the picture is opaque.
struct TintCase {
    const char* name;
    float opacity;
    bool selected;
    QColor opaqueHalf;  // over white
};

// The picture's opaque half over white: the picture at its opacity, and while selected a tint
// of alpha (1 - opacity) / 3 in the picture's shape only.
TEST(IXPictureCellTests, DrawsAtItsOpacityAndTintsOnlyThePictureWhenSelected)
{
    const QColor red(220, 30, 30);
    const QColor tint = PLColor::system(PLColor::System::AlternateSelectedControl).toQColor();
    // Ordinary source-over blending on an opaque background, rounded to the nearest channel value.
    const auto over = [](const QColor& top, float alpha, const QColor& bottom) {
        return QColor(int(std::lround(top.red() * alpha + bottom.red() * (1 - alpha))),
                      int(std::lround(top.green() * alpha + bottom.green() * (1 - alpha))),
                      int(std::lround(top.blue() * alpha + bottom.blue() * (1 - alpha))));
    };
    // Inside the layer: tint a = 0.2 over the picture at 0.4 (alpha 0.52 together), then on white.
    const float a = 0.2f, p = 0.4f;
    // The tint covers 0.2 and the picture shows through the rest: 0.2 + 0.4 * 0.8 = 0.52. The
    // channel sums below are weighted by alpha, so they are divided by 0.52 to get a plain colour
    // that can be blended over white.
    const float layerAlpha = a + p * (1 - a);
    const QColor layer((tint.red() * a + red.red() * p * (1 - a)) / layerAlpha,
                       (tint.green() * a + red.green() * p * (1 - a)) / layerAlpha,
                       (tint.blue() * a + red.blue() * p * (1 - a)) / layerAlpha);
    // At full opacity the tint's alpha is (1 - 1) / 3 = 0, so the selected picture looks like the
    // unselected one.
    const TintCase cases[] = {
        {"opaque", 1, false, red},
        {"opaque and selected: no tint", 1, true, red},
        {"at 0.4", 0.4f, false, over(red, 0.4f, Qt::white)},
        {"at 0.4 and selected: tint of 0.2", 0.4f, true, over(layer, layerAlpha, Qt::white)},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFixture f;
        // 80 x 20 has the picture's own proportion, so fitting cannot change it. At (10, 10) the
        // opaque half spans x 10 to 50 and the transparent one 50 to 90; the points sampled at 30,
        // 70 and 5 fall in the first, in the second and outside the picture.
        f.style()->setValue(IXStyle::PictureSize, PLSize(80, 20));
        f.style()->setValue(IXStyle::PictureOpacity, c.opacity);
        f.style()->setValue(IXStyle::FloatingTargetOffset, PLPoint(10, 10));
        auto cell = f.make<IXPictureCell>(f.picture);
        if (c.selected) f.context()->setSelection(IXSelection::selectionWithNode(f.picture));
        const QImage image = renderCells({cell.get()}, 100, 40,
                                         QStringLiteral("IXPictureCellTests.Tint%1%2").arg(c.opacity).arg(c.selected));
        EXPECT_TRUE(colorNear(pixelAt(image, 30, 20), c.opaqueHalf, 3));
        EXPECT_TRUE(colorNear(pixelAt(image, 70, 20), Qt::white, 1));  // the transparent half stays untinted
        EXPECT_TRUE(colorNear(pixelAt(image, 5, 20), Qt::white, 0));
    }
}

TEST(IXPictureCellTests, DoubleClickOpensTheQuickViewAndOtherwiseSelectsOrDrags)
{
    const PLMouseEvent doubleClick(PLMouseEvent::LeftMouseDown, PLPoint(5, 5), 2);
    {
        PictureFixture f;
        FakeQuickView viewer;
        auto cell = f.make<IXPictureCell>(f.picture);
        EXPECT_TRUE(cell->trackMouse(doubleClick));
        // The viewer gets the picture at its full width of 400, not a scaled copy, and no tool is
        // activated.
        EXPECT_EQ(viewer.shown, QStringList{QStringLiteral("image 400")});
        EXPECT_TRUE(f.tools.activations.isEmpty());
    }
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(halfRed(40, 20).save(path));
        PictureFixture f{QImage()};
        // This node has no picture data, only a reference to a file on disk, so the viewer is
        // given the path instead of an image.
        f.picture->setTargetRef(QStringLiteral("file:") + path);
        ASSERT_EQ(f.picture->targetLocation(), 1);
        FakeQuickView viewer;
        auto cell = f.make<IXPictureCell>(f.picture);
        EXPECT_TRUE(cell->trackMouse(doubleClick));
        EXPECT_EQ(viewer.shown, QStringList{QStringLiteral("path ") + path});
    }
    {
        // Without a picture a double click is a click: held, it drags.
        PictureFixture f{QImage()};
        FakeQuickView viewer;
        auto cell = f.make<IXPictureCell>(f.picture);
        EXPECT_TRUE(cell->trackMouse(doubleClick));
        EXPECT_TRUE(viewer.shown.isEmpty());
        // The view has no next event to give, which stands for a button still held, so the press
        // turns into a drag and the picture becomes selected.
        ASSERT_EQ(f.tools.activations.size(), 1);
        EXPECT_EQ(f.tools.activations[0].toolClassName, QStringLiteral("IXDragFloatingTool"));
        EXPECT_EQ(f.context()->selection().nodes().value(0), f.picture);
    }
}

// A frame proposed by a knob, with the size and offset the style must hold afterwards. In tracksX
// and tracksY, 1 is the right knob, -1 the left or bottom one, and 0 an axis the knob leaves
// alone.
struct PictureResizeCase {
    const char* name;
    bool keep;
    PLRect frame;
    int tracksX, tracksY;
    PLSize expectedSize;
    PLPoint expectedOffset;
};

// The picture is 400 x 100 at (100, 50), 200 x 50 on the map.
TEST(IXPictureCellTests, ResizingKeepsTheFittedPictureAtTheEdgeOppositeTheKnob)
{
    // The map is y-up, so the picture's right edge is at 300 and its top at 100. The left knob's
    // kept result ends at 60 + 240 = 300 and the bottom knob's at 30 + 70 = 100. Keeping the
    // aspect derives the untracked side: a width of 300 gives a height of 75, and a height of 70
    // gives a width of 280.
    const PictureResizeCase cases[] = {
        {"right knob, free", false, {100, 50, 300, 70}, 1, 0, {300, 70}, {100, 50}},
        {"right knob, kept", true, {100, 50, 300, 70}, 1, 0, {300, 75}, {100, 50}},
        {"left knob, kept", true, {60, 50, 240, 50}, -1, 0, {240, 60}, {60, 50}},
        {"bottom knob, kept: anchored at the top", true, {100, 30, 240, 70}, 0, -1, {280, 70}, {100, 30}},
        {"bottom-left knob, free", false, {90, 40, 210, 60}, -1, -1, {210, 60}, {90, 40}},
    };
    for (const PictureResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFixture f;
        f.style()->setValue(IXStyle::PictureKeepAspect, c.keep);
        f.style()->setValue(IXStyle::PictureSize, PLSize(200, 50));
        f.style()->setValue(IXStyle::FloatingTargetOffset, PLPoint(100, 50));
        auto cell = f.make<IXPictureCell>(f.picture);
        ASSERT_EQ(cell->frame(), PLRect(100, 50, 200, 50));
        // Taken before the resize, this state must bring back both the size and the offset, since
        // a left or bottom knob changes the two together.
        const QVariantMap initial = cell->resizing_state();
        cell->resizing_setFrame(c.frame, c.tracksX, c.tracksY);
        EXPECT_EQ(f.style()->value(IXStyle::PictureSize), c.expectedSize);
        EXPECT_EQ(f.style()->value(IXStyle::FloatingTargetOffset), c.expectedOffset);
        cell->resizing_setState(initial);
        EXPECT_EQ(f.style()->value(IXStyle::PictureSize), PLSize(200, 50));
        EXPECT_EQ(f.style()->value(IXStyle::FloatingTargetOffset), PLPoint(100, 50));
    }
}


// A number of icons and the size of the cell that holds them, with or without the
// Windows-compatible layout.
struct IconRowCase {
    const char* name;
    int icons;
    bool windows;
    PLSize expected;
};

TEST(IXIconsCellTests, RowsWrapAtTheirLimit)
{
    // Each icon takes a square of 17 units. Four fit in a row, 4 * 17 = 68, and a fifth adds a
    // second row, 34 high; the Windows layout fits 58, 58 * 17 = 986. With no icons the width is 0
    // but the height of one row remains.
    const IconRowCase cases[] = {
        {"none", 0, false, {0, 17}},
        {"one", 1, false, {17, 17}},
        {"four fill a row", 4, false, {68, 17}},
        {"five: four per row", 5, false, {68, 34}},
        {"nine: three rows", 9, false, {68, 51}},
        {"Windows: 58 in a row", 58, true, {986, 17}},
        {"Windows: 59 wrap", 59, true, {986, 34}},
    };
    for (const IconRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture f;
        f.context()->setWindowsCompatibleLayout(c.windows);
        auto branch = f.map.addRoot(QStringLiteral("B"));
        QStringList icons;
        for (int i = 0; i < c.icons; ++i) icons << QStringLiteral("icon%1").arg(i);
        branch->setIcons(icons);
        auto cell = f.make<IXIconsCell>(branch);
        EXPECT_EQ(cell->frame().size, c.expected);
        // The frame may lie anywhere in the parent, but the bounds start at zero.
        EXPECT_EQ(cell->bounds(), PLRect(PLPoint(), c.expected));
    }
}

TEST(IXIconsCellTests, DrawsRowsFromTheTopLeavingUnknownIconsEmpty)
{
    ColourIcons storage;
    CellFixture f;
    auto branch = f.map.addRoot(QStringLiteral("B"));
    // The second name is no colour, so the storage returns a null image for it. Its place in the
    // row must stay empty rather than be closed up by the green icon.
    branch->setIcons({QStringLiteral("ff0000"), QStringLiteral("nothing"), QStringLiteral("00ff00"),
                      QStringLiteral("0000ff"), QStringLiteral("ffaa00")});
    auto cell = f.make<IXIconsCell>(branch);
    cell->setOrigin(PLPoint(2, 2));
    const QImage image = renderCells({cell.get()}, 72, 38, QStringLiteral("IXIconsCellTests.Row"), false);
    // The sampled points below are worked out from this frame, so the test stops here if it
    // differs.
    ASSERT_EQ(cell->frame(), PLRect(2, 2, 68, 34));
    // Top row at y 2 + 34 - 16 = 20: red, empty, green, blue; the fifth starts the row below.
    EXPECT_TRUE(colorNear(pixelAt(image, 2 + 8, 20 + 8), Qt::red, 0));
    EXPECT_EQ(pixelAt(image, 2 + 17 + 8, 20 + 8).alpha(), 0);
    EXPECT_TRUE(colorNear(pixelAt(image, 2 + 34 + 8, 20 + 8), Qt::green, 0));
    EXPECT_TRUE(colorNear(pixelAt(image, 2 + 51 + 8, 20 + 8), Qt::blue, 0));
    // The second row lies 17 lower, at 20 - 17 = 3, and starts again at the left edge.
    EXPECT_TRUE(colorNear(pixelAt(image, 2 + 8, 3 + 8), QColor(255, 170, 0), 0));
    EXPECT_EQ(pixelAt(image, 2 + 16, 20 + 8).alpha(), 0);  // one unit between icons
    EXPECT_EQ(pixelAt(image, 2 + 8, 19).alpha(), 0);       // and between rows
}

}  // namespace
