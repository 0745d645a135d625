/*
 * Checks where a branch's box puts its title, icons, picture and indicators, how large the box
 * becomes and what is drawn. A test sets titles, styles and pictures on the nodes, builds the box
 * with the fixture's cellOf and asks for its frame or bounds, which lays it out; the sub-cells are
 * then compared with sums worked out from the title's own frame, since text widths depend on the
 * font. After a change to a node or to the draw mask, the layout has to be invalidated and asked
 * for again before the sub-cells are looked at. The y axis points up, so a picture above the box
 * has the larger y. The drawing tests look at pixels of an image or count the pictures in a PDF.
 */
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXPictureNode.h"
#include "IXMapCellTestSupport.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXIconsCell.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXShapeDrawer.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "TestSupport/ExpectAssertion.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A PNG of a plain blue ground with a yellow disc and a green triangle. The drawing tests look for
// the blue near the top left corner, so that corner has to stay free of the other shapes: at 120 x
// 80 the disc reaches from x 68 to 100 and the triangle's tip lies at (48, 32).
QByteArray photo(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    // A new QImage has undefined pixels, so the ground must cover all of it.
    painter.fillRect(image.rect(), QColor(70, 130, 180));
    painter.setBrush(QColor(250, 200, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.7, height * 0.35), height * 0.2, height * 0.2);
    painter.setBrush(QColor(40, 120, 60));
    painter.drawPolygon(QPolygonF{QPointF(0, height), QPointF(width * 0.4, height * 0.4), QPointF(width * 0.8, height)});
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::shared_ptr<IXPictureNode> givePicture(const std::shared_ptr<IXBranchNode>& branch, int width = 120, int height = 80)
{
    auto picture = std::make_shared<IXPictureNode>();
    branch->setPicture(picture);
    picture->addPictureData(photo(width, height), QStringLiteral("photo.png"));
    return picture;
}

// A branch in a borderless frame with a 60 x 40 picture (unless none is asked for).
struct BranchFixture : CellFixture {
    std::shared_ptr<IXBranchNode> root = map.addRoot(QStringLiteral("Root"));
    std::shared_ptr<IXBranchNode> child = MapFixture::addChild(root, QStringLiteral("Child"));

    explicit BranchFixture(const QString& layout = QStringLiteral("mindmap")) : CellFixture(layout) {}

    std::shared_ptr<IXPictureNode> picture(const std::shared_ptr<IXBranchNode>& branch, PLSize size = {60, 40})
    {
        auto node = givePicture(branch);
        auto style = styleOf(node);
        // With the aspect not kept, width and height can be set apart from each other. The
        // resizing test needs that: it expects a picture 40 wide and nearly 300 high from a photo
        // of 3 to 2.
        style->setValue(IXStyle::PictureKeepAspect, false);
        style->setValue(IXStyle::PictureSize, size);
        return node;
    }
    std::shared_ptr<IXBranchCell> cellOf(const std::shared_ptr<IXBranchNode>& branch, int frameType = 0)
    {
        // Written each time, so a frame type set on the style before this call is replaced, by 0
        // if none is passed.
        styleOf(branch)->setValue(IXStyle::BranchFrameType, frameType);
        return make<IXBranchCell>(branch);
    }
};

// Widens by the given amount on each side, so the size grows by twice that: (0, 0, 10, 10) grown
// by 2 is (-2, -2, 14, 14). A negative amount shrinks.
PLRect grown(const PLRect& r, float by)
{
    return r.insetBy(-by, -by);
}

TEST(IXBranchCellTests, IndicatorsAreTenHighOneApartAndCentredOnTheTitle)
{
    BranchFixture f;
    f.child->setComment(std::make_shared<IXCommentNode>());
    f.child->addAttachment();
    auto cell = f.cellOf(f.child);
    cell->frame();
    ASSERT_TRUE(cell->commentCell() && cell->attachmentsCell());
    EXPECT_FALSE(cell->outlineCell());
    EXPECT_EQ(IXBranchCell::noteIndicator().deviceIndependentSize(), QSizeF(20, 16));
    const PLRect title = cell->titleCell()->frame();
    // Rounded down to a whole number: a title 17 high gives 3.5 and so 3.
    const float y = std::floor((title.height() - 10) * 0.5f);
    // Counted from the title's right edge, the note takes 1 to 13 and the attachments 14 to 26,
    // with a gap of 1 before each. That makes the row 26 wider than the title, to which the box
    // adds its margin of 2 on each side.
    EXPECT_EQ(cell->commentCell()->frame(), PLRect(title.maxX() + 1, y, 12, 10));
    EXPECT_EQ(cell->attachmentsCell()->frame(), PLRect(title.maxX() + 14, y, 12, 10));
    EXPECT_EQ(cell->boxFrame(), grown(PLRect(0, 0, title.width() + 26, title.height()), 2));

    // Indicators follow the draw mask.
    f.context()->setDrawMask(IXDrawMaskDefault & ~IXDrawMaskObjectIndicators & ~IXDrawMaskCommentIndicators);
    // The sub-cells are made and dropped during layout, so the new mask shows only after another
    // one.
    cell->invalidateLayout();
    cell->frame();
    EXPECT_FALSE(cell->commentCell() || cell->attachmentsCell());
}

TEST(IXBranchCellTests, TheTimelineShowsTheOutlineIndicatorAndNoRootPicture)
{
    BranchFixture f(QStringLiteral("timeline"));
    ASSERT_TRUE(f.context()->isTimelineLayout());
    f.picture(f.root);
    auto childPicture = f.picture(f.child);
    MapFixture::addChild(f.child, QStringLiteral("Grandchild"));
    f.styleOf(f.child)->setValue(IXStyle::TimelineLevelDisplay, true);
    auto root = f.cellOf(f.root);
    auto child = f.cellOf(f.child);
    root->frame();
    child->frame();
    // The root does have a picture node; the timeline just makes no cell for it.
    EXPECT_FALSE(root->pictureCell());
    ASSERT_TRUE(child->pictureCell());
    // No position was set, and in the mind map that puts a sub-branch's picture outside; the
    // timeline takes it inside.
    EXPECT_TRUE(child->isPictureInsideBounds());
    ASSERT_TRUE(child->outlineCell());
    EXPECT_EQ(child->outlineCell()->frame().size, PLSize(12, 10));
}

struct WidthCase {
    const char* name;
    QString title;
    float textWidth;  // 0: unset
    bool wordWrap;
    // A function and not a number, because the text's natural width depends on the font; it gets
    // the measured width and the minimum length of 40.
    std::function<float(float natural, float minLength)> expected;
};

TEST(IXBranchCellTests, TitleWidthsNarrowToTheTextAndWidenToASetWidth)
{
    const QString longTitle = QStringLiteral("word ").repeated(60).trimmed();
    // With a minimum of 40, a short wrapped title whose text is 30 wide gets 40, and one of 61
    // gets 63. Without wrapping, a set width of 300 does not widen the title to 300: a text of
    // 60.4 becomes 62.4, rounded up to 63. With the width unset as well, the extra 2 is left out.
    const WidthCase cases[] = {
        {"short title, width unset: its text + 2", QStringLiteral("Short"), 0, true,
         [](float natural, float minLength) { return std::max(minLength, natural + 2); }},
        {"long title wraps at 400", longTitle, 0, true, [](float, float) { return 400.0f; }},
        {"long title wraps at the set width", longTitle, 150, true, [](float, float) { return 150.0f; }},
        {"short title without wrapping, width set: widened to its text + 2", QStringLiteral("Short title"), 300, false,
         [](float natural, float minLength) { return std::max(minLength, std::ceil(natural + 2)); }},
        {"short title without wrapping, width unset", QStringLiteral("Short title"), 0, false,
         [](float natural, float minLength) { return std::max(minLength, natural); }},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        BranchFixture f;
        f.child->setTitle(c.title);
        auto style = f.styleOf(f.child);
        style->setValue(IXStyle::DocumentWordWrap, c.wordWrap);
        style->setValue(IXStyle::DocumentBranchMinLength, 40);
        // A width of 0 leaves the style untouched, so that these cases run with the default.
        if (c.textWidth > 0) style->setValue(IXStyle::BranchTextWidth, c.textWidth);
        auto cell = f.cellOf(f.child);
        cell->frame();
        // Read after the layout, from the same cell whose frame is checked.
        const float natural = cell->titleCell()->cellTextSize().width;
        EXPECT_EQ(cell->titleCell()->frame().width(), c.expected(natural, 40));
        EXPECT_EQ(cell->titleCell()->frame().origin, PLPoint());
    }
}

TEST(IXBranchCellTests, ARowNarrowerThanTheMinimumLengthIsCentredInIt)
{
    BranchFixture f;
    f.styleOf(f.root)->setValue(IXStyle::DocumentBranchMinLength, 1300);  // beyond the widest title (1,200)
    f.styleOf(f.child)->setValue(IXStyle::DocumentBranchMinLength, 1300);
    f.picture(f.root);
    auto root = f.cellOf(f.root);
    auto child = f.cellOf(f.child);
    root->frame();
    child->frame();
    ASSERT_TRUE(root->titleCell() && root->pictureCell() && child->titleCell());
    // The root's title of 1,200 is centred in 1,300, which leaves 50 on each side. The child's
    // margin counts towards its 1,300, so its row has 1,296 to be centred in and the title starts
    // at 48; grown by 2, the box then reaches from -2 to 1,298.
    EXPECT_EQ(root->titleCell()->frame().minX(), 50);
    EXPECT_EQ(root->boxFrame().width(), 1300);
    EXPECT_EQ(root->pictureCell()->frame().minX(), 570);  // (1,200 - 60) / 2: not moved
    EXPECT_EQ(child->titleCell()->frame().minX(), 48);   // after growing by 2 on each side
    EXPECT_EQ(child->boxFrame(), PLRect(-2, -2, 1300, child->titleCell()->frame().height() + 4));
}

struct PictureCase {
    const char* name;
    bool root;
    int position;
    int frameType;
    bool inside;
};

// Position 0 leaves the choice to the kind of branch, inside for a root and outside for a
// sub-branch, while 6 and 1 override it. Frame types are mixed in because the frame goes around
// title and picture when the picture is inside, but around the title alone when it is outside.
TEST(IXBranchCellTests, PicturesInsideOrOutsideTheFrame)
{
    const PictureCase cases[] = {
        {"root, default position: inside", true, 0, 0, true},
        {"sub-branch, default position: outside", false, 0, 0, false},
        {"sub-branch at position 6: inside", false, 6, 0, true},
        {"root at position 1: outside", true, 1, 0, false},
        {"root in a square frame", true, 0, 1, true},
        {"sub-branch in a rounded frame, outside", false, 0, 3, false},
        {"sub-branch in a bubble, inside", false, 6, 5, true},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        BranchFixture f;
        const auto& branch = c.root ? f.root : f.child;
        f.styleOf(branch)->setValue(IXStyle::BranchPicturePosition, c.position);
        f.picture(branch);
        auto cell = f.cellOf(branch, c.frameType);
        const PLRect bounds = cell->bounds();
        auto style = f.styleOf(branch);
        EXPECT_EQ(cell->isPictureInsideBounds(), c.inside);
        ASSERT_TRUE(cell->pictureCell());
        const PLRect title = cell->titleCell()->frame();
        const PLRect picture = cell->pictureCell()->frame();
        EXPECT_EQ(picture.size, PLSize(60, 40));
        // Centred on the title and rounded up, also when the title is the narrower one: 85 wide
        // gives 12.5 and so 13, while 41 gives -9.5 and so -9.
        EXPECT_EQ(picture.minX(), std::ceil((title.width() - 60) * 0.5f));
        // Type 0 has no border, so its content rectangle is used as it is.
        const auto framed = [&](const PLRect& r) { return c.frameType ? IXShapeDrawer::frameRectForContentRect(r, *style) : r; };
        if (c.inside) {
            // Inside, the picture stands on the title without a gap, and the margin, 10 for a root
            // and 2 for a sub-branch, is added outside the frame.
            EXPECT_EQ(picture.minY(), title.height());
            EXPECT_EQ(cell->boxFrame(), title);
            EXPECT_EQ(bounds, grown(framed(title.united(picture)), c.root ? 10 : 2));
        } else {
            // Outside, the margin comes first and the frame goes around it, and it is 2 for a root
            // too.
            const PLRect box = framed(grown(title, 2));
            EXPECT_EQ(picture.minY(), box.maxY() + 2);
            EXPECT_EQ(bounds, box.united(picture));
            // The box is stretched to the full width of the bounds but keeps its own height. A
            // borderless title 41 wide has a box from -2 to 43; with the picture from -9 to 51,
            // the box frame becomes 60 wide.
            EXPECT_EQ(cell->boxFrame(), PLRect(bounds.minX(), box.minY(), bounds.width(), box.height()));
        }
        EXPECT_EQ(cell->frame().size, bounds.size);
    }
}

TEST(IXBranchCellTests, SubCellsFollowTheNode)
{
    BranchFixture f;
    auto cell = f.cellOf(f.child);
    cell->frame();
    EXPECT_TRUE(cell->titleCell());
    EXPECT_FALSE(cell->iconsCell() || cell->pictureCell() || cell->commentCell());
    // Remembered to show that a relayout keeps the title's cell and does not make a new one.
    IXTextCell* title = cell->titleCell();

    f.child->setIcons({QStringLiteral("a"), QStringLiteral("b")});
    auto first = f.picture(f.child);
    cell->invalidateLayout();
    cell->frame();
    ASSERT_TRUE(cell->iconsCell() && cell->pictureCell());
    EXPECT_EQ(cell->titleCell(), title);
    // Two icons side by side, 17 each, so the title moves right by 34.
    EXPECT_EQ(cell->iconsCell()->frame(), PLRect(0, 0, 34, 17));
    EXPECT_EQ(cell->titleCell()->frame().minX(), 34);
    EXPECT_EQ(f.context()->cells().cellForNode(first.get()), cell->pictureCell());

    IXPictureCell* firstCell = cell->pictureCell();
    // A different picture node gets a cell of its own, and the context's lookup has to follow: the
    // new node leads to the new cell, and the old node to nothing.
    auto second = f.picture(f.child);
    cell->invalidateLayout();
    cell->frame();
    ASSERT_TRUE(cell->pictureCell());
    EXPECT_NE(cell->pictureCell(), firstCell);
    EXPECT_EQ(f.context()->cells().cellForNode(second.get()), cell->pictureCell());
    EXPECT_EQ(f.context()->cells().cellForNode(first.get()), nullptr);

    f.child->setIcons({});
    f.child->setPicture(nullptr);
    cell->invalidateLayout();
    cell->frame();
    EXPECT_FALSE(cell->iconsCell() || cell->pictureCell());
    EXPECT_EQ(f.context()->cells().cellForNode(second.get()), nullptr);
}

TEST(IXBranchCellTests, WithoutANodeTheCellIsEmptyAndCannotReload)
{
    BranchFixture f;
    auto cell = std::make_shared<IXBranchCell>(f.context(), f.layer.get(), nullptr);
    f.layer->addCell(cell);
    f.cells.push_back(cell);
    EXPECT_EQ(cell->frame(), PLRect());
    EXPECT_EQ(cell->bounds(), PLRect());
    // Frame and bounds accept a missing node and answer with empty rectangles, but reload requires
    // one and asserts.
    expectAssertion("bnode", [&] { cell->reload(); });
}

struct BranchResizeCase {
    const char* name;
    bool withPicture;
    PLRect frame;
    float expectedTextWidth;
    // Takes the height of the box because the picture gets what the box leaves over. It is null in
    // the case without a picture, where it is not called.
    std::function<PLSize(float boxHeight)> expectedPicture;
};

// A sub-branch (margin 2, picture outside) whose minimum length is 40.
TEST(IXBranchCellTests, ResizingSetsTheTextWidthAndThePictureSize)
{
    // The margin of 2 comes off each side first: 200 x 19 leaves 196 x 15, and the height is then
    // raised to 20. From 1000 x 300 the text takes all 996, while the picture stops at 400. A
    // width of 10 leaves 6, which is raised to the minimum length of 40 for text and picture
    // alike.
    const BranchResizeCase cases[] = {
        {"content height 15: picture height 20 less the box", true, {0, 0, 200, 19}, 196,
         [](float box) { return PLSize(196, 20 - box); }},
        {"wide: picture width clamped to 400", true, {0, 0, 1000, 300}, 996, [](float box) { return PLSize(400, 296 - box); }},
        {"narrow: text width kept at the minimum, picture at 20", true, {0, 0, 10, 300}, 40,
         [](float box) { return PLSize(40, 296 - box); }},
        {"without picture only the text width", false, {0, 0, 150, 60}, 146, nullptr},
    };
    for (const BranchResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BranchFixture f;
        f.styleOf(f.child)->setValue(IXStyle::DocumentBranchMinLength, 40);
        std::shared_ptr<IXPictureNode> picture = c.withPicture ? f.picture(f.child) : nullptr;
        auto cell = f.cellOf(f.child);
        cell->frame();
        // Taken before the resize, while the text width is still unset and the picture 60 x 40;
        // setting it back at the end must restore both.
        const QVariantMap initial = cell->resizing_state();
        const float boxHeight = cell->boxFrame().height();
        cell->resizing_setFrame(c.frame, 1, -1);
        EXPECT_EQ(f.styleOf(f.child)->value(IXStyle::BranchTextWidth), c.expectedTextWidth);
        if (picture) EXPECT_EQ(f.styleOf(picture)->value(IXStyle::PictureSize), c.expectedPicture(boxHeight));
        cell->resizing_setState(initial);
        EXPECT_EQ(f.styleOf(f.child)->value(IXStyle::BranchTextWidth), 0);
        if (picture) EXPECT_EQ(f.styleOf(picture)->value(IXStyle::PictureSize), PLSize(60, 40));
    }
}


TEST(IXBranchCellTests, RendersBranchesWithTitlesPicturesIconsAndIndicators)
{
    // Icons here are named by their colour in hex, which is what the pixel check below goes by.
    // Declared first, it outlives the boxes that draw from it.
    ColourIcons icons;
    BranchFixture f;
    f.root->setTitle(QStringLiteral("Central idea"));
    f.child->setTitle(QStringLiteral("Branch with things"));
    f.picture(f.root, PLSize(72, 48));
    f.picture(f.child, PLSize(60, 40));
    f.child->setIcons({QStringLiteral("e04040"), QStringLiteral("40a040")});
    f.child->setComment(std::make_shared<IXCommentNode>());
    f.child->addAttachment();
    auto root = f.cellOf(f.root, 3);
    auto child = f.cellOf(f.child, 1);
    root->setOrigin(PLPoint(20, 100));
    child->setOrigin(PLPoint(230, 40));
    const QImage image = renderCells({root.get(), child.get()}, 480, 220, QStringLiteral("IXBranchCellTests.Branches"));

    // The root's picture inside its frame, the child's above its box.
    const auto canvas = [](IXLayoutCell* cell, IXLayoutCell* sub) { return sub->convertRectToCell(sub->bounds(), nullptr); };
    // Converting to no cell gives canvas coordinates, the ones pixelAt and countPixels are used
    // with here.
    const PLRect rootPicture = canvas(root.get(), root->pictureCell());
    // The root has a margin of 10 around its frame, so a picture inside must stay clear of the
    // edge by 5 at least.
    EXPECT_TRUE(root->frame().insetBy(5, 5).containsRect(rootPicture));
    // Three in from the left and three down from the top, where the photo shows only its blue
    // ground.
    EXPECT_TRUE(colorNear(pixelAt(image, int(rootPicture.minX()) + 3, int(rootPicture.maxY()) - 3), QColor(70, 130, 180), 12));
    const PLRect childPicture = canvas(child.get(), child->pictureCell());
    const PLRect childBox = child->convertRectToCell(child->boxFrame(), nullptr);
    EXPECT_EQ(childPicture.minY(), childBox.maxY() + 2);
    EXPECT_TRUE(colorNear(pixelAt(image, int(childPicture.minX()) + 3, int(childPicture.maxY()) - 3), QColor(70, 130, 180), 12));
    // Icons and indicators where the layout put them.
    const PLRect icon = canvas(child.get(), child->iconsCell());
    // Near the middle of the first icon, which is 17 wide.
    EXPECT_TRUE(colorNear(pixelAt(image, int(icon.minX()) + 8, int(icon.minY()) + 8), QColor(0xe0, 0x40, 0x40), 12));
    for (IXLayoutCell* indicator : {child->commentCell(), child->attachmentsCell()}) {
        const PLRect r = canvas(child.get(), indicator);
        // White adds up to 765, so a sum below 600 counts pixels clearly darker than the
        // background.
        EXPECT_GT(countPixels(image, r, [](const QColor& c) { return c.red() + c.green() + c.blue() < 600; }), 10);
    }
    // The title text is drawn in the box.
    EXPECT_GT(countPixels(image, canvas(child.get(), child->titleCell()), isDark), 20);
}

}  // namespace

namespace {

// Every frame type, each with a picture inside (a root) and one outside (a sub-branch), icons
// and a note indicator: the box and picture lie within the bounds, the picture outside stands
// 2 above the box, and the frame is drawn around the title.
TEST(IXBranchCellTests, RendersEveryFrameType)
{
    ColourIcons icons;
    BranchFixture f;
    std::vector<IXLayoutCell*> cells;
    // The drawing takes plain pointers, so the owners are kept here until the image is done.
    std::vector<std::shared_ptr<IXBranchCell>> keep;
    for (int type = 0; type <= 10; ++type) {
        for (bool root : {true, false}) {
            SCOPED_TRACE(type);
            auto branch = root ? f.map.addRoot(QStringLiteral("Frame %1").arg(type))
                               : MapFixture::addChild(f.root, QStringLiteral("Type %1").arg(type));
            f.picture(branch, PLSize(36, 24));
            branch->setIcons({QStringLiteral("3070d0")});
            branch->setComment(std::make_shared<IXCommentNode>());
            auto cell = f.cellOf(branch, type);
            const PLRect bounds = cell->bounds();
            const PLRect picture = cell->pictureCell()->frame();
            EXPECT_TRUE(bounds.containsRect(picture));
            EXPECT_TRUE(bounds.containsRect(cell->boxFrame()));
            EXPECT_TRUE(cell->boxFrame().containsRect(cell->titleCell()->frame()));
            // The root's picture lies inside the frame, so the gap of 2 applies to the sub-branch
            // only.
            if (!root) EXPECT_EQ(picture.minY(), cell->boxFrame().maxY() + 2);
            // What the frame has to enclose: title and picture for the root; title, icons and note
            // with their margin for the sub-branch, whose picture stands outside.
            const PLRect content = root ? cell->titleCell()->frame().united(picture)
                                        : grown(cell->titleCell()->frame().united(cell->iconsCell()->frame())
                                                    .united(cell->commentCell()->frame()), 2);
            if (type != 0) {
                // Taking the margin of 10 off a root's bounds leaves the frame itself; for a
                // sub-branch the box frame is already that. Type 0 is skipped, having no frame.
                EXPECT_EQ(IXShapeDrawer::contentRectForFrameRect(root ? grown(bounds, -10) : cell->boxFrame(), *f.styleOf(branch))
                              .size.width > 0, true);
                // One point of slack on each side.
                EXPECT_TRUE((root ? grown(bounds, -10) : bounds).containsRect(content.insetBy(1, 1)));
            }
            // Four columns of 175 and three rows of 200, with type 0 at the top. Type 6 goes to
            // column 2 of the middle row, at x 360 and y 215, its root 80 higher. Subtracting the
            // bounds' corner places the visible edge there, since bounds may start below 0.
            cell->setOrigin(PLPoint(10 + (type % 4) * 175 - bounds.minX(), 15 + (2 - type / 4) * 200 + (root ? 80 : 0) - bounds.minY()));
            cells.push_back(cell.get());
            keep.push_back(cell);
        }
    }
    const QImage image = renderCells(cells, 710, 620, QStringLiteral("IXBranchCellTests.FrameTypes"));
    EXPECT_GT(countPixels(image, PLRect(0, 0, 710, 620), isDark), 500);
}

}  // namespace

// A library that reads each icon once, at two pixels per point, and keeps it.
class KeptIcons : public IXIconsStorage {
public:
    // Being installed lasts as long as the object, so it has to be declared before the boxes that
    // draw from it.
    KeptIcons() { install(this); }
    ~KeptIcons() override { install(nullptr); }
    QStringList names() const override { return {}; }
    QImage iconForName(const QString& name) override
    {
        // Later calls return the kept image, and copies of a QImage share its data and its cache
        // key. Qt's PDF writer goes by that key to write a picture once; an image built anew for
        // each call would be written again each time.
        if (!m_icons.contains(name)) {
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(QLatin1Char('#') + name));
            // 32 pixels at a ratio of 2 make an icon 16 points wide.
            image.setDevicePixelRatio(2);
            m_icons.insert(name, image);
        }
        return m_icons.value(name);
    }

private:
    QHash<QString, QImage> m_icons;
};

// Three icons of two colours, drawn five times over, make fifteen drawings but must leave only two
// pictures in the document.
TEST(IXIconsCellPrinting, AnIconDrawnManyTimesIsOnePictureInAPDF)
{
    KeptIcons icons;
    BranchFixture f;
    f.child->setIcons({QStringLiteral("e04040"), QStringLiteral("40a040"), QStringLiteral("e04040")});
    auto cell = f.cellOf(f.child, 1);
    cell->frame();
    ASSERT_TRUE(cell->iconsCell());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The PDF is complete only when the painter and then the writer are gone, so both live in
        // a scope that closes before the bytes are searched.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one unit is one point.
        writer.setResolution(72);
        QPainter painter(&writer);
        PLGraphicsContext context(painter, 800, false);
        for (int copy = 0; copy < 5; ++copy) {
            context.saveGraphicsState();
            // Each copy is moved 40 further up, from 40 to 200, so that none covers another.
            context.concat(PLAffineTransform(1, 0, 0, 1, 10, 40.0f * float(copy + 1)));
            cell->iconsCell()->draw(context);
            context.restoreGraphicsState();
        }
    }
    EXPECT_EQ(bytes.count("/Subtype /Image"), 2) << "one picture for each of the two icons";
}
