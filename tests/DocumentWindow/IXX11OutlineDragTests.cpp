// Rows of the outline dragged with the real pointer through the X server (xdotool), in the
// window's outline pane and in the in-place outline box over the map: let go on the line
// between two rows they land there, on a row (its title or its indented left part) they
// become its first sub-branches, below the last row a root branch that stands apart from the
// other roots in each map layout; one Ctrl+Z puts everything back.
// Offscreen the test is skipped; CTest runs it under a virtual X server as "X11.OutlineDrag"
// (tests/X11/run-on-display.sh).
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentViews/IXInplaceOutlineTool.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEvent.h"
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "MapLayout/IXLayoutCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QApplication>

#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Where on a row the pointer is let go (or pressed).
enum class Spot {
    Title,  // the middle of its title
    LineAbove,  // its top edge, over the title
    DateLine,  // its top edge, over the start date column
    LeftLine,  // its top edge, at the far left (an indicator column)
    Indentation,  // the middle of its height, in the indented left part of the title column
    BelowRows,  // the empty space below the last row
};

// A row dragged onto a spot of another's row and the branches after the drop.
struct Case {
    const char* what;
    const char* dragged;
    const char* target;  // empty with BelowRows
    Spot where;
    const char* tree;
};

class X11OutlineDragTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
        // Main (Sub, Topic 0 (Point 0.0), Topic 1 (Point 1.0)), Second
        open([](IXDocumentNode& document) { addTopics(document, 2, 1); });
        document->undoManager()->removeAllActions();
        window = controller->documentWindow();
        window->setGeometry(20, 40, 900, 700);
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
        focusWindow();
    }

    void focusWindow() const
    {
        IXX11::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
    }

    // The branches as "Main(Sub Topic 0(Point 0.0) ...) Second".
    QString tree() const
    {
        std::function<QString(IXNode&)> write = [&](IXNode& node) {
            QString text = node.title();
            const auto* branch = dynamic_cast<const IXBranchNode*>(&node);
            if (branch && !branch->branches().isEmpty()) {
                QStringList children;
                for (const auto& child : branch->branches()) children << write(*child);
                text += QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
            }
            return text;
        };
        QStringList roots;
        for (const auto& root : node()->rootBranches()) roots << write(*root);
        return roots.join(QLatin1Char(' '));
    }

    // A point of the outline's viewport on the row of the branch, or below the rows.
    static QPoint spot(IXOutlineMapView* outline, const IXNode* branch, Spot where)
    {
        const QRect row = outline->visualRect(
            outline->indexForBranch(static_cast<const IXBranchNode*>(branch), IXOutlineModel::Title));
        const int titleColumn = outline->columnViewportPosition(IXOutlineModel::Title);
        switch (where) {
        case Spot::Title:
            return QPoint(row.left() + 20, row.center().y());
        case Spot::LineAbove:
            return QPoint(row.left() + 30, row.top() + 1);
        case Spot::DateLine:
            return QPoint(outline->columnViewportPosition(IXOutlineModel::Start) + 20, row.top() + 1);
        case Spot::LeftLine:
            return QPoint(4, row.top() + 1);
        case Spot::Indentation:
            return QPoint(titleColumn + 3, row.center().y());
        case Spot::BelowRows: {
            // Below the last row shown, wherever it is.
            int bottom = 0;
            for (QModelIndex index = outline->indexAt(QPoint(titleColumn + 3, 1)); index.isValid();
                 index = outline->indexBelow(index))
                bottom = std::max(bottom, outline->visualRect(index).bottom());
            return QPoint(titleColumn + 40, bottom + 40);
        }
        }
        return {};
    }

    // Drags the row of one branch to a spot on another's row (or below the rows) with the
    // pointer, and waits for the gesture to end.
    void dragRow(IXOutlineMapView* outline, const QString& dragged, const QString& target, Spot where)
    {
        // Only the pressed row goes: the press selects it, as a user's does (in the box too,
        // whose map must then stay where it is under the pointer).
        controller->setSelection(IXSelection::selectionWithNode(node()));
        IXX11::deliver();
        QWidget* rows = outline->viewport();
        const QPoint from = rows->mapToGlobal(spot(outline, branch(dragged).get(), Spot::Title));
        const QPoint to = rows->mapToGlobal(spot(outline, target.isEmpty() ? nullptr : branch(target).get(), where));
        ASSERT_TRUE(rows->rect().contains(rows->mapFromGlobal(to))) << "the spot is in view";
        ASSERT_TRUE(IXX11::drag(from, to));
        ASSERT_TRUE(IXX11::waitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }));
        IXX11::deliver();
    }

    // The root's group in a map layout drawn from the document as it stands.
    struct LayoutCells {
        std::unique_ptr<IXLayoutContext> context;
        explicit LayoutCells(IXWindowController* controller, const QString& layout)
            : context(
                std::make_unique<IXLayoutContext>(controller, controller->documentNode()->layoutForName(layout).get()))
        {
            context->performLayoutIfNeeded();
        }
        ~LayoutCells() { context->invalidate(); }
        std::optional<QRectF> bounds(IXNode* root) const
        {
            IXLayoutCell* cell = context->cells().cellForNode(root);
            if (!cell) return std::nullopt;
            const PLRect rect = cell->convertRectToCell(cell->bounds(), nullptr);
            return QRectF(rect.minX(), rect.minY(), rect.size.width, rect.size.height);
        }
    };

    // In each map layout the root's group meets no other root's.
    void expectApart(const QString& title) const
    {
        for (const QString& layout : {IXLayoutMindMapName, IXLayoutTopDownName, IXLayoutLeftRightName}) {
            SCOPED_TRACE(layout.toStdString());
            const LayoutCells cells(controller, layout);
            const std::optional<QRectF> own = cells.bounds(branch(title).get());
            ASSERT_TRUE(own);
            for (const auto& root : node()->rootBranches()) {
                if (root->title() == title) continue;
                const std::optional<QRectF> other = cells.bounds(root.get());
                ASSERT_TRUE(other);
                EXPECT_FALSE(own->intersects(*other)) << root->title().toStdString();
            }
        }
    }

    // Ctrl+Z through the X server puts the map back in one step.
    void undoOnce(const QString& original)
    {
        focusWindow();
        IXX11::key(QStringLiteral("ctrl+z"));
        EXPECT_TRUE(IXX11::waitFor([&] { return tree() == original; })) << tree().toStdString();
        EXPECT_FALSE(document->undoManager()->canUndo());
    }

    void run(IXOutlineMapView* outline, const Case& step)
    {
        const QString original = tree();
        dragRow(outline, QString::fromLatin1(step.dragged), QString::fromLatin1(step.target), step.where);
        EXPECT_EQ(tree(), QString::fromLatin1(step.tree));
        if (tree() == original) return;
        if (step.where == Spot::BelowRows) expectApart(QString::fromLatin1(step.dragged));
        undoOnce(original);
    }

    QWidget* window = nullptr;
};

// What both outlines do with Main's sub-tree.
const Case subtreeCases[] = {
    {"up between two siblings", "Topic 1", "Topic 0", Spot::LineAbove,
     "Main(Sub Topic 1(Point 1.0) Topic 0(Point 0.0)) Second"},
    {"onto a row's title", "Topic 1", "Sub", Spot::Title, "Main(Sub(Topic 1(Point 1.0)) Topic 0(Point 0.0)) Second"},
    {"onto a row's indented part", "Sub", "Point 1.0", Spot::Indentation,
     "Main(Topic 0(Point 0.0) Topic 1(Point 1.0(Sub))) Second"},
};

// In the window's outline pane (Ctrl+4).
TEST_F(X11OutlineDragTest, RowsLandWhereTheyAreLetGoInTheOutlinePane)
{
    IXX11::key(QStringLiteral("ctrl+4"));
    ASSERT_TRUE(IXX11::waitFor([&] { return controller->documentLayout() == 3; }));
    auto* outline = qobject_cast<IXOutlineMapView*>(controller->documentView());
    ASSERT_TRUE(outline);
    ASSERT_TRUE(IXX11::waitFor([&] { return outline->isVisible() && outline->outlineModel()->rowCount() == 2; }));
    ASSERT_EQ(tree(), QStringLiteral("Main(Sub Topic 0(Point 0.0) Topic 1(Point 1.0)) Second"));

    std::vector<Case> cases(std::begin(subtreeCases), std::end(subtreeCases));
    cases.insert(
        cases.end(),
        {{"down between two siblings, over the dates", "Sub", "Topic 1", Spot::DateLine,
          "Main(Topic 0(Point 0.0) Sub Topic 1(Point 1.0)) Second"},
         {"roots reorder", "Second", "Main", Spot::LineAbove, "Second Main(Sub Topic 0(Point 0.0) Topic 1(Point 1.0))"},
         {"below the last row", "Topic 0", "", Spot::BelowRows,
          "Main(Sub Topic 1(Point 1.0)) Second Topic 0(Point 0.0)"}});
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        run(outline, step);
    }
}

// In the in-place outline box over the map, which shows Main's sub-tree: the root level is no
// place to go there.
TEST_F(X11OutlineDragTest, RowsLandWhereTheyAreLetGoInTheInplaceBox)
{
    std::vector<Case> cases(std::begin(subtreeCases), std::end(subtreeCases));
    // The dates lie beyond the narrow box.
    cases.push_back({"down between two siblings, at the far left", "Sub", "Topic 1", Spot::LeftLine,
                     "Main(Topic 0(Point 0.0) Sub Topic 1(Point 1.0)) Second"});
    // Zoomed in, Main's sub-branches lie outside the map's visible part: a row pressed in the
    // box selects a branch the map does not show.
    IXScalingScrollView* scroller = nullptr;
    for (QWidget* above = controller->documentView(); above && !scroller; above = above->parentWidget())
        scroller = qobject_cast<IXScalingScrollView*>(above);
    ASSERT_TRUE(scroller);
    scroller->setScaleFactor(3);
    IXX11::deliver();
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        // As the branch's outline indicator opens it.
        auto* tool = qobject_cast<IXInplaceOutlineTool*>(IXToolManager::sharedManager()->currentTool());
        if (!tool || !tool->outlineView()) {
            tool = qobject_cast<IXInplaceOutlineTool*>(IXToolManager::sharedManager()->activateToolNamed(
                IXToolNames::InplaceOutline, branch(QStringLiteral("Main")), context(),
                IXToolEvent(PLMouseEvent(PLMouseEvent::LeftMouseDown, PLPoint(0, 0)))));
        }
        ASSERT_TRUE(tool && tool->outlineView());
        IXOutlineMapView* outline = tool->outlineView();
        ASSERT_TRUE(IXX11::waitFor([&] { return outline->isVisible(); }));
        run(outline, step);
    }
}

}  // namespace
