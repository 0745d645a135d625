/*
 * Passes the find and spelling commands on to the shared search and spelling controllers. Start-up
 * has to install the settings sources and the typing switch once; each window then registers the
 * same static handlers in its own context. As the state lives in the shared controllers, every
 * window shows and changes the same spelling switch.
 */
#include "DocumentWindow/Commands/IXFindAndSpellingCommands.h"

#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "Inspectors/Search/IXSearchController.h"
#include "Inspectors/Search/IXSpellCheckingController.h"

#include <QAction>
#include <QSettings>

namespace {

// Yields 0 for a null sender, a sender that is not an action, and an action without a number in
// its data.
int tagOf(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    return item ? item->data().toInt() : 0;
}

}  // namespace

void IXFindAndSpellingCommands::install()
{
    // Static because its address is handed out below and has to stay valid after this function
    // returns.
    static IXFindAndSpellingCommands state;
    IXSearchController::installSettings([] { return IXPreferences::settings(); });
    IXSpellCheckingController::installSettings([] { return IXPreferences::settings(); });
    IXContinuousSpellChecking::install(&state);
}

void IXFindAndSpellingCommands::ixFindPanelAction(QObject* sender)
{
    IXSearchController::sharedController().ixFindPanelAction(tagOf(sender));
}

void IXFindAndSpellingCommands::checkSpelling(QObject*)
{
    IXSpellCheckingController::sharedController().checkSpelling();
}

void IXFindAndSpellingCommands::showGuessPanel(QObject*)
{
    IXSpellCheckingController::sharedController().showGuessPanel();
}

void IXFindAndSpellingCommands::toggleContinuousSpellChecking(QObject*)
{
    IXSpellCheckingController::sharedController().toggleContinuousSpellChecking();
}

void IXFindAndSpellingCommands::registerIn(QObject* context)
{
    // An item that validateMenuItem does not know counts as enabled.
    const IXCommandRegistry::EnableRule rule = [](QAction* item) { return validateMenuItem(item).value_or(true); };
    for (const auto& [command, handler] : std::initializer_list<std::pair<IXCommand, void (*)(QObject*)>> {
             {IXCommands::IxFindPanelAction, &ixFindPanelAction},
             {IXCommands::CheckSpelling, &checkSpelling},
             {IXCommands::ShowGuessPanel, &showGuessPanel},
             {IXCommands::ToggleContinuousSpellChecking, &toggleContinuousSpellChecking}})
        IXCommandRegistry::add(context, command, handler, rule);
}

std::optional<bool> IXFindAndSpellingCommands::validateMenuItem(QAction* item)
{
    const QByteArray action = IXActionItem::actionOf(item);
    if (action == IXCommands::IxFindPanelAction)
        return IXSearchController::sharedController().validateFindPanelAction(item->data().toInt());
    if (action == IXCommands::ToggleContinuousSpellChecking) {
        // Validation is also where the tick is brought up to date, so it follows a change made
        // from another window.
        item->setCheckable(true);
        item->setChecked(IXSpellCheckingController::sharedController().continuousSpellChecking());
        return true;
    }
    if (action == IXCommands::CheckSpelling || action == IXCommands::ShowGuessPanel) return true;
    // No answer differs from false: it leaves the decision to the caller.
    return std::nullopt;
}

bool IXFindAndSpellingCommands::continuousSpellChecking() const
{
    return IXSpellCheckingController::sharedController().continuousSpellChecking();
}
