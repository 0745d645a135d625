#include "UtilityWidgets/UTFirstInput.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::InputMethod: {
        // Qt also sends one with nothing in it when a focus change resets the input method.
        const auto& text = static_cast<const QInputMethodEvent&>(event);
        return !text.commitString().isEmpty() || !text.preeditString().isEmpty();
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Hands the input on again after the task; false when it goes on as sent. A window's event goes
// through the application's notify again, where the tool the task started sees it first. A
// shortcut check goes to the widget that holds its window's keyboard now, when that changed (the
// key press that follows is sent to the window, which finds that widget itself). Notified as it
// is, not sent again, which would strip its spontaneous mark: Qt takes a key press that lacks it
// for a replayed one and tries the shortcuts for it a second time.
bool deliverAfresh(QObject* receiver, QEvent* event)
{
    QObject* target = nullptr;
    if (receiver->isWindowType()) {
        target = receiver;
    } else if (event->type() == QEvent::ShortcutOverride && receiver->isWidgetType()) {
        QWidget* focus = static_cast<QWidget*>(receiver)->window()->focusWidget();
        if (focus != receiver) target = focus;
    }
    if (!target) return false;
    QCoreApplication::instance()->notify(target, event);
    return true;
}

}  // namespace

UTFirstInput::UTFirstInput(QObject* owner, std::function<void()> task, Delivery delivery)
    : QObject(owner)
    , m_task(std::move(task))
    , m_delivery(delivery)
{
    QCoreApplication::instance()->installEventFilter(this);
}

UTFirstInput::~UTFirstInput()
{
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

UTFirstInput* UTFirstInput::beforeNextInput(QObject* owner, std::function<void()> task, Delivery delivery)
{
    return new UTFirstInput(owner, std::move(task), delivery);
}

bool UTFirstInput::eventFilter(QObject* watched, QEvent* event)
try {
    // What the application object itself is sent echoes an input its windows had.
    if (!m_task || watched == QCoreApplication::instance() || !isUserInput(*event)) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The task may end the owner; this watch goes on a later turn, and is not touched after it.
    const std::function<void()> task = std::move(m_task);
    const Delivery delivery = m_delivery;
    m_task = nullptr;
    deleteLater();
    const QPointer<QObject> receiver(watched);
    task();
    // An input whose receiver the task ended goes nowhere.
    if (!receiver) return true;
    return delivery == Delivery::Afresh && deliverAfresh(receiver, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
