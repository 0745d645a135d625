// The map's own cells read their nodes' styles without making any, and every change along a
// style's look-up chain still reaches the cells that read it: after the change the map is
// laid out as a context opened afresh lays it out.
#include "IXLayoutTestSupport.h"
#include "IXTimelineTestSupport.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "MapLayout/IXMapCellFactory.h"
#include "Platform/Drawing/PLGraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Registers itself as the cell factory for exactly its own lifetime, so a context must be made and
// dropped while it stands. The destructor installs null rather than the factory that was there
// before, so two of these must not overlap; each test below makes its map inside the loop body for
// that reason as well.
class InstalledMapFactory : public IXMapCellFactory {
public:
    InstalledMapFactory() { install(this); }
    ~InstalledMapFactory() override { install(nullptr); }
};

// Project has the children Plan and Build, and Sketch and Detail hang below Plan, so the map holds
// a root branch, main branches and deeper sub-branches. The members initialise in the order
// written, each using its parent above it, so that order must stay.
struct StyledMap : MapFixtureWith<InstalledMapFactory> {
    std::shared_ptr<IXBranchNode> root = addRoot(QStringLiteral("Project"));
    std::shared_ptr<IXBranchNode> plan = addChild(root, QStringLiteral("Plan"));
    std::shared_ptr<IXBranchNode> sketch = addChild(plan, QStringLiteral("Sketch"));
    std::shared_ptr<IXBranchNode> detail = addChild(sketch, QStringLiteral("Detail"));
    std::shared_ptr<IXBranchNode> build = addChild(root, QStringLiteral("Build"));

    StyledMap()
    {
        auto comment = std::make_shared<IXCommentNode>();
        comment->setTitle(QStringLiteral("Remember"));
        document->addComment(comment);
        // With the comment above, this gives the map a floating text and a connection, whose cells
        // read styles by other routes than the branch boxes.
        plan->addConnection()->setTargetNode(build);
    }
    IXStyleSheetNode& sheet(const QString& layout) { return *document->layoutForName(layout)->styleSheet(); }
};

// A context of the map's layout, settled, and invalidated before it goes.
struct MapContext {
    std::unique_ptr<IXLayoutContext> context;
    MapContext(StyledMap& map, const QString& layout)
        : context(std::make_unique<IXLayoutContext>(&map.controller, map.layout(layout)))
    {
        // Runs the queued reload and layout, so that a test starts from cells that exist.
        settle(context.get());
    }
    // The body runs before the member is freed, so the context is still whole here. Declare a
    // MapContext after its map, so that the controller and factory outlive it.
    ~MapContext() { context->invalidate(); }
    IXLayoutContext* operator->() const { return context.get(); }
};

// The frames of the branches' boxes in canvas space, in the order given.
QList<PLRect> boxes(IXLayoutContext& context, const std::vector<IXNode*>& nodes)
{
    context.performLayoutIfNeeded();
    QList<PLRect> frames;
    for (IXNode* node : nodes) {
        IXLayoutCell* cell = context.cells().branchCellForNode(node);
        // A node without a cell gives an empty rectangle instead of being skipped, so two lists
        // for the same nodes still match entry by entry.
        frames << (cell ? cell->convertRectToCell(cell->bounds(), nullptr) : PLRect());
    }
    return frames;
}

std::optional<QFont> fontOfSize(float size)
{
    // The size is cut to a whole number: 40 stays 40, 30.5 would become 30.
    return QFont(QStringLiteral("Helvetica"), int(size));
}

TEST(IXLayoutStyleReadingTests, LayingOutAndDrawingMakeNoStyles)
{
    for (const QString& layout : {IXLayoutMindMapName, QStringLiteral("topdown"), QStringLiteral("leftright")}) {
        SCOPED_TRACE(layout.toStdString());
        StyledMap map;
        // Counted before the context exists, so a style made by its construction, first reload or
        // first layout shows up as well as one made by drawing.
        const qsizetype documentStyles = map.document->styleSheet()->nodeStyles().size();
        MapContext context(map, layout);
        context->performLayout();
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        {
            PLGraphicsContext graphics(image, true);
            // The rectangle asked for covers all the cells, though the image is only 400 x 300, so
            // none is left out for lying outside it.
            context->drawRect(graphics, context->cellsBounds());
        }
        // Without this, a map that made no cells would pass the style checks below for nothing.
        EXPECT_FALSE(context->cellsBounds().isEmpty());
        // Only what the layout stores: the mind map gives each main branch its side.
        QStringList stored;
        for (const auto& style : map.sheet(layout).nodeStyles()) {
            // One entry per stored style: the node's title, a space and the attribute keys joined
            // by commas, as in "Plan branch.layout.type". A stray style or a stray key on an
            // expected style both show in the comparison.
            stored << map.document->nodeForId(style->refId())->title() + QLatin1Char(' ') + style->attributes().keys().join(u',');
        }
        // The expected list is alphabetical, Build before Plan, so the check doesn't hang on the
        // order in which the sheet keeps its styles.
        stored.sort();
        EXPECT_EQ(stored, layout == IXLayoutMindMapName ? QStringList({"Build branch.layout.type", "Plan branch.layout.type"})
                                                        : QStringList());
        EXPECT_EQ(map.document->styleSheet()->nodeStyles().size(), documentStyles);
    }
}

TEST(IXLayoutStyleReadingTests, DrawingTheTimelineMakesNoStyles)
{
    TimelineFixture f(1);
    f.factory.realBoxes = true;
    f.add(QStringLiteral("a"), UTDateTime::fromDays(1), UTDateTime::fromDays(5));
    f.add(QStringLiteral("b"), UTDateTime::fromDays(30));
    // Taken after the branches are added, so whatever adding them stores doesn't count against the
    // drawing.
    const qsizetype documentStyles = f.document->styleSheet()->nodeStyles().size();
    f.render();
    EXPECT_EQ(f.document->styleSheet()->nodeStyles().size(), documentStyles);
    EXPECT_TRUE(f.document->layoutForName(QStringLiteral("timeline"))->styleSheet()->nodeStyles().isEmpty());
}

// Each row changes one link of the look-up chain in a map already laid out. The live context must
// then differ from its earlier self and agree with a context made after the change.
TEST(IXLayoutStyleReadingTests, ChangesAfterReadingReachTheCells)
{
    struct Case {
        const char* label;
        // Gets the live context too, because some styles are reached through its styleForNode and
        // not through the map's sheets.
        std::function<void(StyledMap&, IXLayoutContext&)> change;
    };
    const Case cases[] = {
        {"master of the sub-branches",
         [](StyledMap& map, IXLayoutContext&) {
             map.sheet(IXLayoutMindMapName)
                 .styleForMaster(IXStyleTypeSubBranch)
                 ->setFont(IXStyle::BranchText, fontOfSize(40));
         }},
        {"template applied to the layout's sheet",
         [](StyledMap& map, IXLayoutContext&) {
             IXStyleSheetNode other;
             // Set on the canvas master and not on a branch master, so the row is about a font the
             // branches reach further along the chain.
             other.styleForMaster(IXStyleTypeCanvas)->setFont(IXStyle::BranchText, fontOfSize(30));
             map.sheet(IXLayoutMindMapName).applyMasterStyle(other);
         }},
        {"document node's style in the layout",
         [](StyledMap& map, IXLayoutContext& context) {
             context.styleForNode(map.document.get())->setValue(IXStyle::DocumentGapHorizontal, 120);
         }},
        {"branch's own style in the layout",
         [](StyledMap& map, IXLayoutContext& context) {
             context.styleForNode(map.sketch.get())->setFont(IXStyle::BranchText, fontOfSize(40));
         }},
        {"branch's style in the document sheet",
         [](StyledMap& map, IXLayoutContext&) { map.sketch->style()->setFont(IXStyle::BranchText, fontOfSize(40)); }},
        // What a box reads of its style once for every branch of that style.
        {"minimum length of the sub-branches' master",
         [](StyledMap& map, IXLayoutContext&) {
             map.sheet(IXLayoutMindMapName).styleForMaster(IXStyleTypeSubBranch)->setValue(IXStyle::DocumentBranchMinLength, 300);
         }},
        {"frame of the branch's own style in the layout",
         [](StyledMap& map, IXLayoutContext& context) {
             // A thinking bubble: margins in proportion to the title.
             context.styleForNode(map.sketch.get())->setValue(IXStyle::BranchFrameType, 5);
         }},
        {"minimum length of the branch's style in the document sheet",
         [](StyledMap& map, IXLayoutContext&) { map.sketch->style()->setValue(IXStyle::DocumentBranchMinLength, 300); }},
    };
    // A new map for each row keeps one row's change from showing in the next.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        StyledMap map;
        const std::vector<IXNode*> nodes{map.root.get(), map.plan.get(), map.sketch.get(), map.detail.get(),
                                         map.build.get()};
        MapContext context(map, IXLayoutMindMapName);
        const QList<PLRect> before = boxes(*context.context, nodes);

        row.change(map, *context.context);
        // The change may only have queued a reload or layout. Measuring before the event loop has
        // run it could still see the old cells.
        settle(context.context.get());
        const QList<PLRect> after = boxes(*context.context, nodes);
        // Made only now, so it has nothing read from before the change. Both contexts are open on
        // the same document while they are compared.
        MapContext fresh(map, IXLayoutMindMapName);
        // Both checks are needed: equality alone would pass if the change had no effect on the
        // boxes, and difference alone would pass for a half-updated layout.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, boxes(*fresh.context, nodes));
    }
}

// A map of one branch reads one style, last before a change and first after it: what the box
// read of it must not outlive the change.
TEST(IXLayoutStyleReadingTests, AChangeReachesTheBoxOfTheStyleReadLast)
{
    struct Case {
        const char* label;
        // The fixture here has no named branches, so the lone root is handed over beside it.
        std::function<void(MapFixtureWith<InstalledMapFactory>&, IXBranchNode&, IXLayoutContext&)> change;
    };
    const Case cases[] = {
        {"minimum length of the root branches' master",
         [](MapFixtureWith<InstalledMapFactory>& map, IXBranchNode&, IXLayoutContext&) {
             map.document->layoutForName(IXLayoutMindMapName)
                 ->styleSheet()
                 ->styleForMaster(IXStyleTypeRootBranch)
                 ->setValue(IXStyle::DocumentBranchMinLength, 300);
         }},
        {"frame of the branch's own style",
         [](MapFixtureWith<InstalledMapFactory>&, IXBranchNode& root, IXLayoutContext& context) {
             context.styleForNode(&root)->setValue(IXStyle::BranchFrameType, 5);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        MapFixtureWith<InstalledMapFactory> map;
        const std::shared_ptr<IXBranchNode> root = map.addRoot(QStringLiteral("Alone"));
        std::unique_ptr<IXLayoutContext> context =
            std::make_unique<IXLayoutContext>(&map.controller, map.layout(IXLayoutMindMapName));
        settle(context.get());
        const QList<PLRect> before = boxes(*context, {root.get()});
        row.change(map, *root, *context);
        settle(context.get());
        const QList<PLRect> after = boxes(*context, {root.get()});
        // Unlike the test above, the old context is invalidated before the fresh one is made, so
        // its cells can't be the ones that supply the fresh values.
        context->invalidate();
        std::unique_ptr<IXLayoutContext> fresh =
            std::make_unique<IXLayoutContext>(&map.controller, map.layout(IXLayoutMindMapName));
        settle(fresh.get());
        EXPECT_NE(after, before);
        // Measured before the fresh context is invalidated, since boxes() needs its live cells.
        EXPECT_EQ(after, boxes(*fresh, {root.get()}));
        fresh->invalidate();
    }
}

}  // namespace
