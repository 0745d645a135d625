/*
 * Exercises the placement view through its public surface: the menus it builds, ids dropped on it,
 * and real mouse presses on the handles around its cells. A small scene supplies a branch with two
 * notes and a comment, and the cell rectangles the view reports say where to aim. Results are read
 * back from the view's placement, by id. The steps of the long test build on one another, so
 * moving one shifts the positions and widths that the later ones expect.
 */
#include "ExportPanels/IXEHTPlacementView.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The document is a member, not a local of the constructor, so the tree around the branch lives as
// long as the scene.
struct Scene {
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    std::shared_ptr<IXBranchNode> branch = std::make_shared<IXBranchNode>();
    // In the order the view is expected to list them: the notes at 0 and 1, the comment at 2.
    QStringList ids;

    Scene()
    {
        auto root = std::make_shared<IXBranchNode>();
        document->addRootBranch(root);
        root->insertBranch(branch, -1);
        for (int i = 0; i < 2; ++i) {
            auto note = branch->addTextnote();
            note->setTitle(QStringLiteral("Note %1").arg(i + 1));
            ids.append(note->uniqueId());
        }
        ids.append(branch->addComment()->uniqueId());
    }
};

// Null when no cell has that position. Positions can shift with an edit, so look the cell up again
// after each one.
const IXEHTPlacement::Record* cellOf(const IXEHTPlacementView& view, int position)
{
    for (const auto& record : view.records())
        if ((record.flags & IXEHTPlacement::Record::Cell) && record.position == position) return &record;
    return nullptr;
}

QAction* actionNamed(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace

TEST(IXEHTPlacementView, MenusDropsAndWidthHandlesEditThePlacement)
{
    Scene scene;
    IXEHTPlacementView view;
    // The width of 600 is used again below to work out how far to drag the handle.
    view.resize(600, 200);
    int changes = 0;
    QObject::connect(&view, &IXEHTPlacementView::layoutChanged, [&changes] { ++changes; });
    EXPECT_FALSE(view.menuForPosition(QPointF(10, 10)));  // no branch
    view.setBranchNode(scene.branch);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, TestPatience::Milliseconds));
    ASSERT_EQ(view.placement().index(), scene.ids);

    // The menu hides a cell and aligns it.
    auto menu = view.menuForPosition(cellOf(view, 0)->rect.center());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(actionNamed(*menu, QStringLiteral("Hide")));
    actionNamed(*menu, QStringLiteral("Hide"))->trigger();
    EXPECT_EQ(view.placement().info(scene.ids[0]).value(QStringLiteral("hidden")).toInt(), 1);
    // Hiding keeps the cell in the records at position 0, so its menu can still be reached.
    menu = view.menuForPosition(cellOf(view, 0)->rect.center());
    actionNamed(*menu, QStringLiteral("Align Right"))->trigger();
    EXPECT_EQ(view.placement().info(scene.ids[0]).value(QStringLiteral("align")).toString(), QStringLiteral("right"));
    menu = view.menuForPosition(cellOf(view, 0)->rect.center());
    EXPECT_TRUE(actionNamed(*menu, QStringLiteral("Align Right"))->isChecked());
    EXPECT_TRUE(actionNamed(*menu, QStringLiteral("Show")));
    // One change for hiding and one for aligning: setting the branch, showing the view and asking
    // for menus must not signal any.
    EXPECT_EQ(changes, 2);

    // A drop of an id from elsewhere is refused; the comment dropped on the right half of the
    // second note's cell joins that row after it.
    EXPECT_FALSE(view.dropId(QStringLiteral("FOREIGN"), cellOf(view, 1)->rect.center()));
    const QRectF second = cellOf(view, 1)->rect;
    ASSERT_TRUE(view.dropId(scene.ids[2], QPointF(second.right() - 4, second.center().y())));
    EXPECT_EQ(view.placement().info(scene.ids[2]).value(QStringLiteral("row")).toInt(),
              view.placement().info(scene.ids[1]).value(QStringLiteral("row")).toInt());

    // The handle between the two cells of that row, dragged with the mouse, shares their width.
    const QRectF left = cellOf(view, 1)->rect;
    // Three pixels past the cell's right edge, in the gap between the cells; the drop above aimed
    // four pixels inside it.
    const QPoint handle(int(left.right() + 3), int(left.center().y()));
    QTest::mousePress(&view, Qt::LeftButton, {}, handle);
    // A fifth of the way from the cell's left edge to the view's right: with a left edge at 10, x
    // is 10 + 0.2 * 590 = 128.
    QTest::mouseMove(&view, QPoint(int(left.left() + 0.2 * (600 - left.left())), handle.y()));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(int(left.left() + 0.2 * (600 - left.left())), handle.y()));
    const int leftWidth = view.placement().info(scene.ids[1]).value(QStringLiteral("width")).toInt();
    EXPECT_LT(leftWidth, 40);
    EXPECT_EQ(leftWidth + view.placement().info(scene.ids[2]).value(QStringLiteral("width")).toInt(), 100);

    // The outer handle of a row makes a spacer, which only "Delete" removes.
    const QRectF first = cellOf(view, 0)->rect;
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(int(first.left() - 3), int(first.center().y())));
    // Released where it was pressed: a click without a drag is enough.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(int(first.left() - 3), int(first.center().y())));
    ASSERT_EQ(view.placement().index().size(), 4);
    // The spacer goes in front, so it now holds position 0 and the first note moves to 1.
    const QString spacer = view.placement().index().first();
    EXPECT_FALSE(scene.ids.contains(spacer));
    menu = view.menuForPosition(cellOf(view, 0)->rect.center());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    EXPECT_EQ(view.placement().index(), QStringList({scene.ids[0], scene.ids[1], scene.ids[2]}));

    const QImage picture = view.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    if (!qEnvironmentVariableIsEmpty("IX_KEEP_GRABS")) picture.save(qEnvironmentVariable("IX_KEEP_GRABS") + "/placement.png");
}

TEST(IXEHTPlacementView, TheViewLetsItsBranchGo)
{
    Scene scene;
    // Compared with a starting count, not a fixed number, since the scene's tree may hold
    // references too.
    const long before = scene.branch.use_count();
    {
        IXEHTPlacementView view;
        view.setBranchNode(scene.branch);
        EXPECT_GT(scene.branch.use_count(), before);
    }
    EXPECT_EQ(scene.branch.use_count(), before);
}
