/*
 * Runs a set of inspectors for one controller and shows their views either in floating panels or
 * stacked in one side pane. Controller and selection changes arrive through the base class, are
 * handed to each inspector and end in reloadViews. Setting a target view selects the side pane,
 * and panelViews and panels then build nothing. Without one, panes and panels are made on first
 * use from the saved settings, and close() writes the layout back. The inspectors own their views,
 * so whatever shows a view only borrows it.
 */
#include "Inspectors/Panels/IXInspectorManager.h"

#include "DocumentModel/IXLayoutNode.h"
#include "Inspectors/Inspectors/IXBranchInspector.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Panels/IXInspectorPanel.h"
#include "Inspectors/Panels/IXInspectorPanelView.h"
#include "Inspectors/Panels/IXInspectorWheelGuard.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <map>

namespace {

const QString CountKey = QStringLiteral("IXInspectorPanelCount");
// The pane that starts expanded after a reset; no standard inspector has this name.
const QString ExpandedPaneName = QStringLiteral("IXAttributesInspector");

// The sheet of the layout the window shows, whose styles the branch inspector reads of every
// selected branch (the print view has none).
std::shared_ptr<IXStyleSheetNode> inspectedSheet(IXInspectedController* controller)
{
    if (!controller || controller->documentLayout() == IXBranchInspector::PrintLayout) return nullptr;
    const std::shared_ptr<IXLayoutNode> layout = controller->layoutNode();
    return layout ? layout->styleSheet() : nullptr;
}

QString panelKey(int index, const char* key)
{
    // Index 0 and key "frame" give "IXInspectorPanel[0].frame".
    return QStringLiteral("IXInspectorPanel[%1].%2").arg(index).arg(QLatin1String(key));
}

QString collapsedKey(const QString& name)
{
    // Keyed by the pane's name, not by its panel, so the state follows a pane that moves to
    // another panel.
    return QStringLiteral("IXInspectorPanelView[%1].collapsed").arg(name);
}

std::map<QString, IXInspectorManager::Factory>& factories()
{
    // Made on the first call, so registration works even from static initialisers, whatever their
    // order.
    static std::map<QString, IXInspectorManager::Factory> table;
    return table;
}

IXInspectorManager::SettingsFactory& settingsFactory()
{
    static IXInspectorManager::SettingsFactory factory;
    return factory;
}

std::unique_ptr<QSettings> settings()
{
    return settingsFactory() ? settingsFactory()() : std::make_unique<QSettings>();
}

QRect visibleScreenFrame()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

IXInspectorManager::IXInspectorManager()
{
    notifyMeOnInspectorViewUpdates();
}

IXInspectorManager::IXInspectorManager(IXInspectedController* controller)
    : IXInspectorController(controller)
{
    notifyMeOnInspectorViewUpdates();
    // The base constructor bound the controller before this class was built, so the override here
    // did not run. This call hands the controller and selection to the inspectors.
    selectionDidChange();
}

IXInspectorManager::~IXInspectorManager()
{
    // The inspectors own their views: panes, panels and the side pane give them back first.
    detachSideViews();
    for (IXInspectorPanelView* pane : m_panelViews) {
        QWidget* view = pane->currentView();
        // The view may have moved to another parent since, so it is released only if this pane
        // still holds it.
        if (view && view->parentWidget() == pane) view->setParent(nullptr);
        // Without a parent the pane is not deleted along with its panel, which would leave the
        // second qDeleteAll a dead pointer.
        pane->setParent(nullptr);
    }
    qDeleteAll(m_panels);
    qDeleteAll(m_panelViews);
}

namespace {

IXInspectorManager* sharedManager = nullptr;

}  // namespace

IXInspectorManager& IXInspectorManager::shared()
{
    if (!sharedManager) {
        sharedManager = new IXInspectorManager;
        // The pointer is already set when tracking starts, because tracking makes the inspectors:
        // one that calls shared() meanwhile gets this manager instead of making a second.
        sharedManager->setTracksActiveController(true);
    }
    return *sharedManager;
}

void IXInspectorManager::storeSharedPanels()
{
    // Does not make a manager just to close it.
    if (sharedManager) sharedManager->close();
}

QStringList IXInspectorManager::inspectorClassNames()
{
    // This order is also the order of the sections, the panes and the menu items.
    return {QStringLiteral("IXMindMapInspector"),    QStringLiteral("IXBranchInspector"),
            QStringLiteral("IXPictureInspector"),    QStringLiteral("IXCommentInspector"),
            QStringLiteral("IXConnectionInspector"), QStringLiteral("IXObjectListInspector"),
            QStringLiteral("IXIconsInspector")};
}

void IXInspectorManager::registerInspectorClass(const QString& className, Factory factory)
{
    // A second registration under the same name replaces the first. Each manager asks the
    // factories once, in subcontrollers, so a later registration does not reach it.
    factories()[className] = std::move(factory);
}

bool IXInspectorManager::hasInspectorClasses()
{
    const QStringList names = inspectorClassNames();
    return std::any_of(names.begin(), names.end(), [](const QString& name) { return factories().contains(name); });
}

bool IXInspectorManager::isInspectorClassRegistered(const QString& className)
{
    return factories().contains(className);
}

void IXInspectorManager::installSettings(SettingsFactory settings)
{
    settingsFactory() = std::move(settings);
}

// --- Inspectors and panes ---

const std::vector<std::unique_ptr<IXInspectorController>>& IXInspectorManager::subcontrollers()
{
    if (m_controllersMade) return m_controllers;
    // Set before the factories run, so a factory that calls back here gets the list so far instead
    // of starting over.
    m_controllersMade = true;
    for (const QString& name : inspectorClassNames()) {
        const auto found = factories().find(name);
        // A name without a factory, or whose factory returns null, enters neither list, so
        // m_controllers and m_controllerNames keep matching indexes.
        if (found == factories().end() || !found->second) continue;
        if (auto inspector = found->second()) {
            m_controllers.push_back(std::move(inspector));
            m_controllerNames << name;
        }
    }
    return m_controllers;
}

QList<IXInspectorPanelView*> IXInspectorManager::panelViews()
{
    if (!m_panelViews.isEmpty() || m_targetView) return m_panelViews;
    const auto store = settings();
    subcontrollers();
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        auto* pane = new IXInspectorPanelView(this);
        pane->setController(m_controllers[i].get());
        pane->setName(m_controllerNames[qsizetype(i)]);
        const QVariant collapsed = store->value(collapsedKey(pane->name()));
        // With nothing saved, the pane keeps the state it was made with.
        if (collapsed.isValid()) pane->setCollapsed(collapsed.toBool());
        m_panelViews << pane;
    }
    return m_panelViews;
}

IXInspectorController* IXInspectorManager::inspectorForName(const QString& className)
{
    subcontrollers();
    const qsizetype index = m_controllerNames.indexOf(className);
    if (index >= 0) return m_controllers[size_t(index)].get();
    // No registered name matched, so the first inspector whose class is, or derives from, the
    // given one is taken.
    for (const auto& inspector : m_controllers)
        if (inspector->inherits(className.toLatin1().constData())) return inspector.get();
    return nullptr;
}

void IXInspectorManager::setController(IXInspectedController* controller)
{
    IXInspectorController::setController(controller);
    // Needed although selectionDidChange passes the controller on too: when the old and the new
    // selection are both empty, the base runs no selection hook.
    for (const auto& inspector : subcontrollers()) inspector->setController(controller);
}

void IXInspectorManager::controllerDidChange()
{
    // Floating panels stay above the window they inspect.
    if (!m_targetView) setPanelsTransientParent(controller() ? controller()->window() : nullptr);
}

void IXInspectorManager::selectionDidChange()
{
    // A named local, so it lives to the end of the method and spans the inspectors' hooks and
    // reloadViews.
    const IXSelectionSurvey::Scope survey(selection(), inspectedSheet(controller()));
    for (const auto& inspector : subcontrollers()) {
        // The controller goes first: changing it clears the inspector's selection, so the other
        // order would lose the one just set.
        inspector->setController(controller());
        inspector->setSelection(selection());
    }
    reloadViews();
}

void IXInspectorManager::reloadSelectionOfInspectors()
{
    const IXSelectionSurvey::Scope survey(selection(), inspectedSheet(controller()));
    for (const auto& inspector : subcontrollers()) inspector->reloadSelection();
    reloadViews();
}

void IXInspectorManager::inspectorViewUpdateNotification(IXInspectorController*)
{
    reloadViews();
}

void IXInspectorManager::setTargetView(IXInspectorView* view)
{
    // To be set before any pane exists: reloadViews serves the panes first and does not fill the
    // target while there are any.
    m_targetView = view;
    IXInspectorWheelGuard::guard(view);
}

IXInspectorView* IXInspectorManager::targetView() const
{
    return m_targetView;
}

void IXInspectorManager::detachSideViews()
{
    if (!m_targetView) return;
    for (QWidget* child : m_targetView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Released, not deleted: the inspector still owns the view, and reloadViews can attach it
        // again.
        child->setParent(nullptr);
    }
}

void IXInspectorManager::reloadViews()
{
    if (!m_panelViews.isEmpty()) {
        for (IXInspectorPanelView* pane : m_panelViews) pane->updateInspectorView();
        return;
    }
    if (!m_targetView) return;
    std::vector<std::pair<IXInspectorController*, QWidget*>> shown;
    for (const auto& inspector : subcontrollers()) {
        if (!inspector->isApplicable()) continue;
        if (QWidget* view = inspector->inspectorView()) shown.emplace_back(inspector.get(), view);
    }
    // A new selection of the same kind (a click from branch to branch) keeps the sections where
    // they are: taking them out and back hides and shows every control and repaints the pane.
    const QList<QWidget*> attached = m_targetView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Number, order and shown state must all match. isHidden looks at the child's own state, so a
    // side pane that is itself off screen does not force the sections out and back.
    const bool same = std::equal(attached.begin(), attached.end(), shown.begin(), shown.end(),
                                 [](QWidget* child, const auto& entry) { return child == entry.second && !child->isHidden(); });
    if (!same) detachSideViews();
    for (const auto& [inspector, view] : shown) {
        if (auto* section = qobject_cast<IXInspectorView*>(view)) {
            // Done even for sections that stay attached, as the title and layout may depend on the
            // selection.
            section->setTitle(inspector->inspectorTitle());
            section->tile();
        }
        if (same) continue;
        view->setParent(m_targetView);
        view->show();
    }
    // Comes last, when the sections have their parent and their own layout.
    m_targetView->tile();
}

// --- Floating panels ---

QList<IXInspectorPanel*> IXInspectorManager::panels()
{
    if (!m_panelsMade && !m_targetView) {
        // Set before building, so a call that comes back here meanwhile gets the list as it stands
        // instead of starting a second build.
        m_panelsMade = true;
        buildPanels();
    }
    return m_panels;
}

void IXInspectorManager::buildPanels()
{
    subcontrollers();
    const auto store = settings();
    const int count = store->value(CountKey).toInt();
    // A missing count reads as 0, so a first run gets the default panel.
    if (count < 1) {
        setDefaultsInspectorPanels();
        return;
    }
    const QList<IXInspectorPanelView*> panes = panelViews();
    QList<IXInspectorPanel*> unplaced;
    for (int i = 0; i < count; ++i) {
        IXInspectorPanel* panel = newPanel();
        const QVariant visible = store->value(panelKey(i, "visible"));
        if (visible.isValid()) panel->setInspectorVisible(visible.toBool());
        for (const QString& name : store->value(panelKey(i, "views")).toString().split(u';', Qt::SkipEmptyParts))
            for (IXInspectorPanelView* pane : panes)
                if (pane->name() == name) {
                    // A new parent takes the pane out of the old one, so a name saved under two
                    // panels ends up in the later. Names that match no pane are passed over.
                    pane->setParent(panel);
                    pane->show();
                    break;
                }
        const QRect frame = store->value(panelKey(i, "frame")).toRect();
        for (IXInspectorPanelView* pane : panel->panes()) pane->updateInspectorView();
        // A missing frame reads as an invalid rectangle. Such panels wait until the loop is done
        // and are then stacked together.
        if (frame.isValid())
            panel->setGeometry(frame);
        else
            unplaced << panel;
    }
    placePanels(unplaced);
}

// Stacks the panels downwards from the top right corner with their right edges aligned, and starts
// a new column to the left when the next one would not fit. QRect's right and bottom are
// inclusive, hence the + 1: an area of 1024 by 768 at the origin ends at 1023 and 767. After a
// panel 200 wide, the new column's right edge lies 200 + ScreenInset further left.
void IXInspectorManager::placePanels(const QList<IXInspectorPanel*>& unplaced)
{
    const QRect visible = visibleScreenFrame();
    const int startTop = visible.top() + ScreenInset;
    int top = startTop;
    int right = visible.right() + 1 - ScreenInset;
    IXInspectorPanel* previous = nullptr;
    for (IXInspectorPanel* panel : unplaced) {
        for (IXInspectorPanelView* pane : panel->panes()) pane->updateInspectorView();
        // The first panel has no column to leave, so it stays at the top even when it is taller
        // than the screen.
        if (previous && top + panel->height() > visible.bottom() + 1) {
            right -= previous->width() + ScreenInset;
            top = startTop;
        }
        panel->move(right - panel->width(), top);
        top += panel->height() + PanelSpacing;
        previous = panel;
    }
}

IXInspectorPanel* IXInspectorManager::newPanel()
{
    auto* panel = new IXInspectorPanel;
    // The panel has no parent, so this list is what gets it deleted, by closeWindow or by the
    // destructor.
    m_panels << panel;
    if (controller()) panel->setTransientParentWindow(controller()->window());
    return panel;
}

IXInspectorPanel* IXInspectorManager::makeWindowForPanelView(IXInspectorPanelView* pane)
{
    // The saved layout must be built first: built later, it could move the pane back into its
    // saved panel and leave this one empty.
    panels();
    IXInspectorPanel* panel = newPanel();
    pane->setParent(panel);
    pane->show();
    return panel;
}

void IXInspectorManager::closeWindow(IXInspectorPanel* panel)
{
    // Off the list at once, although the panel itself lives on until the event loop deletes it.
    m_panels.removeAll(panel);
    panel->hide();
    // Panes still inside stay the manager's.
    for (IXInspectorPanelView* pane : panel->panes()) pane->setParent(nullptr);
    // Docking closes the panel from inside its own mouse event.
    panel->deleteLater();
}

void IXInspectorManager::closeInspectorPanel(IXInspectorPanel* panel)
{
    // The flag records the choice: close() saves it, and toggleInspectorPanels reads it to see
    // whether any panel is wanted.
    panel->setInspectorVisible(false);
    panel->hidePanel();
}

void IXInspectorManager::setDefaultsInspectorPanels()
{
    // Loops over a copy, because closeWindow removes the panel from m_panels.
    for (IXInspectorPanel* panel : QList<IXInspectorPanel*>(m_panels)) closeWindow(panel);
    // Keeps a later panels() call from building the saved layout on top of this one.
    m_panelsMade = true;
    const QList<IXInspectorPanelView*> panes = panelViews();
    IXInspectorPanel* panel = newPanel();
    QStringList names;
    for (IXInspectorPanelView* pane : panes) {
        names << pane->name();
        pane->setCollapsed(pane->name() != ExpandedPaneName);
        pane->setParent(panel);
        pane->show();
    }
    const auto store = settings();
    store->setValue(CountKey, 1);
    store->setValue(panelKey(0, "views"), names.join(u';'));
    // Until close() saves a new frame, buildPanels finds none and has the panel placed again.
    store->remove(panelKey(0, "frame"));
    placePanels({panel});
}

bool IXInspectorManager::areInspectorsVisible() const
{
    // Reads m_panels directly, so asking does not build the panels.
    for (IXInspectorPanel* panel : m_panels)
        if (panel->isVisible()) return true;
    return false;
}

void IXInspectorManager::show()
{
    for (IXInspectorPanel* panel : panels()) panel->showPanel();
}

void IXInspectorManager::hide()
{
    for (IXInspectorPanel* panel : m_panels) panel->hidePanel();
}

void IXInspectorManager::toggleInspectorPanels()
{
    // An empty list, as after closeWindow took the last panel, brings back the default one.
    if (panels().isEmpty()) {
        resetInspectors();
        return;
    }
    if (areInspectorsVisible()) {
        // Remembers which panels are up before hiding them. With one shown and one hidden, the
        // flags become true and false, and the next toggle leaves them so; it turns all of them on
        // only when none is set.
        for (IXInspectorPanel* panel : m_panels) panel->setInspectorVisible(panel->isVisible());
        hide();
        return;
    }
    bool anyChosen = false;
    for (IXInspectorPanel* panel : m_panels) anyChosen = anyChosen || panel->isInspectorVisible();
    if (!anyChosen)
        for (IXInspectorPanel* panel : m_panels) panel->setInspectorVisible(true);
    show();
}

void IXInspectorManager::resetInspectors()
{
    setDefaultsInspectorPanels();
    show();
}

void IXInspectorManager::showPane(IXInspectorPanelView* pane)
{
    pane->setCollapsed(false);
    IXInspectorPanel* panel = pane->panel();
    // A pane that no panel holds gets one of its own. If its panel is already on screen, expanding
    // the pane was enough.
    if (!panel) {
        panel = makeWindowForPanelView(pane);
        pane->updateInspectorView();
        panel->show();
    } else if (!panel->isVisible()) {
        panel->setInspectorVisible(true);
        panel->showPanel();
    }
}

void IXInspectorManager::bringToFrontPaneForName(const QString& className)
{
    if (m_targetView) return;
    IXInspectorController* inspector = inspectorForName(className);
    for (IXInspectorPanelView* pane : panelViews())
        if (inspector && pane->controller() == inspector) {
            // Builds the saved layout first, so the pane comes up in its saved panel rather than
            // in a new one.
            panels();
            showPane(pane);
            return;
        }
}

IXInspectorPanelView* IXInspectorManager::paneForItem(QAction* item, int tagBase)
{
    // The stored address is looked up in the list before use, and one that is not there falls
    // through to the tag. It goes first because tags count only panes with a title: if the second
    // of three has none, the third gets tag 2, which as an index would mean the second.
    if (auto* pane = static_cast<IXInspectorPanelView*>(item->data().value<void*>());
        pane && m_panelViews.contains(pane))
        return pane;
    // Tag 3 with base 1 is index 2. A missing tag reads as 0, which gives -1 and so null.
    const int index = item->property("tag").toInt() - tagBase;
    return index >= 0 && index < m_panelViews.size() ? m_panelViews[index] : nullptr;
}

void IXInspectorManager::toggleInspector(QAction* item)
{
    if (m_targetView || !item) return;
    panels();
    IXInspectorPanelView* pane = paneForItem(item, 1);
    if (!pane) return;
    // Only a pane whose panel is on screen is folded or unfolded; otherwise the pane is brought up
    // expanded.
    if (pane->panel() && pane->panel()->isVisible())
        pane->setCollapsed(!pane->isCollapsed());
    else
        showPane(pane);
}

void IXInspectorManager::close()
{
    // Panels that were never built would be saved as a count of 0, and the next start would lose
    // the stored layout to the default one.
    if (!m_targetView && m_panelsMade) {
        const auto store = settings();
        // Only indexes below the count are read back, so entries left over from a larger layout
        // are ignored.
        store->setValue(CountKey, int(m_panels.size()));
        for (int i = 0; i < m_panels.size(); ++i) {
            IXInspectorPanel* panel = m_panels[i];
            store->setValue(panelKey(i, "frame"), panel->geometry());
            QStringList names;
            for (IXInspectorPanelView* pane : panel->panes()) names << pane->name();
            store->setValue(panelKey(i, "views"), names.join(u';'));
            store->setValue(panelKey(i, "visible"), panel->isInspectorVisible());
        }
        for (IXInspectorPanelView* pane : m_panelViews)
            store->setValue(collapsedKey(pane->name()), pane->isCollapsed());
    }
    hide();
}

void IXInspectorManager::setPanelsTransientParent(QWidget* window)
{
    for (IXInspectorPanel* panel : m_panels) panel->setTransientParentWindow(window);
}

// --- The Inspectors menu ---

void IXInspectorManager::menuNeedsUpdate(QMenu* menu)
{
    // The first call counts the menu's own items, so it must come before any pane item is added.
    // Later calls rely on the added items standing in front: with 2 fixed items, 7 panes and a
    // separator the menu holds 10, and the first 8 are removed.
    if (m_fixedMenuItemsCount < 0) m_fixedMenuItemsCount = int(menu->actions().size());
    while (menu->actions().size() > m_fixedMenuItemsCount) {
        QAction* first = menu->actions().front();
        menu->removeAction(first);
        // removeAction does not delete the action, and it may still be in the middle of its own
        // signal, so it is deleted later.
        first->deleteLater();
    }
    // Each new item goes right before the first fixed one, so the panes keep their order and the
    // separator, added last, closes the group.
    QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    int k = 0;
    for (IXInspectorPanelView* pane : panelViews()) {
        const QString title = pane->controller() ? pane->controller()->inspectorTitle() : QString();
        // Null, not merely empty: an inspector that does not override inspectorTitle gets no item.
        if (title.isNull()) continue;
        auto* item = new QAction(title, menu);
        item->setData(QVariant::fromValue(static_cast<void*>(pane)));
        // Counting starts at 1, because validateMenuItem takes 0, which is also what a missing tag
        // reads as, for the show and hide item.
        item->setProperty("tag", ++k);
        item->setCheckable(true);
        PLExceptionBoundary::connect(item, &QAction::triggered, this, [this, item] { toggleInspector(item); });
        menu->insertAction(before, item);
    }
    if (k > 0) {
        auto* separator = new QAction(menu);
        separator->setSeparator(true);
        menu->insertAction(before, separator);
    }
}

bool IXInspectorManager::validateMenuItem(QAction* item)
{
    const int tag = item->property("tag").toInt();
    if (tag == 0) {
        item->setText(PLLocalizedStrings::string(areInspectorsVisible() ? QStringLiteral("Hide inspectors")
                                                                        : QStringLiteral("Show inspectors")));
        return true;
    }
    IXInspectorPanelView* pane = paneForItem(item, 1);
    if (!pane) return true;
    // A checkable action flips its own mark when clicked, so the mark is set again from the pane's
    // real state. A collapsed pane counts as off even when its panel is on screen.
    const bool on = pane->panel() && pane->panel()->isVisible() && !pane->isCollapsed();
    item->setChecked(on);
    return pane->controller() && pane->controller()->isApplicable();
}
