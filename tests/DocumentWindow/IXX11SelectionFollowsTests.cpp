// The selection the keys act on is the one the user sees, on a real X display: the pointer and
// keys go through the X server (xdotool) as a person's do. In the timeline's in-place outline
// box the row of a new branch is selected at once, so that typing names it; a branch that a
// level command hides leaves the selection for its nearest shown ancestor, so that Delete
// removes what the user sees selected. Offscreen the tests are skipped; CTest runs them under
// a virtual X server as "X11.SelectionFollows" (tests/X11/run-on-display.sh).
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentViews/IXInplaceOutlineTool.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "TestSupport/TestPatience.h"
#include "Utilities/UTDateTime.h"

#include <QMenu>
#include <QMenuBar>

#include <unordered_set>
#include <vector>

namespace {

class X11SelectionFollowsTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
    }

    // The window in front with the keyboard, as after a click on it.
    void focusWindow()
    {
        QWidget* window = controller->documentWindow();
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
        IXX11::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
    }
    std::shared_ptr<IXBranchNode> branchTitled(const QString& title) const
    {
        return std::static_pointer_cast<IXBranchNode>(branch(title));
    }
    // The branch the window has alone selected, or null.
    std::shared_ptr<IXBranchNode> selectedBranch() const
    {
        const IXSelection selection = controller->selection();
        if (selection.count() != 1 || !selection.firstNode()->isBranch()) return nullptr;
        return std::static_pointer_cast<IXBranchNode>(selection.firstNode());
    }
    static void type(const QString& text)
    {
        IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // Moves through the open menu with Down until the item is the active one.
    static bool walkTo(QMenu* menu, QAction* item)
    {
        for (int steps = 0; steps <= menu->actions().size() && menu->activeAction() != item; ++steps)
            IXX11::key(QStringLiteral("Down"));
        return menu->activeAction() == item;
    }
};

// Return, Shift+Return and Alt+Return in the box over the timeline, after a click on a row,
// select the new branch's row: the title typed next is the new branch's, and the clicked
// branch keeps its own.
TEST_F(X11SelectionFollowsTest, TheInplaceOutlineSelectsTheNewBranchSoThatTypingNamesIt)
{
    // Main (Sub, Topic 0 (Point 0.0 ... Point 0.5), Topic 1 (...)), Second; the timeline shows the
    // dated main branches, the topics, with an outline indicator on those with sub-branches.
    open([](IXDocumentNode& document) {
        addTopics(document, 2, 6);
        const auto& topics = std::static_pointer_cast<IXBranchNode>(document.rootBranches().first())->branches();
        for (qsizetype i = 1; i < topics.size(); ++i)
            topics[i]->setBeginDate(UTDateTime::fromYears(2020 + int(i), 1, 1));
        document.layoutForName(QStringLiteral("timeline"))
            ->styleSheet()
            ->styleForNode(&document)
            ->setValue(IXStyle::TimelineLevelDisplay, true);
    });
    focusWindow();
    IXX11::key(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(IXX11::waitFor([&] { return controller->documentLayout() == 4; }));
    auto* timeline = qobject_cast<IXMapView*>(controller->documentView());
    ASSERT_TRUE(timeline);
    IXLayoutContext* map = timeline->layoutContext();
    const auto topic = branchTitled(QStringLiteral("Topic 0"));
    IXLayoutCell* indicator = nullptr;
    ASSERT_TRUE(IXX11::waitFor([&] {
        map->performLayoutIfNeeded();
        IXBranchCell* cell = map->cells().branchCellForNode(topic.get());
        indicator = cell ? cell->outlineCell() : nullptr;
        return indicator != nullptr;
    }));
    const QRectF shown = timeline->rectToQt(map->coordinates().convertRectFromCell(indicator->bounds(), indicator));
    IXX11::click(timeline, shown.center().toPoint());
    IXOutlineMapView* box = nullptr;
    ASSERT_TRUE(IXX11::waitFor([&] {
        auto* tool = qobject_cast<IXInplaceOutlineTool*>(IXToolManager::sharedManager()->currentTool());
        box = tool ? tool->outlineView() : nullptr;
        return box && box->isVisible() && box->indexForBranch(topic.get(), 0).isValid();
    })) << "no in-place outline";

    // Each click on another row than the one before, so that none makes a double click.
    const struct {
        const char* row;
        const char* keys;
        const char* title;
        // Where the new branch goes: beside the clicked branch, this many places after it, or
        // (-1) as its last sub-branch.
        int offset;
    } cases[] = {{"Point 0.0", "Return", "Seat", 1},
                 {"Point 0.1", "shift+Return", "Bench", 0},
                 {"Point 0.0", "alt+Return", "Stool", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const QString clickedTitle = QString::fromLatin1(c.row);
        const auto clicked = branchTitled(clickedTitle);
        ASSERT_TRUE(clicked);
        const qsizetype place = topic->branches().indexOf(clicked);
        std::unordered_set<const IXNode*> before;
        for (std::vector<IXBranchNode*> pending {topic.get()}; !pending.empty();) {
            IXBranchNode* each = pending.back();
            pending.pop_back();
            before.insert(each);
            for (const auto& child : each->branches()) pending.push_back(child.get());
        }
        const QModelIndex row = box->indexForBranch(clicked.get(), IXOutlineModel::Title);
        ASSERT_TRUE(row.isValid());
        box->scrollTo(row);
        IXX11::click(box->viewport(), box->visualRect(row).center());
        ASSERT_TRUE(IXX11::waitFor([&] { return selectedBranch() == clicked; }));
        IXX11::key(QString::fromLatin1(c.keys));
        // The window selects the new branch (Alt+Return on the next turn).
        std::shared_ptr<IXBranchNode> added;
        ASSERT_TRUE(IXX11::waitFor([&] {
            added = selectedBranch();
            return added && !before.count(added.get());
        })) << "no new branch selected";
        const QString title = QString::fromLatin1(c.title);
        type(title);
        IXX11::key(QStringLiteral("Return"));
        // The title lands on a branch: the new one, not the one clicked before.
        ASSERT_TRUE(IXX11::waitFor(
            [&] { return !box->isEditing() && (added->title() == title || clicked->title() == title); }));
        EXPECT_EQ(added->title(), title);
        EXPECT_EQ(clicked->title(), clickedTitle);
        if (c.offset >= 0) {
            EXPECT_EQ(added->parentBranch(), topic.get());
            EXPECT_EQ(topic->branches().indexOf(added), place + c.offset);
        } else {
            EXPECT_EQ(added->parentBranch(), clicked.get());
        }
        // Back to the title that finds it, should it have been lost.
        clicked->setTitle(clickedTitle);
    }
}

// A branch selected on the mind map that View > Show Levels > 2 Levels hides leaves the
// selection for its nearest shown ancestor: the inspectors and the commands have that
// ancestor, and Delete removes it, which the map shows, not the hidden branch unseen.
TEST_F(X11SelectionFollowsTest, ALevelThatHidesTheSelectedBranchSelectsItsShownAncestor)
{
    // Main (Sub, Topic 0 (Point 0.0 (Deep (Deeper)))), Second.
    open([](IXDocumentNode& document) {
        addTopics(document, 1, 1);
        auto point = std::static_pointer_cast<IXBranchNode>(
            std::static_pointer_cast<IXBranchNode>(document.rootBranches().first())
                ->branches()
                .last()
                ->branches()
                .first());
        auto deep = std::make_shared<IXBranchNode>();
        deep->setTitle(QStringLiteral("Deep"));
        auto deeper = std::make_shared<IXBranchNode>();
        deeper->setTitle(QStringLiteral("Deeper"));
        deep->insertBranch(deeper, -1);
        point->insertBranch(deep, -1);
    });
    focusWindow();
    const auto point = branchTitled(QStringLiteral("Point 0.0"));
    const auto deep = branchTitled(QStringLiteral("Deep"));
    ASSERT_TRUE(point && deep);
    context()->performLayoutIfNeeded();
    const QPoint on = pointOn(deep.get());
    ASSERT_NE(on, QPoint(-1, -1));
    IXX11::click(view, on);
    ASSERT_TRUE(IXX11::waitFor([&] { return selectedBranch() == deep; }));

    // View > Show Levels > 2 Levels, by keys.
    auto* bar = controller->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QMenu* viewMenu = nullptr;
    for (QAction* title : bar->actions())
        if (title->menu() && title->text().remove(QLatin1Char('&')) == QLatin1String("View")) viewMenu = title->menu();
    ASSERT_TRUE(viewMenu);
    QAction* levels = nullptr;
    for (QAction* item : viewMenu->actions())
        if (item->menu() && item->text() == QLatin1String("Show Levels")) levels = item;
    ASSERT_TRUE(levels);
    QAction* two = nullptr;
    for (QAction* item : levels->menu()->actions())
        if (item->text() == QLatin1String("2 Levels")) two = item;
    ASSERT_TRUE(two);
    IXX11::key(QStringLiteral("alt+v"));
    ASSERT_TRUE(IXX11::waitFor([&] { return viewMenu->isVisible(); }));
    ASSERT_TRUE(walkTo(viewMenu, levels));
    IXX11::key(QStringLiteral("Right"));
    ASSERT_TRUE(IXX11::waitFor([&] { return levels->menu()->isVisible(); }));
    ASSERT_TRUE(walkTo(levels->menu(), two));
    IXX11::key(QStringLiteral("Return"));
    ASSERT_TRUE(IXX11::waitFor([&] { return !viewMenu->isVisible() && !levels->menu()->isVisible(); }));
    ASSERT_TRUE(IXX11::waitFor([&] { return point->style()->value(IXStyle::BranchCollapsed); }));

    // Deep is hidden under the collapsed Point 0.0, which the map shows selected.
    EXPECT_EQ(titles(controller->selection()), QStringList {QStringLiteral("Point 0.0")});
    context()->performLayoutIfNeeded();
    EXPECT_FALSE(context()->cells().branchCellForNode(deep.get()));
    EXPECT_TRUE(context()->cells().branchCellForNode(point.get()));

    focusWindow();
    IXX11::key(QStringLiteral("Delete"));
    ASSERT_TRUE(IXX11::waitFor([&] { return !point->documentNode() || !deep->documentNode(); }));
    // What went is the branch the map showed selected, its collapsed sub-branches with it.
    EXPECT_FALSE(point->documentNode()) << "a hidden branch was removed, not the selected one the map shows";
    EXPECT_EQ(branchTitled(QStringLiteral("Topic 0"))->branches().size(), 0);
}

}  // namespace
