/*
 * Checks connection cells from bare geometry up to painted pixels. The first test calls the end
 * point arithmetic directly. The next five build a small map, change model or style values, settle
 * the context so its cells catch up, and then read paths, frames, hits, selection or rendered
 * colours back from the cells. The last two install the application's own cell factory and lay out
 * a whole mind map. Rendered images are shifted by the canvas origin, so a canvas point becomes a
 * pixel by subtracting that origin, and curves are sampled by their parameter.
 */
#include "IXConnectionTestSupport.h"
#include "IXDrawingTestSupport.h"

#include "MapLayout/IXMapCellFactory.h"
#include "Platform/RenderTestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

PLPoint centre(const PLRect& r)
{
    return PLPoint(r.midX(), r.midY());
}

::testing::AssertionResult near(PLPoint actual, PLPoint expected, float tolerance = 0.01f)
{
    // The tolerance holds for x and y separately and is not a distance: with 0.01, a point off by
    // 0.009 in both directions still passes. A NaN coordinate fails, since its comparison is
    // false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", "
                                         << expected.y << ")";
}

} // namespace

TEST(IXConnectionCellTests, EndPointsLeaveTheGrownBoxTowardsTheOffset)
{
    // A box of 100 x 40 at the origin grows to 108 x 48 around (50, 20).
    const PLRect box(0, 0, 100, 40);
    // The factor by which the first case's offset is stretched: (50, 50) is sqrt(5000) = 70.7
    // long, and 70.7 / 50 = 1.414. The control point is thus the centre plus 1.414 times the
    // offset, about (120.7, 90.7).
    const float k = std::sqrt(5000.0f) / 50;
    struct Case {
        const char* name;
        PLPoint offset;
        PLPoint anchor;
        PLPoint control;
    };
    // The anchor lies where the ray from the centre (50, 20) along the offset leaves the grown
    // box, whose half sizes are 54 and 24. The control point is the centre plus the offset times
    // its length / 50, with the factor capped at 2.5: (0, -60) gives 1.2 and so 72 down, while
    // (200, 0) would give 4 and is held to 2.5, so 500 to the right. The y axis points up, so the
    // top side is at 44. Steep and nearly level offsets snap to the middle of a side: the exact
    // ray of (1, 80) would meet the top at 50.3, not 50.
    const Case cases[] = {
        // Diagonal: meets the top side (the right side's height would be 70.7 > 24).
        {"default offsets", {50, 50}, {50 + 24, 44}, {50 + 50 * k, 20 + 50 * k}},
        // Nearly vertical: the middle of the top side.
        {"steep", {1, 80}, {50, 44}, {50 + 1 * 1.6f, 20 + 80 * 1.6f}},
        {"straight down", {0, -60}, {50, -4}, {50, 20 - 72}},
        // Horizontal, scaled by 2.5 at most.
        {"far right", {200, 0}, {104, 20}, {550, 20}},
        {"left", {-60, 1}, {-4, 20}, {50 - 72, 20 + 1.2f}},
        // Shorter than the box: the control point is the anchor itself.
        {"short", {10, 10}, {74, 44}, {74, 44}},
        // Flat diagonal: meets the right side.
        {"flat", {100, 10}, {104, 20 + 54 * 0.1f}, {50 + 100 * std::sqrt(10100.0f) / 50, 20 + 10 * std::sqrt(10100.0f) / 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IXConnectionCell::EndPoints points = IXConnectionCell::endPoints(box, c.offset);
        EXPECT_TRUE(near(points.anchor, c.anchor));
        // The control points need the wider tolerance because some expected factors are rounded:
        // (1, 80) is 80.006 long, so its factor is 1.600125 rather than 1.6, which moves the
        // control point by 0.01 over 80 units.
        EXPECT_TRUE(near(points.control, c.control, 0.02f));
    }
}

TEST(IXConnectionCellTests, BranchConnectionRunsFromBoxToBoxWithItsHandles)
{
    ConnectionMap m;
    IXConnectionCell* cell = m.connectionCell(m.link.get());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isBranchConnection());
    EXPECT_TRUE(cell->isVisible());
    const PLRect boxA = ConnectionMap::canvasRect(m.ctx()->cells().branchCellForNode(m.a.get()));
    const PLRect boxB = ConnectionMap::canvasRect(m.ctx()->cells().branchCellForNode(m.b.get()));
    // The two offsets exercise both sides of the cap: (120, 60) is 134.2 long, so its factor of
    // 2.68 is cut to 2.5, whereas (-40, 90) is 98.5 long and keeps its factor of 1.97.
    m.styleOf(m.link.get())->setValue(IXStyle::ConnectionOffset1, PLPoint(120, 60));
    m.styleOf(m.link.get())->setValue(IXStyle::ConnectionOffset2, PLPoint(-40, 90));
    settle(m.ctx());

    // These are the centres of the boxes and the handles at the plain offsets, without the
    // stretching that the drawn curve gets. The first handle is at the centre of A plus (120, 60),
    // while the curve's first control point is at that centre plus (300, 150).
    const auto points = cell->points();
    ASSERT_TRUE(points);
    EXPECT_TRUE(near((*points)[0], centre(boxA)));
    EXPECT_TRUE(near((*points)[1], centre(boxA) + PLPoint(120, 60)));
    EXPECT_TRUE(near((*points)[2], centre(boxB) + PLPoint(-40, 90)));
    EXPECT_TRUE(near((*points)[3], centre(boxB)));

    const PLBezierPath* path = cell->connectionPath();
    ASSERT_NE(path, nullptr);
    const auto start = IXConnectionCell::endPoints(boxA, PLPoint(120, 60));
    const auto end = IXConnectionCell::endPoints(boxB, PLPoint(-40, 90));
    // A curve element fills three points, namely two controls and the end, while a move fills only
    // the first, so both arrays have room for three. The target's control comes second and its
    // anchor last, because the curve is stored from source to target.
    PLPoint move[3], curve[3];
    ASSERT_EQ(path->elementAtIndex(0, move), PLBezierPath::ElementType::MoveTo);
    ASSERT_EQ(path->elementAtIndex(1, curve), PLBezierPath::ElementType::CurveTo);
    EXPECT_TRUE(near(move[0], start.anchor));
    EXPECT_TRUE(near(curve[0], start.control));
    EXPECT_TRUE(near(curve[1], end.control));
    EXPECT_TRUE(near(curve[2], end.anchor));
    EXPECT_TRUE(path->lineDashPattern().empty());
    const float width = m.styleOf(m.link.get())->value(IXStyle::ConnectionLineWidth);
    EXPECT_EQ(cell->linePath()->lineDashPattern(), (std::vector<float>{width * 6, width * 2}));

    // The frame holds both boxes and the curve, and is the cell's own space.
    const PLRect frame = cell->frame();
    // As the cell's own space is the canvas, points taken from its path can go to hitTest below
    // without conversion.
    EXPECT_EQ(frame, cell->bounds());
    EXPECT_TRUE(frame.containsRect(boxA) && frame.containsRect(boxB));
    EXPECT_TRUE(frame.containsRect(cell->linePath()->bounds()));

    // Hits on the curve only, within a stroke 2 units wider than the line. Near the top of
    // the arc the curve runs level, so a vertical step is a step away from it.
    const PLPoint top = pointOnCurve(*path, 0.5f);
    EXPECT_TRUE(cell->hitTest(top));
    EXPECT_TRUE(cell->hitTest(top + PLPoint(0, (width + 2) / 2 - 0.2f)));
    EXPECT_FALSE(cell->hitTest(top + PLPoint(0, (width + 2) / 2 + 0.5f)));
    EXPECT_EQ(m.ctx()->mouse().nodeAtPoint(top), m.link.get());
}

TEST(IXConnectionCellTests, MissingOrChangedTargetsLeaveNothingToDraw)
{
    ConnectionMap m;
    IXConnectionCell* cell = m.connectionCell(m.link.get());
    // The cell must have a path to begin with, or the null path expected after the change would
    // prove nothing.
    ASSERT_TRUE(cell && cell->connectionPath());

    // A new target drops the old target's cell at once, before the reload.
    m.link->setTargetNode(m.b1);
    // Checked before settling, so it is the existing cell that has to notice the change by itself:
    // with a target that no longer matches, it offers neither a path nor points.
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(cell->connectionPath(), nullptr);
    EXPECT_FALSE(cell->points());
    settle(m.ctx());
    // The cell is looked up again after each settle, since the reload may have replaced it and the
    // earlier pointer must not be relied on.
    cell = m.connectionCell(m.link.get());
    ASSERT_TRUE(cell && cell->isVisible());
    EXPECT_TRUE(near((*cell->points())[3], centre(ConnectionMap::canvasRect(m.ctx()->cells().branchCellForNode(m.b1.get())))));

    // The target leaves the document.
    m.b->removeBranch(m.b1);
    // The fixture still holds the removed node through b1, so the node itself is alive here. The
    // connection has to go by the branch having left the tree, not by the target pointer having
    // expired.
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(cell->linePath(), nullptr);
    settle(m.ctx());

    // A target that is not a branch has no cell.
    cell = m.connectionCell(m.link.get());
    m.link->setTargetNode(m.picture);
    settle(m.ctx());
    cell = m.connectionCell(m.link.get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->targetCell(), nullptr);
    EXPECT_FALSE(cell->isVisible());
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A QImage starts with undefined contents, so it has to be cleared before the check that
    // drawing left it untouched can mean anything.
    image.fill(Qt::transparent);
    {
        PLGraphicsContext graphics(image);
        cell->draw(graphics);
    }
    EXPECT_FALSE(anyPainted(image, 0, 0, 40, 40));
}

// Only the picture's offset is set here. The comment keeps its style's default, which is where the
// (16, 16) comes from. The offset runs from the centre of the target's box to the origin of the
// floating cell, not to its centre.
TEST(IXConnectionCellTests, FloatingNodesSitAtTheirTargetPlusTheirOffset)
{
    ConnectionMap m;
    m.styleOf(m.picture.get())->setValue(IXStyle::FloatingTargetOffset, PLPoint(-150, 80));
    settle(m.ctx());
    const PLRect boxA = ConnectionMap::canvasRect(m.ctx()->cells().branchCellForNode(m.a.get()));
    const PLRect boxB = ConnectionMap::canvasRect(m.ctx()->cells().branchCellForNode(m.b.get()));
    IXLayoutCell* pictureCell = m.ctx()->cells().cellForNode(m.picture.get());
    IXLayoutCell* commentCell = m.ctx()->cells().cellForNode(m.comment.get());
    EXPECT_TRUE(near(ConnectionMap::canvasRect(pictureCell).origin, centre(boxA) + PLPoint(-150, 80)));
    EXPECT_TRUE(near(ConnectionMap::canvasRect(commentCell).origin, centre(boxB) + PLPoint(16, 16)));

    IXConnectionCell* link = m.connectionCell(m.picture->connection().get());
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isBranchConnection());
    EXPECT_TRUE(link->isVisible());
    // The frame is exactly the two boxes together, with nothing added for a curve as there is in a
    // branch connection.
    EXPECT_EQ(link->frame(), ConnectionMap::canvasRect(pictureCell).united(boxA));
    // Floating links are neither hit nor hovered.
    EXPECT_FALSE(link->hitTest(centre(link->bounds())));
    EXPECT_FALSE(link->acceptsMouseMoves(PLMouseEvent(PLMouseEvent::MouseMoved, centre(link->bounds()))));
}

TEST(IXConnectionCellTests, HoverHighlightsTheConnectionAndClicksSelectIt)
{
    ConnectionMap m;
    IXConnectionCell* cell = m.connectionCell(m.link.get());
    const PLPoint onCurve = pointOnCurve(*cell->connectionPath(), 0.4f);
    // The step of 6 must exceed half of the line width plus 2, which holds for lines less than 10
    // wide where the curve runs nearly level. A much thicker default line would turn this into a
    // hit.
    const PLPoint offCurve = onCurve + PLPoint(0, 6);

    m.ctx()->mouse().mouseMoved(PLMouseEvent(PLMouseEvent::MouseMoved, onCurve));
    EXPECT_TRUE(m.ctx()->highlights().containsNode(m.link.get()));
    EXPECT_EQ(m.ctx()->mouse().cellUnderMouse(), cell);
    // Leaving the curve has to take the highlight away again, not just stop adding new ones.
    m.ctx()->mouse().mouseMoved(PLMouseEvent(PLMouseEvent::MouseMoved, offCurve));
    EXPECT_TRUE(m.ctx()->highlights().isEmpty());

    struct Case {
        const char* name;
        std::uint32_t modifiers;
        bool selectedBefore;
        bool selectedAfter;
        qsizetype count;
    };
    // A is selected before each press, so the count tells replacing from adding. A plain press
    // leaves the connection alone, even if it was selected together with A (2 becomes 1). Shift
    // toggles the connection and keeps A, giving 2 or 1. Command and Option empty the whole
    // selection, A included, whether or not the connection was in it.
    const Case cases[] = {
        {"plain", 0, false, true, 1},
        {"plain again", 0, true, true, 1},
        {"shift adds", PLMouseEvent::Shift, false, true, 2},
        {"shift removes", PLMouseEvent::Shift, true, false, 1},
        {"command clears", PLMouseEvent::Command, true, false, 0},
        {"option clears", PLMouseEvent::Option, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IXSelection before = IXSelection::selectionWithNode(m.a);
        if (c.selectedBefore) before = before.selectionByAddingNode(m.link);
        m.ctx()->setSelection(before);
        // The selection is settled before the press so that the mouse handling meets cells that
        // already reflect it.
        settle(m.ctx());
        EXPECT_TRUE(m.ctx()->mouse().trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, onCurve, 1, c.modifiers)));
        EXPECT_EQ(m.ctx()->selection().containsNode(m.link.get()), c.selectedAfter);
        EXPECT_EQ(m.ctx()->selection().count(), c.count);
    }
    // Off the curve the press goes on to the cells below (none here).
    m.ctx()->setSelection(IXSelection());
    settle(m.ctx());
    // A false result means that no cell took the press. The selection was emptied first, so a
    // stray selection would show in the next check.
    EXPECT_FALSE(m.ctx()->mouse().trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, offCurve)));
    EXPECT_TRUE(m.ctx()->selection().isEmpty());
}

// Every kind of connection drawn over the fixture: a thick curve with custom offsets, one
// with the defaults in the hover colour, and the links of a floating picture and comment.
TEST(IXConnectionCellTests, RendersCurvesDotsArrowsAndFloatingLinks)
{
    ConnectionMap m;
    const auto second = m.a1->addConnection();
    second->setTargetNode(m.b1);
    m.styleOf(m.link.get())->setValue(IXStyle::ConnectionLineWidth, 3);
    m.styleOf(m.link.get())->setValue(IXStyle::ConnectionOffset1, PLPoint(100, 120));
    m.styleOf(m.link.get())->setValue(IXStyle::ConnectionOffset2, PLPoint(-60, 100));
    m.styleOf(m.link.get())->setValue(IXStyle::ConnectionColor, PLColor::rgb(0.8f, 0.1f, 0.1f));
    m.styleOf(m.picture.get())->setValue(IXStyle::FloatingTargetOffset, PLPoint(-150, 80));
    m.styleOf(m.comment.get())->setValue(IXStyle::FloatingTargetOffset, PLPoint(40, -160));
    settle(m.ctx());
    // Highlighting stands in for the mouse resting on the second connection, which keeps its
    // default offsets and width.
    m.ctx()->setHighlights(IXSelection::selectionWithNode(second));

    // The bounds grow by 20 on each side and are then rounded to whole units, so one canvas unit
    // is one pixel and the shift below never lands between pixels. The margin also keeps the
    // corner pixel clear of the cells, which lets it serve as the background colour further down.
    const PLRect canvas = m.ctx()->visibleCellsBounds().insetBy(-20, -20).integral();
    QImage image(int(canvas.width()), int(canvas.height()), QImage::Format_ARGB32_Premultiplied);
    {
        PLGraphicsContext graphics(image);
        // Moves the canvas origin to the image's corner: with a minX of -20, the canvas point 0 is
        // painted in column 20. The pixel lookup below has to subtract the same origin.
        graphics.concat(PLAffineTransform(1, 0, 0, 1, -canvas.minX(), -canvas.minY()));
        m.ctx()->drawRect(graphics, canvas);
    }
    saveRender(image, QStringLiteral("connections"));
    auto pixel = [&](PLPoint p) { return pixelAt(image, int(std::floor(p.x - canvas.minX())), int(std::floor(p.y - canvas.minY()))); };
    const QRgb background = pixelAt(image, 0, 0).rgb();

    // The dot sits on the source anchor, the arrow's body just before the target anchor.
    IXConnectionCell* thick = m.connectionCell(m.link.get());
    PLPoint move[3], curve[3];
    thick->connectionPath()->elementAtIndex(0, move);
    thick->connectionPath()->elementAtIndex(1, curve);
    EXPECT_EQ(pixel(move[0]).rgb(), QColor::fromRgbF(0.8f, 0.1f, 0.1f).rgb());
    const PLRect arrow = thick->arrowPath()->bounds();
    EXPECT_GT(arrow.width() * arrow.height(), 40.0f);
    // The target anchor lies on the edge of the arrow's bounds, so the bounds are grown by 1 to
    // absorb rounding.
    EXPECT_TRUE(arrow.insetBy(-1, -1).containsPoint(curve[2]));
    EXPECT_EQ(pixel(centre(arrow)).rgb(), QColor::fromRgbF(0.8f, 0.1f, 0.1f).rgb());
    // Dashed: along the curve some points are painted and some are not.
    int painted = 0, clear = 0;
    // The 600 samples run from t = 0.2 to 0.799, which stays away from the dot and the arrow, as
    // both would count as painted. With dashes of 18 and gaps of 6 both kinds must turn up, and
    // the limits are loose because blended gap edges count as painted and t does not advance
    // evenly along the curve.
    for (int i = 200; i < 800; ++i) {
        const QColor c = pixel(pointOnCurve(*thick->connectionPath(), i / 1000.0f));
        (c.rgb() == background ? clear : painted)++;
    }
    EXPECT_GT(painted, 300);
    EXPECT_GT(clear, 30);

    // The hovered connection in the hover colour (blue by default).
    IXConnectionCell* hovered = m.connectionCell(second.get());
    PLPoint secondStart[3];
    hovered->connectionPath()->elementAtIndex(0, secondStart);
    EXPECT_EQ(pixel(secondStart[0]).rgb(),
              m.styleOf(second.get())->value(IXStyle::ConnectionHoverColor).toQColor().rgb());
    // Without a difference between the two colours, the check above would pass for a connection
    // that ignored its highlight.
    EXPECT_NE(m.styleOf(second.get())->value(IXStyle::ConnectionHoverColor),
              m.styleOf(second.get())->value(IXStyle::ConnectionColor));

    // A floating link shows between the boxes only.
    IXLayoutCell* pictureCell = m.ctx()->cells().cellForNode(m.picture.get());
    const PLRect pictureBox = ConnectionMap::canvasRect(pictureCell);
    const PLRect boxA = ConnectionMap::canvasRect(m.ctx()->cells().branchCellForNode(m.a.get()));
    const PLPoint from = centre(pictureBox), to = centre(boxA);
    auto along = [&](float t) { return PLPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t); };
    int linkPixels = 0;
    // Walks the straight line between the two centres. Points more than 2 units inside a box must
    // show plain background, which also relies on the test cells painting nothing there, and
    // points more than 2 units outside both boxes are counted. The band around each edge is
    // skipped, since blended pixels there could go either way.
    for (int i = 1; i < 100; ++i) {
        const PLPoint p = along(i / 100.0f);
        const QRgb c = pixel(p).rgb();
        if (pictureBox.insetBy(2, 2).containsPoint(p) || boxA.insetBy(2, 2).containsPoint(p))
            EXPECT_EQ(c, background) << "inside at " << i;
        else if (!pictureBox.insetBy(-2, -2).containsPoint(p) && !boxA.insetBy(-2, -2).containsPoint(p))
            linkPixels += c != background;
    }
    EXPECT_GT(linkPixels, 20);
}

namespace {

// The application's factory, installed for one test.
class InstalledMapFactory : public IXMapCellFactory {
public:
    InstalledMapFactory() { install(this); }
    // The installed pointer has to be cleared before the object dies, or later contexts would call
    // into a destroyed factory. The previous factory is not restored, so two of these must not
    // overlap.
    ~InstalledMapFactory() override { install(nullptr); }
};

} // namespace

// A whole map of the application's own cells: titled boxes in the mind map, a connection
// between two main branches and one between sub-branches, a floating picture and a floating
// comment with their links, and the first connection selected.
TEST(IXConnectionCellTests, RendersConnectionsBetweenTheMapsOwnCells)
{
    // Declared first and so destroyed last: the factory and the document outlive the layout
    // context created from them below.
    MapFixtureWith<InstalledMapFactory> map;
    auto root = map.addRoot(QStringLiteral("Project"));
    auto plan = MapFixture::addChild(root, QStringLiteral("Plan"));
    auto build = MapFixture::addChild(root, QStringLiteral("Build"));
    auto test = MapFixture::addChild(root, QStringLiteral("Test"));
    auto ship = MapFixture::addChild(root, QStringLiteral("Ship"));
    auto sketch = MapFixture::addChild(plan, QStringLiteral("Sketch"));
    auto review = MapFixture::addChild(ship, QStringLiteral("Review"));
    auto link = plan->addConnection();
    link->setTargetNode(ship);
    sketch->addConnection()->setTargetNode(review);
    auto note = std::make_shared<IXCommentNode>();
    note->setTitle(QStringLiteral("Ask the team"));
    map.document->addComment(note);
    note->setFloatingTargetNode(build);
    QImage photo(60, 40, QImage::Format_ARGB32);
    photo.fill(QColor(70, 130, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The picture node takes encoded bytes rather than an image, so the photo is written as PNG
    // into memory. The buffer must be open for writing before the save.
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    auto picture = std::make_shared<IXPictureNode>();
    picture->addPictureData(bytes, QStringLiteral("photo.png"));
    map.document->addPicture(picture);
    picture->setFloatingTargetNode(test);
    map.document->style()->setValue(IXStyle::DocumentShowsConnections, true);

    auto owned = std::make_unique<IXLayoutContext>(&map.controller, map.layout(QStringLiteral("mindmap")));
    IXLayoutContext* context = owned.get();
    // Declared after the owner of the context, so its destructor runs first and the context is
    // invalidated while it still exists. This also covers the early return of a failed ASSERT in
    // the loop below.
    struct Invalidate {
        IXLayoutContext* context;
        ~Invalidate() { context->invalidate(); }
    } invalidateAtEnd{context};
    context->styleForNode(picture.get())->setValue(IXStyle::FloatingTargetOffset, PLPoint(-200, -120));
    context->styleForNode(note.get())->setValue(IXStyle::FloatingTargetOffset, PLPoint(160, 80));
    context->setSelection(IXSelection::selectionWithNode(link));
    settle(context);
    context->performLayoutIfNeeded();

    const PLRect canvas = context->visibleCellsBounds().insetBy(-20, -20).integral();
    QImage image(int(canvas.width()), int(canvas.height()), QImage::Format_ARGB32_Premultiplied);
    {
        PLGraphicsContext graphics(image);
        graphics.concat(PLAffineTransform(1, 0, 0, 1, -canvas.minX(), -canvas.minY()));
        context->drawRect(graphics, canvas);
    }
    saveRender(image, QStringLiteral("map-connections"));

    for (const auto& connection : {link, sketch->connections().first()}) {
        auto* cell = dynamic_cast<IXConnectionCell*>(context->cells().cellForNode(connection.get()));
        ASSERT_TRUE(cell && cell->isVisible());
        // Along the curve, the connection's colour (or the selection's dashes over it) shows.
        const QColor colour = context->styleForNode(connection.get())->value(IXStyle::ConnectionColor).toQColor();
        // Of 81 samples from t = 0.1 to 0.9, more than 30 must come within 40 of the connection's
        // colour. The rest may fall into gaps or under the selection's dashes.
        int coloured = 0;
        for (int i = 10; i <= 90; ++i) {
            const PLPoint p = pointOnCurve(*cell->connectionPath(), i / 100.0f);
            coloured += colorNear(pixelAt(image, int(p.x - canvas.minX()), int(p.y - canvas.minY())), colour, 40);
        }
        EXPECT_GT(coloured, 30);
    }
    // The floating nodes sit at their targets plus their offsets.
    const auto centreOf = [&](IXLayoutCell* cell) {
        const PLRect r = cell->convertRectToCell(cell->bounds(), nullptr);
        return PLPoint(r.midX(), r.midY());
    };
    const PLRect pictureFrame = ConnectionMap::canvasRect(context->cells().cellForNode(picture.get()));
    EXPECT_EQ(pictureFrame.origin, centreOf(context->cells().branchCellForNode(test.get())) + PLPoint(-200, -120));
}

// A branch with connections to 80 others, 20 of them twice, one highlighted: drawn together
// they are batched, and give the picture of drawing each cell by itself but where
// overlapping antialiased edges compound.
TEST(IXConnectionCellTests, ManyConnectionsDrawnTogetherMatchThemDrawnOneByOne)
{
    MapFixtureWith<InstalledMapFactory> map;
    auto root = map.addRoot(QStringLiteral("Root"));
    auto from = MapFixture::addChild(root, QStringLiteral("From"));
    std::vector<std::shared_ptr<IXConnectionNode>> links;
    // Link i leads to the branch "To i" for i from 0 to 79, and links 80 to 99 then repeat the
    // targets of links 0 to 19, which makes 100 connections in all.
    for (int i = 0; i < 80; ++i) {
        links.push_back(from->addConnection());
        links.back()->setTargetNode(MapFixture::addChild(root, QStringLiteral("To %1").arg(i)));
    }
    // Repeated connections draw the same curves.
    for (int i = 0; i < 20; ++i) {
        links.push_back(from->addConnection());
        links.back()->setTargetNode(links[std::size_t(i)]->targetNode());
    }
    map.document->style()->setValue(IXStyle::DocumentShowsConnections, true);
    IXLayoutContext context(&map.controller, map.layout(QStringLiteral("mindmap")));
    struct Invalidate {
        IXLayoutContext& context;
        ~Invalidate() { context.invalidate(); }
    } invalidateAtEnd {context};
    // Link 40 is not among the repeated ones, so no second curve in the normal colour covers the
    // highlighted one.
    context.setHighlights(IXSelection::selectionWithNode(links[40]));
    settle(&context);
    context.performLayoutIfNeeded();

    // Kept in the order of the links, so that cells[40] below is the cell of the highlighted
    // links[40].
    std::vector<IXConnectionCell*> cells;
    for (const auto& link : links)
        cells.push_back(dynamic_cast<IXConnectionCell*>(context.cells().cellForNode(link.get())));
    const PLRect canvas = context.visibleCellsBounds().insetBy(-20, -20).integral();
    // Both pictures use the same canvas, shift and white ground, so pixels at equal positions can
    // be compared directly. Only the connection cells are drawn, without branches or a map
    // background.
    const auto draw = [&](const std::function<void(PLGraphicsContext&)>& drawing) {
        QImage image(int(canvas.width()), int(canvas.height()), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        PLGraphicsContext graphics(image);
        graphics.concat(PLAffineTransform(1, 0, 0, 1, -canvas.minX(), -canvas.minY()));
        drawing(graphics);
        return image;
    };
    const QImage together = draw([&](PLGraphicsContext& graphics) { IXConnectionCell::displayAll(graphics, cells); });
    const QImage oneByOne = draw([&](PLGraphicsContext& graphics) {
        for (IXConnectionCell* cell : cells) cell->display(graphics);
    });
    saveRender(together, QStringLiteral("many-connections"));

    int painted = 0;
    int differing = 0;
    for (int y = 0; y < together.height(); ++y)
        for (int x = 0; x < together.width(); ++x) {
            const QColor a = together.pixelColor(x, y);
            const QColor b = oneByOne.pixelColor(x, y);
            painted += b != QColor(Qt::white);
            // Takes the largest difference among the three channels. Where a black edge half
            // covers a pixel twice, blending one by one takes white from 255 to about 128 and then
            // 64, while a single blend stops at 128. That difference of 64 stays below the limit
            // of 96, whereas a missing or misplaced line exceeds it.
            differing += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                   std::abs(a.blue() - b.blue())})
                > 96;
        }
    // Guards the comparison against two blank pictures, which would agree perfectly. The next
    // limit allows less than one painted pixel in a hundred to differ, so fewer than 80 of 8000.
    EXPECT_GT(painted, 5000);
    EXPECT_LT(differing, painted / 100) << differing << " of " << painted << " painted pixels differ";
    // The highlighted one keeps its own colour.
    const QColor hover = context.styleForNode(links[40].get())->value(IXStyle::ConnectionHoverColor).toQColor();
    // Read from the batched picture, where a highlighted connection could most easily lose its
    // colour by being stroked together with the others.
    int hovered = 0;
    for (int i = 10; i <= 90; ++i) {
        const PLPoint p = pointOnCurve(*cells[40]->connectionPath(), i / 100.0f);
        hovered += colorNear(pixelAt(together, int(p.x - canvas.minX()), int(p.y - canvas.minY())), hover, 40);
    }
    EXPECT_GT(hovered, 30);
}
