// The inspector manager: the standard inspectors, the floating panels and their layout kept
// between runs, showing and hiding them, the Inspectors menu and the side pane.
#include "IXInspectorTestSupport.h"
#include "IXPaneTestSupport.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/Inspectors/IXInspectorView.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An inspector that applies while a branch of its title is selected (any branch for "Any").
class TitledInspector : public IXInspectorController {
    Q_OBJECT
public:
    // The view holds one bare widget of the given height, so a test can choose how tall the
    // inspector is. The widget is a child of the view, which deletes it.
    TitledInspector(const QString& title, int height)
        : m_title(title)
    {
        m_view.setTitle(title);
        (new QWidget(&m_view))->resize(220, height);
        m_view.tile();
    }
    // The view is a member, not a heap object, so a parent widget must not get to delete it.
    // Leaving the parent first keeps the inspector its one owner.
    ~TitledInspector() override { m_view.setParent(nullptr); }
    bool isApplicable() const override
    {
        // An empty selection gives the loop nothing to check, so even the "Any" inspector does not
        // apply then.
        for (const auto& branch : selection().allBranches())
            if (m_title == "Any" || branch->title() == m_title) return true;
        return false;
    }
    QString inspectorTitle() const override { return m_title; }
    QWidget* inspectorView() override { return &m_view; }

private:
    QString m_title;
    IXInspectorView m_view;
};

// The registered inspectors and the settings source are static state of the manager, so SetUp
// fills them before a test makes its manager and TearDown clears them again. Managers made one
// after the other in a test share one settings file, which is how a restart is played.
class InspectorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString file = m_folder.filePath("settings.ini");
        IXInspectorManager::installSettings([file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); });
        // Three of the standard seven are made; the others are left out.
        const QList<std::pair<QString, QString>> made
            = {{"IXMindMapInspector", "Any"}, {"IXBranchInspector", "Branch"}, {"IXIconsInspector", "Icons"}};
        // The factory copies the title but reads m_viewHeight through this when it runs, so a test
        // can still change the height as long as it does so before the inspectors are made.
        for (const auto& [name, title] : made)
            IXInspectorManager::registerInspectorClass(
                name, [title = title, this] { return std::make_unique<TitledInspector>(title, m_viewHeight); });
    }
    void TearDown() override
    {
        // The factories hold a pointer to this fixture, which is destroyed after the test, so an
        // empty one takes the place of each.
        for (const QString& name : IXInspectorManager::inspectorClassNames())
            IXInspectorManager::registerInspectorClass(name, {});
        IXInspectorManager::installSettings({});
    }
    static QStringList paneNames(IXInspectorPanel* panel)
    {
        QStringList names;
        for (IXInspectorPanelView* pane : panel->panes()) names << pane->name();
        return names;
    }
    // QSettings cannot be copied; returning one works because it is built straight in the caller's
    // variable (C++17).
    QSettings store() const { return QSettings(m_folder.filePath("settings.ini"), QSettings::IniFormat); }

    QTemporaryDir m_folder;
    int m_viewHeight = 60;
};

TEST_F(InspectorManagerTest, FirstStartGivesOneCollapsedPanelAtTheTopRight)
{
    IXInspectorManager manager;
    // Asking for the panels makes them but does not show them.
    const QList<IXInspectorPanel*> panels = manager.panels();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(paneNames(panels[0]), (QStringList {"IXMindMapInspector", "IXBranchInspector", "IXIconsInspector"}));
    for (IXInspectorPanelView* pane : panels[0]->panes()) EXPECT_TRUE(pane->isCollapsed());
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panels[0]->geometry().top(), visible.top() + 4);
    // QRect::right() is the last column inside the rectangle, so with a screen that ends at column
    // 1599 the panel ends at 1595 and four columns stay free.
    EXPECT_EQ(panels[0]->geometry().right(), visible.right() - 4);
    EXPECT_FALSE(panels[0]->isVisible());
    manager.show();
    EXPECT_TRUE(panels[0]->isVisible());
    EXPECT_EQ(store().value("IXInspectorPanelCount").toInt(), 1);
}

TEST_F(InspectorManagerTest, PanelLayoutIsRestoredAfterARestart)
{
    // The inner block ends the first manager before the second is made, so the second has only the
    // settings to learn the layout from.
    QRect frames[2];
    {
        IXInspectorManager manager;
        manager.panels();
        QList<IXInspectorPanelView*> panes = manager.panelViews();
        IXInspectorPanel* second = manager.makeWindowForPanelView(panes[2]);
        panes[0]->setCollapsed(false);
        manager.panels()[0]->setGeometry(100, 120, 240, 200);
        second->setGeometry(400, 50, 220, 90);
        second->setInspectorVisible(false);
        // The frames are read back instead of repeating the numbers above, so the comparison holds
        // even if a panel settles on another size than it was given.
        frames[0] = manager.panels()[0]->geometry();
        frames[1] = second->geometry();
        manager.close();
    }
    IXInspectorManager restarted;
    const QList<IXInspectorPanel*> panels = restarted.panels();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(paneNames(panels[0]), (QStringList {"IXMindMapInspector", "IXBranchInspector"}));
    EXPECT_EQ(paneNames(panels[1]), QStringList {"IXIconsInspector"});
    EXPECT_EQ(panels[0]->geometry(), frames[0]);
    EXPECT_EQ(panels[1]->geometry(), frames[1]);
    EXPECT_TRUE(panels[0]->isInspectorVisible());
    EXPECT_FALSE(panels[1]->isInspectorVisible());
    EXPECT_FALSE(panels[0]->panes()[0]->isCollapsed());
    EXPECT_TRUE(panels[0]->panes()[1]->isCollapsed());
}

TEST_F(InspectorManagerTest, PanelsWithoutFramesWrapIntoColumnsAndUnknownNamesAreIgnored)
{
    // Three views of a third of the usable height, with their headers, cannot stand in one column.
    // With 900 usable pixels a view is 300 high: two panels of a little more than that fit, the
    // third would end below the screen and starts a second column.
    m_viewHeight = QGuiApplication::primaryScreen()->availableGeometry().height() / 3;
    {
        QSettings settings = store();
        settings.setValue("IXInspectorPanelCount", 3);
        // No frames are stored here, so the manager has to place the panels itself. The name
        // without a registered class must not keep its panel from being made.
        settings.setValue("IXInspectorPanel[0].views", "IXMindMapInspector;IXNoSuchInspector");
        settings.setValue("IXInspectorPanel[1].views", "IXBranchInspector");
        settings.setValue("IXInspectorPanel[2].views", "IXIconsInspector");
        // Panes start collapsed when nothing is stored, and collapsed panels would be too low to
        // fill a column.
        for (const char* name : {"IXMindMapInspector", "IXBranchInspector", "IXIconsInspector"})
            settings.setValue(QStringLiteral("IXInspectorPanelView[%1].collapsed").arg(name), false);
    }
    FakeInspectedController controller;
    // Both branches are needed, one for the Branch inspector and one for Icons; either will do for
    // Any.
    controller.m_selection
        = IXSelection(IXSelection::NodeList {controller.addBranch("Branch"), controller.addBranch("Icons")});
    IXInspectorManager manager;
    manager.setTracksControllerSelection(true);
    manager.setController(&controller);
    const QList<IXInspectorPanel*> panels = manager.panels();
    ASSERT_EQ(panels.size(), 3);
    // Makes sure the view counts in the panel's height; otherwise the wrapping checked below would
    // prove nothing.
    EXPECT_GT(panels[2]->height(), m_viewHeight);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panels[0]->geometry().topRight(), QPoint(visible.right() - 4, visible.top() + 4));
    // bottom() is the last row inside the rectangle and the gap is 8, so a panel that ends at row
    // 330 puts the next one at 339.
    EXPECT_EQ(panels[1]->geometry().top(), panels[0]->geometry().bottom() + 1 + 8);
    EXPECT_EQ(panels[1]->geometry().right(), visible.right() - 4);
    EXPECT_EQ(panels[2]->geometry().top(), visible.top() + 4);
    // The second column keeps 4 pixels from the first: beside a left edge at 1376 the next free
    // column is 1375, and the new right edge is 1371.
    EXPECT_EQ(panels[2]->geometry().right(), panels[1]->geometry().left() - 1 - 4);
}

TEST_F(InspectorManagerTest, ShowingAndHidingBringsBackThePanelsTheUserKept)
{
    IXInspectorManager manager;
    QList<IXInspectorPanelView*> panes = manager.panelViews();
    manager.panels();
    // With two panes moved out, each of the three panels holds one pane, and a panel's index
    // matches that of its pane.
    manager.makeWindowForPanelView(panes[1]);
    manager.makeWindowForPanelView(panes[2]);
    const QList<IXInspectorPanel*> panels = manager.panels();
    ASSERT_EQ(panels.size(), 3);
    auto shown = [&] {
        QList<bool> result;
        for (IXInspectorPanel* panel : panels) result << panel->isVisible();
        return result;
    };
    // Only the outer two are shown, so the middle one tells whether toggling restores what was
    // visible or simply shows everything.
    panels[0]->show();
    panels[2]->show();
    manager.toggleInspectorPanels();
    EXPECT_EQ(shown(), (QList<bool> {false, false, false}));
    manager.toggleInspectorPanels();
    EXPECT_EQ(shown(), (QList<bool> {true, false, true}));

    // A panel closed by its close box stays away while another is kept...
    manager.closeInspectorPanel(panels[0]);
    manager.toggleInspectorPanels();
    manager.toggleInspectorPanels();
    EXPECT_EQ(shown(), (QList<bool> {false, false, true}));
    // ...and when every panel was closed, all come back.
    manager.closeInspectorPanel(panels[2]);
    // With no panel left to bring back, one toggle shows all three, even the middle one, which was
    // not shown before.
    manager.toggleInspectorPanels();
    EXPECT_EQ(shown(), (QList<bool> {true, true, true}));

    // Bringing a pane to the front shows its panel with the pane expanded.
    manager.hide();
    // Clearing the panel's choice first shows that asking for a pane by name overrides it.
    panels[1]->setInspectorVisible(false);
    manager.bringToFrontPaneForName("IXBranchInspector");
    EXPECT_TRUE(panels[1]->isVisible());
    EXPECT_FALSE(panes[1]->isCollapsed());
}

TEST_F(InspectorManagerTest, InspectorsMenuListsEachTitleOnceAheadOfItsOwnItems)
{
    IXInspectorManager manager;
    QMenu menu;
    QAction* toggle = menu.addAction("Show inspectors");
    menu.addAction("Reset inspectors")->setProperty("tag", -1);
    manager.menuNeedsUpdate(&menu);
    // The second call must replace the entries of the first and not add another set, since a menu
    // can be updated many times.
    manager.menuNeedsUpdate(&menu);
    QStringList texts;
    QList<int> tags;
    for (QAction* item : menu.actions()) {
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        // An action without the property reads as 0, which cannot be mistaken for an inspector's
        // tag, as those start at 1.
        tags << item->property("tag").toInt();
    }
    EXPECT_EQ(texts, (QStringList {"Any", "Branch", "Icons", "-", "Show inspectors", "Reset inspectors"}));
    EXPECT_EQ(tags.mid(0, 3), (QList<int> {1, 2, 3}));

    // An item is enabled while its inspector applies and checked while its pane shows expanded.
    FakeInspectedController controller;
    auto branch = controller.addBranch("Branch");
    controller.m_selection = IXSelection(branch);
    manager.setTracksControllerSelection(true);
    manager.setController(&controller);
    QAction* branchItem = menu.actions()[1];
    QAction* iconsItem = menu.actions()[2];
    // The return value tells whether the item is enabled. The check mark and the toggle's text are
    // set on the action by the same call, so they are looked at only after validating again.
    EXPECT_TRUE(manager.validateMenuItem(branchItem));
    EXPECT_FALSE(manager.validateMenuItem(iconsItem));
    EXPECT_FALSE(branchItem->isChecked());
    branchItem->trigger();
    EXPECT_TRUE(manager.validateMenuItem(branchItem));
    EXPECT_TRUE(branchItem->isChecked());
    manager.validateMenuItem(toggle);
    EXPECT_EQ(toggle->text(), "Hide inspectors");
}

TEST_F(InspectorManagerTest, SidePaneShowsTheApplicableSectionsInOrderAndFollowsItsWindow)
{
    FakeInspectedController controller;
    auto plain = controller.addBranch("Plain");
    auto icons = controller.addBranch("Icons");
    controller.m_selection = IXSelection(plain);
    IXInspectorView side;
    IXInspectorManager manager(&controller);
    // With a target view the sections go there and no floating panels are made, which is why
    // panels() and panelViews() are empty further down.
    manager.setTargetView(&side);
    manager.reloadViews();
    auto titles = [&] {
        QStringList result;
        for (auto* section : side.findChildren<IXInspectorView*>(Qt::FindDirectChildrenOnly))
            result << section->title();
        return result;
    };
    EXPECT_EQ(titles(), QStringList {"Any"});
    // The Icons branch comes first in the selection but its section second on the pane: the order
    // is that of the inspectors, not of the selected nodes.
    controller.select(IXSelection(IXSelection::NodeList {icons, plain}));
    EXPECT_EQ(titles(), (QStringList {"Any", "Icons"}));
    // A new selection that the same sections inspect keeps them on the pane, in order: none
    // is hidden or taken off (which would drop a control's focus and repaint the pane).
    // Another set of sections takes the pane over again.
    side.show();
    EventCounter moves {QEvent::Hide, QEvent::ParentChange};
    for (auto* section : side.findChildren<IXInspectorView*>(Qt::FindDirectChildrenOnly)) section->installEventFilter(&moves);
    // This is another branch with the same title, so the selection changes while the set of
    // applicable inspectors does not.
    controller.select(IXSelection(IXSelection::NodeList {plain, controller.addBranch("Icons")}));
    EXPECT_EQ(titles(), (QStringList {"Any", "Icons"}));
    EXPECT_EQ(moves.count, 0);
    controller.select(IXSelection(plain));
    EXPECT_EQ(titles(), QStringList {"Any"});
    controller.select(IXSelection(IXSelection::NodeList {icons, plain}));
    EXPECT_EQ(titles(), (QStringList {"Any", "Icons"}));
    EXPECT_EQ(manager.panels().size(), 0);
    manager.bringToFrontPaneForName("IXIconsInspector");
    EXPECT_TRUE(manager.panelViews().isEmpty());
    // Every inspector follows the window's selection.
    for (const auto& inspector : manager.subcontrollers()) EXPECT_EQ(inspector->selection().count(), 2);
}

TEST_F(InspectorManagerTest, SwitchingTheActiveWindowRebindsEveryInspector)
{
    FakeInspectedController first, second;
    FakeControllerLookup lookup {&first, &second};
    first.m_selection = IXSelection(first.addBranch("Branch"));
    second.m_selection = IXSelection(second.addBranch("Other"));
    // The window is made current before the manager exists, so the manager has to find it when it
    // starts tracking and cannot wait for a notice.
    IXInspectorController::setCurrentWindow(first.window());
    IXInspectorManager manager;
    manager.setTracksActiveController(true);
    manager.show();
    auto controllers = [&] {
        QList<IXInspectedController*> result;
        for (const auto& inspector : manager.subcontrollers()) result << inspector->controller();
        return result;
    };
    EXPECT_EQ(controllers(), (QList<IXInspectedController*> {&first, &first, &first}));
    EXPECT_TRUE(manager.panelViews()[1]->currentView());
    // The notice is static and carries just the window, so the manager has to hear of it and find
    // the controller itself. The Branch pane then loses its view, because the second window's
    // selected branch is titled Other.
    IXInspectorController::windowDidBecomeMain(second.window());
    EXPECT_EQ(controllers(), (QList<IXInspectedController*> {&second, &second, &second}));
    EXPECT_EQ(manager.subcontrollers()[1]->selection().firstNode(), second.m_selection.firstNode());
    EXPECT_FALSE(manager.panelViews()[1]->currentView());
}

}  // namespace

#include "IXInspectorManagerTests.moc"
