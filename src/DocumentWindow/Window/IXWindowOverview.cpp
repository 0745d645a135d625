/*
 * Ties a document window to the overview inspector and hides it or brings it back as the layout
 * changes. The inspector is the window's own in the all-in-one UI and otherwise the application's,
 * which counts as this window's only while it has its controller. Showing it needs a map layout.
 * When such a layout is left, m_remembered keeps whether the overview was visible, and the return
 * to one shows it again through toggleOverview().
 */
#include "DocumentWindow/Window/IXWindowOverview.h"

#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "Inspectors/Overview/IXOverviewInspector.h"
#include "UtilityWidgets/UTBeep.h"

#include <QAction>

namespace {

bool isMapLayout(int layout)
{
    // Layouts 0, 2 and 4 pass, for example; 3, 9 and negative values do not.
    return layout >= 0 && layout != 3 && layout != 9;
}

}  // namespace

IXWindowOverview::IXWindowOverview(IXWindowController& controller)
    : m_controller(controller)
{
    IXCommandRegistry::add(
        &controller, IXCommands::ToggleOverview, [this](QObject*) { toggleOverview(); },
        [this](QAction* item) { return validate(item).value_or(true); });
}

IXWindowOverview::~IXWindowOverview() = default;

void IXWindowOverview::installServices()
{
    IXOverviewInspector::Services services;
    services.preference = [](const QString& key) { return IXPreferences::value(key); };
    services.setPreference = [](const QString& key, const QVariant& value) { IXPreferences::setValue(key, value); };
    IXOverviewInspector::installServices(std::move(services));
}

IXOverviewInspector* IXWindowOverview::overview()
{
    if (!IXAppController::allInOneUI()) return IXAppController::sharedController().overviewInspector();
    if (!m_overview) m_overview = std::make_unique<IXOverviewInspector>(&m_controller);
    return m_overview.get();
}

IXOverviewInspector* IXWindowOverview::existingOverview() const
{
    // Looks without creating, so asking for the visibility or changing the layout does not make an
    // inspector.
    if (m_overview) return m_overview.get();
    IXOverviewInspector* shared = IXAppController::sharedController().existingOverviewInspector();
    return shared && shared->controller() == &m_controller ? shared : nullptr;
}

bool IXWindowOverview::isShowable() const
{
    return isMapLayout(m_controller.documentLayout());
}

void IXWindowOverview::toggleOverview()
{
    IXOverviewInspector* inspector = overview();
    // Hiding comes before the layout test, so a visible overview can be closed in any layout.
    if (inspector->isVisible()) {
        inspector->hide();
        return;
    }
    if (!isShowable()) {
        UTBeep::beep();
        return;
    }
    if (inspector->controller() != &m_controller) inspector->setController(&m_controller);
    inspector->show();
}

bool IXWindowOverview::isOverviewVisible() const
{
    const IXOverviewInspector* inspector = existingOverview();
    return inspector && inspector->isVisible();
}

std::optional<bool> IXWindowOverview::validate(QAction* item) const
{
    if (!(IXActionItem::actionOf(item) == IXCommands::ToggleOverview)) return std::nullopt;
    item->setCheckable(true);
    // The check mark is set even when the layout then disables the item.
    item->setChecked(isOverviewVisible());
    return isShowable();
}

void IXWindowOverview::documentLayoutDidChange(int previous, int layout)
{
    const bool wasMap = isMapLayout(previous);
    const bool isMap = isMapLayout(layout);
    if (wasMap && !isMap) {
        // Between the outline and the print layout the memory stays as it is.
        m_remembered = isOverviewVisible();
        // existingOverview() cannot be null here, because m_remembered is true only when a visible
        // one was just found.
        if (m_remembered) existingOverview()->hide();
        return;
    }
    if (IXOverviewInspector* inspector = existingOverview()) inspector->documentViewDidChange();
    // With the overview open, going from 0 to 3 hides and remembers it, 3 to 9 changes nothing,
    // and 9 to 0 shows it. toggleOverview() reads the layout from the controller, which must
    // already report the new one by now, or it beeps instead.
    if (!wasMap && isMap && m_remembered) {
        m_remembered = false;
        toggleOverview();
    }
}
