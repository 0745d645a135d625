/*
 * Drives a live outline view over a small fixed branch tree and checks that document, item model,
 * rows, selection and undo stack stay in step. The fixture builds the tree, hooks a recording
 * controller to the view and hands the same layout context to both, so a selection made on either
 * side can be read on the other. Tests act through keys, cell editors, drops, the selection model
 * or the document itself, then compare text listings of the document and of the model. Edits are
 * followed by a turn of the event loop before they are undone, and the undo result is compared as
 * well.
 */
#include "DocumentViews/IXOutlineMapView.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXOutlineModel.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTDateLocale.h"
#include "UtilityWidgets/UTDateTimeCell.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A window controller that makes selections the selection of the outline's context and
// records the commands sent to it by name.
class OutlineTestController : public QObject, public IXWindowControlling {
    Q_OBJECT
public:
    // Handed to the outline as its document, and also the node selected when a selection comes in
    // empty. It must be set before the view is attached.
    std::shared_ptr<IXDocumentNode> node;
    // Null until the fixture has attached the view, because the context comes from the view. A
    // selection arriving earlier is only counted.
    IXLayoutContext* context = nullptr;
    // Selector names with their trailing colon, in order of arrival. They come by two routes: the
    // override for sub-branches and the actions put in the command registry.
    QStringList commands;
    int selections = 0;
    // The branches the outline asked to place as new roots.
    QStringList placedRoots;

    // An empty selection is replaced by the document node, so the context is given at least one
    // node. Clearing the rows therefore reads back as the document being selected, which the
    // Escape test relies on.
    void setSelection(const IXSelection& selection) override
    {
        ++selections;
        if (context) context->setSelection(selection.count() ? selection : IXSelection::selectionWithNode(node));
    }
    void openTextNoteEditorWithReference(const std::shared_ptr<IXReferenceNode>&) override { }
    IXOpenDocument* document() const override { return nullptr; }
    std::shared_ptr<IXDocumentNode> documentNode() const override { return node; }
    void addSubbranch() override { commands << QStringLiteral("addSubbranch:"); }
    int documentLayout() const override { return 3; }
    // Only notes the titles and leaves the document alone. The trees compared in the drop test
    // thus come from the model's own moves.
    void placeNewRootBranches(const QList<std::shared_ptr<IXBranchNode>>& roots) override
    {
        for (const auto& root : roots) placedRoots << root->title();
    }

    // Registered as the shell's controller registers them.
    OutlineTestController() { registerCommands(); }
    void registerCommands()
    {
        // The name is copied into each action as a QString, since the loop's command is gone by
        // the time the action runs. One action body serves all the commands and differs only in
        // the text it records.
        for (const IXCommand& command :
             {IXCommands::AddBranch, IXCommands::AddPrebranch, IXCommands::RemoveSelectedNodes})
            IXCommandRegistry::add(
                this, command, [this, name = QString::fromLatin1(command.selector())](QObject*) { commands << name; });
    }
};

// Icons of fixed widths by name: "wide" is 20 points, any other 12.
class TestIcons : public IXIconsStorage {
public:
    QStringList names() const override { return {QStringLiteral("wide"), QStringLiteral("x"), QStringLiteral("y")}; }
    // The widths differ so that a sum of icon widths tells which icons were counted: "wide" with
    // "x" gives 20 + 12 = 32 points of image. An unknown name still gets an image, the narrow one.
    QImage iconForName(const QString& name) override
    {
        QImage image(name == QStringLiteral("wide") ? 20 : 12, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(name == QStringLiteral("wide") ? Qt::darkGreen : Qt::red);
        return image;
    }
};

// Builds a subtree bottom up: the children exist before the call and are inserted at -1, which
// appends, so they keep the order of the list. The branch belongs to no document until a caller
// inserts it.
std::shared_ptr<IXBranchNode> makeBranch(const QString& title,
                                         std::initializer_list<std::shared_ptr<IXBranchNode>> children = {})
{
    auto branch = std::make_shared<IXBranchNode>();
    branch->setTitle(title);
    for (const auto& child : children) branch->insertBranch(child, -1);
    return branch;
}

// Runs the events already waiting, without blocking for new ones. Tests put it between an edit and
// the undo that takes it back, and before checks on work that may be posted rather than done at
// once.
void endTurn()
{
    QCoreApplication::processEvents();
}

// The open cell editor (closed ones are deleted first, so that they are not found).
QLineEdit* openEditor(QWidget* view)
{
    // Deferred deletes wait for control to return to an event loop, and the processEvents calls in
    // a test do not deliver them. Asking for this event type by name removes an editor closed
    // earlier in the same test. Without it the search below could return that stale line edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Null when no editor is open, so callers assert the result before typing into it.
    return view->findChild<QLineEdit*>();
}

// The fixture owns the view through a raw pointer and everything else as members or through Qt
// parents. The icons, services and undo manager are installed by address, so they have to be taken
// out again before the members are destroyed.
class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both are in place before any document or view exists, so whatever asks for an icon or
        // raises an alert later reaches the fakes.
        IXIconsStorage::install(&icons);
        IXApplicationServices::install(&services);
        document = std::make_shared<IXDocumentNode>();
        // A (A1, A2 (A2a), A3), B, C (C1)
        document->insertRootBranch(makeBranch(QStringLiteral("A"),
                                              {makeBranch(QStringLiteral("A1")),
                                               makeBranch(QStringLiteral("A2"), {makeBranch(QStringLiteral("A2a"))}),
                                               makeBranch(QStringLiteral("A3"))}),
                                   -1);
        document->insertRootBranch(makeBranch(QStringLiteral("B")), -1);
        document->insertRootBranch(makeBranch(QStringLiteral("C"), {makeBranch(QStringLiteral("C1"))}), -1);
        // Attached only once the tree is built, so building it leaves nothing to undo. Tests
        // depend on this when they undo until the stack is empty and expect the starting tree.
        document->setUndoManager(&undo);
        controller.node = document;
        view = new IXOutlineMapView;
        view->resize(640, 320);
        // Checks the model's signals and indexes on every change and aborts the run at the first
        // inconsistency. It is created before the view is attached, so loading the document is
        // checked too, and the model as its parent deletes it.
        tester = new QAbstractItemModelTester(
            view->outlineModel(), QAbstractItemModelTester::FailureReportingMode::Fatal, view->outlineModel());
        view->attachToController(&controller);
        controller.context = view->layoutContext();
        // Created after attaching, so a reset made while the document is loaded is not counted. A
        // count of zero at the end of a test speaks only for the edits made in it.
        resets = std::make_unique<QSignalSpy>(view->outlineModel(), &QAbstractItemModel::modelReset);
        endTurn();
    }
    void TearDown() override
    {
        // The view lets go of the controller while document, services and icons are all still
        // alive. Then the undo actions are dropped before the document loses its manager, and the
        // global pointers are cleared last.
        view->detachFromController();
        delete view;
        undo.removeAllActions();
        document->setUndoManager(nullptr);
        IXApplicationServices::install(nullptr);
        IXIconsStorage::install(nullptr);
    }

    // Searches the document, not the outline, with a stack, so the last root is looked at first.
    // Titles have to be unique for the result to be predictable. Null means that no branch in the
    // document has the title now, which also holds for one just renamed or removed.
    std::shared_ptr<IXBranchNode> find(const QString& title) const
    {
        std::vector<std::shared_ptr<IXBranchNode>> pending;
        for (const auto& root : document->rootBranches())
            pending.push_back(std::static_pointer_cast<IXBranchNode>(root));
        while (!pending.empty()) {
            auto branch = pending.back();
            pending.pop_back();
            if (branch->title() == title) return branch;
            for (const auto& child : branch->branches()) pending.push_back(child);
        }
        return nullptr;
    }

    // The branches as the document holds them and as the outline shows them, one line each,
    // indented by depth.
    QStringList documentTree() const
    {
        QStringList lines;
        // A std::function, because a lambda held in an auto variable cannot call itself by name.
        // The two listings use the same indentation of two spaces a level, so they can be compared
        // line by line: A2a at depth 2 becomes four spaces and its title.
        std::function<void(const std::shared_ptr<IXBranchNode>&, int)> walk = [&](const auto& branch, int depth) {
            lines << QString(depth * 2, QLatin1Char(' ')) + branch->title();
            for (const auto& child : branch->branches()) walk(child, depth + 1);
        };
        for (const auto& root : document->rootBranches()) walk(std::static_pointer_cast<IXBranchNode>(root), 0);
        return lines;
    }
    QStringList outlineTree() const
    {
        QStringList lines;
        const QAbstractItemModel* model = view->outlineModel();
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            // Asks the model and not the view, so rows under a collapsed parent are listed as
            // well. A difference from the document listing is therefore a fault in the rows
            // themselves and not in what is expanded.
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, IXOutlineModel::Title, parent);
                lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
                // Child rows hang under column 0, while the title sits in a later column. Passing
                // the title's index on as the parent would find no children and cut the listing
                // off at the first level.
                walk(index.siblingAtColumn(0), depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        return lines;
    }
    // Goes through the controller and the context, as a selection made outside the outline does,
    // so the rows have to follow by themselves.
    void select(const QString& title) { controller.setSelection(IXSelection::selectionWithNode(find(title))); }
    QString selectedTitles() const
    {
        QStringList titles;
        // Counts a row only if it is selected in all its columns. The titles are sorted
        // afterwards, so the result says which rows are selected but not in what order.
        for (const QModelIndex& index : view->selectionModel()->selectedRows(IXOutlineModel::Title))
            titles << index.data().toString();
        titles.sort();
        return titles.join(QLatin1Char(','));
    }

    TestIcons icons;
    FakeApplicationServices services;
    PLUndoManager undo;
    std::shared_ptr<IXDocumentNode> document;
    OutlineTestController controller;
    IXOutlineMapView* view = nullptr;
    // Owned by the model, so it goes with the view and is not deleted here.
    QAbstractItemModelTester* tester = nullptr;
    std::unique_ptr<QSignalSpy> resets;
};

}  // namespace

// Each edit is made on the document alone, and the rows are compared before the event loop runs.
// The model therefore has to follow inside the edit call, not in a posted update.
TEST_F(OutlineTest, EditsInTheModelReachTheRowsByRowSignalsAndUndoComesBack)
{
    const QStringList original = documentTree();
    EXPECT_EQ(outlineTree(), original);
    // Row insertions, removals and moves have signals of their own. This spy shows that changes of
    // content, such as a new title, are announced too.
    QSignalSpy changes(view->outlineModel(), &QAbstractItemModel::dataChanged);

    // The edits run in order and build on one another, since each looks its branches up when it
    // runs. "X", for example, exists only after "replace all" and then takes in A3. Reordering the
    // entries would make a lookup return null.
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"retitle", [&] { find(QStringLiteral("A2"))->setTitle(QStringLiteral("A2 renamed")); }},
        {"insert",
         [&] {
             find(QStringLiteral("A"))
                 ->insertBranch(makeBranch(QStringLiteral("New"), {makeBranch(QStringLiteral("Deep"))}), 1);
         }},
        {"remove", [&] { find(QStringLiteral("A"))->removeBranch(find(QStringLiteral("A1"))); }},
        {"move down", [&] { find(QStringLiteral("A"))->moveBranchAtIndex(0, 2); }},
        {"move up", [&] { find(QStringLiteral("A"))->moveBranchAtIndex(2, 0); }},
        {"root insert", [&] { document->insertRootBranch(makeBranch(QStringLiteral("D")), 1); }},
        {"root remove", [&] { document->removeRootBranch(find(QStringLiteral("B"))); }},
        {"replace all",
         [&] {
             find(QStringLiteral("C"))->setBranches({makeBranch(QStringLiteral("X")), makeBranch(QStringLiteral("Y"))});
         }},
        {"between parents",
         [&] {
             // The local pointer keeps the branch alive between leaving one parent and joining the
             // next.
             const auto moved = find(QStringLiteral("A3"));
             find(QStringLiteral("A"))->removeBranch(moved);
             find(QStringLiteral("X"))->insertBranch(moved, 0);
         }},
    };
    for (const auto& step : edits) {
        step.edit();
        EXPECT_EQ(outlineTree(), documentTree()) << step.what;
        endTurn();
    }
    EXPECT_GT(changes.count(), 0);
    // Compares after each undo, not just at the end, so a row signal that goes wrong on the way
    // back shows at the step that caused it.
    while (undo.canUndo()) {
        undo.undo();
        EXPECT_EQ(outlineTree(), documentTree());
    }
    EXPECT_EQ(outlineTree(), original);
    // Never by resetting the model.
    EXPECT_EQ(resets->count(), 0);
}

// Each case starts from the same tree, because the case before it has been undone. Where the tree
// is empty, the key must also leave no undo step behind, which the last check in the loop covers.
TEST_F(OutlineTest, IndentOutdentAndMovesByKeysGiveTheTreesAndUndoInOneStep)
{
    const QStringList original = documentTree();
    // Subtrees travel whole: C indented goes under B and takes C1 down to depth 2 with it, and B
    // moved up passes A together with all of A's rows.
    const struct {
        const char* row;
        Qt::Key key;
        QStringList tree;  // empty: nothing changes
    } cases[] = {
        // The first sub-branch has no previous sibling to go under.
        {"A1", Qt::Key_Right, {}},
        {"A2", Qt::Key_Right, {"A", "  A1", "    A2", "      A2a", "  A3", "B", "C", "  C1"}},
        // Outdenting the middle one of three makes the third its child.
        {"A2", Qt::Key_Left, {"A", "  A1", "A2", "  A2a", "  A3", "B", "C", "  C1"}},
        {"B", Qt::Key_Left, {}},
        {"A", Qt::Key_Up, {}},
        {"C", Qt::Key_Down, {}},
        {"B", Qt::Key_Up, {"B", "A", "  A1", "  A2", "    A2a", "  A3", "C", "  C1"}},
        {"A1", Qt::Key_Down, {"A", "  A2", "    A2a", "  A1", "  A3", "B", "C", "  C1"}},
        {"C", Qt::Key_Right, {"A", "  A1", "  A2", "    A2a", "  A3", "B", "  C", "    C1"}},
    };
    for (const auto& step : cases) {
        select(QString::fromLatin1(step.row));
        EXPECT_EQ(selectedTitles(), QString::fromLatin1(step.row));
        QTest::keyClick(view, step.key, Qt::AltModifier);
        const QStringList expected = step.tree.isEmpty() ? original : step.tree;
        EXPECT_EQ(documentTree(), expected) << step.row;
        // Compared before the turn ends, so the rows must already match when the key press
        // returns.
        EXPECT_EQ(outlineTree(), expected) << step.row;
        endTurn();
        if (!step.tree.isEmpty()) {
            // One undo step brings the tree back.
            ASSERT_TRUE(undo.canUndo());
            undo.undo();
            EXPECT_EQ(documentTree(), original) << step.row;
            EXPECT_EQ(outlineTree(), original) << step.row;
        }
        EXPECT_FALSE(undo.canUndo()) << step.row;
    }
    EXPECT_EQ(resets->count(), 0);
}

// Checks after each key, not only at the end, that the moved row is selected, current, reachable
// through open parents and inside the viewport, and that the sideways scroll position has not
// moved.
TEST_F(OutlineTest, IndentAndOutdentKeepTheMovedBranchSelectedAndInView)
{
    // Short and narrow: rows lie below the fold and columns beside it.
    view->resize(150, 80);
    view->show();
    // The scroll bar ranges and row rectangles used below depend on the layout of a window that is
    // really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QScrollBar* sideways = view->horizontalScrollBar();
    // With no range to scroll, the later comparison of the sideways position would pass whatever
    // the view did.
    ASSERT_GT(sideways->maximum(), 0);
    const QStringList original = documentTree();
    // The text of keys holds one press per letter. In "outdent twice", the first Left puts A2a
    // under A between A2 and A3. The second makes it a root and gives it A3, the sibling that
    // followed it, which is why A3 ends up indented below A2a.
    const struct {
        const char* what;
        const char* row;
        const char* collapsed;  // a branch collapsed before the keys, or none
        const char* keys;  // Alt with R: Right, L: Left
        QStringList tree;
    } cases[] = {
        {"indent twice", "A3", nullptr, "RR", {"A", "  A1", "  A2", "    A2a", "      A3", "B", "C", "  C1"}},
        {"outdent twice", "A2a", nullptr, "LL", {"A", "  A1", "  A2", "A2a", "  A3", "B", "C", "  C1"}},
        {"outdent below a collapsed neighbour",
         "A3",
         "A2",
         "L",
         {"A", "  A1", "  A2", "    A2a", "A3", "B", "C", "  C1"}},
        // The neighbour opens to show the branch it took.
        {"indent into a collapsed neighbour",
         "A3",
         "A2",
         "R",
         {"A", "  A1", "  A2", "    A2a", "    A3", "B", "C", "  C1"}},
        {"indent then outdent", "B", nullptr, "RL", original},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.what);
        if (step.collapsed) {
            // The collapse is itself an undoable edit. Ending the turn here keeps it apart from
            // the key's step, and it is taken back on its own at the end of the case.
            find(QString::fromLatin1(step.collapsed))->style()->setValue(IXStyle::BranchCollapsed, true);
            endTurn();
        }
        const auto moved = find(QString::fromLatin1(step.row));
        select(QString::fromLatin1(step.row));
        // Half way along, a jump towards either end would show. The value is read back from the
        // bar and serves as the reference after each key.
        sideways->setValue(sideways->maximum() / 2);
        const int scrolled = sideways->value();
        for (const char* key = step.keys; *key; ++key) {
            QTest::keyClick(view, *key == 'R' ? Qt::Key_Right : Qt::Key_Left, Qt::AltModifier);
            endTurn();
            // The moved branch alone is selected, in the window too, its row current and shown.
            EXPECT_EQ(selectedTitles(), QString::fromLatin1(step.row));
            EXPECT_TRUE(view->layoutContext()->selection() == IXSelection::selectionWithNode(moved));
            const QModelIndex row = view->indexForBranch(moved.get(), 0);
            // The current index may lie in any column of the row, so it is brought to column 0
            // before the comparison.
            EXPECT_EQ(view->currentIndex().siblingAtColumn(0), row);
            // A row below a closed parent is not shown even if it is selected, so every ancestor
            // up to the root level has to be open.
            for (QModelIndex above = row.parent(); above.isValid(); above = above.parent())
                EXPECT_TRUE(view->isExpanded(above))
                    << above.siblingAtColumn(IXOutlineModel::Title).data().toString().toStdString();
            const QRect shown = view->visualRect(row);
            // The bottom of a QRect is its last pixel line, hence the strict comparison: a row 20
            // high at top 60 ends at 79 and just fits a viewport 80 high. An invalid rectangle
            // means that the row is not laid out at all.
            EXPECT_TRUE(shown.isValid() && shown.top() >= 0 && shown.bottom() < view->viewport()->height())
                << shown.top() << ".." << shown.bottom() << " of " << view->viewport()->height();
            EXPECT_EQ(sideways->value(), scrolled);
        }
        EXPECT_EQ(documentTree(), step.tree);
        EXPECT_EQ(outlineTree(), step.tree);
        // Each key is one undo step, the opened neighbour's collapse included.
        for (std::size_t i = 0; i < std::strlen(step.keys); ++i) {
            ASSERT_TRUE(undo.canUndo());
            undo.undo();
            endTurn();
        }
        EXPECT_EQ(documentTree(), original);
        if (step.collapsed) {
            const auto collapsed = find(QString::fromLatin1(step.collapsed));
            // The neighbour was opened by the indent, so undoing the indent has to close it again.
            // In the outdent case it has simply stayed closed.
            EXPECT_TRUE(collapsed->existingStyle()->value(IXStyle::BranchCollapsed));
            // Takes back the collapse made at the start of the case, so that the next case finds
            // the original tree. The check that follows shows that the keys left no further steps.
            undo.undo();
            endTurn();
        }
        EXPECT_FALSE(undo.canUndo());
    }
}

// The controller records the commands without carrying them out, so B stays in place and selected
// through all four keys and can then be edited.
TEST_F(OutlineTest, KeysSendTheWindowCommandsAndTypingEditsTheTitle)
{
    select(QStringLiteral("B"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    // In order: Return, Shift+Return, Alt+Return and Delete. The third arrives through the
    // controller's own override and the others through the registry.
    EXPECT_EQ(controller.commands,
              QStringList({"addBranch:", "addPrebranch:", "addSubbranch:", "removeSelectedNodes:"}));

    // Typing starts the edit with the letter typed; Return ends it on the row.
    QTest::keyClick(view, 'Q');
    // The first letter went to the view, the rest go to the editor. The title becomes "Quick" only
    // if the view passed that letter on and the old title "B" was replaced.
    ASSERT_TRUE(view->isEditing());
    auto* editor = openEditor(view);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("uick"));
    QTest::keyClick(editor, Qt::Key_Return);
    endTurn();
    // Index 1 is B's place among the roots, so this shows that the same branch was renamed and
    // that no new one was made.
    EXPECT_EQ(find(QStringLiteral("Quick")), std::static_pointer_cast<IXBranchNode>(document->rootBranches().at(1)));
    EXPECT_EQ(selectedTitles(), QStringLiteral("Quick"));

    // Escape during the edit drops it.
    QTest::keyClick(view, Qt::Key_F2);
    // The editor from the first edit may still be waiting for its deletion, so it is looked up
    // afresh and the old pointer is not reused.
    editor = openEditor(view);
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Dropped"));
    QTest::keyClick(editor, Qt::Key_Escape);
    endTurn();
    EXPECT_FALSE(find(QStringLiteral("Dropped")));
    EXPECT_TRUE(find(QStringLiteral("Quick")));

    // Escape outside an edit clears the selection: the document is selected.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(selectedTitles(), QString());
    // The document has no row of its own, so the rows show nothing selected while the context
    // still holds one node.
    EXPECT_TRUE(view->layoutContext()->selection().lastNode()->isDocument());
}

TEST_F(OutlineTest, SelectionAndCollapseFollowTheMapBothWays)
{
    // The context's selection selects rows.
    controller.setSelection(IXSelection::selectionWithArray({find(QStringLiteral("A2a")), find(QStringLiteral("C"))}));
    EXPECT_EQ(selectedTitles(), QStringLiteral("A2a,C"));
    // Rows selected by the user become the window's selection, in row order.
    view->selectionModel()->select(view->indexForBranch(find(QStringLiteral("B")).get(), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // ClearAndSelect drops the two rows selected before, and Rows widens the single index to the
    // whole row. Exactly one node must therefore have reached the context.
    ASSERT_EQ(view->layoutContext()->selection().count(), 1);
    EXPECT_EQ(view->layoutContext()->selection().lastNode()->title(), QStringLiteral("B"));

    // A branch collapsed in the map closes its row; opened, the row opens.
    const QModelIndex a = view->indexForBranch(find(QStringLiteral("A")).get(), 0);
    // A plain index is valid only while the rows stay as they are. It can be reused here because
    // collapsing changes what the view shows and not the rows of the model.
    EXPECT_TRUE(view->isExpanded(a));
    find(QStringLiteral("A"))->style()->setValue(IXStyle::BranchCollapsed, true);
    // Checked before the turn ends: the row closes within the call that sets the style.
    EXPECT_FALSE(view->isExpanded(a));
    endTurn();
    find(QStringLiteral("A"))->style()->setValue(IXStyle::BranchCollapsed, false);
    EXPECT_TRUE(view->isExpanded(a));
    endTurn();
    // A row closed in the outline collapses the branch (undoably).
    view->collapse(view->indexForBranch(find(QStringLiteral("C")).get(), 0));
    EXPECT_TRUE(find(QStringLiteral("C"))->existingStyle()->value(IXStyle::BranchCollapsed));
    endTurn();
    // The undo acts on the document, and the row has to reopen in answer to it without being told
    // separately.
    undo.undo();
    EXPECT_FALSE(find(QStringLiteral("C"))->existingStyle()->value(IXStyle::BranchCollapsed));
    EXPECT_TRUE(view->isExpanded(view->indexForBranch(find(QStringLiteral("C")).get(), 0)));

    // An inserted collapsed subtree arrives closed; its open rows arrive open.
    auto added
        = makeBranch(QStringLiteral("N"), {makeBranch(QStringLiteral("N1"), {makeBranch(QStringLiteral("N1a"))})});
    find(QStringLiteral("B"))->insertBranch(added, -1);
    // Set after the insertion but in the same turn, so the checks below see the rows as both
    // changes leave them. B had no children before and must now be open to show the new ones.
    find(QStringLiteral("N1"))->style()->setValue(IXStyle::BranchCollapsed, true);
    EXPECT_TRUE(view->isExpanded(view->indexForBranch(find(QStringLiteral("B")).get(), 0)));
    EXPECT_TRUE(view->isExpanded(view->indexForBranch(find(QStringLiteral("N")).get(), 0)));
    EXPECT_FALSE(view->isExpanded(view->indexForBranch(find(QStringLiteral("N1")).get(), 0)));

    // With a filter, the one top row is the filter branch.
    view->layoutContext()->setBranchFilter(find(QStringLiteral("A")));
    // The filter branch itself is listed, at depth 0, with everything below it; B and C are gone
    // from the model, not just hidden by the view.
    EXPECT_EQ(outlineTree(), QStringList({"A", "  A1", "  A2", "    A2a", "  A3"}));
    view->layoutContext()->setBranchFilter(nullptr);
    EXPECT_EQ(outlineTree(), documentTree());
}

TEST_F(OutlineTest, ColumnsSwitchAndAutoHideAndKeepTheirStateInTheDocument)
{
    // Walks the columns by number and not by their place on screen, so the text says which are
    // shown but nothing about their order. The position is checked separately through the header.
    auto shown = [&] {
        QStringList ids;
        for (int column = 0; column < IXOutlineModel::ColumnCount; ++column)
            if (!view->isColumnHidden(column)) ids << IXOutlineModel::columnIdentifiers()[column];
        return ids.join(QLatin1Char(','));
    };
    EXPECT_EQ(shown(), QStringLiteral("picture,comment,attachment,icons,title,start,end"));
    view->toggleColumn(IXOutlineModel::Start);
    view->toggleColumn(IXOutlineModel::End);
    view->toggleColumn(IXOutlineModel::Title);
    // Three columns were toggled but only two went: the title cannot be switched off.
    EXPECT_EQ(shown(), QStringLiteral("picture,comment,attachment,icons,title"));
    // The document stores the identifiers of the columns switched off. The title's toggle has left
    // no trace here either.
    EXPECT_EQ(document->userInterfaceOptions().value(QStringLiteral("IXOutlineDisabledColumns")).toStringList(),
              QStringList({"start", "end"}));
    // Back in its own place, not at the end.
    view->toggleColumn(IXOutlineModel::Start);
    EXPECT_EQ(shown(), QStringLiteral("picture,comment,attachment,icons,title,start"));
    // The visual index equals the column's own number only if the column came back where it was,
    // between the title and the end date.
    EXPECT_EQ(view->header()->visualIndex(IXOutlineModel::Start), IXOutlineModel::Start);

    // The menu shows the state; the title's item is on and disabled.
    for (QAction* item : view->columnMenu()->actions()) {
        if (item->isSeparator()) continue;
        // The state of an item is brought up to date on request, so it must be validated before it
        // is read. The item's data is the column number; separators are passed over and items with
        // a negative number are not checked.
        view->validateMenuItem(item);
        const int tag = item->data().toInt();
        if (tag == IXOutlineModel::Title)
            EXPECT_FALSE(item->isEnabled());
        else if (tag == IXOutlineModel::End)
            EXPECT_FALSE(item->isChecked());
        else if (tag >= 0)
            EXPECT_TRUE(item->isChecked());
    }

    // Auto-hide: an indicator column shows while one shown row has a value.
    view->setAutoHideEmptyColumns(true);
    EXPECT_TRUE(document->userInterfaceOptions().value(QStringLiteral("IXOutlineAutohideColumns")).toBool());
    // No branch has a picture, comment, attachment or icon yet, so those columns go. The start
    // column stays although no branch has a date, as hiding applies to the indicator columns, and
    // the end column is still off from before.
    EXPECT_EQ(shown(), QStringLiteral("title,start"));
    find(QStringLiteral("A2a"))->addComment();
    EXPECT_EQ(shown(), QStringLiteral("comment,title,start"));
    // Collapsed rows do not count.
    find(QStringLiteral("A2"))->style()->setValue(IXStyle::BranchCollapsed, true);
    // The only comment is on A2a, below the row just closed, so the column has no shown value
    // left.
    EXPECT_EQ(shown(), QStringLiteral("title,start"));
    find(QStringLiteral("A2"))->style()->setValue(IXStyle::BranchCollapsed, false);
    EXPECT_EQ(shown(), QStringLiteral("comment,title,start"));
    find(QStringLiteral("A2a"))->removeComment();
    EXPECT_EQ(shown(), QStringLiteral("title,start"));
    find(QStringLiteral("B"))->setIcons({QStringLiteral("wide"), QStringLiteral("x")});
    EXPECT_EQ(shown(), QStringLiteral("icons,title,start"));
    // The two icons are 20 and 12 points wide, and the width kept for the column is one point more
    // than their sum of 32.
    EXPECT_EQ(view->shownCounts().iconsWidth, 33);
    EXPECT_EQ(view->shownCounts(), view->shownColumnCounts());
}

// Compares the counts that are kept up to date edit by edit with those of a full walk. The random
// order brings up combinations that a written list would miss, such as removing a collapsed branch
// that holds icons or undoing its removal.
TEST_F(OutlineTest, ShownCountsKeptByEditsMatchAFullRecount)
{
    // Random edits, collapses and undos; after each the kept counts equal a fresh walk.
    std::mt19937 random(32);
    QList<std::shared_ptr<IXBranchNode>> all;
    auto collect = [&] {
        all.clear();
        std::vector<std::shared_ptr<IXBranchNode>> pending;
        for (const auto& root : document->rootBranches())
            pending.push_back(std::static_pointer_cast<IXBranchNode>(root));
        while (!pending.empty()) {
            auto branch = pending.back();
            pending.pop_back();
            all << branch;
            for (const auto& child : branch->branches()) pending.push_back(child);
        }
    };
    for (int step = 0; step < 300; ++step) {
        collect();
        // The list cannot be empty: only branches with a parent branch are removed below, and the
        // first tree was built before undo was recording. The reference points into the list,
        // which also keeps the branch alive if this step removes it.
        const auto& branch = all[int(random() % unsigned(all.size()))];
        switch (random() % 8) {
        case 0:
            branch->insertBranch(makeBranch(QStringLiteral("n%1").arg(step)), -1);
            break;
        case 1:
            if (auto* parent = branch->parentBranch()) parent->removeBranch(branch);
            break;
        case 2:
            // Both arms of the conditional must have the same type. The cast discards what adding
            // returns, to match the removal, which returns nothing.
            branch->comment() ? branch->removeComment() : void(branch->addComment());
            break;
        case 3:
            branch->picture() ? branch->removePicture() : void(branch->addPicture());
            break;
        case 4:
            // The two choices add different widths, 20 points for one icon against 12 each for
            // two, so replacing one with the other must change the width that is kept.
            branch->setIcons(random() % 2 ? QStringList {QStringLiteral("wide")}
                                          : QStringList {QStringLiteral("x"), QStringLiteral("y")});
            break;
        case 5:
            branch->style()->setValue(IXStyle::BranchCollapsed, !branch->style()->value(IXStyle::BranchCollapsed));
            break;
        case 6:
            branch->addAttachment();
            break;
        default:
            // Only this case runs the event loop, so edits from several steps can come together
            // before a turn ends. The checks below must hold in between as well.
            endTurn();
            if (undo.canUndo()) undo.undo();
            break;
        }
        // An ASSERT, because a wrong count would carry on into the later steps. Stopping at the
        // first difference names the edit that caused it.
        ASSERT_EQ(view->shownCounts(), view->shownColumnCounts()) << "step " << step;
        ASSERT_EQ(outlineTree(), documentTree()) << "step " << step;
    }
    EXPECT_EQ(resets->count(), 0);
}

// Each case drags rows as mime data, asks the model if the drop is allowed, drops, and compares
// the tree and the recorded new roots. A single undo must then restore the original tree, however
// many branches were moved.
TEST_F(OutlineTest, RowDropsMoveBranchesAsTheDropLineSaysInOneUndoStep)
{
    IXOutlineModel* model = view->outlineModel();
    const QStringList original = documentTree();
    auto drag = [&](QStringList titles) {
        QModelIndexList indexes;
        for (const QString& title : titles) indexes << view->indexForBranch(find(title).get(), 0);
        // The caller owns the object that mimeData returns, hence the unique_ptr. The indexes go
        // in the order of the titles given, so a case can drag rows in an order different from the
        // one shown.
        return std::unique_ptr<QMimeData>(model->mimeData(indexes));
    };
    // Looked up anew at each use, as indexes from before a move or an undo may no longer be valid.
    auto row = [&](const char* title) { return view->indexForBranch(find(QString::fromLatin1(title)).get(), 0); };
    const struct {
        const char* what;
        QStringList dragged;
        const char* parent;  // null: the root level
        int index;
        QStringList tree;
        QStringList placed;  // made roots
    } cases[] = {
        // Onto a row itself: its first children, in selection order.
        {"onto a row", {"C1", "A3"}, "B", -1, {"A", "  A1", "  A2", "    A2a", "B", "  C1", "  A3", "C"}, {}},
        // Two places down within the parent: just below the drop line.
        {"down in parent", {"A1"}, "A", 3, {"A", "  A2", "    A2a", "  A3", "  A1", "B", "C", "  C1"}, {}},
        // Rows from above and below the line land together above the row below it.
        {"either side", {"A1", "A3"}, "A", 1, {"A", "  A1", "  A3", "  A2", "    A2a", "B", "C", "  C1"}, {}},
        {"roots reorder", {"C"}, nullptr, 0, {"C", "  C1", "A", "  A1", "  A2", "    A2a", "  A3", "B"}, {}},
        // The empty space below the rows: the last roots, placed apart from the others.
        {"below the rows", {"A2", "B"}, nullptr, -1, {"A", "  A1", "  A3", "C", "  C1", "A2", "  A2a", "B"}, {"A2"}},
        // A row dragged with its parent travels with it: only the topmost move.
        {"nested rows", {"A2a", "A2", "B"}, "C", 1, {"A", "  A1", "  A3", "C", "  C1", "  A2", "    A2a", "  B"}, {}},
    };
    for (const auto& step : cases) {
        auto data = drag(step.dragged);
        const QModelIndex parent = step.parent ? row(step.parent) : QModelIndex();
        // On a drop line the view passes the column under the pointer.
        const int column = step.index < 0 ? -1 : IXOutlineModel::Title;
        // The controller keeps collecting over the whole test, so each case starts with an empty
        // list. Only branches that were not roots before are expected in it: A2 is, while B,
        // already a root, is not.
        controller.placedRoots.clear();
        ASSERT_TRUE(model->canDropMimeData(data.get(), Qt::MoveAction, step.index, column, parent)) << step.what;
        model->dropMimeData(data.get(), Qt::MoveAction, step.index, column, parent);
        EXPECT_EQ(documentTree(), step.tree) << step.what;
        EXPECT_EQ(outlineTree(), step.tree) << step.what;
        EXPECT_EQ(controller.placedRoots, step.placed) << step.what;
        endTurn();
        undo.undo();
        EXPECT_EQ(documentTree(), original) << step.what;
        EXPECT_FALSE(undo.canUndo()) << step.what;
    }
    // Onto a dragged row or below one: refused.
    auto data = drag({QStringLiteral("A")});
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::MoveAction, -1, 0, row("A")));
    // A2a lies inside A, so this drop would put A below itself. The check has to look at all
    // ancestors of the target and not only at the target row.
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, row("A2a")));
    EXPECT_TRUE(model->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, row("B")));
}

// For each time scale a date is written out by the formatter, typed into the editor, committed and
// compared with the value it came from. The rest covers the rule between the two dates and a scale
// change during an edit.
TEST_F(OutlineTest, DatesAreTypedInEachTimeScaleAndAnEndBeforeTheBeginIsRefused)
{
    IXOutlineModel* model = view->outlineModel();
    const auto branch = find(QStringLiteral("B"));
    // Both indexes are kept for the whole test, which changes dates and the time scale but adds,
    // moves and removes no branch.
    const QModelIndex start = view->indexForBranch(branch.get(), IXOutlineModel::Start);
    const QModelIndex end = start.siblingAtColumn(IXOutlineModel::End);
    // No begin date: the end cannot be edited.
    EXPECT_FALSE(model->flags(end) & Qt::ItemIsEditable);

    // Each scale gets a value of its own kind: a full calendar date for 0, a day count for 1, a
    // week with a day for 2, and bare years for 3 and 4, the last of them negative.
    const struct {
        int scale;
        UTDateTime value;
    } scales[] = {{0, UTDateTime::fromYears(2024, 3, 5)},
                  {1, UTDateTime::fromDays(12)},
                  {2, UTDateTime::fromWeeks(3, 2)},
                  {3, UTDateTime::fromYears(1200)},
                  {4, UTDateTime::fromYears(-65000000)}};
    for (const auto& step : scales) {
        // Set before the editor opens, since a change of scale closes an open editor, as the end
        // of this test shows.
        document->setTimeScaleType(step.scale);
        const UTDateTimeFormatter formatter(UTDateTimeFormatter::formatTypeForTimeScale(step.scale));
        // With the date cleared, a value found after Return can only have come from this edit and
        // not from the pass before.
        branch->setBeginDate(std::nullopt);
        select(QStringLiteral("B"));
        view->editStartDate(nullptr);
        auto* editor = openEditor(view);
        ASSERT_TRUE(editor) << step.scale;
        ASSERT_TRUE(view->isEditing());
        editor->setText(formatter.editingStringForObjectValue(step.value));
        std::optional<UTDateTime> parsed;
        // Parses the text separately first, so a formatter that cannot read its own output is told
        // apart from an editor that fails to commit.
        EXPECT_TRUE(formatter.getObjectValue(&parsed, editor->text())) << editor->text().toStdString();
        QTest::keyClick(editor, Qt::Key_Return);
        endTurn();
        ASSERT_TRUE(branch->beginDate()) << step.scale;
        EXPECT_TRUE(branch->beginDate()->isEqual(step.value)) << step.scale;
        // Shown in the scale's style.
        auto* cell = qobject_cast<UTDateTimeCell*>(view->itemDelegateForColumn(IXOutlineModel::Start));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->displayText(start.data(), QLocale()), formatter.stringForObjectValue(step.value)) << step.scale;
    }

    document->setTimeScaleType(0);
    branch->setBeginDate(UTDateTime::fromYears(2024, 3, 5));
    // The flag follows the data: the same cell was not editable at the start of the test, when the
    // branch had no begin date.
    EXPECT_TRUE(model->flags(end) & Qt::ItemIsEditable);
    // Earlier than the begin date: an alert, no change.
    EXPECT_FALSE(model->setData(end, UTDateTimeCell::variantFromDate(UTDateTime::fromYears(2024, 3, 4))));
    // The refused value is one day before the begin date, 4 March against 5 March, so this and the
    // same-day case below mark the exact limit.
    EXPECT_FALSE(branch->endDate());
    ASSERT_EQ(services.alerts.size(), 1);
    EXPECT_TRUE(services.alerts.first().startsWith(QStringLiteral("The value can not be applied|")));
    // The same day is accepted.
    EXPECT_TRUE(model->setData(end, UTDateTimeCell::variantFromDate(UTDateTime::fromYears(2024, 3, 5))));
    EXPECT_TRUE(branch->endDate());
    // Still the one alert from the refused date; accepting a value raises none.
    EXPECT_EQ(services.alerts.size(), 1);

    // Changing the time scale during an edit ends it without applying it.
    view->editStartDate(nullptr);
    auto* editor = openEditor(view);
    ASSERT_TRUE(editor);
    // A well-formed date, so if the date stays as it was, that is because the edit was dropped and
    // not because the text could not be read.
    editor->setText(QStringLiteral("1/1/1999"));
    document->setTimeScaleType(1);
    endTurn();
    EXPECT_FALSE(view->isEditing());
    EXPECT_TRUE(branch->beginDate()->isEqual(UTDateTime::fromYears(2024, 3, 5)));
}

// Each row of the table stores a date, types a text over it and checks three things: the date
// afterwards, the alert raised, and that a refused text leaves the branch's other date fields
// alone.
TEST_F(OutlineTest, TypedDatesInTheShownFormsAndTextThatIsNoDateKeepsTheDate)
{
    // Fixes the date pattern so that the results do not depend on the settings of the machine. It
    // is installed for the whole process and taken out at the end of the test.
    UTDateLocale::install(UTDateLocale({}, {}, QStringLiteral("dd/MM/yyyy")));
    const auto branch = find(QStringLiteral("B"));
    // Dates are compared in their stored text form, which begins with a letter for the kind of
    // date. "week 3 Monday" becomes W3/2, with Monday as day 2, and "day 5, 10:30" becomes D5
    // 10:30:0. "Feb 30 2025" reads like a date but names no real day, so it is refused like plain
    // words.
    const struct {
        int scale;
        IXOutlineModel::Column column;
        const char* before;  // stored begin (and, for the end column, end) date
        const char* typed;
        const char* after;  // stored date of the column once committed; "" none
        bool refused;
    } table[] = {
        {0, IXOutlineModel::Start, "Y2000/1/2", "March 15, 2024", "Y2024/3/15", false},
        {0, IXOutlineModel::Start, "Y2000/1/2", "Feb 30 2025", "Y2000/1/2", true},
        {0, IXOutlineModel::Start, "Y2000/1/2", "abc", "Y2000/1/2", true},
        {0, IXOutlineModel::Start, "Y2000/1/2", "", "", false},
        {3, IXOutlineModel::Start, "Y1200", "Mar 5 1200", "Y1200/3/5", false},
        {2, IXOutlineModel::Start, "W5/4", "week 3 Monday", "W3/2", false},
        {2, IXOutlineModel::Start, "W5/4", "someday", "W5/4", true},
        {2, IXOutlineModel::End, "W5/4", "next week", "W5/4", true},
        {1, IXOutlineModel::Start, "D7", "day 5, 10:30", "D5 10:30:0", false},
        {1, IXOutlineModel::Start, "D7", "abc", "D7", true},
        {0, IXOutlineModel::End, "Y2000/1/2", "tomorrow", "Y2000/1/2", true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.typed) + " in time scale " + std::to_string(row.scale));
        document->setTimeScaleType(row.scale);
        // Throws if an entry of the table does not parse, so a mistyped entry cannot pass as a
        // missing date.
        const UTDateTime before = UTDateTime::fromString(QString::fromLatin1(row.before)).value();
        branch->setBeginDate(before);
        // The begin date is set for the end column too, because without it the end cell cannot be
        // edited.
        branch->setEndDate(row.column == IXOutlineModel::End ? std::optional(before) : std::nullopt);
        branch->setEndDate2(std::nullopt);
        select(QStringLiteral("B"));
        endTurn();
        // Alerts pile up over the whole table, so the count is noted here and only those added
        // after it belong to this row.
        const qsizetype alerts = services.alerts.size();
        if (row.column == IXOutlineModel::Start)
            view->editStartDate(nullptr);
        else
            view->editEndDate(nullptr);
        auto* editor = openEditor(view);
        ASSERT_TRUE(editor);
        editor->setText(QString::fromLatin1(row.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        endTurn();
        EXPECT_FALSE(view->isEditing());
        const std::optional<UTDateTime>& date
            = row.column == IXOutlineModel::Start ? branch->beginDate() : branch->endDate();
        EXPECT_EQ(date ? date->stringRepresentation() : QString(), QString::fromLatin1(row.after));
        const QString alert = QStringLiteral("The value can not be applied|The date is invalid or out of range.|OK");
        EXPECT_EQ(services.alerts.mid(alerts), row.refused ? QStringList {alert} : QStringList());
        // For the end column the check above looked at the end date, so the begin date is checked
        // here as well, and no second end date may have been stored.
        if (row.refused) {
            // Neither date of the branch moves.
            EXPECT_EQ(branch->beginDate()->stringRepresentation(), QString::fromLatin1(row.before));
            EXPECT_FALSE(branch->storedEndDate2());
        }
    }
    UTDateLocale::install(std::nullopt);
}

TEST_F(OutlineTest, PictureOfTheOutline)
{
    // Together these give each indicator column and both date columns something to draw.
    find(QStringLiteral("A1"))->addPicture();
    find(QStringLiteral("A2"))->addComment();
    find(QStringLiteral("B"))->addAttachment();
    find(QStringLiteral("C"))->setIcons({QStringLiteral("wide"), QStringLiteral("x")});
    find(QStringLiteral("A"))->setBeginDate(UTDateTime::fromYears(2024, 3, 5));
    find(QStringLiteral("A"))->setEndDate(UTDateTime::fromYears(2024, 4, 1));
    // The selected row is neither of the two sampled below, so the selection colour does not enter
    // into their comparison.
    select(QStringLiteral("A2"));
    view->show();
    endTurn();
    const QImage picture = view->grab().toImage();
    // Kept for looking at; nothing here compares it with an earlier picture.
    IXSavedRenders::save(picture, QStringLiteral("outline.png"));
    // Root branches and their children are banded; deeper rows are not.
    const QModelIndex rootRow = view->indexForBranch(find(QStringLiteral("B")).get(), IXOutlineModel::Title);
    const QModelIndex deepRow = view->indexForBranch(find(QStringLiteral("A2a")).get(), IXOutlineModel::Title);
    // Row rectangles are relative to the viewport, but the picture covers the whole view with its
    // header, so the viewport's position has to be added.
    const QPoint offset = view->viewport()->pos();
    // Samples the background three pixels in from the title cell's top right corner. A corner at
    // (200, 40) with the viewport at (1, 25) gives the pixel (198, 68).
    const QColor root = picture.pixelColor(view->visualRect(rootRow).topRight() + offset + QPoint(-3, 3));
    const QColor deep = picture.pixelColor(view->visualRect(deepRow).topRight() + offset + QPoint(-3, 3));
    EXPECT_NE(root, deep);
    QFont bold = view->outlineModel()->data(rootRow, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(bold.bold());
    // A row for which the model gives no font passes too, as a default QFont is not bold.
    EXPECT_FALSE(view->outlineModel()->data(deepRow, Qt::FontRole).value<QFont>().bold());
}

TEST_F(OutlineTest, ALargeSelectionIsHeldAsRunsOfRowsAndGoesWithItsBranches)
{
    // Every later change of the selection compares its ranges pair by pair, and reading the
    // selected rows asks every range for every row: a range per row made selecting, pasting
    // or deleting thousands of branches take minutes. Neighbouring rows make one range, for
    // n branches as for 2n.
    const auto rangesFor = [this](int count) {
        IXSelection::NodeList added;
        for (int i = 0; i < count; ++i) {
            // A selection range covers neighbouring rows of one parent. The children, which are
            // not selected, lie between the new roots on screen but not among the rows of the root
            // level, so all the new roots can still form one range.
            auto branch = makeBranch(QStringLiteral("P%1").arg(i), {makeBranch(QStringLiteral("P%1a").arg(i))});
            document->insertRootBranch(branch, -1);
            added.append(branch);
        }
        // In the map's order of selecting, not the rows' order.
        std::reverse(added.begin(), added.end());
        controller.setSelection(IXSelection::selectionWithArray(added));
        EXPECT_EQ(view->selectionModel()->selectedRows(0).size(), count);
        // Read before the branches are removed, as their rows take the selection with them.
        const auto ranges = view->selectionModel()->selection().size();
        for (const auto& branch : added) document->removeRootBranch(branch);
        endTurn();
        EXPECT_TRUE(view->selectionModel()->selection().isEmpty());
        EXPECT_EQ(outlineTree(), documentTree());
        return ranges;
    };
    // Each call removes what it added, so the second starts from the same tree. With a range per
    // row the results would be 20 and 40.
    EXPECT_EQ(rangesFor(20), 1);
    EXPECT_EQ(rangesFor(40), 1);

    // Rows selected by the user reach the map in the order they are shown.
    view->selectAll();
    // Depth first, as the rows appear from top to bottom. Ranges are held per parent, which would
    // put A, B and C side by side, so the order has to be worked out from the rows and not from
    // the ranges.
    IXSelection::NodeList expected;
    for (const char* title : {"A", "A1", "A2", "A2a", "A3", "B", "C", "C1"})
        expected.append(find(QString::fromLatin1(title)));
    EXPECT_TRUE(view->layoutContext()->selection() == IXSelection::selectionWithArray(expected));
}

#include "IXOutlineMapViewTests.moc"
