#pragma once

#include "DocumentViews/IXCommandNames.h"

#include <QByteArray>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QAction;
class QObject;

// Who carries out each command. A context (a view, a tool, a window controller, a document,
// the application's controller) registers a handler and an enable rule for each command where
// it implements them; the registrations end when the context is destroyed. Routing
// (IXApplication::targetForAction) asks the contexts in the order first responder, window,
// document, application; a context may name the one asked after it (a window controller its
// document). Main thread only.
class IXCommandRegistry {
public:
    using Handler = std::function<void(QObject* sender)>;
    // Whether an item of the command is enabled; it may set the item's text, check mark and
    // picture. No rule: enabled whenever the context is found.
    using EnableRule = std::function<bool(QAction* item)>;
    // A rule of the whole context asked before the command's own (a layout that disables a
    // group of commands): an answer decides, none lets the command's rule decide.
    using Gate = std::function<std::optional<bool>(QAction* item)>;

    static void add(QObject* context, IXCommand command, Handler handler, EnableRule rule = {});
    // Registers member functions of `object` (which the context owns) under one rule.
    template <typename Object>
    static void addAll(QObject* context, Object* object,
                       std::initializer_list<std::pair<IXCommand, void (Object::*)(QObject*)>> methods,
                       const EnableRule& rule = {})
    {
        for (const auto& entry : methods) {
            const auto method = entry.second;
            add(
                context, entry.first, [object, method](QObject* sender) { (object->*method)(sender); }, rule);
        }
    }
    static void setGate(QObject* context, Gate gate);
    // Toolbar items (UTToolbarItem) of the context's commands ask this rule instead.
    static void setToolbarRule(QObject* context, EnableRule rule);
    static void setNextContext(QObject* context, QObject* next);

    // Whether the context itself carries out the command.
    static bool handles(const QObject* context, const QByteArray& action);
    // The context, or the first one after it, that carries out the command; null when none.
    static QObject* handlerFrom(QObject* context, const QByteArray& action);
    // Runs the handler of the context (or one after it) inside an exception boundary; false
    // when none carries the command.
    static bool perform(QObject* context, const QByteArray& action, QObject* sender);
    // Sends a command to a context, as views send theirs to their window; a command nobody
    // carries is logged once.
    static bool send(QObject* context, IXCommand command, QObject* sender);
    // Whether the item's command is enabled in the context that carries it (false where none
    // does): the gate, then the command's rule; toolbar items ask the toolbar rule when the
    // context has one.
    static bool isEnabled(QObject* context, QAction* item);
};
