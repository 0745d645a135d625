/*
 * Turns a triggered QAction into a named command sent through the application, and keeps such
 * items enabled only while something would answer the command. bind() stores the name on the item
 * and sends it on trigger; validate() runs the target search with the same name and explicit
 * target. Menus, shortcut keys and toolbars call validate() at their own moments. A shared object
 * holds the attached toolbars and refreshes the visible ones after an action is sent or the focus
 * moves.
 */
#include "DocumentWindow/Application/IXActionBridge.h"

#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Window/IXWindowExtensions.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>

IXActionBridge* IXActionBridge::shared()
{
    // The application must exist before the first toolbar is attached: this initializer runs once,
    // so the two connections are made then or not at all.
    static auto* bridge = [] {
        auto* made = new IXActionBridge;
        if (IXApplication* application = IXApplication::instance()) {
            made->setParent(application);
            PLExceptionBoundary::connect(application, &IXApplication::actionSent, made, &IXActionBridge::validateShownToolBars);
            // On the next turn: the focus also moves while a focused view is being deleted, when
            // the window's views cannot be asked about it.
            PLExceptionBoundary::connect(application, &QApplication::focusChanged, made, [made] {
                // Cancelling the pending call first folds several focus changes in one turn into a
                // single pass.
                PLRunLoop::cancel(made, "validateShownToolBars");
                PLRunLoop::perform(made, "validateShownToolBars", [made] { made->validateShownToolBars(); });
            });
        }
        return made;
    }();
    return bridge;
}

QAction* IXActionBridge::makeAction(const QString& text, IXCommand command, QObject* parent)
{
    auto* item = new QAction(text, parent);
    bind(item, command.toByteArray());
    return item;
}

void IXActionBridge::bind(QAction* item, const QByteArray& action)
{
    IXActionItem::setAction(item, action);
    // Name and target are read at trigger time, so changing them on the item later needs no new
    // bind().
    PLExceptionBoundary::connect(item, &QAction::triggered, item, [item] {
        if (IXApplication* application = IXApplication::instance())
            application->sendAction(IXActionItem::actionOf(item), IXActionItem::targetOf(item), item);
    });
}

bool IXActionBridge::validate(QAction* item)
{
    const QByteArray action = IXActionItem::actionOf(item);
    // An item without a named action keeps whatever enabled state it was given elsewhere.
    if (action.isEmpty()) return item->isEnabled();
    IXApplication* application = IXApplication::instance();
    QObject* target = application ? application->targetForAction(action, IXActionItem::targetOf(item), item) : nullptr;
    const bool enabled = target && IXCommandRegistry::isEnabled(target, item);
    item->setEnabled(enabled);
    return enabled;
}

void IXActionBridge::attachMenu(QMenu* menu)
{
    PLExceptionBoundary::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* item : menu->actions()) validate(item);
    });
}

void IXActionBridge::validateShortcuts(QWidget* window, const QKeyEvent* key)
{
    if (!window || !key) return;
    const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Shift does not count as a command key: Shift+A yields the text "A" and stops here, while
    // Ctrl+A, or F5 with its empty text, goes on.
    if (!command && !key->text().isEmpty() && key->text().at(0).isPrint()) return;
    // Qt keeps the shortcuts of a tool window's parent working while the tool window has the
    // keyboard (the font panel over its map): those items are validated too.
    for (QWidget* holder = window; holder;) {
        for (QAction* item : holder->findChildren<QAction*>())
            if (!item->shortcuts().isEmpty() && !IXActionItem::actionOf(item).isEmpty()) validate(item);
        const bool tool = holder->windowType() == Qt::Tool && holder->parentWidget();
        holder = tool ? holder->parentWidget()->window() : nullptr;
    }
}

void IXActionBridge::attachToolBar(QToolBar* toolBar)
{
    IXActionBridge* bridge = shared();
    bridge->m_toolBars.append(toolBar);
    // The filter catches later Show events; a toolbar already visible has had its own, so it is
    // validated right here.
    toolBar->installEventFilter(bridge);
    if (toolBar->isVisible())
        for (QAction* item : toolBar->actions()) validate(item);
}

bool IXActionBridge::eventFilter(QObject* watched, QEvent* event)
try {
    if (event->type() == QEvent::Show)
        if (auto* toolBar = qobject_cast<QToolBar*>(watched))
            for (QAction* item : toolBar->actions()) validate(item);
    return QObject::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXActionBridge::validateShownToolBars()
{
    // Entries turn null when their toolbar is deleted and must go before the loop dereferences
    // them.
    m_toolBars.removeAll(nullptr);
    for (const QPointer<QToolBar>& toolBar : std::as_const(m_toolBars))
        if (toolBar->isVisible())
            for (QAction* item : toolBar->actions()) validate(item);
}
