/*
 * Tests the tool that opens a branch's sub-tree as an outline in a box over the map: its content,
 * size and position, and what closes it. The fixture builds a small document, shows it in a real
 * map view and forces a layout, because the box is placed from the branch's cell. Each test starts
 * the tool through the shared tool manager and then hands it events directly with onSendEvent.
 * Closing can be queued, so the tests run the event loop before they check that the tool and its
 * outline are gone.
 */
#include "DocumentViews/IXInplaceOutlineTool.h"

#include "DocumentModel/IXToolNames.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXMapViewTestSupport.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Gives the map view its document node and answers the rest of the interface with nothing, so no
// selection, editor or open document takes part.
class InplaceController : public IXWindowControlling {
public:
    // Has to be set before the view attaches to the controller, as SetUp does.
    std::shared_ptr<IXDocumentNode> node;
    void setSelection(const IXSelection&) override { }
    void openTextNoteEditorWithReference(const std::shared_ptr<IXReferenceNode>&) override { }
    IXOpenDocument* document() const override { return nullptr; }
    std::shared_ptr<IXDocumentNode> documentNode() const override { return node; }
    void addSubbranch() override { }
    int documentLayout() const override { return 0; }
};

// Root (Crowded (C0 ... C19), Single (Only), Leaf) in a map view of 800 x 600.
struct InplaceOutlineTest : ::testing::Test {
    // Declared before the document and so destroyed after it; the document never holds a pointer
    // to a manager that is already gone.
    PLUndoManager undo;
    MapTestCellFactory factory;
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    InplaceController controller;
    QWidget window;
    IXMapView* view = nullptr;

    void SetUp() override
    {
        document->setUndoManager(&undo);
        auto root = addRootBranch(*document, QStringLiteral("Root"));
        QStringList crowded;
        // Twenty rows are enough to fill the box to its full height, while the single child of the
        // next branch leaves it short.
        for (int i = 0; i < 20; ++i) crowded << QStringLiteral("C%1").arg(i);
        addBranches(root, {QStringLiteral("Crowded"), QStringLiteral("Single"), QStringLiteral("Leaf")});
        addBranches(root->branches().at(0), crowded);
        addBranches(root->branches().at(1), {QStringLiteral("Only")});
        controller.node = document;
        window.resize(800, 600);
        auto* scroller = new IXScalingScrollView(&window);
        scroller->setGeometry(window.rect());
        view = new IXMapView;
        view->setLayoutName(QStringLiteral("mindmap"));
        scroller->setDocumentView(view);
        window.show();
        view->attachToController(&controller);
        // Lets the pending show and resize events arrive first, so that the layout forced below
        // works on the final view and the cells have their bounds before a test starts the tool.
        QCoreApplication::processEvents();
        view->layoutContext()->performLayoutIfNeeded();
    }
    void TearDown() override
    {
        // The tool goes first, while the view and the layout context it was started with are still
        // attached.
        IXToolManager::sharedManager()->discardCurrentTool();
        view->detachFromController();
        QCoreApplication::processEvents();
        // The undo manager outlives the document, so its recorded actions are dropped while the
        // document is still there.
        undo.removeAllActions();
        document->setUndoManager(nullptr);
    }
    // Counts among the root's present children: 0 is Crowded, 1 Single and 2 Leaf. Once Crowded is
    // removed the others move up, so 1 then means Leaf. The cast is unchecked and at() needs a
    // valid index.
    std::shared_ptr<IXBranchNode> branch(int index) const
    {
        return std::static_pointer_cast<IXBranchNode>(document->rootBranches().first())->branches().at(index);
    }
    static IXToolEvent click() { return IXToolEvent(PLMouseEvent(PLMouseEvent::LeftMouseDown, PLPoint(0, 0))); }
    IXInplaceOutlineTool* start(int index)
    {
        // As the branch's outline indicator starts it, with its click.
        IXTool* tool = IXToolManager::sharedManager()->activateToolNamed(IXToolNames::InplaceOutline, branch(index),
                                                                         view->layoutContext(), click());
        // Null when no tool was started or when it is of another class, so callers assert on the
        // result before using it.
        return qobject_cast<IXInplaceOutlineTool*>(tool);
    }
};

}  // namespace

TEST_F(InplaceOutlineTest, TheBoxShowsTheBranchAsAnOutlineFittedToItsRows)
{
    IXInplaceOutlineTool* tool = start(1);
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->box());
    // Checks the model's consistency now and on each change it signals while the test runs; a
    // broken rule ends the program instead of only failing the test.
    QAbstractItemModelTester tester(tool->outlineView()->outlineModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // One top row, the branch, with its sub-tree; short, so the box shrinks below 200.
    const QAbstractItemModel* model = tool->outlineView()->outlineModel();
    ASSERT_EQ(model->rowCount(), 1);
    // The title is read from its own column, but the children below are counted through column 0,
    // where Qt's item models by convention hang them.
    EXPECT_EQ(model->index(0, IXOutlineModel::Title).data().toString(), QStringLiteral("Single"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
    EXPECT_LT(tool->box()->height(), IXInplaceOutlineTool::BoxHeight);
    EXPECT_EQ(tool->box()->width(), IXInplaceOutlineTool::BoxWidth);
    // The scroll bar is shown or hidden as the widgets settle, so events run before it is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tool->outlineView()->verticalScrollBar()->isVisible());
    // At the far corner of the branch's box.
    IXBranchCell* cell = view->layoutContext()->cells().branchCellForNode(branch(1).get());
    // The cell gives its bounds in its own coordinates. They go to the layout's coordinates here
    // and to the view's Qt coordinates below, where the box's position is measured.
    const PLRect bounds = view->layoutContext()->coordinates().convertRectFromCell(cell->bounds(), cell);
    EXPECT_EQ(tool->box()->pos(), view->pointToQt(PLPoint(bounds.maxX(), bounds.maxY())).toPoint());
    IXSavedRenders::save(view->grab(), QStringLiteral("inplace-outline.png"));

    // Escape closes it and goes no further.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // True means the tool has consumed the key, so nothing behind it sees the Escape. The box
    // itself is looked for only after a turn of the event loop.
    EXPECT_TRUE(tool->onSendEvent(window.windowHandle(), &escape));
    QCoreApplication::processEvents();
    EXPECT_FALSE(IXToolManager::sharedManager()->currentTool());
    EXPECT_FALSE(view->findChild<IXOutlineMapView*>());
}

TEST_F(InplaceOutlineTest, ACrowdedBranchScrollsAndTheBoxClosesWhenTheBranchGoes)
{
    IXInplaceOutlineTool* tool = start(0);
    ASSERT_TRUE(tool && tool->box());
    EXPECT_EQ(tool->box()->height(), IXInplaceOutlineTool::BoxHeight);
    // A press inside the box keeps it; one outside closes it.
    const QPoint inside = tool->box()->mapToGlobal(QPoint(10, 10));
    QMouseEvent pressInside(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(inside), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    // False lets the press travel on to the outline in the box, and the tool stays current.
    EXPECT_FALSE(tool->onSendEvent(window.windowHandle(), &pressInside));
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), tool);

    // Removing the branch closes the box on the next turn, not inside the notice.
    auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches().first());
    // The shared pointer passed here keeps the branch alive during the removal, even after the
    // parent's list has let go of it.
    root->removeBranch(branch(0));
    EXPECT_EQ(IXToolManager::sharedManager()->currentTool(), tool);
    // Two passes, so that work queued while the first one runs is also done before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(IXToolManager::sharedManager()->currentTool());
    EXPECT_FALSE(view->findChild<IXOutlineMapView*>());

    // A branch without sub-branches shows nothing.
    start(1);
    // Leaves no current tool behind, so what the next activation does is judged on its own.
    IXToolManager::sharedManager()->discardCurrentTool();
    IXTool* leaf = IXToolManager::sharedManager()->activateToolNamed(
        IXToolNames::InplaceOutline,
        std::static_pointer_cast<IXBranchNode>(document->rootBranches().first())->branches().last(),
        view->layoutContext(), click());
    QCoreApplication::processEvents();
    // Two outcomes are accepted: no tool is returned, or one is and it has ended after the events
    // ran. The pointer is only compared with null, never followed, because the tool may be gone by
    // now.
    EXPECT_TRUE(!leaf || !IXToolManager::sharedManager()->currentTool());
    EXPECT_FALSE(view->findChild<IXOutlineMapView*>());
}
