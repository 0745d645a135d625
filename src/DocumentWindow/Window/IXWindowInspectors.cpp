/*
 * Shows the inspectors in one of two ways and asks the layout preference anew at each call. In the
 * all-in-one layout the first documentViewsDidChange() builds a docked scroll area around a target
 * view and hands that view to a manager owned here; later calls only reload the selection. In the
 * other layout windowDidShow() brings up the shared manager's panels once for the whole process.
 * Menu commands go to whichever of the two applies. The pane, that first showing and the menu are
 * skipped while no inspector class is registered.
 */
#include "DocumentWindow/Window/IXWindowInspectors.h"

#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTFirstExposure.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr int SidePaneWidth = 220;

}  // namespace

IXWindowInspectors::IXWindowInspectors(IXInspectedController& controller, QMainWindow& window)
    : m_controller(controller)
    , m_window(window)
{
}

IXWindowInspectors::~IXWindowInspectors()
{
    // The manager gives the inspectors' views back before the pane goes with the window.
    m_manager.reset();
}

QDockWidget* IXWindowInspectors::sidePane() const
{
    return m_sidePane;
}

bool IXWindowInspectors::isAllInOneLayout()
{
    return IXPreferences::applicationLayoutMode() == 0;
}

void IXWindowInspectors::documentViewsDidChange()
{
    if (!isAllInOneLayout() || !IXInspectorManager::hasInspectorClasses()) return;
    // The manager also serves as the mark that the pane is built: target view, pane and manager
    // are made together, once.
    if (!m_manager) {
        m_targetView = new IXInspectorView;
        m_targetView->setMinimumWidth(SidePaneWidth);
        m_targetView->resize(SidePaneWidth, 100);
        auto* scroller = new QScrollArea;
        scroller->setWidget(m_targetView);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setBackgroundRole(QPalette::Button);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The pane is as wide as its widest section, so nothing is cut and nothing scrolls
        // sideways.
        const auto fit = [scroller, target = m_targetView] {
            // The captured target is a copy of the QPointer, so a view that is already gone is
            // noticed. Room for the vertical scroll bar is added on top: with a bar of 16, a view
            // 180 wide gives 220 + 16 = 236, and one 300 wide gives 316.
            if (target)
                scroller->setFixedWidth(std::max(SidePaneWidth, target->width())
                                        + scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        };
        // Run once by hand for the starting width; after that each tiled signal repeats it.
        fit();
        PLExceptionBoundary::connect(m_targetView.data(), &IXInspectorView::tiled, scroller, fit);
        m_sidePane = new QDockWidget(&m_window);
        // QMainWindow's saved state finds a dock by its object name, so a changed name would no
        // longer match a stored layout.
        m_sidePane->setObjectName(QStringLiteral("IXInspectorSidePane"));
        m_sidePane->setFeatures(QDockWidget::NoDockWidgetFeatures);
        // An empty widget takes the place of the title bar; without one Qt would draw its own.
        m_sidePane->setTitleBarWidget(new QWidget(m_sidePane));
        // The scroll area was made without a parent; the dock takes ownership of it here.
        m_sidePane->setWidget(scroller);
        m_window.addDockWidget(Qt::LeftDockWidgetArea, m_sidePane);
        m_manager = std::make_unique<IXInspectorManager>(&m_controller);
        // The target view is set before the reload below, so the first reload already finds it.
        m_manager->setTargetView(m_targetView);
    }
    m_manager->reloadSelectionOfInspectors();
}

void IXWindowInspectors::windowDidShow()
{
    // Both statics are shared by all windows. While the first window waits for its frame,
    // "waiting" keeps a second window from scheduling the same thing; if the waiting object is
    // destroyed, the pointer becomes null and a later window may try again.
    static bool shown = false;
    static QPointer<QObject> waiting;
    if (isAllInOneLayout() || shown || waiting || !IXInspectorManager::hasInspectorClasses()) return;
    const auto show = [] {
        // Set before show(), so that a window shown in the course of it does not start a second
        // round.
        shown = true;
        IXInspectorManager::shared().show();
    };
    // Made and filled after the window's first frame, which does not wait for them.
    QWindow* surface = m_window.windowHandle();
    if (surface && !surface->isExposed())
        waiting = UTFirstExposure::afterFirstFrame(surface, show);
    else
        show();
}

void IXWindowInspectors::addMenu(QMenuBar* bar)
{
    // Until an inspector exists, the window offers none of this.
    if (!IXInspectorManager::hasInspectorClasses()) return;
    // Before the Help menu, which stays last.
    auto* menu = new QMenu(PLLocalizedStrings::string(QStringLiteral("&Inspectors")), bar);
    // The new menu is not yet among the bar's actions, so the last one is still the old last menu:
    // File, Edit, Help becomes File, Edit, Inspectors, Help. On an empty bar the null position
    // appends.
    const QList<QAction*> menus = bar->actions();
    bar->insertMenu(menus.isEmpty() ? nullptr : menus.back(), menu);
    QAction* toggle = menu->addAction(PLLocalizedStrings::string(QStringLiteral("Show inspectors")));
    toggle->setProperty("tag", 0);
    QAction* reset = menu->addAction(PLLocalizedStrings::string(QStringLiteral("Reset inspectors")));
    reset->setProperty("tag", -1);
    // These handlers keep this object's address, so it must live as long as the menu can be used.
    PLExceptionBoundary::connect(toggle, &QAction::triggered, menu, [this] { toggleInspectorPanels(); });
    PLExceptionBoundary::connect(reset, &QAction::triggered, menu, [this] { resetInspectors(); });
    PLExceptionBoundary::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { menuAboutToShow(menu); });
}

void IXWindowInspectors::menuAboutToShow(QMenu* menu)
{
    if (isAllInOneLayout()) {
        // The toggle is the last action but one: index 0 when the menu holds just the two. A new
        // action added after it in addMenu() would break this. value() gives null for an index out
        // of range.
        QAction* toggle = menu->actions().value(menu->actions().size() - 2);
        const bool shown = m_sidePane && m_sidePane->isVisible();
        if (toggle)
            toggle->setText(PLLocalizedStrings::string(shown ? QStringLiteral("Hide inspectors")
                                                             : QStringLiteral("Show inspectors")));
        return;
    }
    IXInspectorManager& manager = IXInspectorManager::shared();
    manager.menuNeedsUpdate(menu);
    // The actions are read after menuNeedsUpdate(), so that items it puts in are validated as
    // well.
    for (QAction* item : menu->actions())
        if (!item->isSeparator()) item->setEnabled(manager.validateMenuItem(item));
}

void IXWindowInspectors::toggleInspectorPanels()
{
    if (!isAllInOneLayout()) {
        IXInspectorManager::shared().toggleInspectorPanels();
        return;
    }
    // Before the pane is built there is nothing to toggle, and the command does nothing.
    if (m_sidePane) m_sidePane->setVisible(!m_sidePane->isVisible());
}

void IXWindowInspectors::resetInspectors()
{
    // In the all-in-one layout this command has no effect.
    if (!isAllInOneLayout()) IXInspectorManager::shared().resetInspectors();
}
