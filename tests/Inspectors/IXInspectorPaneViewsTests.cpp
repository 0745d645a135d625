// The views that frame the inspectors: titled sections and the side pane, panes of floating
// panels with their click, drag, tear-off and docking, and where a dragged panel snaps.
#include "IXPaneTestSupport.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Panels/IXPanelSnapping.h"

#include <QScreen>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(PanelSnappingTest, DocksAlignsAndKeepsToTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    // The edges named here lie one past the last pixel, 100 + 300 and 600 + 220; QRect::bottom()
    // and right() would give 399 and 819.
    const QRect other(600, 100, 220, 300);  // bottom at 400, right at 820
    const QSize size(220, 200);
    // The dock value is an index into the list of other panels given to snap(), or -1 when the
    // panel is placed without docking.
    struct Case {
        const char* name;
        QPoint proposed;
        QPoint expected;
        int dock;
    };
    // The expected numbers follow from the sizes. Beside the other panel: 820 + 4 = 824, or 600 -
    // 4 - 220 = 376. At the screen's right edge: 1600 - 4 - 220 = 1376. At the bottom: 1000 - 24 =
    // 976. Off the left, 24 columns stay: 24 - 220 = -196. Off the right, 40 stay: 1600 - 40 =
    // 1560.
    const QList<Case> cases = {
        {"top 10 under the bottom, left 20 off: docks", {620, 410}, {600, 400}, 0},
        {"left edges close, far below: aligns left", {620, 600}, {600, 600}, -1},
        {"left beside the right edge: 4 apart, tops aligned", {840, 110}, {824, 100}, -1},
        {"right beside the left edge", {365, 500}, {376, 500}, -1},
        {"near the screen's right edge: 4 inside", {1360, 500}, {1376, 500}, -1},
        {"near the screen's left edge: 4 inside", {20, 500}, {4, 500}, -1},
        {"top too low: kept 24 above the bottom", {100, 990}, {100, 976}, -1},
        {"top above the screen: 4 below its top", {100, -50}, {100, 4}, -1},
        {"nearly off the left: 24 left on screen", {-300, 500}, {-196, 500}, -1},
        {"nearly off the right: 40 left on screen", {1580, 500}, {1560, 500}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IXPanelSnapping::Result result = IXPanelSnapping::snap(c.proposed, size, {other}, screen);
        EXPECT_EQ(result.origin, c.expected);
        EXPECT_EQ(result.dockTarget, c.dock);
    }
}

// A side pane with three sections of two, one and three rows.
struct SidePane {
    // Owns the sections as its child widgets; the list below only points at them.
    IXInspectorView container;
    QList<IXInspectorView*> sections;
    SidePane()
    {
        // Rows are 150, 160 and 170 wide in turn, so the widest rows of the sections are 160, 150
        // and 170, and the container comes out 170 wide.
        for (int rows : {2, 1, 3}) {
            auto* section = new IXInspectorView(&container);
            section->setTitle(QStringLiteral("Section %1").arg(rows));
            for (int i = 0; i < rows; ++i) (new QWidget(section))->resize(150 + 10 * i, 20);
            // Each section is tiled before the container, which stacks them by the sizes they have
            // by then.
            section->tile();
            sections << section;
        }
        container.tile();
    }
    QList<bool> collapsed() const
    {
        QList<bool> result;
        for (IXInspectorView* section : sections) result << section->isCollapsed();
        return result;
    }
};

TEST(InspectorViewTest, SectionsStackUnderTheirHeadersAndThePaneFollows)
{
    SidePane pane;
    IXInspectorView* first = pane.sections[0];
    const int header = first->headerHeight();
    ASSERT_GT(header, 0);
    // Sections are widened to the side pane's width; their rows to their section's.
    EXPECT_EQ(first->size(), QSize(170, header + 4 + 40 + 4));
    const QList<QWidget*> rows = first->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The section laid out its rows at the width of its own widest one, 160. The container widened
    // the section to 170 after that, which leaves the rows as they were.
    EXPECT_EQ(rows[0]->geometry(), QRect(0, header + 4, 160, 20));  // widened to the section
    EXPECT_EQ(rows[1]->geometry(), QRect(0, header + 24, 160, 20));
    // There are no gaps: a section starts where the one before it ends, and the container is as
    // high as their sum, having no title and so no header.
    int y = 0;
    for (IXInspectorView* section : pane.sections) {
        EXPECT_EQ(section->y(), y);
        y += section->height();
    }
    EXPECT_EQ(pane.container.height(), y);
    EXPECT_EQ(pane.container.headerHeight(), 0);
    // A side pane wider than its sections widens them.
    pane.container.setMinimumWidth(220);
    pane.container.tile();
    EXPECT_EQ(first->width(), 220);

    // No tile() call follows, so collapsing has to shrink the section and move up the one under it
    // by itself.
    first->setCollapsed(true);
    EXPECT_EQ(first->height(), header);
    // The pane is not shown in this test, so isVisible() would be false in any case; isVisibleTo()
    // asks whether the row would show along with its section.
    EXPECT_FALSE(rows[0]->isVisibleTo(first));
    EXPECT_EQ(pane.sections[1]->y(), header);
}

TEST(InspectorViewTest, TilingRepaintsAHeaderOnlyWhenItShowsSomethingElse)
{
    SidePane pane;
    // The widest section, which the pane does not widen after it tiles.
    IXInspectorView* section = pane.sections[2];
    EventCounter paints {QEvent::Paint};
    section->installEventFilter(&paints);
    pane.container.show();
    // The first frames' paints, whatever turns they take.
    for (int turn = 0, before = -1; turn < 20 && paints.count != before; ++turn) {
        // Starting from -1 forces at least one turn. The loop ends with the first turn that brings
        // no new paint, or after 20.
        before = paints.count;
        QCoreApplication::processEvents();
    }
    struct Step {
        const char* name;
        std::function<void()> change;
        bool repainted;
    };
    // The steps build on each other: the section goes from its first title to Other and then to
    // none.
    const QList<Step> steps = {
        {"the same title", [&] { section->setTitle(section->title()); }, false},
        {"another title", [&] { section->setTitle(QStringLiteral("Other")); }, true},
        {"no title", [&] { section->setTitle(QString()); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        paints.count = 0;
        step.change();
        section->tile();
        // QWidget::update() only queues a paint, so the events have to run before the count is
        // read. How many paints come is up to Qt, hence the check for more than zero.
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count > 0, step.repainted);
    }
}

TEST(InspectorViewTest, HeaderClicksFollowTheModifiers)
{
    struct Case {
        const char* name;
        int section;
        Qt::KeyboardModifiers modifiers;
        int y;
        QList<bool> before;
        QList<bool> after;
    };
    // With Ctrl, section 2 expands and section 0, open until then, collapses. With Alt, section 0
    // goes from collapsed to expanded and section 2 takes over that state. The second case counts
    // on a header no more than 18 high.
    const QList<Case> cases = {
        {"click toggles", 1, {}, 5, {false, false, false}, {false, true, false}},
        {"below the header: nothing", 1, {}, 18, {false, false, false}, {false, false, false}},
        {"Ctrl: only this one expanded", 2, Qt::ControlModifier, 5, {false, true, true}, {true, true, false}},
        {"Alt: all take its new state", 0, Qt::AltModifier, 5, {true, false, true}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SidePane pane;
        for (int i = 0; i < 3; ++i) pane.sections[i]->setCollapsed(c.before[i]);
        // A press alone is enough here, unlike in the panes of floating panels, which toggle on
        // release.
        sendMouse(pane.sections[c.section], QEvent::MouseButtonPress, QPoint(40, c.y), c.modifiers);
        EXPECT_EQ(pane.collapsed(), c.after);
    }
}

TEST(InspectorPaneTest, PaneShowsItsInspectorWhileItApplies)
{
    FakePanelHost host;
    PlainInspector one(QStringLiteral("One")), two(QStringLiteral("Two"), QSize(260, 50));
    IXInspectorPanel* panel = host.panelWith({&one, &two}, QPoint(100, 100));
    const QList<IXInspectorPanelView*> panes = panel->panes();
    ASSERT_EQ(panes.size(), 2);
    // The close box closes the whole panel, so the first pane has it and the second does not.
    EXPECT_TRUE(panes[0]->isClosable());
    EXPECT_FALSE(panes[1]->isClosable());
    const int h = IXInspectorPanelView::HeaderHeight;
    // The wider inspector sets the panel's width, and the heights add up: a header and 100 for the
    // first pane, a header and 50 for the second.
    EXPECT_EQ(panel->size(), QSize(260, h + 100 + h + 50));
    EXPECT_EQ(panes[1]->geometry(), QRect(0, h + 100, 260, h + 50));
    EXPECT_EQ(panes[0]->name(), QStringLiteral("PlainInspector"));

    // The flag alone changes nothing on screen; updateInspectorView() makes the pane ask its
    // inspector again.
    one.applicable = false;
    panes[0]->updateInspectorView();
    EXPECT_EQ(panes[0]->currentView(), nullptr);
    EXPECT_EQ(panes[0]->height(), h);
    EXPECT_GE(panes[0]->width(), IXInspectorPanelView::MinimumWidth);
    EXPECT_EQ(panel->height(), h + h + 50);

    panes[1]->setCollapsed(true);
    // The first pane is down to its header because its inspector does not apply, the second
    // because it is collapsed.
    EXPECT_EQ(panel->height(), 2 * h);
    EXPECT_FALSE(one.inspectorView()->isVisible());
}

TEST(InspectorPaneTest, ClickInTheHeaderTogglesAndAPressThatLeavesDoesNothing)
{
    FakePanelHost host;
    PlainInspector one(QStringLiteral("One"));
    IXInspectorPanelView* pane = host.panelWith({&one}, QPoint(100, 100))->panes().front();
    sendMouse(pane, QEvent::MouseButtonPress, QPoint(60, 8));
    // A pixel of movement between press and release still makes a click.
    sendMouse(pane, QEvent::MouseButtonRelease, QPoint(61, 9));
    EXPECT_TRUE(pane->isCollapsed());

    // Released within the drag threshold but outside the header (on the close box beside it).
    const int left = pane->headerRect().left();
    sendMouse(pane, QEvent::MouseButtonPress, QPoint(left + 1, 8));
    EXPECT_TRUE(pane->isPressed());
    sendMouse(pane, QEvent::MouseMove, QPoint(left - 1, 9));
    EXPECT_FALSE(pane->isPressed());
    sendMouse(pane, QEvent::MouseButtonRelease, QPoint(left - 1, 9));
    EXPECT_FALSE(pane->isPressed());
    // Still collapsed from the first click; a toggle here would have expanded it.
    EXPECT_TRUE(pane->isCollapsed());
    // The press outside the header is no click at all.
    sendMouse(pane, QEvent::MouseButtonPress, QPoint(60, 50));
    sendMouse(pane, QEvent::MouseButtonRelease, QPoint(60, 50));
    EXPECT_TRUE(pane->isCollapsed());
}

TEST(InspectorPaneTest, DraggingMovesTearsOffAndDocks)
{
    FakePanelHost host;
    PlainInspector a("A"), b("B"), c("C"), d("D");
    IXInspectorPanel* panel = host.panelWith({&a, &b, &c, &d}, QPoint(100, 50));
    ASSERT_GE(panel->screen()->availableGeometry().height(), 576);
    QList<IXInspectorPanelView*> panes = panel->panes();

    // The first pane moves the whole panel.
    const QPoint grab = panes[0]->mapToGlobal(QPoint(60, 8));
    // The grab point was taken in global coordinates before the press, because the pane's local
    // coordinates move along with the panel during the drag.
    sendMouse(panes[0], QEvent::MouseButtonPress, QPoint(60, 8));
    sendMouse(panes[0], QEvent::MouseMove, {}, {}, grab + QPoint(100, 50));
    sendMouse(panes[0], QEvent::MouseButtonRelease, {}, {}, grab + QPoint(100, 50));
    EXPECT_EQ(panel->pos(), QPoint(200, 100));
    EXPECT_EQ(host.inspectorPanels().size(), 1);

    // The third of four is torn off with the one under it.
    const QPoint third = panes[2]->mapToGlobal(QPoint(60, 8));
    sendMouse(panes[2], QEvent::MouseButtonPress, QPoint(60, 8));
    sendMouse(panes[2], QEvent::MouseMove, {}, {}, third + QPoint(300, 0));
    ASSERT_EQ(host.inspectorPanels().size(), 2);
    IXInspectorPanel* torn = host.inspectorPanels().back();
    EXPECT_EQ(panel->panes(), (QList<IXInspectorPanelView*> {panes[0], panes[1]}));
    EXPECT_EQ(torn->panes(), (QList<IXInspectorPanelView*> {panes[2], panes[3]}));
    // The pointer stays on the same spot of the header: the pane stood at x 200 and was grabbed at
    // 60, so 200 + 60 + 300 - 60 gives 500, and the top lies 8 above the pointer.
    EXPECT_EQ(torn->pos(), QPoint(500, third.y() - 8));
    EXPECT_EQ(panel->height(), 2 * (IXInspectorPanelView::HeaderHeight + 100));
    // As the first pane of its new panel it now has the close box.
    EXPECT_TRUE(panes[2]->isClosable());
    sendMouse(panes[2], QEvent::MouseButtonRelease, {}, {}, third + QPoint(300, 0));

    // Released with its top 10 under the first panel's bottom and its left 20 off: it joins.
    const QPoint target(panel->x() + 20, panel->y() + panel->height() + 10);
    sendMouse(panes[2], QEvent::MouseButtonPress, QPoint(60, 8));
    // The target is meant for the panel's top left corner; adding the grab offset of (60, 8) gives
    // the pointer's position.
    sendMouse(panes[2], QEvent::MouseMove, {}, {}, target + QPoint(60, 8));
    sendMouse(panes[2], QEvent::MouseButtonRelease, {}, {}, target + QPoint(60, 8));
    ASSERT_EQ(host.inspectorPanels().size(), 1);
    // Pointers are compared, so docking must move the same panes over, in their old order, under
    // the two that stayed.
    EXPECT_EQ(panel->panes(), panes);
    EXPECT_EQ(panel->height(), 4 * (IXInspectorPanelView::HeaderHeight + 100));
}

TEST(InspectorPaneTest, CloseBoxHidesThePanelAndClearsItsChoice)
{
    FakePanelHost host;
    PlainInspector a("A");
    IXInspectorPanel* panel = host.panelWith({&a}, QPoint(100, 100));
    auto* close = panel->panes().front()->findChild<QToolButton*>();
    ASSERT_TRUE(close);
    close->click();
    EXPECT_FALSE(panel->isVisible());
    // The close box clears the kept choice as well as hiding the panel, and showPanel() respects
    // that choice, so the panel stays away.
    EXPECT_FALSE(panel->isInspectorVisible());
    panel->showPanel();
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
