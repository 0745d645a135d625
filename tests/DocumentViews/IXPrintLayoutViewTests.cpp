// The print layout: sheets placed and fitted in the view, the map moved by dragging and by
// the arrow keys (each one undo step), and the printing area limited to one branch.
#include "TestSupport/KeptForALook.h"
#include "DocumentViews/IXPrintLayoutView.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapViewTestSupport.h"
#include "DocumentViews/IXPrintingView.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A branch with the children, the first of them with grandchildren.
std::shared_ptr<IXBranchNode> makeBranch(const QString& title, int children = 0, int grandchildren = 0)
{
    // The third argument goes down as the child count of the first child, and its own third
    // argument falls back to 0, so the recursion ends two levels below the top. makeBranch("Root",
    // 6, 3) gives Root, Root0 to Root5, and Root00 to Root02 under Root0: ten branches.
    auto branch = std::make_shared<IXBranchNode>();
    branch->setTitle(title);
    for (int i = 0; i < children; ++i)
        branch->insertBranch(makeBranch(title + QString::number(i), i == 0 ? grandchildren : 0), -1);
    return branch;
}

// Runs the events already queued, so that work put off to the event loop is done before a test
// reads its results.
void endTurn()
{
    QCoreApplication::processEvents();
}

// Each test gets its own ten-branch map, shown in an 800 by 600 view, with nothing to undo at the
// start.
class PrintLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services go in before the document is built, and the view is attached last, once the
        // printing view has its controller and layout.
        IXApplicationServices::install(&services);
        document = std::make_shared<IXDocumentNode>();
        document->insertRootBranch(makeBranch(QStringLiteral("Root"), 6, 3), -1);
        document->setUndoManager(&undo);
        controller.node = document;
        printing.setController(&controller);
        printing.setDocumentLayout(0);
        view.resize(800, 600);
        view.attachToController(&controller, &printing);
        endTurn();
        // Drops whatever the set-up itself recorded, after its queued events have run. Tests that
        // expect canUndo() to be false after one undo rely on this empty stack.
        undo.removeAllActions();
    }
    void TearDown() override
    {
        // Takes the set-up apart from the view inwards. The installed services and the undo
        // manager are members of the fixture, so the pointers to them are cleared before the
        // members are destroyed.
        view.detachFromController();
        printing.setController(nullptr);
        undo.removeAllActions();
        document->setUndoManager(nullptr);
        IXApplicationServices::install(nullptr);
    }

    std::shared_ptr<IXStyleNode> style() const { return printing.style(); }
    PLPoint offsets() const
    {
        return PLPoint(style()->value(IXStyle::PrintPageOffsetX), style()->value(IXStyle::PrintPageOffsetY));
    }

    void undoAll()
    {
        // Queued events run first, so that anything they record is on the stack before the loop
        // empties it. An empty stack is fine.
        endTurn();
        while (undo.canUndo()) undo.undo();
    }

    void saveShots(const QString& name)
    {
        // Writes one picture per pixel ratio, or none at all when keptForALook gives no path.
        for (const qreal ratio : {1.0, 2.0}) {
            const QString kept = keptForALook(QStringLiteral("%1@%2x.png").arg(name).arg(int(ratio)));
            if (kept.isEmpty()) return;
            // At ratio 2 an 800 by 600 view gets 1600 by 1200 pixels. The device pixel ratio set
            // next lets the view still paint in its own 800 by 600 coordinates.
            QPixmap shot(view.size() * ratio);
            shot.setDevicePixelRatio(ratio);
            // A new pixmap has undefined contents until it is filled.
            shot.fill(Qt::transparent);
            view.render(&shot);
            shot.save(kept);
        }
    }

    FakeApplicationServices services;
    MapTestCellFactory cells;
    PLUndoManager undo;
    std::shared_ptr<IXDocumentNode> document;
    FakeWindowController controller;
    IXPrintingView printing;
    IXPrintLayoutView view;
};

// Opening the print layout is no event worth a line on standard error.
TEST_F(PrintLayoutTest, AttachingLogsNothing)
{
    // SetUp has already attached the view, so it is detached before the sink is set; only what
    // attaching logs is caught.
    view.detachFromController();
    QStringList logged;
    const PLLog::Sink previous = PLLog::setSink([&](const QString& line) { logged.append(line); });
    view.attachToController(&controller, &printing);
    // Still under the test's sink, so lines logged by events that attaching queued count too.
    endTurn();
    // The sink refers to a local list, so the previous one must be back before the test returns.
    PLLog::setSink(previous);
    EXPECT_EQ(logged, QStringList());
}

TEST_F(PrintLayoutTest, SheetsStandInRowsFromTheBottomLeftFittedAndCentred)
{
    style()->setValue(IXStyle::PrintPageHCount, 3);
    style()->setValue(IXStyle::PrintPageVCount, 2);
    endTurn();
    const PLSize paper = printing.paperSize();
    for (int page = 1; page <= 6; ++page) {
        // Pages count from 1, left to right and then upwards, in cells 8 larger than the paper
        // with the sheet 4 in from the cell's corner. Page 5 of 3 by 2 has column 1 and row 1, so
        // its origin is (width + 12, height + 12).
        const int column = (page - 1) % 3;
        const int row = (page - 1) / 3;
        EXPECT_EQ(view.paperRectForPage(page),
                  PLRect(float(column) * (paper.width + 8) + 4, float(row) * (paper.height + 8) + 4, paper.width,
                         paper.height))
            << "page " << page;
    }
    // A page past the last of the six has an empty rectangle.
    EXPECT_EQ(view.paperRectForPage(7), PLRect());
    const PLRect content = view.contentRect();
    EXPECT_EQ(content, PLRect(-40, -40, (paper.width + 8) * 3 + 80, (paper.height + 8) * 2 + 80));
    struct Size {
        int width, height;
    };
    for (const Size size : {Size {800, 600}, Size {400, 900}, Size {1203, 401}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        view.resize(size.width, size.height);
        const PLRect bounds = view.viewBounds();
        // The whole spread, at least 40 around it, the same scale both ways.
        EXPECT_LE(bounds.minX(), content.minX() + 0.01f);
        EXPECT_LE(bounds.minY(), content.minY() + 0.01f);
        EXPECT_GE(bounds.maxX(), content.maxX() - 0.01f);
        EXPECT_GE(bounds.maxY(), content.maxY() - 0.01f);
        // The same scale both ways, centred on whole pixels.
        const QPointF left = view.pointToWidget(content.origin);
        // View coordinates grow upwards and widget coordinates downwards, so this top right corner
        // has the smaller widget y, and heights are taken as left.y() - right.y().
        const QPointF right = view.pointToWidget(PLPoint(content.maxX(), content.maxY()));
        EXPECT_NEAR((right.x() - left.x()) / content.width(), (left.y() - right.y()) / content.height(), 1e-6);
        EXPECT_EQ(left.x(), std::floor(left.x()));
        EXPECT_EQ(left.y(), std::floor(left.y()));
        // The far margins take what rounding the near ones down left over.
        EXPECT_GE(size.width - right.x() - left.x(), -1e-3);
        // Rounding the near margin down moves less than one pixel to the far one, so the two
        // differ by less than 2. With 101 pixels to spare, 50.5 each becomes 50 and 51.
        EXPECT_LT(size.width - right.x() - left.x(), 2);
        EXPECT_GE(right.y() - (size.height - left.y()), -1e-3);
        EXPECT_LT(right.y() - (size.height - left.y()), 2);
    }
    view.resize(900, 500);
    saveShots(QStringLiteral("layout-3x2"));
}

TEST_F(PrintLayoutTest, DraggingMovesTheMapByPaperPointsAsOneUndoStep)
{
    const PLPoint start = offsets();
    for (const int width : {800, 300}) {
        SCOPED_TRACE(width);
        view.resize(width, 600);
        // 50 paper points right and 20 up, whatever the preview's scale.
        const PLPoint from(300, 300);
        // Mouse positions are whole pixels, so the press lands slightly off (300, 300). Mapping
        // the rounded points back gives the distance really dragged, which the offsets are
        // compared with.
        const QPoint down = view.pointToWidget(from).toPoint();
        const PLPoint exact = view.pointFromWidget(down);
        const QPoint up = view.pointToWidget(PLPoint(exact.x + 50, exact.y + 20)).toPoint();
        const PLPoint moved = view.pointFromWidget(up);
        QTest::mousePress(&view, Qt::LeftButton, {}, down);
        // A stop halfway makes the drag several moves, which must still end up as one undo step.
        QTest::mouseMove(&view, (down + up) / 2);
        QTest::mouseMove(&view, up);
        EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, up);
        EXPECT_NEAR(offsets().x, start.x + (moved.x - exact.x), 1e-3);
        EXPECT_NEAR(offsets().y, start.y + (moved.y - exact.y), 1e-3);
        // Rounding the release point shifts it by up to half a pixel, which is more paper points
        // in the smaller preview; hence the wider tolerance at width 300.
        EXPECT_NEAR(moved.x - exact.x, 50, width == 800 ? 2 : 4);
        endTurn();
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(offsets(), start);
        EXPECT_FALSE(undo.canUndo()) << "one step for the whole drag";
    }
}

TEST_F(PrintLayoutTest, ArrowKeysNudgeTheMap)
{
    // Plain arrows move by 1 and Alt arrows by 10, with up as positive y. The letter key must
    // leave the offsets alone.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        PLPoint step;
    } cases[] = {
        {Qt::Key_Up, {}, {0, 1}},
        {Qt::Key_Down, {}, {0, -1}},
        {Qt::Key_Left, {}, {-1, 0}},
        {Qt::Key_Right, {}, {1, 0}},
        {Qt::Key_Left, Qt::AltModifier, {-10, 0}},
        {Qt::Key_Up, Qt::AltModifier, {0, 10}},
        {Qt::Key_A, {}, {0, 0}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(QKeySequence(each.key | each.modifiers).toString().toStdString());
        const PLPoint start = offsets();
        QTest::keyClick(&view, each.key, each.modifiers);
        EXPECT_EQ(offsets(), PLPoint(start.x + each.step.x, start.y + each.step.y));
        undoAll();
        EXPECT_EQ(offsets(), start);
    }
}

TEST_F(PrintLayoutTest, PrintingAreaNeedsABranchAndFitsThatBranch)
{
    EXPECT_FALSE(view.printingAreaEnabled());
    const float whole = style()->value(IXStyle::PrintPageScale);
    // Without a branch the request is ignored: the flag, the filter and the scale all stay as they
    // were.
    view.setPrintingArea(true);
    EXPECT_FALSE(view.printingArea());
    EXPECT_EQ(printing.layoutContext()->branchFilter(), nullptr);
    EXPECT_EQ(style()->value(IXStyle::PrintPageScale), whole);

    const auto branch = std::static_pointer_cast<IXBranchNode>(document->rootBranches().first())->branches().first();
    // Choosing a branch only makes the printing area available; it takes a separate call to turn
    // it on.
    view.setBranchFilter(branch);
    EXPECT_TRUE(view.printingAreaEnabled());
    EXPECT_FALSE(view.printingArea());
    view.setPrintingArea(true);
    EXPECT_TRUE(view.printingArea());
    EXPECT_EQ(printing.layoutContext()->branchFilter(), branch);
    // The branch is smaller than the map: it is scaled up to fill the page.
    EXPECT_GT(style()->value(IXStyle::PrintPageScale), whole);
    saveShots(QStringLiteral("layout-area"));
    view.setPrintingArea(false);
    EXPECT_FALSE(view.printingArea());
    // Turning the area off brings the whole map's scale back, compared with room for float
    // rounding.
    EXPECT_FLOAT_EQ(style()->value(IXStyle::PrintPageScale), whole);
}

TEST_F(PrintLayoutTest, PagesShowWhatTheyPrint)
{
    style()->setValue(IXStyle::PrintPageHCount, 2);
    style()->setValue(IXStyle::PrintPageOrientation, 1);
    endTurn();
    const QImage shot = view.grab().toImage();
    saveShots(QStringLiteral("layout-2x1"));
    // The printable area of each sheet is white where the map is not, and the map is there.
    for (int page = 1; page <= 2; ++page) {
        const PLRect paper = view.paperRectForPage(page);
        // The printable rectangle is relative to its sheet, so it is shifted by the sheet's
        // origin.
        const PLRect area = printing.printableRect().offsetBy(paper.minX(), paper.minY());
        const QPointF a = view.pointToWidget(area.origin);
        const QPointF b = view.pointToWidget(PLPoint(area.maxX(), area.maxY()));
        int ink = 0;
        // b is the upper right corner and so has the smaller widget y, where the rows start. The
        // inset of 2 pixels keeps the area's edges from counting as ink, which is any pixel with a
        // grey below 128.
        for (int y = int(b.y()) + 2; y < int(a.y()) - 2; ++y)
            for (int x = int(a.x()) + 2; x < int(b.x()) - 2; ++x) ink += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(ink, 0) << "page " << page;
        // The margin is tinted, not white.
        const QPointF margin = view.pointToWidget(PLPoint(paper.minX() + 5, paper.minY() + paper.height() / 2));
        // Sampled 5 points in from the sheet's left edge at half height; any grey below pure white
        // passes.
        EXPECT_LT(qGray(shot.pixel(margin.toPoint())), 255);
    }
}

}  // namespace
