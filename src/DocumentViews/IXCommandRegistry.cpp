/*
 * Keeps one table, keyed by context object, that says who carries out a command and whether its
 * item is enabled. Registration fills a context's entry, made on first use and dropped when the
 * object is destroyed. Lookup starts at a given context and follows its next links to the first
 * one with a handler; perform, send and isEnabled rest on that walk. Handlers and rules run from
 * copies inside an exception boundary, since they may change the table while they run.
 */
#include "DocumentViews/IXCommandRegistry.h"

#include "DocumentViews/IXActionItem.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "UtilityWidgets/UTToolbarItem.h"

#include <QAction>
#include <QHash>
#include <QObject>
#include <QPointer>

namespace {

struct Entry {
    IXCommandRegistry::Handler handler;
    IXCommandRegistry::EnableRule rule;
};

struct Context {
    QHash<QByteArray, Entry> commands;
    IXCommandRegistry::Gate gate;
    IXCommandRegistry::EnableRule toolbarRule;
    // Turns null by itself when the next object is destroyed, so the chain then ends here instead
    // of following a dangling pointer.
    QPointer<QObject> next;
};

// Never destroyed: contexts that outlive the program's statics (tools of a static manager)
// still leave it when they go.
QHash<const QObject*, Context>& contexts()
{
    static auto* table = new QHash<const QObject*, Context>;
    return *table;
}

// Finds or creates the entry. The reference points into the hash and a later insertion may move
// it, so callers use it at once and don't keep it.
Context& contextOf(QObject* object)
{
    auto found = contexts().find(object);
    if (found != contexts().end()) return *found;
    // The address may be reused by a later object: forget everything once this one goes.
    PLExceptionBoundary::connect(object, &QObject::destroyed, object, [object] { contexts().remove(object); });
    return contexts()[object];
}

// Null for a null context, an empty action or an unregistered command. The pointer leads into the
// table and holds only until the table changes.
const Entry* entryOf(const QObject* context, const QByteArray& action)
{
    if (!context || action.isEmpty()) return nullptr;
    const auto found = contexts().constFind(context);
    if (found == contexts().cend()) return nullptr;
    const auto entry = found->commands.constFind(action);
    return entry == found->commands.cend() ? nullptr : &*entry;
}

}  // namespace

void IXCommandRegistry::add(QObject* context, IXCommand command, Handler handler, EnableRule rule)
{
    // Registering the same command again for a context replaces its handler and rule.
    contextOf(context).commands.insert(command.toByteArray(), Entry {std::move(handler), std::move(rule)});
}

void IXCommandRegistry::setGate(QObject* context, Gate gate)
{
    contextOf(context).gate = std::move(gate);
}

void IXCommandRegistry::setToolbarRule(QObject* context, EnableRule rule)
{
    contextOf(context).toolbarRule = std::move(rule);
}

void IXCommandRegistry::setNextContext(QObject* context, QObject* next)
{
    contextOf(context).next = next;
}

bool IXCommandRegistry::handles(const QObject* context, const QByteArray& action)
{
    return entryOf(context, action) != nullptr;
}

QObject* IXCommandRegistry::handlerFrom(QObject* context, const QByteArray& action)
{
    // A chain of next contexts is short (window, document); the count guards against a loop.
    for (int step = 0; context && step < 8; ++step) {
        // With a window whose next is its document, a command only the document registers fails
        // here for the window, moves on once and returns the document. An object without an entry
        // ends the walk.
        if (handles(context, action)) return context;
        const auto found = contexts().constFind(context);
        context = found == contexts().cend() ? nullptr : found->next.data();
    }
    return nullptr;
}

bool IXCommandRegistry::perform(QObject* context, const QByteArray& action, QObject* sender)
{
    QObject* handler = handlerFrom(context, action);
    if (!handler) return false;
    // A copy: the handler may close the window whose context holds it.
    const Handler run = entryOf(handler, action)->handler;
    PLExceptionBoundary::run(QString::fromLatin1(action), [&] { run(sender); });
    // True means a handler was found, not that it succeeded.
    return true;
}

bool IXCommandRegistry::send(QObject* context, IXCommand command, QObject* sender)
{
    if (perform(context, command.toByteArray(), sender)) return true;
    PLLog::writeOnce(QStringLiteral("The command %1 has no receiver").arg(QString::fromLatin1(command.selector())));
    return false;
}

bool IXCommandRegistry::isEnabled(QObject* context, QAction* item)
{
    const QByteArray action = IXActionItem::actionOf(item);
    QObject* handler = handlerFrom(context, action);
    if (!handler) return false;
    // The handler was just found in the table, so this lookup can't miss.
    const Context& table = *contexts().constFind(handler);
    // Copies: a rule may run code that registers (a view made on first use).
    const EnableRule toolbarRule = table.toolbarRule;
    const Gate gate = table.gate;
    const EnableRule rule = entryOf(handler, action)->rule;
    // Starts false, so a rule that throws leaves the item disabled.
    bool enabled = false;
    PLExceptionBoundary::run(QString::fromLatin1(action), [&] {
        if (toolbarRule && qobject_cast<UTToolbarItem*>(item)) {
            enabled = toolbarRule(item);
            return;
        }
        // A gate that answers false disables the item without running the command's rule, so the
        // rule's changes to text or check mark don't happen either.
        if (const std::optional<bool> decided = gate ? gate(item) : std::nullopt) {
            enabled = *decided;
            return;
        }
        enabled = !rule || rule(item);
    });
    return enabled;
}
